// A DIB section's rows transferred over a whole window are shown from the
// rows themselves, the transfer batched until GdiFlush. Whatever ends the
// batch (a flush before the owner writes the rows, a GDI write into them,
// the section's deletion, a read of the window), the window's picture and
// the kept frame stay the transferred picture.
#include "platform/display/display_output.h"
#include "platform/display/gdi_blit.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr char kClass[] = "karu dib section test";
constexpr int kWidth = 40, kHeight = 30;  // the section; the window is this at the scale

uint32_t Pattern(int x, int y) { return static_cast<uint32_t>((x * 7 + y * 13) & 0xFF) << 8 | (x * 5 & 0xFF); }

// A top-down 32-bit DIB of the size.
BITMAPINFO Header(int width, int height) {
  BITMAPINFO info{};
  BITMAPINFOHEADER& header = info.bmiHeader;
  header.biSize = sizeof(header);
  header.biWidth = width;
  header.biHeight = -height;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  return info;
}

class DibSectionWindow : public testing::TestWithParam<int> {
public:
  void SetUp() override {
    ResetPresentedFrames();
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = kClass;
    RegisterClassExA(&windowClass);
  }
  void TearDown() override {
    Close();
    UnregisterClassA(kClass, nullptr);
    ResetPresentedFrames();
  }
  // A window of the section's size times scale, and the section showing
  // the pattern transferred over all of it.
  void TransferPattern(int scale) {
    window_ = CreateWindowExA(0, kClass, "sections", WS_POPUP | WS_VISIBLE, 0, 0, kWidth * scale, kHeight * scale,
                              nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    const BITMAPINFO info = Header(kWidth, kHeight);
    void* bits = nullptr;
    section_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section_, nullptr);
    rows_ = static_cast<uint32_t*>(bits);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) rows_[y * kWidth + x] = Pattern(x, y);
    HDC dc = GetDC(window_);
    ASSERT_EQ(StretchDIBits(dc, 0, 0, kWidth * scale, kHeight * scale, 0, 0, kWidth, kHeight, rows_, &info,
                            DIB_RGB_COLORS, SRCCOPY),
              kHeight);
    ReleaseDC(window_, dc);
  }
  void Close() {
    if (section_) DeleteObject(section_);
    section_ = nullptr;
    if (window_) {
      ForgetDisplayWindow(window_);
      DestroyWindow(window_);
    }
    window_ = nullptr;
  }
  void FlushThenOverwrite() {
    GdiFlush();
    for (int i = 0; i < kWidth * kHeight; ++i) rows_[i] = 0x123456;
  }
  // The section's rows cleared by a copy from a blank bitmap.
  void WriteThroughGdi() {
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ before = SelectObject(memory, section_);
    HBITMAP blank = CreateCompatibleBitmap(nullptr, kWidth, kHeight);
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ sourceBefore = SelectObject(source, blank);
    EXPECT_TRUE(BitBlt(memory, 0, 0, kWidth, kHeight, source, 0, 0, SRCCOPY));
    EXPECT_EQ(rows_[0], 0u);
    SelectObject(source, sourceBefore);
    DeleteDC(source);
    DeleteObject(blank);
    SelectObject(memory, before);
    DeleteDC(memory);
  }
  void Delete() {
    DeleteObject(section_);
    section_ = nullptr;
  }
  // Pixels of the window, read through its context, and of the kept frame
  // that differ from the pattern at the scale.
  int Mismatches(int scale) {
    const int w = kWidth * scale, h = kHeight * scale;
    HDC windowDc = GetDC(window_);
    HDC memory = CreateCompatibleDC(windowDc);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, w, h);
    HGDIOBJ before = SelectObject(memory, bitmap);
    EXPECT_TRUE(BitBlt(memory, 0, 0, w, h, windowDc, 0, 0, SRCCOPY));
    std::vector<uint32_t> read(static_cast<size_t>(w) * h);
    BITMAPINFO info = Header(w, h);
    EXPECT_EQ(GetDIBits(memory, bitmap, 0, UINT(h), read.data(), &info, DIB_RGB_COLORS), h);
    SelectObject(memory, before);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window_, windowDc);
    const PresentedFrame kept = LastPresentedFrame();
    EXPECT_EQ(kept.width, w);
    int mismatches = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t expected = Pattern(x / scale, y / scale);
        mismatches += (read[static_cast<size_t>(y) * w + x] & 0xFFFFFF) != expected;
        mismatches += kept.Rgb(x, y) != expected;
      }
    return mismatches;
  }

private:
  HWND window_ = nullptr;
  HBITMAP section_ = nullptr;
  uint32_t* rows_ = nullptr;
};

TEST_P(DibSectionWindow, TheWindowKeepsTheTransferredPictureWhateverEndsTheBatch) {
  const int scale = GetParam();
  struct AfterTransfer {
    const char* what;
    std::function<void(DibSectionWindow&)> apply;
  } cases[] = {
      {"nothing: the window is read while the batch is open", [](DibSectionWindow&) {}},
      {"flushed, then the rows written by their owner", &DibSectionWindow::FlushThenOverwrite},
      {"the rows written through GDI", &DibSectionWindow::WriteThroughGdi},
      {"the section deleted", &DibSectionWindow::Delete},
  };
  for (const AfterTransfer& c : cases) {
    SCOPED_TRACE(c.what);
    TransferPattern(scale);
    c.apply(*this);
    EXPECT_EQ(Mismatches(scale), 0);
    Close();
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, DibSectionWindow, testing::Values(1, 2));

}  // namespace
