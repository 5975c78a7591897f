// The device hands its states, target, depth buffer and textures to the
// rasteriser: each test sets a state through the device and finds it in the
// pixels (the rasteriser's own rules are tested beside it).
#include "platform/display/display_output.h"
#include "tests/platform/d3d/d3d_device_fixture.h"
#include "tests/platform/d3d/d3d_raster_fixture.h"

#include <gtest/gtest.h>

namespace {

// Adds drawing helpers to the device fixture. The usual order is a target, a device on it, Plain
// for the states, then Draw and a look at the pixels. Anything a test attaches to the target, such
// as a depth buffer, goes on before the device is made.
class Direct3DDrawTest : public Direct3DTest {
protected:
  // Draws the listed triangles in a scene of their own.
  static HRESULT Draw(IDirect3DDevice7* device, const RasterVertices& v) {
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. The draw's own result goes back to the caller, which judges it.
    EXPECT_EQ(device->BeginScene(), DD_OK);
    const HRESULT result = device->DrawPrimitive(D3DPT_TRIANGLELIST, v.fvf(), v.data(), v.count(), 0);
    EXPECT_EQ(device->EndScene(), DD_OK);
    return result;
  }
  // Flat colour from the diffuse, no culling: the library's settings.
  static void Plain(IDirect3DDevice7* device) {
    // A new device culls counter-clockwise triangles, so without this a quad's winding would
    // decide whether it shows.
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRENDERSTATE_SHADEMODE, D3DSHADE_FLAT);
    device->SetRenderState(D3DRENDERSTATE_LIGHTING, 0);
    // Colour and alpha come from argument 1 alone, the texture. Tests that bind no texture still
    // find the vertex's diffuse colour in their pixels, so the same settings serve both kinds of
    // box.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
  }
  // Fills the whole surface with a raw pixel value in the surface's own format; no colour
  // conversion takes place. A failed assertion here leaves only this helper, and the calling test
  // runs on.
  static void Fill(IDirectDrawSurface7* s, uint32_t value) {
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = value;
    ASSERT_EQ(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  }
};

TEST_F(Direct3DDrawTest, ABoxLandsInSixteenAndThirtyTwoBitTargetsInsideTheViewport) {
  struct Case {
    int bits;
    uint32_t expected;
  };
  // The 16-bit value is the box colour cut to 5:6:5: red 0xFF >> 3 = 31, green 0x8F >> 2 = 35,
  // blue 0x0F >> 3 = 1, and 31 << 11 | 35 << 5 | 1 = 0xFC61. The 32-bit target has no alpha bits,
  // so the 0x80 is gone from its pixel.
  for (const Case& c : {Case{32, 0x00FF8F0F}, Case{16, 0xFC61}}) {
    SCOPED_TRACE(c.bits);
    IDirectDrawSurface7* target = Target(8, 8, c.bits);
    IDirect3DDevice7* device = Device(target);
    Plain(device);
    // The viewport spans columns 2 to 5 over the full height and the box spans rows 0 to 3 over
    // the full width, so only their overlap may be painted.
    const D3DVIEWPORT7 view{2, 0, 4, 8, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(&view), DD_OK);
    RasterVertices box(kRasterColorVertex);
    box.Quad(0, 0, 8, 4, 0x80FF8F0F);
    ASSERT_EQ(Draw(device, box), DD_OK);
    EXPECT_EQ(Pixel(target, 1, 0), 0u);  // left of the viewport
    EXPECT_EQ(Pixel(target, 2, 0), c.expected);
    EXPECT_EQ(Pixel(target, 5, 3), c.expected);
    EXPECT_EQ(Pixel(target, 6, 3), 0u);  // right of it
    EXPECT_EQ(Pixel(target, 3, 4), 0u);  // below the box
  }
}

TEST_F(Direct3DDrawTest, TheBoundTextureIsCopiedOneToOneUnderItsSurfacesColourKey) {
  IDirectDrawSurface7* target = Target(4, 4, 32);
  Fill(target, 0x111111);
  const DDPIXELFORMAT rgb565 = MakeTexturePixelFormat(16, 0, 0xF800, 0x07E0, 0x001F);
  IDirectDrawSurface7* texture = Surface(2, 2, rgb565, DDSCAPS_TEXTURE);
  DDSURFACEDESC2 desc{};
  ASSERT_EQ(texture->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  auto* rows = static_cast<uint8_t*>(desc.lpSurface);
  const uint16_t texels[2][2] = {{0xF800, 0x0000}, {0x07E0, 0x001F}};  // black is the key
  // Copied row by row because the surface's pitch may be larger than the 4 bytes that two 16-bit
  // texels take.
  for (int y = 0; y < 2; ++y) std::memcpy(rows + y * desc.lPitch, texels[y], 4);
  texture->Unlock(nullptr);
  // Low and high bounds are both 0, so exactly the texel value 0 is keyed, compared in the
  // texture's own format.
  DDCOLORKEY key{0, 0};
  ASSERT_EQ(texture->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);

  IDirect3DDevice7* device = Device(target);
  Plain(device);
  ASSERT_EQ(device->SetTexture(0, texture), DD_OK);
  ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, 1), DD_OK);
  RasterVertices quad(kRasterTexturedVertex);
  // Pixel centres lie at whole coordinates, so edges at a half put each centre in the middle of a
  // texel: pixel 1 is (1 - 0.5) / 2 = 0.25 across, the middle of the first of two texels, and
  // pixel 2 is 0.75 across.
  quad.Quad(0.5f, 0.5f, 2.5f, 2.5f, 0xFFFFFFFF);  // pixels 1-2 of both axes
  ASSERT_EQ(Draw(device, quad), DD_OK);
  EXPECT_EQ(Pixel(target, 1, 1), 0xFF0000u);
  EXPECT_EQ(Pixel(target, 2, 1), 0x111111u);  // keyed out
  EXPECT_EQ(Pixel(target, 1, 2), 0x00FF00u);
  EXPECT_EQ(Pixel(target, 2, 2), 0x0000FFu);

