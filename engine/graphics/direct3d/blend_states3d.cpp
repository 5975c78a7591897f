// The blend mode, blend graph and vertex colour of the draw state as the
// device's alpha states and texture stages.
#include "engine/graphics/direct3d/blend_states3d.h"

#include "engine/graphics/direct3d/device3d_record.h"
#include "engine/graphics/direct3d/render_state3d.h"
#include "engine/graphics/direct3d/stage_blocks3d.h"
#include "engine/graphics/direct3d/surface3d.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/images/image_record.h"

namespace {

// The render states the blend step works out, in the order it sends them.
struct RenderStateTargets {
  int32_t values[kCachedRenderStates];
};

constexpr struct {
  CachedRenderState3D cache;
  D3DRENDERSTATETYPE state;
} kSendOrder[] = {
    {kCachedAlphaFunc, D3DRENDERSTATE_ALPHAFUNC},
    {kCachedAlphaRef, D3DRENDERSTATE_ALPHAREF},
    {kCachedAlphaTestEnable, D3DRENDERSTATE_ALPHATESTENABLE},
    {kCachedAlphaBlendEnable, D3DRENDERSTATE_ALPHABLENDENABLE},
    {kCachedTextureFactor, D3DRENDERSTATE_TEXTUREFACTOR},
    {kCachedSrcBlend, D3DRENDERSTATE_SRCBLEND},
    {kCachedDestBlend, D3DRENDERSTATE_DESTBLEND},
};

constexpr int32_t kOpaqueWhite = static_cast<int32_t>(0xFFFFFFFFu);

void StartBatchOfType(Device3DRecord& r, int type) {
  r.pendingVertexType = type;
  r.batchCursor = r.buffers[type];
}

// The soft edge of a blend graph: stage 0 shifts the graph's alpha by the
// threshold through the texture factor, stage 1 steepens it.
void ApplyBorderRange(const Device3DRecord& r, StageBlock& block, int32_t* t) {
  const int threshold = r.blendGraphThreshold, range = r.blendGraphBorderRange;
  if (range <= 1) {
    t[kCachedAlphaTestEnable] = 1;
    t[kCachedAlphaFunc] = D3DCMP_GREATEREQUAL;
    t[kCachedAlphaRef] = threshold == 0 && (r.textureAlphaFlag || r.alphaTestFlag) ? 1 : threshold;
    t[kCachedTextureFactor] = 0x00FFFFFF;
    t[kCachedAlphaBlendEnable] = 0;
    return;
  }
  t[kCachedAlphaTestEnable] = 0;
  t[kCachedAlphaBlendEnable] = 1;
  const int span = range <= 64 ? 1280 : range <= 128 ? 768 : 512;
  const int factor = range <= 64 ? 64 : range <= 128 ? 128 : 255;
  const int16_t op = range <= 64 ? D3DTOP_MODULATE4X : range <= 128 ? D3DTOP_MODULATE2X : D3DTOP_MODULATE;
  const int a = threshold * span / 255;
  const int x = span - a;
  int alpha;
  if (a <= 256) {
    block.stages[0].alphaOp = D3DTOP_ADD;
    alpha = (256 - a) * factor / 256;
  } else {
    block.stages[0].alphaOp = D3DTOP_SUBTRACT;
    alpha = 255 - x * 255 / (span - 256);
  }
  t[kCachedTextureFactor] = static_cast<int32_t>(static_cast<uint32_t>(alpha) << 24 | 0xFFFFFFu);
  StageEntry& edge = block.stages[1];
  edge.alphaOp = op;
  // A stage that only passed the alpha on now multiplies it: its second
  // argument is the specular colour (always white), so the edge is
  // steepened by the factor rather than squared with a stale argument.
  if (edge.alphaArg2 == -1) edge.alphaArg2 = D3DTA_SPECULAR;
}

// Works out the block, the stage textures and the render-state targets.
void WorkOutStates(Device3DRecord& r, StageBlock& block, IDirectDrawSurface7** textures, int32_t* t) {
  const BlendFactorPair& pair = BlendFactorsOf(r.blendMode);
  t[kCachedDestBlend] = pair.destBlend;
  t[kCachedSrcBlend] = pair.srcBlend;
  t[kCachedTextureFactor] = kOpaqueWhite;
  const int kind = StageAlphaKind(r.textureAlphaFlag, r.alphaTestFlag);
  if (r.texture == nullptr) {
    r.skipDrawing = 0;
    // A shape takes its vertex colour as it is: the stages a textured draw
    // left behind would modulate it by whatever TEXTURE reads without a
    // texture, which squares the blend parameter where TEXTURE reads the
    // diffuse colour.
    block = UntexturedStageBlock();
    t[kCachedAlphaTestEnable] = 0;
    t[kCachedTextureFactor] = r.renderStates[kCachedTextureFactor];
    t[kCachedAlphaBlendEnable] = pair.alphaBlend;
    StartBatchOfType(r, 0);
    return;
  }
  if (r.blendGraphTexture) {
    block = BlendGraphStageBlock(r.vertexColorFlag, r.vertexAlphaFlag, kind);
    if (!pair.alphaBlend) {
      t[kCachedSrcBlend] = D3DBLEND_SRCALPHA;
      t[kCachedDestBlend] = D3DBLEND_INVSRCALPHA;
    }
    r.skipDrawing = r.blendGraphThreshold == 255 ? 1 : 0;
    StartBatchOfType(r, 2);
    textures[0] = r.blendGraphTexture;
    textures[r.textureAlphaFlag == 1 ? 2 : 1] = r.texture;
    ApplyBorderRange(r, block, t);
    return;
  }
  r.skipDrawing = 0;
  StartBatchOfType(r, 1);
  // Multiply reads no alpha: transparent texels must turn white to leave
  // the target as it is.
  block = r.blendMode == 4 && kind == 1 ? MultiplyStageBlock(r.vertexColorFlag)
                                        : PlainStageBlock(r.vertexColorFlag, r.vertexAlphaFlag, kind);
  textures[0] = r.texture;
  if (r.alphaTestFlag == 1) {
    t[kCachedAlphaTestEnable] = 1;
    t[kCachedAlphaRef] = 16;
    t[kCachedAlphaFunc] = D3DCMP_GREATER;
  } else if (r.zEnable == 1) {
    // Fully transparent texels write no depth.
    t[kCachedAlphaTestEnable] = 1;
    t[kCachedAlphaRef] = 0;
    t[kCachedAlphaFunc] = D3DCMP_GREATER;
  } else {
    t[kCachedAlphaTestEnable] = 0;
  }
  // Blending switched on by the texture's alpha alone blends by that alpha,
  // never by the factors another mode left behind.
  if (r.textureAlphaFlag == 1 && !pair.alphaBlend) {
    t[kCachedSrcBlend] = D3DBLEND_SRCALPHA;
    t[kCachedDestBlend] = D3DBLEND_INVSRCALPHA;
  }
  t[kCachedAlphaBlendEnable] = r.textureAlphaFlag || pair.alphaBlend ? 1 : 0;
}

void SendRenderStates(Device3DRecord& r, const int32_t* t) {
  for (const auto& entry : kSendOrder) {
    int32_t value = t[entry.cache];
    int32_t& cache = r.renderStates[entry.cache];
    const bool factor = entry.cache == kCachedSrcBlend || entry.cache == kCachedDestBlend;
    if (factor && value == -1) {
      if (!r.force) continue;
      value = cache;
    } else if (!r.force && value == cache) {
      continue;
    }
    SendRenderState3D(r, entry.state, static_cast<DWORD>(value));
    cache = value;
  }
}

void SendStageValue(Device3DRecord& r, int stage, D3DTEXTURESTAGESTATETYPE type, int16_t value, int16_t& cache) {
  if (value == -1 || (!r.force && value == cache)) return;
  SendStageState3D(r, DWORD(stage), type, static_cast<DWORD>(value));
  cache = value;
}

void SendStages(Device3DRecord& r, const StageBlock& block, IDirectDrawSurface7* const* textures) {
  const int stages = block.count < kTextureStages ? block.count + 1 : kTextureStages;
  for (int i = 0; i < stages; ++i) {
    if (i >= 2 && block.stages[i - 1].alphaOp == D3DTOP_DISABLE) break;
    StageCache3D& cache = r.stages[i];
    if (r.force || cache.texture != textures[i]) {
      BindStageTexture3D(r, DWORD(i), textures[i]);
      cache.texture = textures[i];
    }
    const StageEntry& e = block.stages[i];
    SendStageValue(r, i, D3DTSS_ALPHAOP, e.alphaOp, cache.alphaOp);
    SendStageValue(r, i, D3DTSS_ALPHAARG1, e.alphaArg1, cache.alphaArg1);
    SendStageValue(r, i, D3DTSS_ALPHAARG2, e.alphaArg2, cache.alphaArg2);
    SendStageValue(r, i, D3DTSS_COLOROP, e.colorOp, cache.colorOp);
    SendStageValue(r, i, D3DTSS_COLORARG1, e.colorArg1, cache.colorArg1);
    SendStageValue(r, i, D3DTSS_COLORARG2, e.colorArg2, cache.colorArg2);
  }
}

// Only the draw's texture changed: it goes to the stage that reads the image.
void BindDrawTexture(Device3DRecord& r) {
  const int stage = r.blendGraphTexture ? (r.textureAlphaFlag == 1 ? 2 : 1) : 0;
  if (r.stages[stage].texture != r.texture) {
    BindStageTexture3D(r, DWORD(stage), r.texture);
    r.stages[stage].texture = r.texture;
  }
  r.textureChanged = 0;
}

}  // namespace

