/*
 * Sets up the Direct3D device that drawing tests use, and carries pixels to and from its surfaces.
 * Two starts fill the same members: StartDevice makes the DirectDraw object, target and device
 * itself, while StartGraphsDevice borrows those of the graph management and sets adopted_, so that
 * teardown leaves them alone. A start must come first, since textures are made through dd_; a
 * drawing test then applies its draw state, queues a quad, flushes the batch and reads the target.
 */
#include "tests/engine/graphics/direct3d/device3d_fixture.h"

#include "engine/graphics/direct3d/device3d.h"
#include "engine/graphics/direct3d/render_state3d.h"
#include "engine/graphics/display/display_device.h"
#include "tests/platform/display/surface_pixel.h"
#include "tests/support/graphics/surface_description.h"

#include <cstring>

int StartDevice3DOn(IDirect3D7* object, IDirectDrawSurface7* target) {
  Direct3DState.object = object;
  Direct3DState.deviceDescription = StandardDeviceDescription();
  const int index = CreateDevice3D(target);
  Direct3DState.currentDevice = index;
  return index;
}

void Device3DTest::StartGraphsDevice() {
  endRequest_.emplace();
  StartDirect3D();
  adopted_ = true;
  dd_ = GetDirectDrawObject();
  d3d_ = Direct3DState.object;
  device_ = Record().device;
  target_ = Record().defaultTarget;
}

void Device3DTest::StartDevice(int bits, int width, int height) {
  endRequest_.emplace();
  ASSERT_EQ(DirectDrawCreateEx(nullptr, &dd_), DD_OK);
  ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  ASSERT_EQ(dd_->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&d3d_)), DD_OK);
  DDSURFACEDESC2 desc =
      SurfaceDescription(width, height, MakeDisplayPixelFormat(bits), DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE);
  ASSERT_EQ(dd_->CreateSurface(&desc, &target_, nullptr), DD_OK);
  // Index 0 is required because Record() reads devices[0].
  ASSERT_EQ(StartDevice3DOn(d3d_, target_), 0);
  device_ = Record().device;
  SetViewport3D(0, D3DVIEWPORT7{0, 0, DWORD(width), DWORD(height), 0.0f, 1.0f});
  device_->BeginScene();
  // The scene was opened on the device directly, so the record is told by hand.
  Record().sceneOpen = 1;
}

void Device3DTest::TearDownDevice() {
  RecordDirect3DCalls(false);
  // A null d3d_ means nothing is started or a test has torn down already; TearDown may therefore
  // follow safely.
  if (d3d_ == nullptr) return;
  for (IDirectDrawSurface7* t : textures_) t->Release();
  textures_.clear();
  endRequest_.reset();
  if (adopted_) {
    d3d_ = nullptr;
    return;
  }
  DeleteAllDevices3D();
  // The state's copy of the pointer is cleared before the object it names is released.
  Direct3DState.object = nullptr;
  target_->Release();
  d3d_->Release();
  dd_->Release();
  d3d_ = nullptr;
}

void Device3DTest::TearDown() {
  TearDownDevice();
  GraphicsTest::TearDown();
}

IDirectDrawSurface7* Device3DTest::Texture(int bits, DWORD alpha, DWORD red, DWORD green, DWORD blue,
                                           const std::vector<uint32_t>& texels) {
  DDSURFACEDESC2 desc =
      SurfaceDescription(int(texels.size()), 1, MakeTexturePixelFormat(bits, alpha, red, green, blue), DDSCAPS_TEXTURE);
  IDirectDrawSurface7* texture = nullptr;
  EXPECT_EQ(dd_->CreateSurface(&desc, &texture, nullptr), DD_OK);
  if (texture == nullptr) return nullptr;
  textures_.push_back(texture);
  DDSURFACEDESC2 locked{};
  EXPECT_EQ(texture->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
  // A single row, so the pitch plays no part; 16-bit texels take the low two bytes of each value.
  for (size_t i = 0; i < texels.size(); ++i)
    std::memcpy(static_cast<uint8_t*>(locked.lpSurface) + i * (bits / 8), &texels[i], size_t(bits / 8));
  texture->Unlock(nullptr);
  return texture;
}

uint32_t Device3DTest::TargetPixel(int x, int y) { return SurfacePixel(target_, x, y); }

void Device3DTest::FillTarget(uint32_t value) {
  DDBLTFX fx{};
  fx.dwSize = sizeof(fx);
  fx.dwFillColor = value;
  EXPECT_EQ(target_->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
}

void Device3DTest::QueueQuad(int x0, int y0, int x1, int y1, uint32_t diffuse) {
  // Pixel centres lie at whole coordinates, so edges move half a pixel: 0 to 4 becomes -0.5 to 3.5
  // and covers centres 0 to 3.
  const float left = x0 - 0.5f, top = y0 - 0.5f, right = x1 - 0.5f, bottom = y1 - 0.5f;
  const float corners[6][4] = {{left, top, 0, 0},  {right, top, 1, 0},    {left, bottom, 0, 1},
                               {right, top, 1, 0}, {right, bottom, 1, 1}, {left, bottom, 0, 1}};
  Device3DRecord& r = Record();
  void* out = QueueVertices3D(r, D3DPT_TRIANGLELIST, 6);
  ASSERT_NE(out, nullptr);
  for (int i = 0; i < 6; ++i) {
    const float* c = corners[i];
    // The applied draw state decides the vertex layout, so it must be set before the quad is
    // queued.
    switch (r.pendingVertexType) {
      case 0: static_cast<PlainVertex3D*>(out)[i] = {c[0], c[1], 0, 1, diffuse}; break;
      case 1: static_cast<TextureVertex*>(out)[i] = {c[0], c[1], 0, 1, diffuse, c[2], c[3]}; break;
      default: static_cast<BlendVertex3D*>(out)[i] = {c[0], c[1], 0, 1, diffuse, 0xFFFFFFFFu, c[2], c[3], c[2], c[3]};
    }
  }
}

std::vector<Direct3DCall> Device3DTest::CallsOf(Direct3DCall::Kind kind) {
  std::vector<Direct3DCall> out;
  for (Direct3DCall& call : RecordedDirect3DCalls())
    if (call.kind == kind) out.push_back(std::move(call));
  return out;
}
