/*
 * Checks how the Direct3D 7 object and its devices answer their calls, from enumeration and
 * creation through states, textures, viewports and draws to the call recorder. Tests take objects
 * from the fixture, compare result codes, and often read back a state or pixel to show that a
 * refused call changed nothing. Some replace the driver table through an override that lasts for
 * the scope, and so change what is reported, created or refused. Enumeration callbacks pass their
 * findings back through the context pointer. The last test chains these answers into a start-up
 * sequence, where the callbacks pick a device and a depth format before the states are sent.
 */
#include "tests/platform/d3d/d3d_device_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// --- What the object reports.
HRESULT CollectDevice(char*, char*, D3DDEVICEDESC7* desc, void* context) {
  // The description is copied, so the list does not depend on the caller's memory after the
  // callback returns. Returning OK asks for the next entry, which makes the list complete.
  static_cast<std::vector<D3DDEVICEDESC7>*>(context)->push_back(*desc);
  return D3DENUMRET_OK;
}
// Serves both the depth format and the texture format enumerations, which take the same kind of
// callback.
HRESULT CollectFormat(DDPIXELFORMAT* format, void* context) {
  static_cast<std::vector<DDPIXELFORMAT>*>(context)->push_back(*format);
  return D3DENUMRET_OK;
}

TEST_F(Direct3DTest, TheObjectComesFromTheDirectDrawObjectOnlyForItsInterface) {
  // Starts as a non-null value, so the null found afterwards must have been written by the failing
  // call.
  void* other = reinterpret_cast<void*>(1);
  EXPECT_EQ(dd_->QueryInterface(IID_IDirect3DHALDevice, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  // The object keeps the DirectDraw object alive.
  dd_->AddRef();
  // An AddRef followed by a Release reads the count without changing it. What remains is the
  // fixture's reference and the one held by the Direct3D object.
  EXPECT_EQ(dd_->Release(), 1u + 1u);
}

TEST_F(Direct3DTest, ReportsOneTnLHalDeviceOneDepthFormatAndFiveTextureFormats) {
  std::vector<D3DDEVICEDESC7> devices;
  ASSERT_EQ(d3d_->EnumDevices(CollectDevice, &devices), DD_OK);
  ASSERT_EQ(devices.size(), 1u);
  const D3DDEVICEDESC7& d = devices[0];
  EXPECT_EQ(d.deviceGUID, IID_IDirect3DTnLHalDevice);
  EXPECT_EQ(d.dwDeviceRenderBitDepth, DDBD_16 | DDBD_32);
  EXPECT_EQ(d.dwMinTextureWidth, 1u);
  EXPECT_EQ(d.dwMinTextureHeight, 1u);
  EXPECT_EQ(d.dwMaxTextureWidth, 2048u);
  EXPECT_EQ(d.dwMaxTextureHeight, 2048u);
  // Neither limit is set, so textures may have any width and height up to the maximum, such as 3 x
  // 5.
  EXPECT_EQ(d.dpcTriCaps.dwTextureCaps & (D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY), 0u);

  // Depth formats are asked for by the HAL device's name whichever device was
  // chosen: the TnL HAL device answers to it as to its own; a name of no
  // device is refused.
  for (const GUID* name : {&IID_IDirect3DHALDevice, &IID_IDirect3DTnLHalDevice}) {
    std::vector<DDPIXELFORMAT> z;
    ASSERT_EQ(d3d_->EnumZBufferFormats(*name, CollectFormat, &z), DD_OK);
    ASSERT_EQ(z.size(), 1u);
    EXPECT_EQ(z[0].dwFlags, DDPF_ZBUFFER);
    EXPECT_EQ(z[0].dwRGBBitCount, 16u);
  }
  std::vector<DDPIXELFORMAT> none;
  // The software device is not on the driver's list, so its name gets an error and not just an
  // empty list.
  EXPECT_EQ(d3d_->EnumZBufferFormats(IID_IDirect3DRGBDevice, CollectFormat, &none), DDERR_INVALIDPARAMS);

  // Texture formats are asked of a device and not of the Direct3D object, so one has to exist
  // first.
  IDirect3DDevice7* device = Device(Target(4, 4, 16));
  std::vector<DDPIXELFORMAT> textures;
  ASSERT_EQ(device->EnumTextureFormats(CollectFormat, &textures), DD_OK);
  struct Expected {
    DWORD bits, alpha, red, green, blue;
  };
  // The comparison goes by index, so the order counts as well as the content: 5:6:5, 8:8:8 in 32
  // bits, 4:4:4:4, 8:8:8:8 and 1:5:5:5.
  const Expected expected[] = {{16, 0, 0xF800, 0x07E0, 0x001F},
                               {32, 0, 0xFF0000, 0xFF00, 0xFF},
                               {16, 0xF000, 0x0F00, 0x00F0, 0x000F},
                               {32, 0xFF000000u, 0xFF0000, 0xFF00, 0xFF},
                               {16, 0x8000, 0x7C00, 0x03E0, 0x001F}};
  // Fatal on a mismatch, because the loop below indexes both lists by the same number.
  ASSERT_EQ(textures.size(), std::size(expected));
  for (size_t i = 0; i < textures.size(); ++i) {
    SCOPED_TRACE(i);
    const DDPIXELFORMAT& f = textures[i];
    // The alpha flag must go together with a non-zero alpha mask; a format without alpha carries
    // the RGB flag alone.
    EXPECT_EQ(f.dwFlags, DDPF_RGB | (expected[i].alpha ? DDPF_ALPHAPIXELS : 0u));
    EXPECT_EQ(f.dwRGBBitCount, expected[i].bits);
    EXPECT_EQ(f.dwRGBAlphaBitMask, expected[i].alpha);
    EXPECT_EQ(f.dwRBitMask, expected[i].red);
    EXPECT_EQ(f.dwGBitMask, expected[i].green);
    EXPECT_EQ(f.dwBBitMask, expected[i].blue);
  }
}

TEST_F(Direct3DTest, AReplacedDriverTableIsWhatTheObjectReportsAndCreates) {
  // Starts from the current table, so the entries that are not replaced go on working.
  Direct3DDriver poor = Direct3DDriverSeam.Get();
  poor.devices = [](D3DDEVICEDESC7* out, int max) {
    D3DDEVICEDESC7 d = StandardDeviceDescription();
    d.deviceGUID = IID_IDirect3DHALDevice;
    d.dwDeviceRenderBitDepth = DDBD_32;
    d.dpcTriCaps.dwTextureCaps |= D3DPTEXTURECAPS_SQUAREONLY;
    d.dwMaxTextureWidth = 0;
    // Writes only if there is room, but returns the number of devices either way.
    if (max > 0) out[0] = d;
    return 1;
  };
  // No depth formats at all: the enumeration below still succeeds and simply never calls back.
  poor.zBufferFormats = [](const GUID&, DDPIXELFORMAT*, int) { return 0; };
  // The override ends with this scope, so the standard table is back before the fixture's clean-up
  // runs.
  Seam<Direct3DDriver>::Override scope(Direct3DDriverSeam, poor);

  std::vector<D3DDEVICEDESC7> devices;
  ASSERT_EQ(d3d_->EnumDevices(CollectDevice, &devices), DD_OK);
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].deviceGUID, IID_IDirect3DHALDevice);
  EXPECT_TRUE(devices[0].dpcTriCaps.dwTextureCaps & D3DPTEXTURECAPS_SQUAREONLY);
  // A zero maximum is handed on as the driver gave it, not replaced by a default.
  EXPECT_EQ(devices[0].dwMaxTextureWidth, 0u);
  std::vector<DDPIXELFORMAT> z;
  ASSERT_EQ(d3d_->EnumZBufferFormats(IID_IDirect3DHALDevice, CollectFormat, &z), DD_OK);
  EXPECT_TRUE(z.empty());

  // The device renders 32 bits only, and only the listed device exists.
  IDirect3DDevice7* device = nullptr;
  // Refused for the depth alone: this driver's device is marked for 32 bits and the target has 16.
  EXPECT_EQ(d3d_->CreateDevice(IID_IDirect3DHALDevice, Target(4, 4, 16), &device), DDERR_INVALIDPARAMS);
  EXPECT_EQ(device, nullptr);
  // Here the depth fits, but the TnL device is no longer on the list. The next line has both right
  // and succeeds.
  EXPECT_EQ(d3d_->CreateDevice(IID_IDirect3DTnLHalDevice, Target(4, 4, 32), &device), DDERR_INVALIDPARAMS);
  EXPECT_NE(Device(Target(4, 4, 32), IID_IDirect3DHALDevice), nullptr);
}

