// The Direct3D device's states: render and texture-stage states, textures,
// transforms, viewport, render target and the scene bracket. Every value
// sent is kept until it is sent again.
#include "platform/d3d/d3d_internal.h"
#include "platform/display/ddraw_internal.h"

#include <utility>

namespace {

using Kind = Direct3DCall::Kind;

// The result also guards the array index: 1 to 255 pass, while 0 and anything from 256 up are
// refused.
bool ValidRenderState(D3DRENDERSTATETYPE state) { return state >= 1 && state < kD3DRenderStateCount; }
// Both numbers index stageStates, so both must pass: stages 0 to 7, and types 1 to 24.
bool ValidStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type) {
  return stage < kD3DTextureStages && type >= 1 && type < kD3DStageStateCount;
}
// Two separate ranges, 1 to 3 and 16 to 23; the numbers 4 to 15 between them are refused although
// the transforms array has room for them.
bool ValidTransform(D3DTRANSFORMSTATETYPE type) {
  return (type >= D3DTRANSFORMSTATE_WORLD && type <= D3DTRANSFORMSTATE_PROJECTION) ||
         (type >= D3DTRANSFORMSTATE_TEXTURE0 && type <= D3DTRANSFORMSTATE_TEXTURE7);
}

// Moves the reference a slot holds from its old surface to a new one; either may be null. The new
// surface is referenced before the old one is released, so that setting the surface a slot already
// holds cannot drop its last reference in between.
void SetSurface(IDirectDrawSurface7*& slot, IDirectDrawSurface7* surface) {
  if (surface) surface->AddRef();
  if (slot) slot->Release();
  slot = surface;
}

}  // namespace

// The full depth range and the surface's whole size. SetViewport uses the size as its limit, and
// SetRenderTarget takes the result as the new viewport.
D3DVIEWPORT7 WholeViewportOf(IDirectDrawSurface7* target) {
  DDSURFACEDESC2 desc{};
  target->GetSurfaceDesc(&desc);
  return D3DVIEWPORT7{0, 0, desc.dwWidth, desc.dwHeight, 0.0f, 1.0f};
}

