// Shared inside the Direct3D 7 stand-in: the state behind a device, the
// refusal hook and the call recorder.
#pragma once

#include "platform/d3d/d3d.h"
#include "platform/d3d/d3d_raster.h"

struct Direct3DDeviceState {
  ULONG references = 1;
  D3DDEVICEDESC7 desc{};
  IDirectDrawSurface7* target = nullptr;  // reference held
  DWORD renderStates[kD3DRenderStateCount] = {};
  DWORD stageStates[kD3DTextureStages][kD3DStageStateCount] = {};
  IDirectDrawSurface7* textures[kD3DTextureStages] = {};  // references held
  D3DMATRIX transforms[D3DTRANSFORMSTATE_TEXTURE7 + 1] = {};
  D3DVIEWPORT7 viewport{};
  bool inScene = false;
};

struct Direct3DDeviceAccess {
  static Direct3DDeviceState& Of(IDirect3DDevice7* d) { return *d->state_; }
  static IDirect3DDevice7* Make() { return new IDirect3DDevice7(); }
};

// Direct3D 7's state at device creation (depth on when the target has a Z
// buffer attached).
void SetDefaultDeviceStates(Direct3DDeviceState& d, bool targetHasDepth);
// The viewport over the whole of a target.
D3DVIEWPORT7 WholeViewportOf(IDirectDrawSurface7* target);
// The device a description of the driver's list names; false when none.
bool FindDriverDevice(const GUID& guid, D3DDEVICEDESC7* out);
// True when the surface can be a render target of the device: RGB pixels of
// a depth the device renders.
bool UsableRenderTarget(const D3DDEVICEDESC7& desc, IDirectDrawSurface7* surface);
// Whether a texture of this format, of this size, is one the driver's
// texture formats, of some device of its list, take.
bool DriverTakesTextureFormat(const DDPIXELFORMAT& format);
bool DriverTakesTextureSize(int width, int height);
// The rasteriser's name of a pixel format; false for one it does not draw.
bool RasterFormatOf(const DDPIXELFORMAT& format, RasterFormat* out);

inline Direct3DCall MakeCall(Direct3DCall::Kind kind, IDirect3DDevice7* device) {
  Direct3DCall call{};
  call.kind = kind;
  call.device = device;
  return call;
}
// The refusal hook's answer for a call (DD_OK: go on).
HRESULT RefusedCall(const Direct3DCall& call);
// Keeps the call with its result while this thread records; returns result.
HRESULT NotedCall(Direct3DCall&& call, HRESULT result);
bool RecordingDirect3DCalls();
// The call, unless the hook refuses it: work() gives its result; the call is
// kept with it.
template <class Work>
HRESULT RunCall(Direct3DCall&& call, Work&& work) {
  HRESULT result = RefusedCall(call);
  if (result == DD_OK) result = work();
  return NotedCall(std::move(call), result);
}
void CountDevice(int change);
