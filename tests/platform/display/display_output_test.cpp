// What the display output puts into the window, read back from the window's
// SDL renderer (the offscreen driver's software renderer).
#include "platform/display/display_output.h"
#include "platform/window/platform_window.h"
#include "platform/window/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr char kClass[] = "karu output test";
constexpr PixelLayout k565{2, 0xF800, 0x7E0, 0x1F, nullptr};

class DisplayOutputTest : public testing::Test {
protected:
  void SetUp() override {
    ResetPresentedFrames();  // frames an earlier test in this process left
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = kClass;
    RegisterClassExA(&windowClass);
  }
  void TearDown() override {
    if (window_) {
      ForgetDisplayWindow(window_);
      DestroyWindow(window_);
    }
    UnregisterClassA(kClass, nullptr);
    ResetPresentedFrames();
  }
  void Open(int width, int height) {
    window_ = CreateWindowExA(0, kClass, "output", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, width, height, nullptr,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    width_ = width, height_ = height;
  }
  // The window's pixels as 0x00RRGGBB.
  std::vector<uint32_t> Shown() const {
    std::vector<uint32_t> pixels(static_cast<size_t>(width_) * height_);
    SDL_Renderer* renderer = SDL_GetRenderer(window_->sdl);
    EXPECT_NE(renderer, nullptr);
    if (!renderer) return pixels;
    SDL_RenderSetLogicalSize(renderer, 0, 0);  // read the whole output
    EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), width_ * 4), 0);
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
  }

  HWND window_ = nullptr;
  int width_ = 0, height_ = 0;
};

// 5:6:5 pictures go into the window as the per-pixel rule widens them, at
// the window's size and scaled up twice; bars around a picture of another
// shape are black even after a picture that covered them.
TEST_F(DisplayOutputTest, A16BitPictureShowsAsThePerPixelRuleWidensIt) {
  Open(96, 48);
  std::vector<uint8_t> covering(2 * 96 * 48, 0xFF);
  ShowPicture(window_, PictureView{covering.data(), 96, 48, 2 * 96, k565});
  ASSERT_EQ(Shown()[0], 0xFFFFFFu);

  constexpr int kWidth = 24, kHeight = 24, kPitch = 2 * kWidth + 6;
  std::vector<uint8_t> pixels(kPitch * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) WriteRawPixel(&pixels[y * kPitch + 2 * x], 2, (y * 2731u + x * 977u) & 0xFFFF);
  ShowPicture(window_, PictureView{pixels.data(), kWidth, kHeight, kPitch, k565});
  const std::vector<uint32_t> shown = Shown();
  int wrong = 0, barsLit = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 96; ++x) {
      const uint32_t got = shown[y * 96 + x];
      if (x < 24 || x >= 72) {
        barsLit += got != 0;
        continue;
      }
      const int px = (x - 24) / 2, py = y / 2;
      wrong += got != PixelToRgb(k565, ReadRawPixel(&pixels[py * kPitch + 2 * px], 2));
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(barsLit, 0);
  EXPECT_EQ(LastPresentedFrame().count, 2u);
}

}  // namespace