TEST_F(Direct3DTest, TheRefusalHookFailsChosenCallsWithTheirArguments) {
  Direct3DDriver failing = Direct3DDriverSeam.Get();
  // Fails the address mode on stage 0 only, and every device creation.
  failing.refuse = [](const Direct3DCall& call) -> HRESULT {
    using Kind = Direct3DCall::Kind;
    // The hook sees a call's kind and arguments before it takes effect. Any other answer than
    // DD_OK becomes the call's result.
    if (call.kind == Kind::SetTextureStageState && call.stage == 0 && call.state == D3DTSS_ADDRESS)
      return DDERR_GENERIC;
    // The query for the Direct3D object is refused together with device creation, which the end of
    // the test relies on.
    if (call.kind == Kind::CreateDevice || call.kind == Kind::QueryInterface) return DDERR_OUTOFMEMORY;
    return DD_OK;
  };
  // Made before the override is in place, since the hook would refuse this creation too.
  IDirect3DDevice7* device = Device(Target(4, 4, 16));
  Seam<Direct3DDriver>::Override scope(Direct3DDriverSeam, failing);

  // The same state on stage 1 goes through, so the hook does tell the stages apart.
  EXPECT_EQ(device->SetTextureStageState(1, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP), DD_OK);
  EXPECT_EQ(device->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP), DDERR_GENERIC);
  DWORD value = 0;
  device->GetTextureStageState(0, D3DTSS_ADDRESS, &value);
  EXPECT_EQ(value, D3DTADDRESS_WRAP);  // a refused call changes nothing

  IDirect3DDevice7* second = nullptr;
  // The target itself can still be made, so the out-of-memory result comes from the device
  // creation.
  EXPECT_EQ(d3d_->CreateDevice(IID_IDirect3DTnLHalDevice, Target(4, 4, 16), &second), DDERR_OUTOFMEMORY);
  EXPECT_EQ(second, nullptr);
  IDirect3D7* again = nullptr;
  EXPECT_EQ(dd_->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&again)), DDERR_OUTOFMEMORY);
  EXPECT_EQ(again, nullptr);
}

