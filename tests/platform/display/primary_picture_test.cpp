// A present (a copy of a whole surface onto the whole window-mode primary)
// shows the surface's pixels without copying them. Whatever happens to
// either surface afterwards, the primary, what is read from it and the kept
// frame stay the presented picture, and the source keeps its own pixels.
#include "platform/display/ddraw.h"
#include "platform/display/display_output.h"
#include "platform/display/gdi_blit.h"
#include "platform/display/virtual_display.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Both sizes halve evenly, so a back surface at scale 2 is exactly 320 by 240 and each of its
// pixels covers a 2 by 2 block of the primary.
constexpr int kWidth = 640, kHeight = 480;  // the window-mode primary without a window

// Green mixes both coordinates and blue holds the column, so a picture shifted by a pixel no
// longer matches. Pattern(5, 5) is 100 << 8 | 5, or 0x6405. The top byte stays zero, which lets
// whole 32-bit pixels be compared without a mask.
uint32_t Pattern(int x, int y) { return static_cast<uint32_t>((x * 7 + y * 13) & 0xFF) << 8 | (x & 0xFF); }

class PrimaryPicture : public testing::Test {
public:
  void SetUp() override {
    // Both resets come before the primary is made, so that it starts from the default display and
    // no earlier test's frame is taken for one of this test's.
    ResetVirtualDisplay();
    ResetPresentedFrames();
    ASSERT_EQ(DirectDrawCreateEx(nullptr, &dd_), DD_OK);
    ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    ASSERT_EQ(dd_->CreateSurface(&desc, &primary_, nullptr), DD_OK);
  }
  void TearDown() override {
    // Entries may be null, from a failed creation or from Forget. The surfaces are released before
    // the DirectDraw object that made them.
    for (IDirectDrawSurface7* s : made_)
      if (s) s->Release();
    if (primary_) primary_->Release();
    dd_->Release();
    ResetPresentedFrames();
    ResetVirtualDisplay();
  }
  // The reference belongs to made_ and is released in TearDown. A test that releases the surface
  // itself must have its entry blanked first, or it is released twice.
  IDirectDrawSurface7* Plain(int w, int h) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = DWORD(w);
    desc.dwHeight = DWORD(h);
    desc.ddpfPixelFormat = MakeDisplayPixelFormat(32);
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    IDirectDrawSurface7* s = nullptr;
    EXPECT_EQ(dd_->CreateSurface(&desc, &s, nullptr), DD_OK);
    made_.push_back(s);
    return s;
  }
  // The surface's pixels, read through a read-only lock.
  static std::vector<uint32_t> Read(IDirectDrawSurface7* s) {
    DDSURFACEDESC2 desc{};
    EXPECT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
    std::vector<uint32_t> pixels(size_t{desc.dwWidth} * desc.dwHeight);
    // Copied row by row, because the pitch may be larger than the width in bytes while the result
    // is packed tightly.
    for (DWORD y = 0; y < desc.dwHeight; ++y)
      std::memcpy(&pixels[y * desc.dwWidth], static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch, desc.dwWidth * 4);
    s->Unlock(nullptr);
    return pixels;
  }
  static void DrawPattern(IDirectDrawSurface7* s) {
    DDSURFACEDESC2 desc{};
    ASSERT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
    for (DWORD y = 0; y < desc.dwHeight; ++y)
      for (DWORD x = 0; x < desc.dwWidth; ++x)
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch)[x] = Pattern(x, y);
    s->Unlock(nullptr);
  }
  // A null rectangle fills the whole surface. The value is the raw pixel, which for these 32-bit
  // surfaces is 0x00RRGGBB.
  static void Fill(IDirectDrawSurface7* s, RECT* r, uint32_t value) {
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = value;
    ASSERT_EQ(s->Blt(r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  }
  void Present(IDirectDrawSurface7* back) {
    // Null rectangles on both sides mean the whole back onto the whole primary, stretched when the
    // back is smaller.
    ASSERT_EQ(primary_->Blt(nullptr, back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  }

  // Pixels of the primary, read back and kept, that differ from the
  // picture (x, y) -> value shown at the scale.
  int Mismatches(int scale, const std::function<uint32_t(int, int)>& picture) {
    const PresentedFrame kept = LastPresentedFrame();
    const std::vector<uint32_t> read = Read(primary_);
    EXPECT_EQ(kept.width, kWidth);
    EXPECT_EQ(kept.height, kHeight);
    int mismatches = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        // Integer division finds the back pixel behind a primary pixel: at scale 2, columns 6 and
        // 7 both show column 3. A pixel wrong in both the primary and the kept frame counts twice.
        const uint32_t expected = picture(x / scale, y / scale);
        mismatches += read[size_t(y) * kWidth + x] != expected;
        mismatches += kept.Rgb(x, y) != (expected & 0xFFFFFF);
      }
    return mismatches;
  }

  IDirectDraw7* dd_ = nullptr;
  IDirectDrawSurface7* primary_ = nullptr;
  std::vector<IDirectDrawSurface7*> made_;
};

// A change to the back surface after the present, and the back's pixels it
// leaves (the pattern elsewhere).
struct BackChange {
  const char* name;
  // The back is passed by reference so that a change which releases it can also set the test's
  // pointer to null.
  std::function<void(IDirectDrawSurface7*& back, PrimaryPicture&)> apply;
  std::function<uint32_t(int x, int y)> leaves;  // null: the back is gone
};

uint32_t Within(int x, int y, RECT r, uint32_t inside) {
  // Right and bottom are exclusive, so RECT{5, 5, 6, 6} is the single pixel (5, 5).
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom ? inside : Pattern(x, y);
}

class AfterAPresent : public PrimaryPicture, public testing::WithParamInterface<std::tuple<int, int>> {
public:
  // Static because the test names are made from it too, where there is no fixture object. The list
  // is built on the first call.
  static const std::vector<BackChange>& Changes();
  // Blanks the entry rather than erasing it; TearDown skips nulls.
  void Forget(IDirectDrawSurface7* s) {
    for (IDirectDrawSurface7*& made : made_)
      if (made == s) made = nullptr;
  }
};

const std::vector<BackChange>& AfterAPresent::Changes() {
  // clang-format off
  static const std::vector<BackChange> changes = {
      {"Nothing", [](IDirectDrawSurface7*&, PrimaryPicture&) {}, Pattern},
      {"LockedWrite",
       [](IDirectDrawSurface7*& back, PrimaryPicture&) {
         RECT r{5, 5, 6, 6};
         DDSURFACEDESC2 desc{};
         // Locking a rectangle returns the address of its top left pixel, so the write needs no
         // offset to land on (5, 5).
         ASSERT_EQ(back->Lock(&r, &desc, DDLOCK_WAIT, nullptr), DD_OK);
         *static_cast<uint32_t*>(desc.lpSurface) = 0xABCDEF;
         back->Unlock(nullptr);
       },
       [](int x, int y) { return Within(x, y, RECT{5, 5, 6, 6}, 0xABCDEF); }},
      {"DiscardingLockWritesAll",
       [](IDirectDrawSurface7*& back, PrimaryPicture&) {
         DDSURFACEDESC2 desc{};
         // Discarding gives up the old contents, so every pixel has to be written before the back
         // can be compared. The primary must still keep the picture that the back gave up.
         ASSERT_EQ(back->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_DISCARDCONTENTS, nullptr), DD_OK);
         for (DWORD y = 0; y < desc.dwHeight; ++y)
           for (DWORD x = 0; x < desc.dwWidth; ++x)
             reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch)[x] = 0x123456;
         back->Unlock(nullptr);
       },
       [](int, int) { return 0x123456u; }},
      {"PartFilled", [](IDirectDrawSurface7*& back, PrimaryPicture&) { RECT r{4, 4, 9, 9}; Fill(back, &r, 0x00FF00); },
       [](int x, int y) { return Within(x, y, RECT{4, 4, 9, 9}, 0x00FF00); }},
      {"AllFilled", [](IDirectDrawSurface7*& back, PrimaryPicture&) { Fill(back, nullptr, 0x0000FF); },
       [](int, int) { return 0x0000FFu; }},
      {"AllCoveredByACopy",
       [](IDirectDrawSurface7*& back, PrimaryPicture& test) {
         DDSURFACEDESC2 desc{};
         // The size is taken from the back, so that the copy covers it completely at either scale.
         back->GetSurfaceDesc(&desc);
         IDirectDrawSurface7* other = test.Plain(int(desc.dwWidth), int(desc.dwHeight));
         Fill(other, nullptr, 0xFF00FF);
         ASSERT_EQ(back->BltFast(0, 0, other, nullptr, DDBLTFAST_WAIT), DD_OK);
       },
       [](int, int) { return 0xFF00FFu; }},
      {"CopiedOntoItself",
       [](IDirectDrawSurface7*& back, PrimaryPicture&) {
         RECT from{0, 0, 100, 100};
         // Source and destination overlap by all but one row and column. Each pixel must come from
         // the picture before the copy: (50, 50) gets Pattern(49, 49), not a value the same copy
         // has just written.
         ASSERT_EQ(back->BltFast(1, 1, back, &from, DDBLTFAST_WAIT), DD_OK);
       },
       [](int x, int y) { return x >= 1 && x < 101 && y >= 1 && y < 101 ? Pattern(x - 1, y - 1) : Pattern(x, y); }},
      {"DrawnThroughADeviceContext",
       [](IDirectDrawSurface7*& back, PrimaryPicture& test) {
         IDirectDrawSurface7* red = test.Plain(16, 16);
         Fill(red, nullptr, 0xFF0000);
         HDC to = nullptr, from = nullptr;
         ASSERT_EQ(back->GetDC(&to), DD_OK);
         ASSERT_EQ(red->GetDC(&from), DD_OK);
         EXPECT_TRUE(BitBlt(to, 0, 0, 16, 16, from, 0, 0, SRCCOPY));
         // Both contexts are given back before the test locks the back to read it.
         red->ReleaseDC(from);
         back->ReleaseDC(to);
       },
       [](int x, int y) { return Within(x, y, RECT{0, 0, 16, 16}, 0xFF0000); }},
      {"RowsHandedOut",
       [](IDirectDrawSurface7*& back, PrimaryPicture&) {
         // The write goes straight through the pointer, with no lock before it and no unlock after
         // it, so handing out the memory is the only call the surface sees.
         const SurfaceMemory memory = back->Memory();
         reinterpret_cast<uint32_t*>(memory.pixels + 5 * memory.pitch)[5] = 0x010203;
       },
       [](int x, int y) { return Within(x, y, RECT{5, 5, 6, 6}, 0x010203); }},
      {"Released",
       [](IDirectDrawSurface7*& back, PrimaryPicture& test) {
         // Forgotten before the release, so that TearDown does not release it again. The cast
         // holds because the changes are applied only from AfterAPresent's own test.
         static_cast<AfterAPresent&>(test).Forget(back);
         back->Release();
         back = nullptr;
       },
       nullptr},
  };
  // clang-format on
  return changes;
}

