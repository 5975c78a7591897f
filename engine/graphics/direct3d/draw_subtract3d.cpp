// Blend mode 3 on Direct3D: destination minus source times alpha, built
// from two inversions around an additive draw.
#include "engine/graphics/direct3d/device3d_record.h"
#include "engine/graphics/direct3d/draw3d.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/draw/draw_entry_steps.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/surfaces/surface_draw.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// Inverts the rectangle: a white fill in mode 3 at full strength with the
// bright colour off, which is put back afterwards.
void InvertRect3D(const IntRect& rect) {
  const uint32_t bright = GraphicsState.brightColor;
  SetBrightColorValue(kWhite);
  SetBlendModeAndParam(3, 255);
  FillBox3D(rect.left, rect.top, rect.right, rect.bottom, PackScreenColor(255, 255, 255));
  SetBrightColorValue(bright);
}

}  // namespace

void BeginSubtractEmulation3D(const IntRect& rect) {
  const int param = GraphicsState.blendParam;
  InvertRect3D(rect);
  SetBlendModeAndParam(5, param);
}

void EndSubtractEmulation3D(const IntRect& rect) {
  const int param = GraphicsState.blendParam;
  InvertRect3D(rect);
  SetBlendModeAndParam(3, param);
}

bool ShapesDrawnBy3D() {
  const Device3DRecord* record = CurrentDevice3DRecord();
  return GraphicsState.use3D != 0 && record != nullptr && record->device != nullptr && !IsSoftwareDrawMode();
}