  // Only the device's state changes; the surface still has its key. The same quad now writes the
  // black texel over the background it spared before.
  ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, 0), DD_OK);
  ASSERT_EQ(Draw(device, quad), DD_OK);
  EXPECT_EQ(Pixel(target, 2, 1), 0u);  // the key is off
}

TEST_F(Direct3DDrawTest, TheDepthBufferAttachedToTheTargetHidesFartherPixels) {
  IDirectDrawSurface7* target = Target(4, 4, 32);
  // Attached before the device is made, since a device starts with its depth test on only if its
  // target has a depth buffer by then. Plain leaves that state alone.
  IDirectDrawSurface7* depth = AttachDepth(target, 4, 4);
  IDirect3DDevice7* device = Device(target);
  Plain(device);
  // Depth starts at the farthest value. With the default less-or-equal test, a buffer left at 0
  // would drop both boxes.
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), DD_OK);
  RasterVertices near(kRasterColorVertex), far(kRasterColorVertex);
  // The near box covers columns 0 and 1 only and is drawn first, so where the two overlap the draw
  // order would favour the far one and only the depth test can keep red.
  near.Quad(0, 0, 2, 4, 0xFFFF0000, 0.25f);
  far.Quad(0, 0, 4, 4, 0xFF0000FF, 0.5f);
  ASSERT_EQ(Draw(device, near), DD_OK);
  ASSERT_EQ(Draw(device, far), DD_OK);
  EXPECT_EQ(Pixel(target, 1, 1), 0xFF0000u);
  EXPECT_EQ(Pixel(target, 2, 1), 0x0000FFu);
  // Depth is stored in 16 bits, rounded: 0.25 x 65535 = 16383.75 gives 16384, and 0.5 x 65535 =
  // 32767.5 gives 32768.
  EXPECT_EQ(Pixel(depth, 1, 1), 16384u);
  EXPECT_EQ(Pixel(depth, 2, 1), 32768u);

  // With depth off the far box covers all, and writes no depth.
  ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_FALSE), DD_OK);
  ASSERT_EQ(Draw(device, far), DD_OK);
  EXPECT_EQ(Pixel(target, 1, 1), 0x0000FFu);
  EXPECT_EQ(Pixel(depth, 1, 1), 16384u);
}