TEST_F(Direct3DTest, DevicesDrawIntoSixteenAndThirtyTwoBitRgbSurfacesOnly) {
  struct Case {
    DDPIXELFORMAT format;
    DWORD caps;
    HRESULT result;
  };
  // The 32-bit texture with alpha is a valid target as well. The 16-bit depth buffer is refused
  // despite its bit count, because its format is not RGB.
  const Case cases[] = {
      {MakeDisplayPixelFormat(16), DDSCAPS_OFFSCREENPLAIN, DD_OK},
      {MakeDisplayPixelFormat(32), DDSCAPS_OFFSCREENPLAIN, DD_OK},
      {MakeTexturePixelFormat(32, 0xFF000000u, 0xFF0000, 0xFF00, 0xFF), DDSCAPS_TEXTURE | DDSCAPS_3DDEVICE, DD_OK},
      {MakeDisplayPixelFormat(8), DDSCAPS_OFFSCREENPLAIN, DDERR_INVALIDPARAMS},
      {MakeDisplayPixelFormat(24), DDSCAPS_OFFSCREENPLAIN, DDERR_INVALIDPARAMS},
      {MakeZBufferPixelFormat(16), DDSCAPS_ZBUFFER, DDERR_INVALIDPARAMS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format.dwRGBBitCount);
    IDirect3DDevice7* device = nullptr;
    // Calls CreateDevice directly, because the fixture's helper reports any failure as a test
    // failure. Devices that do get made are registered by hand for release.
    EXPECT_EQ(d3d_->CreateDevice(IID_IDirect3DTnLHalDevice, Surface(4, 4, c.format, c.caps), &device), c.result);
    if (device) devices_.push_back(device);
  }
  IDirect3DDevice7* device = nullptr;
  // The target is fine here and the device name is not; in the next call it is the other way
  // round.
  EXPECT_EQ(d3d_->CreateDevice(IID_IDirect3DRGBDevice, Target(4, 4, 16), &device), DDERR_INVALIDPARAMS);
  EXPECT_EQ(d3d_->CreateDevice(IID_IDirect3DTnLHalDevice, nullptr, &device), DDERR_INVALIDPARAMS);
}