TEST_P(AfterAPresent, ThePrimaryKeepsThePresentedPictureAndTheBackItsOwn) {
  const auto [scale, which] = GetParam();
  const BackChange& change = Changes()[which];
  const int width = kWidth / scale, height = kHeight / scale;
  IDirectDrawSurface7* back = Plain(width, height);
  DrawPattern(back);
  Present(back);
  change.apply(back, *this);
  EXPECT_EQ(Mismatches(scale, Pattern), 0) << "the presented picture";
  // A released back has no pixels to compare and cannot be presented again, so only the primary is
  // checked for it.
  if (!back) return;
  const std::vector<uint32_t> pixels = Read(back);
  int backMismatches = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) backMismatches += pixels[size_t(y) * width + x] != change.leaves(x, y);
  EXPECT_EQ(backMismatches, 0) << "the back's own pixels";
  // Presented again, the back shows as it is now.
  Present(back);
  // The same primary must now follow the back, which shows that keeping the first picture did not
  // tie it to old pixels.
  EXPECT_EQ(Mismatches(scale, change.leaves), 0) << "the second present";
}

// The range stops before 10 and has to match the ten entries in Changes(): a smaller bound skips
// changes, a larger one indexes past the end.
INSTANTIATE_TEST_SUITE_P(Changes, AfterAPresent, testing::Combine(testing::Values(1, 2), testing::Range(0, 10)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& info) {
                           // Gives names such as LockedWriteAtScale2. GoogleTest wants them unique
                           // and made of letters, digits and underscores, which also limits the
                           // names in Changes().
                           return std::string(AfterAPresent::Changes()[std::get<1>(info.param)].name) + "AtScale" +
                                  std::to_string(std::get<0>(info.param));
                         });

