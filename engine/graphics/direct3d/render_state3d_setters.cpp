// The cached state setters of a device record: a value equal to the cache
// sends nothing unless the record is forced; most flush the batch first, so
// that the queued vertices are drawn under the states they were queued
// with.
#include "engine/core/library/log.h"
#include "engine/graphics/direct3d/device3d_record.h"
#include "engine/graphics/direct3d/render_state3d.h"
#include "engine/graphics/direct3d/render_state3d_texts.h"

namespace {

// True when a setter may return early. The force flag, raised by ResetRenderStateCache, makes it
// false even for equal values, so the state is sent again.
bool Unchanged(const Device3DRecord& r, bool same) { return same && !r.force; }

// The common shape of the flush-then-send render-state setters.
int SetFlushedRenderState(int index, int32_t Device3DRecord::*cache, int value, D3DRENDERSTATETYPE state, DWORD sent) {
  Device3DRecord* r = UsableDevice3DRecord(index);
  if (r == nullptr) return -1;
  if (Unchanged(*r, r->*cache == value)) return 0;
  // Flushing before the cache and the device change is what keeps the queued vertices under the
  // old value. The cache takes the caller's value, while sent is its Direct3D form, which may
  // differ.
  FlushRecordBatch(*r);
  r->*cache = value;
  SendRenderState3D(*r, state, sent);
  return 0;
}

// A flag of the draw that changes the blend and stage states.
int SetStageFlag(int index, int32_t Device3DRecord::*field, int value) {
  Device3DRecord* r = UsableDevice3DRecord(index);
  if (r == nullptr) return -1;
  if (Unchanged(*r, r->*field == value)) return 0;
  FlushRecordBatch(*r);
  r->*field = value;
  // Nothing is sent here. The mark makes ApplyTextureDrawState3D call ApplyBlendStates3D once
  // after all its setters, however many flags changed.
  r->stagesDirty = 1;
  return 0;
}

}  // namespace

// Stands apart from SetFlushedRenderState because it returns -1 when the device refuses the state.
int SetTexturePerspective3D(int index, int value) {
  Device3DRecord* r = UsableDevice3DRecord(index);
  if (r == nullptr) return -1;
  if (Unchanged(*r, r->texturePerspective == value)) return 0;
  r->texturePerspective = value;
  return SendRenderState3D(*r, D3DRENDERSTATE_TEXTUREPERSPECTIVE, DWORD(value)) == DD_OK ? 0 : -1;
}

int SetColorKeyEnable3D(int index, int value) {
  return SetFlushedRenderState(index, &Device3DRecord::colorKeyEnable, value, D3DRENDERSTATE_COLORKEYENABLE,
                               DWORD(value));
}

// A value other than 0 or 1 is refused before the cache is touched, so a bad mode leaves the
// current filter in place.
int SetTextureFilter3D(int index, int value) {
  Device3DRecord* r = UsableDevice3DRecord(index);
  if (r == nullptr || (value != 0 && value != 1)) return -1;
  if (Unchanged(*r, r->filterMode == value)) return 0;
  FlushRecordBatch(*r);
  r->filterMode = value;
  // Bounded by both the record's stage count and kTextureStages, so a larger stageCount cannot run
  // past the stages handled here.
  for (int stage = 0; stage < r->stageCount && stage < kTextureStages; ++stage) {
    SendStageState3D(*r, DWORD(stage), D3DTSS_MAGFILTER, value ? D3DTFG_LINEAR : D3DTFG_POINT);
    SendStageState3D(*r, DWORD(stage), D3DTSS_MINFILTER, value ? D3DTFN_LINEAR : D3DTFN_POINT);
  }
  return 0;
}

int SetBlendState3D(int index, int blendMode, int textureAlpha, int alphaTest) {
  Device3DRecord* r = UsableDevice3DRecord(index);
  if (r == nullptr) return -1;
  // The three values are compared as one: a change of textureAlpha alone, with the same blend
  // mode, still flushes and marks the stages dirty.
  if (Unchanged(*r,
                r->blendMode == blendMode && r->textureAlphaFlag == textureAlpha && r->alphaTestFlag == alphaTest)) {
    return 0;
  }
  FlushRecordBatch(*r);
  r->blendMode = blendMode;
  r->textureAlphaFlag = textureAlpha;
  r->alphaTestFlag = alphaTest;
  r->stagesDirty = 1;
  return 0;
}

int SetRenderTargetSurface3D(int index, IDirectDrawSurface7* surface) {
  Device3DRecord* r = UsableDevice3DRecord(index);
  if (r == nullptr) return -1;
  if (surface == nullptr) {
    // A null currentTarget stands for the default target, so a request for the default is already
    // met unless forced.
    if (r->currentTarget == nullptr && !r->force) return 0;
    surface = r->defaultTarget;
  } else if (Unchanged(*r, r->currentTarget == surface)) {
    return 0;
  }
  FlushRecordBatch(*r);
  if (r->device) r->device->SetRenderTarget(surface, 0);
  // Keeps the rule that the default target is cached as null, even when its surface is passed in
  // explicitly.
  r->currentTarget = surface == r->defaultTarget ? nullptr : surface;
  // A new target resets the device's viewport to the whole of it: the
  // cached one no longer holds, so the next viewport is sent.
  r->viewport = D3DVIEWPORT7{};
  return 0;
}

