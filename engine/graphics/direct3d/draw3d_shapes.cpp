// Untextured shapes: filled boxes as two triangles and box outlines as four
// lines, in the vertex colour scaled by the shape's colour. Where Direct3D
// cannot render into the draw screen the software renderer draws them.
#include "engine/graphics/direct3d/blend_states3d.h"
#include "engine/graphics/direct3d/device3d_record.h"
#include "engine/graphics/direct3d/draw3d.h"
#include "engine/graphics/direct3d/draw3d_quads.h"
#include "engine/graphics/direct3d/render_state3d.h"
#include "engine/graphics/display/display_device.h"
#include "engine/softrender/front_ends.h"

#include <algorithm>

namespace {

// The screen colour's channels scaled by the vertex colour's, with the
// vertex colour's alpha.
uint32_t ShapeColour(uint32_t colour) {
  int r = 0, g = 0, b = 0;
  UnpackScreenColor(colour, &r, &g, &b);
  const uint32_t vertex = Direct3DState.vertexColor;
  auto scaled = [&](int channel, int shift) {
    return static_cast<uint32_t>(channel * ((vertex >> shift) & 255) / 255);
  };
  return (vertex & 0xFF000000u) | scaled(r, 16) << 16 | scaled(g, 8) << 8 | scaled(b, 0);
}

// The untextured state: the scene open, no texture, the draw state applied.
void StartShape3D(const Device3DRecord& record) {
  const int index = Device3DRecordIndex(record);
  BeginSceneOnce();
  if (record.texture != nullptr) SetTexture3D(index, nullptr);
  ApplyDrawState3D(nullptr, DepthFlag3D());
  if (record.stagesDirty || record.textureChanged) ApplyBlendStates3D(index);
}

}  // namespace

int FillBox3D(int x1, int y1, int x2, int y2, uint32_t colour) {
  if (Direct3DState.object == nullptr) return -1;
  if (Direct3DState.targetUnusable) return FillBox2D(x1, y1, x2, y2, colour);
  Device3DRecord* record;
  if (const int result = CheckDevice3D(&record); result != kDraw3DGoesOn) return result;
  IntRect box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  ClipRectToArea(&box, GraphicsState.drawArea);
  if (box.left == box.right || box.top == box.bottom) return 0;
  StartShape3D(*record);
  if (record->pendingVertexType == 0) {
    auto* v = static_cast<PlainVertex3D*>(QueueVertices3D(*record, D3DPT_TRIANGLELIST, 6));
    if (v != nullptr) {
      const float left = box.left + ScreenOffsetX3D(), right = box.right + ScreenOffsetX3D();
      const float top = box.top + ScreenOffsetY3D(), bottom = box.bottom + ScreenOffsetY3D();
      const float xs[6] = {left, right, left, right, left, right};
      const float ys[6] = {top, top, bottom, bottom, bottom, top};
      for (int i = 0; i < 6; ++i) {
        v[i].x = xs[i];
        v[i].y = ys[i];
        v[i].z = DrawZ3D();
      }
      v[0].diffuse = v[3].diffuse = ShapeColour(colour);
    }
  }
  FinishDraw3D();
  return 0;
}

int DrawLineList3D(int x1, int y1, int x2, int y2, uint32_t colour) {
  if (Direct3DState.object == nullptr) return -1;
  if (Direct3DState.targetUnusable) return DrawBoxFrame2D(x1, y1, x2, y2, colour);
  Device3DRecord* record;
  if (const int result = CheckDevice3D(&record); result != kDraw3DGoesOn) return result;
  StartShape3D(*record);
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  const float left = x1 + ScreenOffsetX3D(), top = y1 + ScreenOffsetY3D();
  const float right = x2 + ScreenOffsetX3D() - 1, bottom = y2 + ScreenOffsetY3D() - 1;
  // Each line leaves its last pixel out: ends a tenth short, or nine tenths
  // long for the bottom edge, which takes the corner pixel.
  const float xs[8] = {left, right - 0.1f, right, right, left, right + 0.9f, left, left};
  const float ys[8] = {top, top, top, bottom - 0.1f, bottom, bottom, top + 1, bottom - 0.1f};
  if (record->pendingVertexType == 0) {
    auto* v = static_cast<PlainVertex3D*>(QueueVertices3D(*record, D3DPT_LINELIST, 8));
    if (v != nullptr) {
      const uint32_t shade = ShapeColour(colour);
      for (int i = 0; i < 8; ++i) v[i] = PlainVertex3D{xs[i], ys[i], DrawZ3D(), 1.0f, shade};
    }
  }
  FinishDraw3D();
  return 0;
}