// The primary itself after a present: written in part (a draw on the front
// screen), read into another surface, and shown again from another back.
TEST_F(PrimaryPicture, ThePrimaryIsReadAndWrittenAsThePresentedPicture) {
  // Both scales run on one primary, so the second round presents over the picture left by the
  // first.
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    IDirectDrawSurface7* back = Plain(kWidth / scale, kHeight / scale);
    DrawPattern(back);
    Present(back);
    IDirectDrawSurface7* copy = Plain(kWidth, kHeight);
    ASSERT_EQ(copy->BltFast(0, 0, primary_, nullptr, DDBLTFAST_WAIT), DD_OK);
    // At scale 2 the odd edge cuts through a doubled pixel: columns 20 and 21 both show back
    // column 10, but only column 20 is filled. The result cannot be expressed in the back's own
    // pixels.
    RECT part{10, 10, 21, 21};
    Fill(primary_, &part, 0xFFFFFF);
    // Blackening the back must reach neither the primary nor the copy read from it.
    Fill(back, nullptr, 0);
    const std::vector<uint32_t> copied = Read(copy);
    const PresentedFrame kept = LastPresentedFrame();
    const std::vector<uint32_t> shown = Read(primary_);
    int mismatches = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const uint32_t presented = Pattern(x / scale, y / scale);
        const uint32_t now = x >= 10 && x < 21 && y >= 10 && y < 21 ? 0xFFFFFF : presented;
        // The copy was made before the part was filled, so it is held to the presented picture,
        // while the primary and the kept frame must both have the white square.
        mismatches += copied[size_t(y) * kWidth + x] != presented;
        mismatches += shown[size_t(y) * kWidth + x] != now;
        mismatches += kept.Rgb(x, y) != now;
      }
    EXPECT_EQ(mismatches, 0);

    // Another back presented over it; the first one's changes no longer count.
    IDirectDrawSurface7* other = Plain(kWidth / scale, kHeight / scale);
    Fill(other, nullptr, 0x0000FF);
    Present(back);
    Present(other);
    // The back was black when presented again and turns green only now; neither colour may show
    // through the blue.
    Fill(back, nullptr, 0x00FF00);
    EXPECT_EQ(Mismatches(scale, [](int, int) { return 0x0000FFu; }), 0);
  }
}

}  // namespace