// --- States.
TEST_F(Direct3DTest, ANewDeviceHasDirect3DSevensDefaults) {
  IDirectDrawSurface7* plain = Target(8, 8, 16);
  IDirectDrawSurface7* deep = Target(8, 8, 32);
  // Attached before either device exists, because the depth test's starting value is settled when
  // the device is created.
  AttachDepth(deep, 8, 8);
  IDirect3DDevice7* device = Device(plain);
  IDirect3DDevice7* withDepth = Device(deep);

  struct RenderDefault {
    D3DRENDERSTATETYPE state;
    DWORD value;
  };
  const RenderDefault renderDefaults[] = {
      {D3DRENDERSTATE_ZENABLE, D3DZB_FALSE},
      {D3DRENDERSTATE_ZWRITEENABLE, 1},
      {D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL},
      {D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD},
      {D3DRENDERSTATE_CULLMODE, D3DCULL_CCW},
      {D3DRENDERSTATE_ALPHATESTENABLE, 0},
      {D3DRENDERSTATE_ALPHAFUNC, D3DCMP_ALWAYS},
      {D3DRENDERSTATE_ALPHAREF, 0},
      {D3DRENDERSTATE_ALPHABLENDENABLE, 0},
      {D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE},
      {D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO},
      {D3DRENDERSTATE_TEXTUREFACTOR, 0xFFFFFFFFu},
      {D3DRENDERSTATE_LIGHTING, 1},
      {D3DRENDERSTATE_TEXTUREPERSPECTIVE, 1},
      {D3DRENDERSTATE_COLORKEYENABLE, 0},
      {D3DRENDERSTATE_DITHERENABLE, 0},
      {D3DRENDERSTATE_COLORKEYBLENDENABLE, 0},
      {D3DRENDERSTATE_SPECULARENABLE, 0},
  };
  for (const RenderDefault& r : renderDefaults) {
    SCOPED_TRACE(r.state);
    // Starts as a value that no row expects, so a getter that reports success without writing is
    // noticed.
    DWORD value = 0xDEAD;
    ASSERT_EQ(device->GetRenderState(r.state, &value), DD_OK);
    EXPECT_EQ(value, r.value);
  }
  DWORD z = 0;
  withDepth->GetRenderState(D3DRENDERSTATE_ZENABLE, &z);
  EXPECT_EQ(z, D3DZB_TRUE);  // the target has a depth buffer

  // Only stage 0 is active at first; the later ones are disabled. Each stage reads the texture
  // coordinate set of its own number, so stage 2 starts with set 2.
  for (DWORD stage = 0; stage < 4; ++stage) {
    SCOPED_TRACE(stage);
    struct StageDefault {
      D3DTEXTURESTAGESTATETYPE type;
      DWORD value;
    };
    const StageDefault stageDefaults[] = {
        {D3DTSS_COLOROP, stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE},
        {D3DTSS_COLORARG1, D3DTA_TEXTURE},
        {D3DTSS_COLORARG2, D3DTA_CURRENT},
        {D3DTSS_ALPHAOP, stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE},
        {D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
        {D3DTSS_ALPHAARG2, D3DTA_CURRENT},
        {D3DTSS_TEXCOORDINDEX, stage},
        {D3DTSS_ADDRESS, D3DTADDRESS_WRAP},
        {D3DTSS_MAGFILTER, D3DTFG_POINT},
        {D3DTSS_MINFILTER, D3DTFN_POINT},
    };
    for (const StageDefault& s : stageDefaults) {
      DWORD value = 0xDEAD;
      ASSERT_EQ(device->GetTextureStageState(stage, s.type, &value), DD_OK);
      EXPECT_EQ(value, s.value) << s.type;
    }
  }
  D3DVIEWPORT7 view{};
  // Without any call the viewport covers the whole 8 x 8 target.
  device->GetViewport(&view);
  EXPECT_EQ(view.dwWidth, 8u);
  EXPECT_EQ(view.dwHeight, 8u);
}

TEST_F(Direct3DTest, StatesStayAsSentAndBadNamesChangeNothing) {
  IDirect3DDevice7* device = Device(Target(8, 8, 16));
  // The values sent here differ from a new device's defaults, so reading them back proves that
  // they were stored.
  ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_GREATER), DD_OK);
  ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_TEXTUREFACTOR, 0x00FFFFFF), DD_OK);
  ASSERT_EQ(device->SetTextureStageState(2, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP), DD_OK);
  ASSERT_EQ(device->SetTextureStageState(3, D3DTSS_ALPHAOP, D3DTOP_MODULATE4X), DD_OK);
  D3DMATRIX world{};
  // Not a usable transform, as the rest of the matrix is zero. It is accepted and kept as sent.
  world.m[3][0] = 100.0f;
  ASSERT_EQ(device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world), DD_OK);

  DWORD value = 0;
  device->GetRenderState(D3DRENDERSTATE_ZFUNC, &value);
  EXPECT_EQ(value, D3DCMP_GREATER);
  device->GetRenderState(D3DRENDERSTATE_TEXTUREFACTOR, &value);
  EXPECT_EQ(value, 0x00FFFFFFu);
  // Setting the common address mode also sets the horizontal and vertical ones, which can be read
  // separately.
  for (D3DTEXTURESTAGESTATETYPE t : {D3DTSS_ADDRESS, D3DTSS_ADDRESSU, D3DTSS_ADDRESSV}) {
    device->GetTextureStageState(2, t, &value);
    EXPECT_EQ(value, D3DTADDRESS_CLAMP) << t;  // one mode for both directions
  }
  device->GetTextureStageState(3, D3DTSS_ALPHAOP, &value);
  EXPECT_EQ(value, D3DTOP_MODULATE4X);
  D3DMATRIX back{};
  device->GetTransform(D3DTRANSFORMSTATE_WORLD, &back);
  EXPECT_EQ(back.m[3][0], 100.0f);

  // The bounds are tested at both ends: 0 names no state, and each count constant is one past the
  // last valid number. Transform 7 names nothing either, while for the view transform the name is
  // good and the matrix is missing.
  EXPECT_EQ(device->SetRenderState(0, 1), DDERR_INVALIDPARAMS);
  EXPECT_EQ(device->SetRenderState(kD3DRenderStateCount, 1), DDERR_INVALIDPARAMS);
  EXPECT_EQ(device->SetTextureStageState(kD3DTextureStages, D3DTSS_COLOROP, 1), DDERR_INVALIDPARAMS);
  EXPECT_EQ(device->SetTextureStageState(0, kD3DStageStateCount, 1), DDERR_INVALIDPARAMS);
  EXPECT_EQ(device->SetTransform(7, &world), DDERR_INVALIDPARAMS);
  EXPECT_EQ(device->SetTransform(D3DTRANSFORMSTATE_VIEW, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(device->GetRenderState(kD3DRenderStateCount, &value), DDERR_INVALIDPARAMS);
}

TEST_F(Direct3DTest, TexturesMustBeTextureSurfacesAndAreHeldByTheirStage) {
  IDirect3DDevice7* device = Device(Target(8, 8, 16));
  const DDPIXELFORMAT argb4444 = MakeTexturePixelFormat(16, 0xF000, 0x0F00, 0x00F0, 0x000F);
  IDirectDrawSurface7* texture = Surface(4, 4, argb4444, DDSCAPS_TEXTURE);
  IDirectDrawSurface7* plain = Surface(4, 4, MakeDisplayPixelFormat(16));
  // Refused for its capabilities: the surface was made as a plain one and not as a texture.
  EXPECT_EQ(device->SetTexture(0, plain), DDERR_INVALIDPARAMS);
  EXPECT_EQ(device->SetTexture(kD3DTextureStages, texture), DDERR_INVALIDPARAMS);
  ASSERT_EQ(device->SetTexture(1, texture), DD_OK);
  IDirectDrawSurface7* bound = nullptr;
  ASSERT_EQ(device->GetTexture(1, &bound), DD_OK);
  EXPECT_EQ(bound, texture);
  // GetTexture hands out a reference of its own. Left unreleased, it would make the count below 3
  // instead of 2.
  bound->Release();

  // The stage's reference keeps the surface alive after its owner let go.
  texture->AddRef();
  // Two references remain, the fixture's and the stage's; AddRef and Release together only read
  // the count.
  EXPECT_EQ(texture->Release(), 2u);
  // Binding null empties the stage and gives its reference back, which leaves the fixture's alone.
  ASSERT_EQ(device->SetTexture(1, nullptr), DD_OK);
  texture->AddRef();
  EXPECT_EQ(texture->Release(), 1u);
}

TEST_F(Direct3DTest, TheViewportStaysInsideTheTargetAndANewTargetResetsIt) {
  IDirectDrawSurface7* screen = Target(640, 480, 16);
  IDirectDrawSurface7* small = Target(32, 16, 16);
  IDirect3DDevice7* device = Device(screen);
  struct Case {
    D3DVIEWPORT7 viewport;
    HRESULT result;
  };
  // The refused areas miss by one pixel: 600 + 41 = 641 against a width of 640, and 470 + 11 = 481
  // against 480. In the wrapping case 0xFFFFFFF0 + 0x20 comes to 0x10 in 32 bits, which would look
  // as if it were inside. The last row has its depth range reversed.
  const Case cases[] = {
      {{10, 20, 100, 50, 0.0f, 1.0f}, DD_OK},
      {{0, 0, 640, 480, 0.0f, 1.0f}, DD_OK},
      {{600, 0, 41, 480, 0.0f, 1.0f}, DDERR_INVALIDPARAMS},
      {{0, 470, 640, 11, 0.0f, 1.0f}, DDERR_INVALIDPARAMS},
      {{0xFFFFFFF0u, 0, 0x20, 1, 0.0f, 1.0f}, DDERR_INVALIDPARAMS},  // the sum wraps
      {{0, 0, 10, 10, 1.0f, 0.0f}, DDERR_INVALIDPARAMS},
  };
  // Set again before each case, so that a refused viewport can be told from an accepted one: after
  // a refusal these numbers must still be there.
  const D3DVIEWPORT7 kept{5, 6, 7, 8, 0.0f, 1.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.viewport.dwX);
    ASSERT_EQ(device->SetViewport(&kept), DD_OK);
    EXPECT_EQ(device->SetViewport(&c.viewport), c.result);
    D3DVIEWPORT7 now{};
    device->GetViewport(&now);
    const D3DVIEWPORT7& expected = c.result == DD_OK ? c.viewport : kept;
    EXPECT_EQ(now.dwX, expected.dwX);
    EXPECT_EQ(now.dwWidth, expected.dwWidth);
    EXPECT_EQ(now.dwHeight, expected.dwHeight);
  }

  // The device still has the viewport at 5, 6 from the last refused case. The new target replaces
  // it with its own full area of 32 x 16.
  ASSERT_EQ(device->SetRenderTarget(small, 0), DD_OK);
  D3DVIEWPORT7 now{};
  device->GetViewport(&now);
  EXPECT_EQ(now.dwX, 0u);
  EXPECT_EQ(now.dwWidth, 32u);
  EXPECT_EQ(now.dwHeight, 16u);
  IDirectDrawSurface7* target = nullptr;
  ASSERT_EQ(device->GetRenderTarget(&target), DD_OK);
  EXPECT_EQ(target, small);
  // The getter added a reference, which has to go before the fixture counts the live surfaces.
  target->Release();
  EXPECT_EQ(device->SetRenderTarget(Surface(4, 4, MakeDisplayPixelFormat(8)), 0), DDERR_INVALIDPARAMS);
  EXPECT_EQ(device->SetRenderTarget(nullptr, 0), DDERR_INVALIDPARAMS);
}

