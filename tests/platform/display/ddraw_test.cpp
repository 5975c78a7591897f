/*
 * Drives a DirectDraw and GDI surface layer through its public calls and checks results by pixel
 * value, return code and counters, with a virtual display standing in for the desktop. The tests
 * share a fixture that resets this display, creates one DirectDraw object and afterwards checks
 * that the surfaces made were given back. Data mostly goes in by colour fill or through a lock,
 * moves by blit or flip, and is read back as raw pixels in the surface's own format. Mode and
 * presentation state outlives a single object, so tests that count changes or frames depend on a
 * reset first.
 */
#include "platform/display/ddraw.h"
#include "platform/display/display_output.h"
#include "platform/display/gdi_blit.h"
#include "platform/display/virtual_display.h"
#include "tests/platform/display/surface_pixel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Holds one DirectDraw object at the normal cooperative level. Surfaces put in made_ are released
// once each by TearDown, so a test that releases a surface itself must keep it out of that list.
class DirectDrawTest : public testing::Test {
protected:
  void SetUp() override {
    ResetVirtualDisplay();
    ASSERT_EQ(DirectDrawCreateEx(nullptr, &dd_), DD_OK);
    ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    // The baseline is taken before the test body makes a surface, so TearDown compares against
    // what was alive beforehand rather than against zero.
    liveBefore_ = CountLiveSurfaces();
  }
  void TearDown() override {
    // Surfaces go first, then the count is checked, then the DirectDraw object goes. The display
    // is reset last because releasing an exclusive owner can itself change the mode.
    for (auto* s : made_) s->Release();
    EXPECT_EQ(CountLiveSurfaces(), liveBefore_ - static_cast<int>(primaries_));
    dd_->Release();
    ResetVirtualDisplay();
  }
  // Makes a surface with an explicit size and pixel format and hands its release to the fixture.
  // The returned pointer is borrowed. Creation is checked with EXPECT because gtest's ASSERT
  // macros can't be used in a function that returns a value.
  IDirectDrawSurface7* Plain(int w, int h, int bits, DWORD caps = DDSCAPS_OFFSCREENPLAIN) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = DWORD(w);
    desc.dwHeight = DWORD(h);
    desc.ddpfPixelFormat = MakeDisplayPixelFormat(bits);
    desc.ddsCaps.dwCaps = caps;
    IDirectDrawSurface7* s = nullptr;
    EXPECT_EQ(dd_->CreateSurface(&desc, &s, nullptr), DD_OK);
    made_.push_back(s);
    return s;
  }
  static uint32_t Pixel(IDirectDrawSurface7* s, int x, int y) { return SurfacePixel(s, x, y); }
  // A null rectangle fills the whole surface. The value is written in the surface's own pixel
  // format, so full blue is 0x001F on a 16-bit surface. A failed ASSERT here leaves only this
  // helper, not the calling test.
  static void Fill(IDirectDrawSurface7* s, RECT* r, uint32_t value) {
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = value;
    ASSERT_EQ(s->Blt(r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  }

  IDirectDraw7* dd_ = nullptr;
  std::vector<IDirectDrawSurface7*> made_;
  size_t primaries_ = 0;
  int liveBefore_ = 0;
};

TEST_F(DirectDrawTest, SurfacesLockWithPointerPitchAndTheirMemoryKind) {
  IDirectDrawSurface7* video = Plain(33, 5, 16);
  IDirectDrawSurface7* system = Plain(7, 3, 32, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
  DDSCAPS2 caps{};
  video->GetCaps(&caps);
  EXPECT_TRUE(caps.dwCaps & DDSCAPS_VIDEOMEMORY);
  system->GetCaps(&caps);
  EXPECT_FALSE(caps.dwCaps & DDSCAPS_VIDEOMEMORY);

  DDSURFACEDESC2 whole{}, part{};
  ASSERT_EQ(video->Lock(nullptr, &whole, DDLOCK_WAIT, nullptr), DD_OK);
  // 33 pixels of 2 bytes need 66 bytes, and a row may be padded beyond that.
  EXPECT_GE(whole.lPitch, 66);
  EXPECT_EQ(whole.dwWidth, 33u);
  video->Unlock(nullptr);
  RECT r{3, 2, 10, 4};
  ASSERT_EQ(video->Lock(&r, &part, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
  // A partial lock points at the rectangle's top left pixel: 2 rows down, then 3 pixels of 2
  // bytes, which is 6 bytes. The comparison needs the surface memory to stay at the same address
  // between the two locks.
  EXPECT_EQ(static_cast<uint8_t*>(part.lpSurface), static_cast<uint8_t*>(whole.lpSurface) + 2 * whole.lPitch + 6);
  video->Unlock(nullptr);
  EXPECT_EQ(video->Unlock(nullptr), DDERR_NOTLOCKED);

  // The right edge 34 is one past the width of 33. The fill below passes no effects structure, so
  // the rectangle has to be refused before the fill colour is needed.
  RECT outside{30, 0, 34, 1};
  EXPECT_EQ(video->Lock(&outside, &part, DDLOCK_WAIT, nullptr), DDERR_INVALIDRECT);
  EXPECT_EQ(video->Blt(&outside, nullptr, nullptr, DDBLT_COLORFILL, nullptr), DDERR_INVALIDRECT);
}

TEST_F(DirectDrawTest, ColourFillBltFastWithSourceKeyAndStretchedBlt) {
  IDirectDrawSurface7* dest = Plain(8, 8, 32);
  IDirectDrawSurface7* src = Plain(2, 2, 32);
  Fill(dest, nullptr, 0x111111);
  RECT left{0, 0, 1, 2};
  Fill(src, nullptr, 0x00FF00);
  Fill(src, &left, 0);  // left column: the key colour
  DDCOLORKEY key{0, 0};
  ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);

  ASSERT_EQ(dest->BltFast(1, 1, src, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(Pixel(dest, 1, 1), 0x111111u);  // keyed out
  EXPECT_EQ(Pixel(dest, 2, 1), 0x00FF00u);
  ASSERT_EQ(dest->BltFast(4, 4, src, nullptr, DDBLTFAST_NOCOLORKEY), DD_OK);
  EXPECT_EQ(Pixel(dest, 4, 4), 0u);  // copied without the key
  // A 2 x 2 source placed at 7 would reach 9 on an 8 x 8 surface; the copy is refused, not
  // clipped.
  EXPECT_EQ(dest->BltFast(7, 7, src, nullptr, 0), DDERR_INVALIDRECT);

  RECT big{0, 4, 4, 8};  // 2 x 2 stretched to 4 x 4, nearest
  ASSERT_EQ(dest->Blt(&big, src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  // Destination columns 0 and 1 come from source column 0, columns 2 and 3 from column 1. This
  // pixel held 0x111111 before, so reading 0 also shows that the key still set on the source is
  // ignored when the blit doesn't ask for it.
  EXPECT_EQ(Pixel(dest, 1, 7), 0u);
  EXPECT_EQ(Pixel(dest, 2, 4), 0x00FF00u);
}

TEST_F(DirectDrawTest, BltConvertsBetweenFormats) {
  IDirectDrawSurface7* wide = Plain(2, 1, 32);
  IDirectDrawSurface7* narrow = Plain(2, 1, 16);
  Fill(wide, nullptr, 0xFF0000);
  ASSERT_EQ(narrow->Blt(nullptr, wide, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  // Full 8-bit red becomes the top five bits, 31 << 11 = 0xF800. On the way back, full 6-bit green
  // (63) must widen to 0xFF, where a plain shift would give only 0xFC.
  EXPECT_EQ(Pixel(narrow, 1, 0), 0xF800u);
  Fill(narrow, nullptr, 0x07E0);
  ASSERT_EQ(wide->Blt(nullptr, narrow, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(Pixel(wide, 0, 0), 0x00FF00u);
}

TEST_F(DirectDrawTest, GdiBitBltBetweenSurfaceAndMemoryContexts) {
  IDirectDrawSurface7* a = Plain(4, 4, 16);
  IDirectDrawSurface7* b = Plain(4, 4, 16);
  Fill(a, nullptr, 0x001F);
  HDC da = nullptr, db = nullptr;
  ASSERT_EQ(a->GetDC(&da), DD_OK);
  // A surface gives out one device context at a time. The refusal is for a second one on the same
  // surface, while b can still give its own.
  EXPECT_EQ(a->GetDC(&db), DDERR_SURFACEBUSY);
  ASSERT_EQ(b->GetDC(&db), DD_OK);
  HDC memory = CreateCompatibleDC(da);
  HBITMAP bitmap = CreateCompatibleBitmap(da, 4, 4);
  HGDIOBJ before = SelectObject(memory, bitmap);
  EXPECT_TRUE(BitBlt(memory, 0, 0, 4, 4, da, 0, 0, SRCCOPY));
  EXPECT_TRUE(BitBlt(db, 1, 1, 2, 2, memory, 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(db, 0, 0, 5, 5, memory, 0, 0, SRCCOPY));  // source too small
  // The old bitmap is selected back first, since GDI doesn't delete a bitmap that is still
  // selected into a context.
  SelectObject(memory, before);
  DeleteObject(bitmap);
  DeleteDC(memory);
  a->ReleaseDC(da);
  b->ReleaseDC(db);
  EXPECT_EQ(Pixel(b, 1, 1), 0x001Fu);
  // Still zero because the good copy began at (1, 1) and the refused 5 x 5 one wrote nothing, not
  // even the part that would have fitted.
  EXPECT_EQ(Pixel(b, 0, 0), 0u);
  EXPECT_EQ(CountLiveGdiObjects(), 0);
}

TEST_F(DirectDrawTest, FullScreenFlipChainZBufferAndLossHook) {
  ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  ASSERT_EQ(dd_->SetDisplayMode(800, 600, 16, 0, 0), DD_OK);
  // No size or format is given: the chain takes both from the display mode, as the 800 and 16 bits
  // read from the back buffer confirm.
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE;
  desc.dwBackBufferCount = 1;
  IDirectDrawSurface7* primary = nullptr;
  ASSERT_EQ(dd_->CreateSurface(&desc, &primary, nullptr), DD_OK);
  made_.push_back(primary);
  DDSCAPS2 backCaps{DDSCAPS_BACKBUFFER, 0, 0, 0};
  IDirectDrawSurface7* back = nullptr;
  ASSERT_EQ(primary->GetAttachedSurface(&backCaps, &back), DD_OK);
  // GetAttachedSurface adds a reference, so the back buffer needs a release of its own besides the
  // primary's.
  made_.push_back(back);
  DDSURFACEDESC2 got{};
  back->GetSurfaceDesc(&got);
  EXPECT_EQ(got.dwWidth, 800u);
  EXPECT_EQ(got.ddpfPixelFormat.dwRGBBitCount, 16u);

  DDSURFACEDESC2 zdesc{};
  zdesc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  zdesc.dwWidth = 800, zdesc.dwHeight = 600;
  zdesc.ddsCaps.dwCaps = DDSCAPS_ZBUFFER;
  IDirectDrawSurface7* z = nullptr;
  ASSERT_EQ(dd_->CreateSurface(&zdesc, &z, nullptr), DD_OK);
  made_.push_back(z);
  ASSERT_EQ(back->AddAttachedSurface(z), DD_OK);
  DDBLTFX fx{};
  fx.dwFillDepth = 0xFFFF;
  ASSERT_EQ(z->Blt(nullptr, nullptr, nullptr, DDBLT_DEPTHFILL | DDBLT_WAIT, &fx), DD_OK);
  EXPECT_EQ(Pixel(z, 799, 599), 0xFFFFu);
  EXPECT_EQ(back->DeleteAttachedSurface(0, z), DD_OK);

  Fill(back, nullptr, 0x1234);
  ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT | DDFLIP_NOVSYNC), DD_OK);
  // The flip exchanges the two buffers: the primary shows the filled picture and the back buffer
  // gets the primary's untouched zeros. A copy would have left 0x1234 in both.
  EXPECT_EQ(Pixel(primary, 5, 5), 0x1234u);
  EXPECT_EQ(Pixel(back, 5, 5), 0u);

  // A lost surface refuses locks and can't serve as a blit source until Restore is called on it.
  SimulateSurfaceLoss(back);
  EXPECT_EQ(back->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(back->Lock(nullptr, &got, 0, nullptr), DDERR_SURFACELOST);
  EXPECT_EQ(primary->BltFast(0, 0, back, nullptr, 0), DDERR_SURFACELOST);
  EXPECT_EQ(back->Restore(), DD_OK);
  EXPECT_EQ(back->IsLost(), DD_OK);
  EXPECT_EQ(back->Lock(nullptr, &got, 0, nullptr), DD_OK);
  back->Unlock(nullptr);
}

// The kept frame is the picture as it was presented: writes through a lock
// reach it only when they are presented, and it outlives its surface.
TEST_F(DirectDrawTest, TheKeptFrameStaysThePresentedPicture) {
  // The frame counts checked below, 1 and then 2, start from this reset.
  ResetPresentedFrames();
  ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  ASSERT_EQ(dd_->SetDisplayMode(640, 480, 16, 0, 0), DD_OK);
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  desc.dwBackBufferCount = 1;
  IDirectDrawSurface7* primary = nullptr;
  ASSERT_EQ(dd_->CreateSurface(&desc, &primary, nullptr), DD_OK);
  DDSCAPS2 backCaps{DDSCAPS_BACKBUFFER, 0, 0, 0};
  IDirectDrawSurface7* back = nullptr;
  ASSERT_EQ(primary->GetAttachedSurface(&backCaps, &back), DD_OK);

  Fill(back, nullptr, 0x001F);
  ASSERT_EQ(primary->Flip(nullptr, DDFLIP_NOVSYNC), DD_OK);
  EXPECT_EQ(LastPresentedFrame().Rgb(5, 5), 0x0000FFu);

  DDSURFACEDESC2 locked{};
  ASSERT_EQ(primary->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
  auto* pixels = static_cast<uint8_t*>(locked.lpSurface);
  const uint16_t red = 0xF800;
  // Rows are stepped by the pitch, which may exceed 640 * 2 = 1280 bytes.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) std::memcpy(pixels + y * locked.lPitch + 2 * x, &red, 2);
  const PresentedFrame duringLock = LastPresentedFrame();
  EXPECT_EQ(duringLock.Rgb(5, 5), 0x0000FFu);
  // The flip is the only presentation so far. Unlocking the primary is the second, and that is
  // when the red pixels reach the kept frame.
  EXPECT_EQ(duringLock.count, 1u);
  ASSERT_EQ(primary->Unlock(nullptr), DD_OK);
  EXPECT_EQ(LastPresentedFrame().Rgb(5, 5), 0xFF0000u);
  EXPECT_EQ(LastPresentedFrame().count, 2u);

  // Both surfaces are released here instead of by the fixture, so that the last pixel of the frame
  // can be read after they are gone.
  back->Release();
  primary->Release();
  const PresentedFrame afterRelease = LastPresentedFrame();
  ASSERT_EQ(afterRelease.width, 640);
  EXPECT_EQ(afterRelease.Rgb(639, 479), 0xFF0000u);
}

HRESULT CountMode(DDSURFACEDESC2* desc, void* context) {
  static_cast<std::vector<DWORD>*>(context)->push_back(desc->dwWidth);
  // A non-zero result asks the enumeration to continue; zero would stop it after the first mode.
  return 1;
}

TEST_F(DirectDrawTest, DisplayModesAreEnumeratedRecordedAndRestored) {
  std::vector<DWORD> widths;
  DDSURFACEDESC2 filter{};
  filter.dwFlags = DDSD_PIXELFORMAT;
  filter.ddpfPixelFormat.dwRGBBitCount = 16;
  dd_->EnumDisplayModes(0, &filter, &widths, CountMode);
  EXPECT_EQ(widths.size(), 6u);

  EXPECT_EQ(dd_->SetDisplayMode(640, 480, 16, 0, 0), DDERR_NOEXCLUSIVEMODE);
  ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  EXPECT_EQ(dd_->SetDisplayMode(640, 480, 24, 0, 0), DDERR_INVALIDMODE);
  EXPECT_EQ(dd_->SetDisplayMode(640, 480, 16, 75, 0), DDERR_INVALIDMODE);
  ASSERT_EQ(dd_->SetDisplayMode(640, 480, 16, 60, 0), DD_OK);
  DDSURFACEDESC2 mode{};
  dd_->GetDisplayMode(&mode);
  EXPECT_EQ(mode.dwWidth, 640u);
  EXPECT_EQ(mode.ddpfPixelFormat.dwRBitMask, 0xF800u);
  dd_->RestoreDisplayMode();
  dd_->GetDisplayMode(&mode);
  EXPECT_EQ(mode.dwWidth, 1920u);
  EXPECT_EQ(mode.ddpfPixelFormat.dwRGBBitCount, 32u);
  // One change for the accepted mode and one for the restore; the three refused requests add
  // nothing.
  EXPECT_EQ(VirtualModeChangeCount(), 2);
}

// The desktop gets its mode back from an exclusive owner that leaves, by
// the normal level or by its release; an owner that set no mode changes nothing.
TEST_F(DirectDrawTest, AnExclusiveOwnerThatLeavesGivesTheDesktopItsMode) {
  ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  ASSERT_EQ(dd_->SetDisplayMode(800, 600, 16, 0, 0), DD_OK);
  ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  EXPECT_EQ(CurrentVirtualMode().width, 1920);

  IDirectDraw7* second = nullptr;
  ASSERT_EQ(DirectDrawCreateEx(nullptr, &second), DD_OK);
  ASSERT_EQ(second->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  ASSERT_EQ(second->SetDisplayMode(1024, 768, 32, 0, 0), DD_OK);
  const int changes = VirtualModeChangeCount();
  // dd_ has already handed back its own mode, so leaving again must not undo the 1024 x 768 mode
  // that the second object set.
  ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);  // set no mode: nothing
  EXPECT_EQ(CurrentVirtualMode().width, 1024);
  EXPECT_EQ(VirtualModeChangeCount(), changes);
  second->Release();
  EXPECT_EQ(CurrentVirtualMode().width, 1920);
  EXPECT_EQ(CurrentVirtualMode().bits, 32);
}

}  // namespace
