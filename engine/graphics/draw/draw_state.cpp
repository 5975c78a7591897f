// The draw-state setters and getters.
#include "engine/graphics/draw/draw_state.h"

#include "engine/core/window/message_pump.h"
#include "engine/graphics/direct3d/blend_states3d.h"
#include "engine/graphics/direct3d/device3d.h"
#include "engine/graphics/direct3d/device3d_record.h"
#include "engine/graphics/direct3d/direct3d_state.h"
#include "engine/graphics/direct3d/render_state3d.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/surfaces/blend_tables.h"

#include <algorithm>

namespace {

int Clamp255(int value) { return std::clamp(value, 0, 255); }

// A single handler is kept; setting another replaces it, and null means none.
GraphRestoreHandler RestoreHandler = nullptr;

}  // namespace

int SetBlendModeAndParam(int mode, int param) {
  GraphicsStateRecord& s = GraphicsState;
  // The comparison uses param before clamping: 300 is stored as 255, so a repeated 300 is applied
  // again.
  if (s.inactive || (mode == s.blendMode && param == s.blendParam)) return 0;
  WaitWhileInactive();
  s.blendMode = mode;
  s.blendParam = Clamp255(param);
  UpdateDiffuseColor3D();
  return 0;
}

int SetBrightColor(int r, int g, int b) {
  const uint32_t old = GraphicsState.brightColor;
  // The colour is packed as 0xRRGGBB: (255, 128, 0) is 0xFF8000. Components outside 0 to 255 never
  // match here and are clamped below.
  if (r == static_cast<int>(old >> 16 & 0xFF) && g == static_cast<int>(old >> 8 & 0xFF) &&
      b == static_cast<int>(old & 0xFF)) {
    return 0;
  }
  GraphicsState.brightColor = static_cast<uint32_t>(Clamp255(r) << 16 | Clamp255(g) << 8 | Clamp255(b));
  UpdateDiffuseColor3D();
  return 0;
}

int SetBrightColorValue(uint32_t rgb) {
  // The top byte is dropped before comparing, since brightColor is stored without one.
  if ((rgb & 0xFFFFFFu) == GraphicsState.brightColor) return 0;
  GraphicsState.brightColor = rgb & 0xFFFFFFu;
  UpdateDiffuseColor3D();
  return 0;
}

int SetBlendGraph(int graph, int border, int range) {
  GraphicsStateRecord& s = GraphicsState;
  if (s.inactive || (graph == s.blendGraph && border == s.blendBorder && range == s.blendRange)) return 0;
  // -1 means no blend graph. A bad handle is refused before anything is stored, so the previous
  // blend graph stays in force.
  if (graph != -1 && LookupGraph(graph) == nullptr) return -1;
  WaitWhileInactive();
  s.blendGraph = graph;
  s.blendBorder = Clamp255(border);
  s.blendRange = Clamp255(range);
  if (UsableCurrentDevice3DRecord()) {
    ApplyBlendGraph3D(graph == -1 ? nullptr : LookupGraph(graph), s.blendBorder, s.blendRange);
  }
  // The weights are rebuilt with or without a Direct3D device, from the clamped values.
  BuildBlendGraphWeights(s.blendBorder, s.blendRange);
  return 0;
}

int ChooseDrawFilter(int mode) {
  if (GraphicsState.inactive || GraphicsState.filterMode == mode) return 0;
  // The mode is kept even when no device is there to apply it to.
  GraphicsState.filterMode = mode;
  if (UsableCurrentDevice3DRecord()) ApplyDrawFilter3D(mode);
  return 0;
}

int QueryDrawScreen() { return GraphicsState.drawScreen; }

int CopyDrawArea(IntRect* rect) {
  *rect = GraphicsState.drawArea;
  return 0;
}

int Enable3DDrawing(int flag) {
  GraphicsState.use3D = flag;
  // Before the display object exists, the device start-up learns whether
  // Direct3D is wanted.
  if (GetDirectDrawObject() == nullptr) SetDirect3DDisabled(flag == 0 ? 1 : 0);
  return 0;
}

int SetTransparentKeyColor(int r, int g, int b) {
  if (GetScreenColorBits() == 8) return 0;
  // Components are masked, not clamped as in SetBrightColor: 256 becomes 0 here.
  GraphicsState.transparentColor = static_cast<uint32_t>((r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF));
  return 0;
}

int SetCreateDrawableGraphs(int flag) {
  GraphicsState.drawableGraphs = flag;
  return 0;
}

int SetGraphSystemMemoryOption(int flag) {
  // The flag is stored inverted: 1 gives 0 and anything else gives 1, but while DirectDraw is used
  // the option is held at 1.
  GraphicsState.systemMemoryOption = IsDirectDrawUsed() ? 1 : (flag != 1 ? 1 : 0);
  return 0;
}

// Takes a value as the option stores it, not a flag: 0 stays 0 here, where
// SetGraphSystemMemoryOption would turn it into 1.
int RestoreGraphSystemMemoryOption(int value) {
  GraphicsState.systemMemoryOption = IsDirectDrawUsed() ? 1 : value;
  return 0;
}

int IsDirect3DDrawingActive() {
  return GraphicsState.use3D == 1 && GetCurrentDevice3D() != nullptr && !IsSoftwareImageMode() ? 1 : 0;
}

int QueryScreenSizeAndDepth(int* width, int* height, int* bits) {
  QueryScreenSize(width, height);
  if (bits) *bits = GetScreenColorBits();
  return 0;
}

int SetGraphRestoreHandler(GraphRestoreHandler handler) {
  RestoreHandler = handler;
  return 0;
}

int HasGraphRestoreHandler() { return RestoreHandler != nullptr ? 1 : 0; }

GraphRestoreHandler GetGraphRestoreHandler() { return RestoreHandler; }