// --- Scenes, draws, clears and the recorder.
TEST_F(Direct3DTest, DrawsAreTakenOnlyInsideAScene) {
  IDirect3DDevice7* device = Device(Target(8, 8, 32));
  const ColorVertex v[3] = {{0, 0, 0, 1, 0xFFFFFFFF}, {4, 0, 0, 1, 0xFFFFFFFF}, {0, 4, 0, 1, 0xFFFFFFFF}};
  const DWORD fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, fvf, v, 3, 0), D3DERR_SCENE_NOT_IN_SCENE);
  EXPECT_EQ(device->EndScene(), D3DERR_SCENE_NOT_IN_SCENE);
  ASSERT_EQ(device->BeginScene(), DD_OK);
  // A second BeginScene is refused but does not end the first scene: the draw after it is taken,
  // and one EndScene closes it.
  EXPECT_EQ(device->BeginScene(), D3DERR_SCENE_IN_SCENE);
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, fvf, v, 3, 0), DD_OK);
  EXPECT_EQ(device->EndScene(), DD_OK);
}

TEST_F(Direct3DTest, DrawsThatWouldReadBeyondTheirVerticesAreRefused) {
  IDirect3DDevice7* device = Device(Target(8, 8, 32));
  ASSERT_EQ(device->BeginScene(), DD_OK);
  // All zero, as only the checks on the arguments matter here and not what is drawn.
  const ColorVertex v[3] = {};
  const WORD inside[3] = {0, 1, 2};
  // Three vertices have the indices 0 to 2, so 3 is the first one out of range.
  const WORD beyond[3] = {0, 1, 3};
  const DWORD fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
  struct Case {
    const char* name;
    D3DPRIMITIVETYPE type;
    DWORD fvf;
    const void* vertices;
    DWORD count;
    const WORD* indices;
    HRESULT result;
  };
  // The refused rows differ from an acceptable draw in one respect each. The row with too many
  // vertices passes an array of only three, so the count has to be refused before the vertices are
  // read.
  const Case cases[] = {
      {"indexed", D3DPT_TRIANGLELIST, fvf, v, 3, inside, DD_OK},
      {"index past the vertices", D3DPT_TRIANGLELIST, fvf, v, 3, beyond, DDERR_INVALIDPARAMS},
      {"no vertices", D3DPT_TRIANGLELIST, fvf, nullptr, 3, nullptr, DDERR_INVALIDPARAMS},
      {"too many", D3DPT_TRIANGLELIST, fvf, v, D3DMAXNUMVERTICES + 1, nullptr, DDERR_INVALIDPARAMS},
      {"fan", D3DPT_TRIANGLEFAN, fvf, v, 3, nullptr, DDERR_INVALIDPARAMS},
      {"points", D3DPT_POINTLIST, fvf, v, 3, nullptr, DDERR_INVALIDPARAMS},
      {"other vertex format", D3DPT_TRIANGLELIST, D3DFVF_XYZRHW, v, 3, nullptr, DDERR_INVALIDPARAMS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A row without indices goes to the plain draw call. The indexed call with a null index list
    // therefore cannot be a row and follows after the loop.
    if (c.indices)
      EXPECT_EQ(device->DrawIndexedPrimitive(c.type, c.fvf, c.vertices, c.count, c.indices, 3, 0), c.result);
    else
      EXPECT_EQ(device->DrawPrimitive(c.type, c.fvf, c.vertices, c.count, 0), c.result);
  }
  EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, fvf, v, 3, nullptr, 3, 0), DDERR_INVALIDPARAMS);
  device->EndScene();
}

