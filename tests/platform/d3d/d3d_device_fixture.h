// A DirectDraw object with its Direct3D object, surfaces made in it and
// devices on them, all released after each test (with leak checks).
#pragma once

#include "platform/d3d/d3d.h"
#include "platform/display/virtual_display.h"
#include "tests/platform/display/surface_pixel.h"
#include "tests/support/graphics/surface_description.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Passed to the draws as raw memory, so the field order must follow the vertex format: position
// with rhw, diffuse, then one pair of texture coordinates.
struct TexturedVertex {
  float x, y, z, rhw;
  DWORD diffuse;
  float u, v;
};
struct ColorVertex {
  float x, y, z, rhw;
  DWORD diffuse;
};

// Holds one reference to everything it makes. Tests that obtain a further reference, for example
// through a getter, must release it themselves or the counts at the end differ.
class Direct3DTest : public testing::Test {
protected:
  void SetUp() override {
    ResetVirtualDisplay();
    ASSERT_EQ(DirectDrawCreateEx(nullptr, &dd_), DD_OK);
    ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    // The baseline is taken before anything is made, so the check compares against what was
    // already alive.
    liveSurfaces_ = CountLiveSurfaces();
    liveDevices_ = CountLiveDirect3DDevices();
    ASSERT_EQ(dd_->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&d3d_)), DD_OK);
  }
  void TearDown() override {
    // Devices go first because they hold references to their targets and textures. The counts are
    // compared once surfaces and Direct3D object are gone.
    for (auto* d : devices_) d->Release();
    for (auto* s : made_) s->Release();
    d3d_->Release();
    EXPECT_EQ(CountLiveDirect3DDevices(), liveDevices_);
    EXPECT_EQ(CountLiveSurfaces(), liveSurfaces_);
    dd_->Release();
    // Ends a recording that a test left running, so that it cannot reach the next one.
    RecordDirect3DCalls(false);
    ResetVirtualDisplay();
  }
  IDirectDrawSurface7* Surface(int w, int h, const DDPIXELFORMAT& format, DWORD caps = DDSCAPS_OFFSCREENPLAIN) {
    IDirectDrawSurface7* s = nullptr;
    EXPECT_EQ(TrySurface(w, h, format, caps, &s), DD_OK);
    return s;
  }
  // The result of making the surface; one made is released after the test.
  HRESULT TrySurface(int w, int h, const DDPIXELFORMAT& format, DWORD caps, IDirectDrawSurface7** made) {
    DDSURFACEDESC2 desc = SurfaceDescription(w, h, format, caps);
    IDirectDrawSurface7* s = nullptr;
    const HRESULT result = dd_->CreateSurface(&desc, &s, nullptr);
    // Registered even when the caller passes no place for the pointer.
    if (s) made_.push_back(s);
    if (made) *made = s;
    return result;
  }
  IDirectDrawSurface7* Target(int w, int h, int bits) {
    return Surface(w, h, MakeDisplayPixelFormat(bits), DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE);
  }
  // Call it before Device, which reads the attachment when it chooses the starting depth state.
  IDirectDrawSurface7* AttachDepth(IDirectDrawSurface7* target, int w, int h) {
    IDirectDrawSurface7* z = Surface(w, h, MakeZBufferPixelFormat(16), DDSCAPS_ZBUFFER);
    EXPECT_EQ(target->AddAttachedSurface(z), DD_OK);
    return z;
  }
  IDirect3DDevice7* Device(IDirectDrawSurface7* target, const GUID& guid = IID_IDirect3DTnLHalDevice) {
    IDirect3DDevice7* device = nullptr;
    EXPECT_EQ(d3d_->CreateDevice(guid, target, &device), DD_OK);
    // A failed creation leaves null, which must not reach the release loop.
    if (device) devices_.push_back(device);
    return device;
  }
  static uint32_t Pixel(IDirectDrawSurface7* s, int x, int y) { return SurfacePixel(s, x, y); }

  IDirectDraw7* dd_ = nullptr;
  IDirect3D7* d3d_ = nullptr;
  std::vector<IDirectDrawSurface7*> made_;
  std::vector<IDirect3DDevice7*> devices_;
  int liveSurfaces_ = 0, liveDevices_ = 0;
};