// Writes the defaults into a device's state record. States not named here keep what the record
// already holds, so it is meant for a fresh one.
void SetDefaultDeviceStates(Direct3DDeviceState& d, bool targetHasDepth) {
  DWORD* rs = d.renderStates;
  rs[D3DRENDERSTATE_TEXTUREPERSPECTIVE] = 1;
  // Depth testing starts on only when the target has a depth buffer. SetRenderTarget does not
  // revisit this, so a later target with a different depth arrangement leaves the state as it was.
  rs[D3DRENDERSTATE_ZENABLE] = targetHasDepth ? D3DZB_TRUE : D3DZB_FALSE;
  rs[D3DRENDERSTATE_FILLMODE] = D3DFILL_SOLID;
  rs[D3DRENDERSTATE_SHADEMODE] = D3DSHADE_GOURAUD;
  rs[D3DRENDERSTATE_ZWRITEENABLE] = 1;
  rs[D3DRENDERSTATE_LASTPIXEL] = 1;
  rs[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
  rs[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
  rs[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW;
  rs[D3DRENDERSTATE_ZFUNC] = D3DCMP_LESSEQUAL;
  rs[D3DRENDERSTATE_ALPHAFUNC] = D3DCMP_ALWAYS;
  rs[D3DRENDERSTATE_TEXTUREFACTOR] = 0xFFFFFFFFu;
  rs[D3DRENDERSTATE_CLIPPING] = 1;
  rs[D3DRENDERSTATE_LIGHTING] = 1;
  rs[D3DRENDERSTATE_COLORVERTEX] = 1;
  for (DWORD stage = 0; stage < kD3DTextureStages; ++stage) {
    DWORD* ss = d.stageStates[stage];
    // Only stage 0 starts active: its colour is the texture times the current colour and its alpha
    // is the texture's alone. Stages 1 to 7 start disabled.
    ss[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    ss[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    ss[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    ss[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    ss[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    ss[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    // Each stage starts with the coordinate set of its own number, so stage 2 reads set 2.
    ss[D3DTSS_TEXCOORDINDEX] = stage;
    ss[D3DTSS_ADDRESS] = ss[D3DTSS_ADDRESSU] = ss[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
    ss[D3DTSS_MAGFILTER] = D3DTFG_POINT;
    ss[D3DTSS_MINFILTER] = D3DTFN_POINT;
    ss[D3DTSS_MIPFILTER] = D3DTFP_NONE;
  }
  // Fills every slot up to 23, including the numbers ValidTransform refuses. Only the diagonal is
  // written, so the other elements must already be zero for the result to be an identity matrix.
  for (DWORD t = 0; t <= D3DTRANSFORMSTATE_TEXTURE7; ++t)
    for (int i = 0; i < 4; ++i) d.transforms[t].m[i][i] = 1.0f;  // identity
}

// The count goes up here and down in the destructor, which is what lets CountLiveDirect3DDevices
// show a leaked device.
IDirect3DDevice7::IDirect3DDevice7() : state_(new Direct3DDeviceState()) { CountDevice(1); }

IDirect3DDevice7::~IDirect3DDevice7() {
  // The references must be given back before the state record is deleted, since the record holds
  // the only pointers to these surfaces. Empty slots are passed over by SetSurface.
  for (IDirectDrawSurface7*& texture : state_->textures) SetSurface(texture, nullptr);
  SetSurface(state_->target, nullptr);
  delete state_;
  CountDevice(-1);
}

ULONG IDirect3DDevice7::AddRef() { return ++state_->references; }

ULONG IDirect3DDevice7::Release() {
  // The count lives in the state record that the destructor deletes, so it is copied out first and
  // the copy is returned.
  const ULONG left = --state_->references;
  if (left == 0) delete this;
  return left;
}

// Like the other plain getters, this bypasses RunCall, so it is not put in the call record.
HRESULT IDirect3DDevice7::GetCaps(D3DDEVICEDESC7* desc) {
  if (!desc) return DDERR_INVALIDPARAMS;
  *desc = state_->desc;
  return DD_OK;
}

HRESULT IDirect3DDevice7::EnumTextureFormats(IDirect3D7::EnumPixelFormatsCallback callback, void* context) {
  Direct3DCall call = MakeCall(Kind::EnumTextureFormats, this);
  // A null callback is answered before RunCall, yet still goes through NotedCall so that a
  // recording shows the failed call.
  if (!callback) return NotedCall(std::move(call), DDERR_INVALIDPARAMS);
  return RunCall(std::move(call), [&]() -> HRESULT {
    constexpr int kMax = 64;
    DDPIXELFORMAT formats[kMax];
    const int count = Direct3DDriverSeam->textureFormats(formats, kMax);
    // The driver may report more formats than the array holds, so the loop is bounded by both
    // numbers: a count of 70 would still pass only 64 to the callback. Stopping early through the
    // callback still counts as success.
    for (int i = 0; i < count && i < kMax; ++i)
      if (callback(&formats[i], context) == D3DENUMRET_CANCEL) break;
    return DD_OK;
  });
}

HRESULT IDirect3DDevice7::BeginScene() {
  Direct3DCall call = MakeCall(Kind::BeginScene, this);
  return RunCall(std::move(call), [&]() -> HRESULT {
    // A second BeginScene fails and leaves the first scene open, so one EndScene still closes it.
    if (state_->inScene) return D3DERR_SCENE_IN_SCENE;
    state_->inScene = true;
    return DD_OK;
  });
}

HRESULT IDirect3DDevice7::EndScene() {
  Direct3DCall call = MakeCall(Kind::EndScene, this);
  return RunCall(std::move(call), [&]() -> HRESULT {
    // The flag this clears is the one CheckDraw tests, so draws after this point fail until the
    // next BeginScene.
    if (!state_->inScene) return D3DERR_SCENE_NOT_IN_SCENE;
    state_->inScene = false;
    return DD_OK;
  });
}

HRESULT IDirect3DDevice7::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  Direct3DCall call = MakeCall(Kind::SetRenderState, this);
  call.state = state;
  call.value = value;
  return RunCall(std::move(call), [&]() -> HRESULT {
    // Only the state number is checked. The value is stored as sent, even if it means nothing to
    // the rasteriser, and takes effect when the next draw reads it.
    if (!ValidRenderState(state)) return DDERR_INVALIDPARAMS;
    state_->renderStates[state] = value;
    return DD_OK;
  });
}

HRESULT IDirect3DDevice7::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  if (!value || !ValidRenderState(state)) return DDERR_INVALIDPARAMS;
  *value = state_->renderStates[state];
  return DD_OK;
}

HRESULT IDirect3DDevice7::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  Direct3DCall call = MakeCall(Kind::SetTextureStageState, this);
  call.stage = stage;
  call.state = type;
  call.value = value;
  return RunCall(std::move(call), [&]() -> HRESULT {
    if (!ValidStageState(stage, type)) return DDERR_INVALIDPARAMS;
    DWORD* ss = state_->stageStates[stage];
    ss[type] = value;
    // One address mode stands for both directions.
    if (type == D3DTSS_ADDRESS) ss[D3DTSS_ADDRESSU] = ss[D3DTSS_ADDRESSV] = value;
    return DD_OK;
  });
}

HRESULT IDirect3DDevice7::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
  if (!value || !ValidStageState(stage, type)) return DDERR_INVALIDPARAMS;
  *value = state_->stageStates[stage][type];
  return DD_OK;
}

HRESULT IDirect3DDevice7::SetTexture(DWORD stage, IDirectDrawSurface7* texture) {
  Direct3DCall call = MakeCall(Kind::SetTexture, this);
  call.stage = stage;
  call.surface = texture;
  return RunCall(std::move(call), [&]() -> HRESULT {
    RasterFormat format;
    // A null texture is accepted and unbinds the stage, so the surface checks apply only to a real
    // one. It must be a texture surface in a format the rasteriser knows; format itself is only a
    // throwaway output here. A refused call leaves the old binding in place.
    if (stage >= kD3DTextureStages || (texture && (!(SurfaceAccess::Of(texture).caps & DDSCAPS_TEXTURE) ||
                                                   !RasterFormatOf(SurfaceAccess::Of(texture).format, &format))))
      return DDERR_INVALIDPARAMS;
    SetSurface(state_->textures[stage], texture);
    return DD_OK;
  });
}

HRESULT IDirect3DDevice7::GetTexture(DWORD stage, IDirectDrawSurface7** texture) {
  if (!texture || stage >= kD3DTextureStages) return DDERR_INVALIDPARAMS;
  *texture = state_->textures[stage];
  // The caller receives its own reference and must release it; an empty stage gives null and still
  // succeeds.
  if (*texture) (*texture)->AddRef();
  return DD_OK;
}

HRESULT IDirect3DDevice7::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) {
  Direct3DCall call = MakeCall(Kind::SetTransform, this);
  call.state = type;
  return RunCall(std::move(call), [&]() -> HRESULT {
    if (!matrix || !ValidTransform(type)) return DDERR_INVALIDPARAMS;
    state_->transforms[type] = *matrix;
    return DD_OK;
  });
}

HRESULT IDirect3DDevice7::GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) {
  if (!matrix || !ValidTransform(type)) return DDERR_INVALIDPARAMS;
  *matrix = state_->transforms[type];
  return DD_OK;
}

HRESULT IDirect3DDevice7::SetViewport(const D3DVIEWPORT7* viewport) {
  Direct3DCall call = MakeCall(Kind::SetViewport, this);
  // Copied before the null check in the body, so that the call carries the requested viewport even
  // when it is refused; a null one leaves the call's viewport zero.
  if (viewport) call.viewport = *viewport;
  return RunCall(std::move(call), [&]() -> HRESULT {
    if (!viewport) return DDERR_INVALIDPARAMS;
    const D3DVIEWPORT7 whole = WholeViewportOf(state_->target);
    // Summed in 64 bits because a 32-bit sum could wrap and pass: dwX 0xFFFFFFFF with width 1
    // would become 0, but here it is 0x100000000 and is refused. On a target 640 wide, dwX 600
    // with width 40 gives 640 and fits.
    const uint64_t right = uint64_t(viewport->dwX) + viewport->dwWidth;
    const uint64_t bottom = uint64_t(viewport->dwY) + viewport->dwHeight;
    // The depth range is tested in negated form so that a NaN in either bound is refused too.
    if (right > whole.dwWidth || bottom > whole.dwHeight || !(viewport->dvMinZ <= viewport->dvMaxZ))
      return DDERR_INVALIDPARAMS;
    state_->viewport = *viewport;
    return DD_OK;
  });
}

HRESULT IDirect3DDevice7::GetViewport(D3DVIEWPORT7* viewport) {
  if (!viewport) return DDERR_INVALIDPARAMS;
  *viewport = state_->viewport;
  return DD_OK;
}

HRESULT IDirect3DDevice7::SetRenderTarget(IDirectDrawSurface7* target, DWORD) {
  Direct3DCall call = MakeCall(Kind::SetRenderTarget, this);
  call.surface = target;
  return RunCall(std::move(call), [&]() -> HRESULT {
    // The new target is judged against the description the device was created with, and before
    // anything changes, so a refused call keeps the old target and viewport.
    if (!UsableRenderTarget(state_->desc, target)) return DDERR_INVALIDPARAMS;
    SetSurface(state_->target, target);
    // The old viewport might reach outside the new target, and the drawing code relies on it lying
    // inside. The depth buffer needs no step here, since Clear and the draws look it up from the
    // target each time.
    state_->viewport = WholeViewportOf(target);
    return DD_OK;
  });
}

HRESULT IDirect3DDevice7::GetRenderTarget(IDirectDrawSurface7** target) {
  if (!target) return DDERR_INVALIDPARAMS;
  *target = state_->target;
  (*target)->AddRef();
  return DD_OK;
}

HRESULT IDirect3DDevice7::Load(IDirectDrawSurface7* dest, POINT* point, IDirectDrawSurface7* source, RECT* rect,
                               DWORD) {
  Direct3DCall call = MakeCall(Kind::Load, this);
  call.surface = dest;
  call.source = source;
  return RunCall(std::move(call), [&]() -> HRESULT {
    if (!dest || !source) return DDERR_INVALIDPARAMS;
    // A null point means the top left corner. Negative positions are refused before the casts
    // below, which would turn -1 into a huge unsigned offset.
    const POINT at = point ? *point : POINT{0, 0};
    if (at.x < 0 || at.y < 0) return DDERR_INVALIDPARAMS;
    // The copy needs no open scene, and its result becomes the result of Load.
    return dest->BltFast(DWORD(at.x), DWORD(at.y), source, rect, DDBLTFAST_WAIT);
  });
}