TEST_F(Direct3DTest, ClearFillsTheViewportOrItsRectanglesWithTopBitsAndDepth) {
  IDirectDrawSurface7* narrow = Target(8, 8, 16);
  IDirectDrawSurface7* wide = Target(8, 8, 32);
  IDirectDrawSurface7* depth = AttachDepth(wide, 8, 8);
  IDirect3DDevice7* d16 = Device(narrow);
  IDirect3DDevice7* d32 = Device(wide);

  const DWORD color = 0x80FF8F0F;  // 16 bits keep 11111, 100011, 00001
  // A count of 0 with no rectangles means the whole viewport, which here is the whole target.
  ASSERT_EQ(d16->Clear(0, nullptr, D3DCLEAR_TARGET, color, 1.0f, 0), DD_OK);
  EXPECT_EQ(Pixel(narrow, 0, 0), 0xFC61u);
  EXPECT_EQ(Pixel(narrow, 7, 7), 0xFC61u);
  EXPECT_EQ(d16->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), DDERR_INVALIDPARAMS);  // no depth buffer

  // Columns and rows 2 to 5. Rectangles leave out their right and bottom edges, so the first
  // covers 0 to 2 and the second 5 to 7, and clipping leaves one pixel of each: (2, 2) and (5, 5).
  const D3DVIEWPORT7 view{2, 2, 4, 4, 0.0f, 1.0f};
  ASSERT_EQ(d32->SetViewport(&view), DD_OK);
  const D3DRECT rects[2] = {{0, 0, 3, 3}, {5, 5, 8, 8}};
  ASSERT_EQ(d32->Clear(2, rects, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, 0.5f, 0), DD_OK);
  struct Expected {
    int x, y;
    uint32_t pixel, depth;
  };
  // The zeros are what the fresh surfaces held before the clear. Colour and depth are checked
  // together because both must be clipped in the same way.
  const Expected expected[] = {
      {1, 1, 0, 0},             // outside the viewport
      {2, 2, 0xFF8F0F, 32768},  // 0.5 x 65535 rounded; no alpha in the target
      {3, 3, 0, 0},             // between the rectangles
      {5, 5, 0xFF8F0F, 32768},
      {6, 6, 0, 0},  // outside the viewport again
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.x);
    EXPECT_EQ(Pixel(wide, e.x, e.y), e.pixel);
    EXPECT_EQ(Pixel(depth, e.x, e.y), e.depth);
  }
  // A count of 1 promises a rectangle that is not given. In the next call the depth of 1.5 lies
  // outside the range from 0 to 1.
  EXPECT_EQ(d32->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 0.0f, 0), DDERR_INVALIDPARAMS);
  EXPECT_EQ(d32->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.5f, 0), DDERR_INVALIDPARAMS);
}

TEST_F(Direct3DTest, TheRecorderKeepsThisThreadsCallsInOrderWithVerticesAndResults) {
  IDirect3DDevice7* device = Device(Target(8, 8, 32));
  device->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);  // before recording: not kept
  RecordDirect3DCalls(true);
  device->SetRenderState(D3DRENDERSTATE_ALPHAREF, 16);
  device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->BeginScene();
  // Two vertices make one line. They differ in their fields, so a copy that lost or swapped
  // something would show.
  const TexturedVertex v[2] = {{1, 2, 0.2f, 1, 0xFF000000, 0.5f, 0.25f}, {3, 4, 0.2f, 1, 0, 1, 1}};
  const WORD indices[2] = {1, 0};
  const DWORD fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
  device->DrawIndexedPrimitive(D3DPT_LINELIST, fvf, v, 2, indices, 2, 0);
  // Point lists are refused, but the call is recorded all the same, with its error as the result.
  device->DrawPrimitive(D3DPT_POINTLIST, fvf, v, 1, 0);
  device->EndScene();

  using Kind = Direct3DCall::Kind;
  // Keeps a copy, because the recorder's list is empty once recording stops.
  const std::vector<Direct3DCall> calls = RecordedDirect3DCalls();
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0].kind, Kind::SetRenderState);
  EXPECT_EQ(calls[0].state, D3DRENDERSTATE_ALPHAREF);
  EXPECT_EQ(calls[0].value, 16u);
  EXPECT_EQ(calls[1].kind, Kind::SetTextureStageState);
  EXPECT_EQ(calls[1].stage, 1u);
  EXPECT_EQ(calls[1].state, D3DTSS_COLOROP);
  EXPECT_EQ(calls[2].kind, Kind::BeginScene);
  EXPECT_EQ(calls[3].kind, Kind::DrawIndexedPrimitive);
  EXPECT_EQ(calls[3].device, device);
  // For draws the general fields have another use: state holds the primitive type, value the
  // vertex format and count the number of vertices.
  EXPECT_EQ(calls[3].state, D3DPT_LINELIST);
  EXPECT_EQ(calls[3].value, fvf);
  EXPECT_EQ(calls[3].count, 2u);
  // Vertices are recorded as bytes, here 2 x 28 = 56. The size check is fatal because the
  // comparison after it reads that many bytes.
  ASSERT_EQ(calls[3].vertices.size(), sizeof(v));
  EXPECT_EQ(std::memcmp(calls[3].vertices.data(), v, sizeof(v)), 0);
  EXPECT_EQ(calls[3].indices, (std::vector<WORD>{1, 0}));
  EXPECT_EQ(calls[3].result, DD_OK);
  EXPECT_EQ(calls[4].kind, Kind::DrawPrimitive);
  EXPECT_EQ(calls[4].result, DDERR_INVALIDPARAMS);
  EXPECT_EQ(calls[5].kind, Kind::EndScene);

  // Switching off also drops what was recorded, and the state set afterwards is not kept either.
  RecordDirect3DCalls(false);
  device->SetRenderState(D3DRENDERSTATE_ALPHAREF, 0);
  EXPECT_TRUE(RecordedDirect3DCalls().empty());
}

TEST_F(Direct3DTest, LoadCopiesARectangleOfOneTextureToAPointOfAnother) {
  IDirect3DDevice7* device = Device(Target(8, 8, 16));
  const DDPIXELFORMAT rgb565 = MakeTexturePixelFormat(16, 0, 0xF800, 0x07E0, 0x001F);
  // Both textures have the same format but differ in size and memory: the source is a 4 x 4 one in
  // system memory.
  IDirectDrawSurface7* source = Surface(4, 4, rgb565, DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY);
  IDirectDrawSurface7* dest = Surface(8, 8, rgb565, DDSCAPS_TEXTURE);
  DDBLTFX fx{};
  fx.dwSize = sizeof(fx);
  // Pure green as a raw 5:6:5 value, since a colour fill does not convert.
  fx.dwFillColor = 0x07E0;
  source->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx);
  POINT at{5, 6};
  // Right and bottom are left out, so this is a 2 x 2 piece. Put at (5, 6), it covers columns 5
  // and 6 and rows 6 and 7, and column 4 stays empty.
  RECT part{1, 1, 3, 3};
  ASSERT_EQ(device->Load(dest, &at, source, &part, 0), DD_OK);
  EXPECT_EQ(Pixel(dest, 4, 6), 0u);
  EXPECT_EQ(Pixel(dest, 5, 6), 0x07E0u);
  EXPECT_EQ(Pixel(dest, 6, 7), 0x07E0u);
  // At (7, 7) the piece would reach to 9 in a surface of 8. Only the failure is checked, not its
  // code.
  POINT outside{7, 7};
  EXPECT_NE(device->Load(dest, &outside, source, &part, 0), DD_OK);
}

}  // namespace