TEST_F(Direct3DDrawTest, ADepthBufferThatDoesNotFitTheTargetIsNotUsed) {
  struct Case {
    const char* name;
    int width, height, bits;
  };
  // One buffer has the right format but covers only a quarter of the target; the other has the
  // right size but 32 bits instead of 16.
  for (const Case& c : {Case{"smaller", 2, 2, 16}, Case{"32-bit", 4, 4, 32}}) {
    SCOPED_TRACE(c.name);
    IDirectDrawSurface7* target = Target(4, 4, 32);
    IDirectDrawSurface7* z = Surface(c.width, c.height, MakeZBufferPixelFormat(c.bits), DDSCAPS_ZBUFFER);
    ASSERT_EQ(target->AddAttachedSurface(z), DD_OK);
    IDirect3DDevice7* device = Device(target);
    Plain(device);
    DWORD enabled = 0;
    // The state reads as on because a buffer is attached, although the draws then do without it.
    device->GetRenderState(D3DRENDERSTATE_ZENABLE, &enabled);
    EXPECT_EQ(enabled, D3DZB_TRUE);
    RasterVertices near(kRasterColorVertex), far(kRasterColorVertex);
    near.Quad(0, 0, 4, 4, 0xFFFF0000, 0.25f);
    far.Quad(0, 0, 4, 4, 0xFF0000FF, 0.5f);
    ASSERT_EQ(Draw(device, near), DD_OK);
    ASSERT_EQ(Draw(device, far), DD_OK);
    // Blue can only win here if no depth test ran: the far box came second, and the buffer was
    // never cleared to the far value.
    EXPECT_EQ(Pixel(target, 3, 3), 0x0000FFu);  // drawn without depth
  }
}

TEST_F(Direct3DDrawTest, BlendAndAlphaTestStatesReachThePixels) {
  IDirectDrawSurface7* target = Target(4, 1, 32);
  IDirect3DDevice7* device = Device(target);
  Plain(device);
  // At alpha 128 the blend gives red 200 x 128/255 + 100 x 127/255 = 150 (0x96), green 50 + 25 =
  // 75 (0x4B) and blue 0 + 127 (0x7F). Adding keeps the whole background: 100 + 100 = 200 (0xC8)
  // for red. The alpha test wants strictly greater, so 128 passes against 127 and fails against
  // 128, which leaves the background.
  struct Case {
    const char* name;
    DWORD blend, src, dest, alphaTest, alphaRef;
    uint32_t expected;
  };
  // Source (0xC8, 0x64, 0x00) at alpha 128 over (0x64, 0x32, 0xFF).
  const Case cases[] = {
      {"no blend", 0, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0, 0, 0xC86400},
      {"alpha blend", 1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0, 0, 0x964B7F},
      {"add", 1, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0, 0, 0xC864FF},
      {"alpha test passes", 0, D3DBLEND_ONE, D3DBLEND_ZERO, 1, 127, 0xC86400},
      {"alpha test drops", 0, D3DBLEND_ONE, D3DBLEND_ZERO, 1, 128, 0x6432FF},
  };
  RasterVertices box(kRasterColorVertex);
  box.Quad(0, 0, 4, 1, 0x80C86400);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Blending reads what is already in the target, so each case starts from the same background
    // again.
    Fill(target, 0x6432FF);
    // The device is shared by the cases, so each one sets every state it depends on and inherits
    // nothing from the case before.
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, c.blend);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, c.src);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, c.dest);
    device->SetRenderState(D3DRENDERSTATE_ALPHATESTENABLE, c.alphaTest);
    device->SetRenderState(D3DRENDERSTATE_ALPHAREF, c.alphaRef);
    device->SetRenderState(D3DRENDERSTATE_ALPHAFUNC, D3DCMP_GREATER);
    ASSERT_EQ(Draw(device, box), DD_OK);
    EXPECT_EQ(Pixel(target, 2, 0), c.expected);
  }
}