int ApplyBlendStates3D(int index) {
  Device3DRecord* r = UsableDevice3DRecord(index);
  if (r == nullptr) return -1;
  if (!r->force && !r->stagesDirty && !r->textureChanged) return -1;
  if (!r->force && !r->stagesDirty) {
    BindDrawTexture(*r);
    return 0;
  }
  r->textureChanged = 0;
  r->stagesDirty = 0;
  StageBlock block{};
  IDirectDrawSurface7* textures[kTextureStages] = {};
  int32_t targets[kCachedRenderStates];
  for (int i = 0; i < kCachedRenderStates; ++i) targets[i] = r->renderStates[i];
  WorkOutStates(*r, block, textures, targets);
  if (block.count != r->stageCount) {
    r->stageCount = block.count;
    const int force = r->force;
    r->force = 1;
    SetTextureFilter3D(index, r->filterMode);
    r->force = force;
  }
  SendRenderStates(*r, targets);
  SendStages(*r, block, textures);
  return 0;
}

int UpdateDiffuseColor3D() {
  const GraphicsStateRecord& s = GraphicsState;
  const uint32_t alpha = s.blendMode != 0 ? static_cast<uint32_t>(s.blendParam) & 0xFF : 255;
  Direct3DState.vertexColor = alpha << 24 | (s.brightColor & 0xFFFFFFu);
  return 0;
}