namespace {

TEST_F(Direct3DTest, TexturesAreMadeInTheDriversFormatsAndSizes) {
  struct Case {
    const char* name;
    int width, height;
    DDPIXELFORMAT format;
    HRESULT result;
  };
  // Unlisted formats and bad sizes have different error codes. The alpha mask is part of the
  // match: 1:5:5:5 is taken with its alpha bit and refused without it. Widths are taken up to and
  // including 2048.
  const Case cases[] = {
      {"5:6:5, odd size", 3, 5, MakeTexturePixelFormat(16, 0, 0xF800, 0x07E0, 0x001F), DD_OK},
      {"4:4:4:4", 4, 4, MakeTexturePixelFormat(16, 0xF000, 0x0F00, 0x00F0, 0x000F), DD_OK},
      {"1:5:5:5 at the largest", 2048, 1, MakeTexturePixelFormat(16, 0x8000, 0x7C00, 0x03E0, 0x001F), DD_OK},
      {"X8R8G8B8", 1, 1, MakeTexturePixelFormat(32, 0, 0xFF0000, 0xFF00, 0xFF), DD_OK},
      {"A8R8G8B8", 2, 8, MakeTexturePixelFormat(32, 0xFF000000u, 0xFF0000, 0xFF00, 0xFF), DD_OK},
      {"X1R5G5B5 is not listed", 4, 4, MakeTexturePixelFormat(16, 0, 0x7C00, 0x03E0, 0x001F), DDERR_INVALIDPIXELFORMAT},
      {"24 bits", 4, 4, MakeDisplayPixelFormat(24), DDERR_INVALIDPIXELFORMAT},
      {"too wide", 2049, 1, MakeTexturePixelFormat(16, 0, 0xF800, 0x07E0, 0x001F), DDERR_INVALIDPARAMS},
      {"empty", 0, 4, MakeTexturePixelFormat(16, 0, 0xF800, 0x07E0, 0x001F), DDERR_INVALIDPARAMS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No pointer is asked for; the fixture still registers and releases the surfaces that are
    // made.
    EXPECT_EQ(TrySurface(c.width, c.height, c.format, DDSCAPS_TEXTURE, nullptr), c.result);
  }

  // A square-only device of powers of two takes nothing else.
  Direct3DDriver square = Direct3DDriverSeam.Get();
  square.devices = [](D3DDEVICEDESC7* out, int max) {
    D3DDEVICEDESC7 d = StandardDeviceDescription();
    d.dpcTriCaps.dwTextureCaps |= D3DPTEXTURECAPS_SQUAREONLY | D3DPTEXTURECAPS_POW2;
    if (max > 0) out[0] = d;
    return 1;
  };
  // The surfaces come from the DirectDraw object, yet the limits of the replaced Direct3D driver
  // apply to them.
  Seam<Direct3DDriver>::Override scope(Direct3DDriverSeam, square);
  const DDPIXELFORMAT rgb565 = MakeTexturePixelFormat(16, 0, 0xF800, 0x07E0, 0x001F);
  // 8 x 4 has powers of two but is not square, and 6 x 6 is square but not a power of two, so each
  // limit is tested by itself.
  for (const auto& [w, h, result] :
       {std::tuple{8, 8, DD_OK}, std::tuple{8, 4, DDERR_INVALIDPARAMS}, std::tuple{6, 6, DDERR_INVALIDPARAMS}}) {
    EXPECT_EQ(TrySurface(w, h, rgb565, DDSCAPS_TEXTURE, nullptr), result) << w << " x " << h;
  }
}

TEST_F(Direct3DTest, ALostTargetTakesNoDrawsOrClearsUntilRestored) {
  IDirectDrawSurface7* target = Target(8, 8, 32);
  IDirect3DDevice7* device = Device(target);
  const ColorVertex v[3] = {};
  const DWORD fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
  // The scene is opened before the loss and survives it: after the restore the draw is taken
  // without a new BeginScene.
  ASSERT_EQ(device->BeginScene(), DD_OK);
  // From here the calls fail with the lost-surface code although their arguments are valid; the
  // same calls succeed further down.
  SimulateSurfaceLoss(target);
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, fvf, v, 3, 0), DDERR_SURFACELOST);
  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFF, 1.0f, 0), DDERR_SURFACELOST);
  target->Restore();
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, fvf, v, 3, 0), DD_OK);
  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFF, 1.0f, 0), DD_OK);
  device->EndScene();
}

}  // namespace

