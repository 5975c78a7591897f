// A started graph management with a real Direct3D device on a target
// surface of its own as the current device record, its caches preset as a
// new device's and sent once; textures made directly in the DirectDraw
// object. Everything is released after each test.
#pragma once

#include "engine/graphics/direct3d/direct3d_state.h"
#include "tests/engine/graphics/graphs/graphics_fixture.h"
#include "tests/support/environment/cleared_end_request.h"

#include <optional>
#include <vector>

// A device record made on target with the standard device, as the current
// one; its index, or -1.
int StartDevice3DOn(IDirect3D7* object, IDirectDrawSurface7* target);

class Device3DTest : public GraphicsTest {
protected:
  void TearDown() override;
  // Releases the device and its surfaces (a test may then start another).
  void TearDownDevice();
  // A device drawing into a new width x height target of 16 or 32 bits.
  void StartDevice(int bits, int width = 16, int height = 16);
  // The device the graph management's Direct3D start-up makes (textures
  // of graphs are its textures); the fixture's members point at it.
  void StartGraphsDevice();
  Device3DRecord& Record() { return Direct3DState.devices[0]; }
  // A texture of the format's bits and masks, one row of the raw texels.
  IDirectDrawSurface7* Texture(int bits, DWORD alpha, DWORD red, DWORD green, DWORD blue,
                               const std::vector<uint32_t>& texels);
  // The target pixel, raw.
  uint32_t TargetPixel(int x, int y);
  void FillTarget(uint32_t value);
  // Six vertices of a quad over the whole pixels [x0, x1) x [y0, y1) in the
  // pending vertex type, with the vertex colour and texture coordinates 0
  // to 1 in every set, queued as a triangle list.
  void QueueQuad(int x0, int y0, int x1, int y1, uint32_t diffuse);
  // The calls the device received while recording, of one kind.
  static std::vector<Direct3DCall> CallsOf(Direct3DCall::Kind kind);

  IDirectDraw7* dd_ = nullptr;
  IDirect3D7* d3d_ = nullptr;
  IDirect3DDevice7* device_ = nullptr;
  IDirectDrawSurface7* target_ = nullptr;
  std::vector<IDirectDrawSurface7*> textures_;
  std::optional<ClearedEndRequest> endRequest_;
  bool adopted_ = false;
};