// Only 1 turns the depth buffer on; another non-zero value is cached as it stands but sends
// D3DZB_FALSE.
int SetZEnable3D(int index, int value) {
  return SetFlushedRenderState(index, &Device3DRecord::zEnable, value, D3DRENDERSTATE_ZENABLE,
                               value == 1 ? D3DZB_TRUE : D3DZB_FALSE);
}

int SetZWriteEnable3D(int index, int value) {
  return SetFlushedRenderState(index, &Device3DRecord::zWriteEnable, value, D3DRENDERSTATE_ZWRITEENABLE, DWORD(value));
}

int SetZFunc3D(int index, int value) {
  return SetFlushedRenderState(index, &Device3DRecord::zFunc, value, D3DRENDERSTATE_ZFUNC, DWORD(value));
}

int SetTexture3D(int index, IDirectDrawSurface7* texture) {
  Device3DRecord* r = UsableDevice3DRecord(index);
  if (r == nullptr) return -1;
  if (Unchanged(*r, r->texture == texture)) return 0;
  FlushRecordBatch(*r);
  // Going from no texture to one, or back, changes how the stages are set up, so they become
  // dirty. Swapping texture A for B only sets textureChanged, and the callers run
  // ApplyBlendStates3D on either mark.
  if ((r->texture == nullptr) != (texture == nullptr)) r->stagesDirty = 1;
  r->texture = texture;
  r->textureChanged = 1;
  return 0;
}

int SetBlendGraphTexture3D(int index, int threshold, IDirectDrawSurface7* texture, int borderRange) {
  Device3DRecord* r = UsableDevice3DRecord(index);
  if (r == nullptr) return -1;
  // With a null texture the threshold and border range play no part, so clearing an already
  // cleared blend graph does nothing, whatever they are.
  const bool same =
      r->blendGraphTexture == texture &&
      (texture == nullptr || (r->blendGraphThreshold == threshold && r->blendGraphBorderRange == borderRange));
  if (Unchanged(*r, same)) return 0;
  FlushRecordBatch(*r);
  // -1 keeps the cached value: with 64 and 32 cached, a call with threshold 128 and border range
  // -1 leaves 128 and 32.
  if (threshold != -1) r->blendGraphThreshold = threshold;
  if (borderRange != -1) r->blendGraphBorderRange = borderRange;
  r->blendGraphTexture = texture;
  r->stagesDirty = 1;
  return 0;
}

int SetVertexAlphaUse3D(int index, int flag) { return SetStageFlag(index, &Device3DRecord::vertexAlphaFlag, flag); }

int SetVertexColorUse3D(int index, int flag) { return SetStageFlag(index, &Device3DRecord::vertexColorFlag, flag); }

// Any non-zero value culls counter-clockwise faces.
int SetCullMode3D(int index, int value) {
  return SetFlushedRenderState(index, &Device3DRecord::cullFlag, value, D3DRENDERSTATE_CULLMODE,
                               value ? D3DCULL_CCW : D3DCULL_NONE);
}

int SetShadeMode3D(int index, int value) {
  Device3DRecord* r = UsableDevice3DRecord(index);
  if (r == nullptr) return -1;
  if (Unchanged(*r, r->shadeMode == value)) return 0;
  r->shadeMode = value;
  FlushRecordBatch(*r);
  return SendRenderState3D(*r, D3DRENDERSTATE_SHADEMODE, DWORD(value)) == DD_OK ? 0 : -1;
}

int SetViewport3D(int index, const D3DVIEWPORT7& viewport) {
  Device3DRecord* r = UsableDevice3DRecord(index);
  if (r == nullptr || RecordTarget3D(*r) == nullptr) return -1;
  const D3DVIEWPORT7& old = r->viewport;
  // Only the rectangle is compared, not the depth range. SetRenderTargetSurface3D zeroes the
  // cached viewport, so after a target change a rectangle with a size counts as new.
  if (Unchanged(*r, old.dwX == viewport.dwX && old.dwY == viewport.dwY && old.dwWidth == viewport.dwWidth &&
                        old.dwHeight == viewport.dwHeight)) {
    return 0;
  }
  // The scene is ended and the batch drawn before the viewport changes, so what was queued keeps
  // the old one.
  EndRecordScene(*r);
  FlushRecordBatch(*r);
  if (r->device) {
    // SetViewport takes a pointer to non-const, hence the copy of the const argument.
    D3DVIEWPORT7 sent = viewport;
    const HRESULT result = r->device->SetViewport(&sent);
    if (result != DD_OK) {
      WriteLogFormat(kMsgViewportSetFailedCode, static_cast<unsigned>(result));
      // The cache still holds the old rectangle here, so the next call with the new one tries
      // again.
      return -1;
    }
  }
  r->viewport = viewport;
  return 0;
}