int ApplyBlendGraph3D(const GraphRecord* graph, int threshold, int borderRange) {
  if (graph) {
    const Surface3DRecord* piece = graph->pieceCount > 0 ? LookupSurface3D(graph->pieces[0]) : nullptr;
    const ImageRecord* image = piece ? LookupImageRecord(piece->image) : nullptr;
    if (image == nullptr) return -1;
    IDirectDrawSurface7* texture = image->surface ? image->surface->surface.Get() : nullptr;
    SetBlendGraphTexture3D(Direct3DState.currentDevice, threshold, texture, borderRange);
    Direct3DState.blendGraphWidth = static_cast<float>(image->width);
    Direct3DState.blendGraphHeight = static_cast<float>(image->height);
    Direct3DState.blendGraphInverseWidth = image->width ? 1.0f / image->width : 0.0f;
    Direct3DState.blendGraphInverseHeight = image->height ? 1.0f / image->height : 0.0f;
    return 0;
  }
  Device3DRecord* r = UsableCurrentDevice3DRecord();
  if (r == nullptr || (r->blendGraphTexture == nullptr && !r->force)) return 0;
  FlushRecordBatch(*r);
  r->blendGraphTexture = nullptr;
  if (threshold != -1) r->blendGraphThreshold = threshold;
  if (borderRange != -1) r->blendGraphBorderRange = borderRange;
  r->stagesDirty = 1;
  return 0;
}
