// The draw state turned into device state before each 3D draw, and the
// re-sending of every cached state.
#include "engine/graphics/direct3d/blend_states3d.h"
#include "engine/graphics/direct3d/device3d_record.h"
#include "engine/graphics/direct3d/render_state3d.h"
#include "engine/graphics/direct3d/surface3d.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/images/image_record.h"

namespace {

// The 3D settings of GraphicsState: ZENABLE, ZWRITEENABLE, ZFUNC, cull.
enum { kSettingZEnable, kSettingZWrite, kSettingZFunc, kSettingCull };

// Masks out the top byte of a colour, so that only red, green and blue decide whether the bright
// colour is white: 0xFF808080 compares as 0x808080 and is not.
constexpr uint32_t kWhite = 0xFFFFFF;

}  // namespace

// The setters below mostly compare with the record's cache, so an unchanged state costs no flush.
// Their results are not looked at: -1 means only that the current record is not usable.
int ApplyTextureDrawState3D(IDirectDrawSurface7* texture, const GraphFormatBytes* format, int flags) {
  Device3DRecord* r = UsableCurrentDevice3DRecord();
  if (r == nullptr) return -1;
  const int index = Device3DRecordIndex(*r);
  const GraphicsStateRecord& s = GraphicsState;
  int textureAlpha = 0, alphaTest = 0, colorKey = 0;
  if (format && (flags & kDraw3DTransparent)) {
    // At most one way of cutting out pixels is chosen: the colour key serves formats with neither
    // alpha test nor alpha channel. An alpha-tested image in blend mode 1 gets textureAlpha 1 and
    // alphaTest 0; in mode 0 with point filtering it keeps its test.
    if (!format->alphaTest && !format->alphaChannel) {
      colorKey = 1;
    } else if ((s.blendMode != 0 && s.blendMode != 8) || (!(flags & kDraw3DExactPixels) && s.filterMode == 1)) {
      // Blending or linear filtering would soften a tested edge: the alpha
      // blends instead.
      textureAlpha = 1;
    } else {
      textureAlpha = format->alphaChannel;
      alphaTest = format->alphaTest;
    }
  }
  const int vertexColor = (flags & kDraw3DVertexColor) || (s.brightColor & kWhite) != kWhite ? 1 : 0;
  const int vertexAlpha = (flags & kDraw3DVertexAlpha) || s.blendMode != 0 ? 1 : 0;
  SetTexturePerspective3D(index, flags & kDraw3DPerspective ? 1 : 0);
  SetVertexColorUse3D(index, vertexColor);
  SetVertexAlphaUse3D(index, vertexAlpha);
  SetTexture3D(index, texture);
  SetShadeMode3D(index, flags & kDraw3DGouraud ? D3DSHADE_GOURAUD : D3DSHADE_FLAT);
  SetCullMode3D(index, s.settings3D[kSettingCull]);
  SetBlendState3D(index, s.blendMode, textureAlpha, alphaTest);
  // Has to follow the setters above: they only mark the stages dirty or the texture changed, and
  // this call acts on those marks.
  if (r->stagesDirty || r->textureChanged) ApplyBlendStates3D(index);
  SetColorKeyEnable3D(index, colorKey);
  if (flags & kDraw3DDepth) {
    SetZEnable3D(index, s.settings3D[kSettingZEnable]);
    SetZWriteEnable3D(index, s.settings3D[kSettingZWrite]);
    SetZFunc3D(index, s.settings3D[kSettingZFunc]);
  } else if (r->zEnable) {
    // The zEnable cache is written directly here, so the flush must come first: vertices queued
    // with depth on are still drawn with it.
    FlushRecordBatch(*r);
    SendRenderState3D(*r, D3DRENDERSTATE_ZENABLE, D3DZB_FALSE);
    r->zEnable = 0;
  }
  return 0;
}

// An image without a surface still passes its format on, with a null texture; only a missing image
// record gives -1.
int ApplyDrawState3D(const Surface3DRecord* piece, int flags) {
  if (piece == nullptr) return ApplyTextureDrawState3D(nullptr, nullptr, flags);
  const ImageRecord* image = LookupImageRecord(piece->image);
  if (image == nullptr) return -1;
  IDirectDrawSurface7* texture = image->surface ? image->surface->surface.Get() : nullptr;
  return ApplyTextureDrawState3D(texture, &image->format, flags);
}

int ApplyDrawFilter3D(int mode) { return SetTextureFilter3D(Direct3DState.currentDevice, mode); }

int ResetRenderStateCache(int index) {
  Device3DRecord* r = UsableDevice3DRecord(index);
  if (r == nullptr) return -1;
  // While force is set, the setters send even values equal to the cache. It must be cleared again
  // before returning, or each later draw would flush for every state.
  r->force = 1;
  SetViewport3D(index, r->viewport);
  SetColorKeyEnable3D(index, r->colorKeyEnable);
  // The cached key state is sent and then switched off, so the cache holds 0 when
  // ReapplyDeviceStates3D sends it again.
  SetColorKeyEnable3D(index, 0);
  ReapplyDeviceStates3D(index);
  SetTextureFilter3D(index, r->filterMode);
  ApplyBlendStates3D(index);
  SetZEnable3D(index, r->zEnable);
  SetZWriteEnable3D(index, r->zWriteEnable);
  SetZFunc3D(index, r->zFunc);
  // Must come after ReapplyDeviceStates3D, which sends D3DCULL_NONE without touching cullFlag.
  SetCullMode3D(index, r->cullFlag);
  SetTexturePerspective3D(index, r->texturePerspective);
  SetShadeMode3D(index, r->shadeMode);
  r->force = 0;
  return 0;
}

int ReapplyDeviceStates3D(int index) {
  Device3DRecord* r = UsableDevice3DRecord(index);
  if (r == nullptr) return -1;
  // The sends below bypass the comparing setters, so the queued vertices are drawn first.
  FlushRecordBatch(*r);
  // Stages 1 and 2 read the image's coordinates of a blend-graph vertex,
  // stage 0 the blend graph's.
  static constexpr DWORD kCoordinateSets[kTextureStages] = {0, 1, 1, 0};
  for (int stage = 0; stage < kTextureStages; ++stage) {
    SendStageState3D(*r, DWORD(stage), D3DTSS_ADDRESS, DWORD(r->textureAddress));
    SendStageState3D(*r, DWORD(stage), D3DTSS_TEXCOORDINDEX, kCoordinateSets[stage]);
  }
  SendRenderState3D(*r, D3DRENDERSTATE_TEXTUREPERSPECTIVE, DWORD(r->texturePerspective));
  SendRenderState3D(*r, D3DRENDERSTATE_SHADEMODE, DWORD(r->shadeMode));
  SendRenderState3D(*r, D3DRENDERSTATE_COLORKEYENABLE, DWORD(r->colorKeyEnable));
  SendRenderState3D(*r, D3DRENDERSTATE_LIGHTING, DWORD(r->lighting));
  SendRenderState3D(*r, D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  SendRenderState3D(*r, D3DRENDERSTATE_DITHERENABLE, 0);
  return 0;
}