namespace {

// The library's start-up on the standard driver, call for call: each answer
// it needs is there and each state it sends is taken.
struct StartUpChoice {
  // Set by the test before the enumeration, as the device choice depends on it. The other fields
  // are filled in by the callbacks.
  int screenBits = 0;
  bool deviceFound = false;
  bool tnl = false;
  // Stays zeroed if no depth format suits, which the test would notice by its mask.
  DDPIXELFORMAT z{};
  int textureFormats = 0;
  DWORD plainAlphaMasks = 0;  // OR of the alpha masks of the formats with alpha
  bool plain16 = false, plain32 = false;
};

// Picks a device that can render at the screen's depth and prefers TnL. A plain HAL device is
// noted but the search goes on, so a TnL device listed later still replaces it; a TnL device ends
// the search at once.
HRESULT ChooseDevice(char*, char*, D3DDEVICEDESC7* desc, void* context) {
  auto& c = *static_cast<StartUpChoice*>(context);
  const bool tnl = desc->deviceGUID == IID_IDirect3DTnLHalDevice;
  if (!tnl && desc->deviceGUID != IID_IDirect3DHALDevice) return D3DENUMRET_OK;
  // A screen depth other than 16 or 32 needs no known bit. The mask is then 0, the test below
  // fails for every device and none is chosen.
  const DWORD needed = c.screenBits == 16 ? DDBD_16 : c.screenBits == 32 ? DDBD_32 : 0;
  if (!(desc->dwDeviceRenderBitDepth & needed)) return D3DENUMRET_OK;
  c.deviceFound = true;
  c.tnl = tnl;
  return tnl ? D3DENUMRET_CANCEL : D3DENUMRET_OK;
}

HRESULT ChooseDepth(DDPIXELFORMAT* format, void* context) {
  auto& c = *static_cast<StartUpChoice*>(context);
  if (!format) return D3DENUMRET_CANCEL;
  // The flags must be exactly the depth flag, so a format that also has a stencil part is passed
  // over.
  if (format->dwFlags != DDPF_ZBUFFER || format->dwRGBBitCount != 16) return D3DENUMRET_OK;
  c.z = *format;
  // The first 16-bit format is taken and the enumeration stops there.
  return D3DENUMRET_CANCEL;
}

HRESULT CountTextureFormat(DDPIXELFORMAT* format, void* context) {
  auto& c = *static_cast<StartUpChoice*>(context);
  ++c.textureFormats;
  // Formats with alpha only add their mask. The two plain flags are therefore set by formats
  // without alpha alone.
  if (format->dwFlags & DDPF_ALPHAPIXELS)
    c.plainAlphaMasks |= format->dwRGBAlphaBitMask;
  else if (format->dwRGBBitCount == 16)
    c.plain16 = true;
  else if (format->dwRGBBitCount == 32)
    c.plain32 = true;
  // Never cancels, so the count covers the whole list.
  return D3DENUMRET_OK;
}

TEST_F(Direct3DTest, TheLibrarysStartUpRunsThroughOnTheStandardDriverAtBothDepths) {
  for (int bits : {16, 32}) {
    SCOPED_TRACE(bits);
    // New for each depth, so an answer from the 16-bit round cannot pass for one of the 32-bit
    // round.
    StartUpChoice choice;
    choice.screenBits = bits;
    ASSERT_EQ(d3d_->EnumDevices(ChooseDevice, &choice), DD_OK);
    EXPECT_TRUE(choice.deviceFound);
    EXPECT_TRUE(choice.tnl);
    // Asked under the HAL name although the TnL device was chosen; the driver accepts both names.
    ASSERT_EQ(d3d_->EnumZBufferFormats(IID_IDirect3DHALDevice, ChooseDepth, &choice), DD_OK);
    // In a depth format this field shares its memory with the depth mask, so 0xFFFF means that all
    // 16 bits hold depth.
    EXPECT_EQ(choice.z.dwGBitMask, 0xFFFFu);

    IDirectDrawSurface7* front = Target(640, 480, bits);
    IDirect3DDevice7* device = Device(front, IID_IDirect3DTnLHalDevice);
    // Fatal, because the calls that follow go through this pointer.
    ASSERT_NE(device, nullptr);
    // Address mode 3 is clamping, sent from the last stage down to the first.
    for (DWORD stage : {3u, 2u, 1u, 0u}) EXPECT_EQ(device->SetTextureStageState(stage, D3DTSS_ADDRESS, 3), DD_OK);
    ASSERT_EQ(device->EnumTextureFormats(CountTextureFormat, &choice), DD_OK);
    EXPECT_EQ(choice.textureFormats, 5);
    EXPECT_TRUE(choice.plain16);
    EXPECT_TRUE(choice.plain32);
    // Together this is 0xFF00F000, as the single bit 0x8000 already lies within 0xF000.
    EXPECT_EQ(choice.plainAlphaMasks, 0xF000u | 0x8000u | 0xFF000000u);

    // The states the device record sends at creation and after a loss.
    for (DWORD stage = 0; stage < 4; ++stage) {
      EXPECT_EQ(device->SetTextureStageState(stage, D3DTSS_MAGFILTER, D3DTFG_POINT), DD_OK);
      EXPECT_EQ(device->SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTFN_POINT), DD_OK);
      // Stages 1 and 2 read coordinate set 1, and stages 0 and 3 read set 0. This differs from the
      // defaults, where each stage reads the set of its own number.
      EXPECT_EQ(device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, stage == 1 || stage == 2 ? 1 : 0), DD_OK);
    }
    // The depth test is switched on although this target has no depth buffer attached; the device
    // takes the state all the same.
    const std::pair<D3DRENDERSTATETYPE, DWORD> sent[] = {
        {D3DRENDERSTATE_COLORKEYBLENDENABLE, 0},
        {D3DRENDERSTATE_CULLMODE, D3DCULL_NONE},
        {D3DRENDERSTATE_LIGHTING, 0},
        {D3DRENDERSTATE_TEXTUREPERSPECTIVE, 0},
        {D3DRENDERSTATE_SHADEMODE, D3DSHADE_FLAT},
        {D3DRENDERSTATE_COLORKEYENABLE, 0},
        {D3DRENDERSTATE_DITHERENABLE, 0},
        {D3DRENDERSTATE_ZENABLE, 1},
        {D3DRENDERSTATE_ZWRITEENABLE, 0},
        {D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL},
    };
    for (const auto& [state, value] : sent) EXPECT_EQ(device->SetRenderState(state, value), DD_OK) << state;
    // Setting a target resets the viewport, so the viewport is sent after it. Its 640 x 480 just
    // fit the target.
    ASSERT_EQ(device->SetRenderTarget(front, 0), DD_OK);
    const D3DVIEWPORT7 area{0, 0, 640, 480, 0.0f, 1.0f};
    EXPECT_EQ(device->SetViewport(&area), DD_OK);
  }
}

}  // namespace