TEST_F(Direct3DDrawTest, ANewRenderTargetTakesTheDrawsAndTransformsMoveNothing) {
  IDirectDrawSurface7* screen = Target(4, 4, 32);
  const DDPIXELFORMAT argb = MakeTexturePixelFormat(32, 0xFF000000u, 0xFF0000, 0xFF00, 0xFF);
  IDirectDrawSurface7* drawable = Surface(2, 2, argb, DDSCAPS_TEXTURE | DDSCAPS_3DDEVICE);
  IDirect3DDevice7* device = Device(screen);
  Plain(device);
  D3DMATRIX shift{};
  // An identity matrix; the move goes into row 3 because Direct3D multiplies row vectors.
  for (int i = 0; i < 4; ++i) shift.m[i][i] = 1.0f;
  shift.m[3][0] = 1.0f;  // a world move of one pixel: stored, not applied
  ASSERT_EQ(device->SetTransform(D3DTRANSFORMSTATE_WORLD, &shift), DD_OK);
  ASSERT_EQ(device->SetRenderTarget(drawable, 0), DD_OK);
  RasterVertices box(kRasterColorVertex);
  // Covers the single pixel (0, 0). Were the world move applied, the box would land on (1, 0),
  // which must stay empty.
  box.Quad(0, 0, 1, 1, 0x80FFFFFF);
  ASSERT_EQ(Draw(device, box), DD_OK);
  EXPECT_EQ(Pixel(drawable, 0, 0), 0x80FFFFFFu);  // the target keeps the alpha
  EXPECT_EQ(Pixel(drawable, 1, 0), 0u);
  EXPECT_EQ(Pixel(screen, 0, 0), 0u);
}

}  // namespace

namespace {

TEST_F(Direct3DDrawTest, DrawsIntoThePrimaryShowAndDrawsIntoAPresentedBackBufferWaitForTheNextPresent) {
  // Presented frames are kept outside the fixture, so they are reset both before and after this
  // test.
  ResetPresentedFrames();
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_3DDEVICE;
  IDirectDrawSurface7* primary = nullptr;
  ASSERT_EQ(dd_->CreateSurface(&desc, &primary, nullptr), DD_OK);
  // Made without the fixture's helper, so it is handed over by hand for release after the test.
  made_.push_back(primary);
  primary->GetSurfaceDesc(&desc);
  const int bits = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount);
  // Takes the primary's size and depth, so the copy below is neither scaled nor converted.
  IDirectDrawSurface7* back = Target(static_cast<int>(desc.dwWidth), static_cast<int>(desc.dwHeight), bits);

  IDirect3DDevice7* device = Device(back);
  Plain(device);
  RasterVertices red(kRasterColorVertex), blue(kRasterColorVertex);
  red.Quad(0, 0, 4, 4, 0xFFFF0000);
  blue.Quad(0, 0, 4, 4, 0xFF0000FF);
  ASSERT_EQ(Draw(device, red), DD_OK);
  ASSERT_EQ(primary->Blt(nullptr, back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(LastPresentedFrame().Rgb(1, 1), 0xFF0000u);
  ASSERT_EQ(Draw(device, blue), DD_OK);  // into the back buffer the primary shows
  EXPECT_EQ(LastPresentedFrame().Rgb(1, 1), 0xFF0000u);
  // The raw pixels depend on the display's depth: pure red is 0xF800 in 5:6:5 and pure blue
  // 0x001F. The primary still holds red while the back buffer is already blue.
  EXPECT_EQ(Pixel(primary, 1, 1) & 0xFFFFFF, bits == 16 ? 0xF800u : 0xFF0000u);
  EXPECT_EQ(Pixel(back, 1, 1) & 0xFFFFFF, bits == 16 ? 0x001Fu : 0x0000FFu);

  ASSERT_EQ(device->SetRenderTarget(primary, 0), DD_OK);
  const uint64_t shown = LastPresentedFrame().count;
  ASSERT_EQ(Draw(device, blue), DD_OK);
  // Checks only that the count rose, so a draw may present more than one frame.
  EXPECT_GT(LastPresentedFrame().count, shown);
  EXPECT_EQ(LastPresentedFrame().Rgb(1, 1), 0x0000FFu);
  ResetPresentedFrames();
}

}  // namespace
