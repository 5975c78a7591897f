// Filled and outlined rectangles and the clearing of the draw screen.
#include "engine/core/window/message_pump.h"
#include "engine/graphics/direct3d/device3d_record.h"
#include "engine/graphics/direct3d/draw3d.h"
#include "engine/graphics/direct3d/render_state3d.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/draw/draw_2d.h"
#include "engine/graphics/draw/draw_entries.h"
#include "engine/graphics/draw/draw_entry_steps.h"
#include "engine/graphics/graphics_state.h"
#include "engine/softrender/front_ends.h"

namespace {

// Shared frame of the filled and outlined rectangle: the state checks, the wait and the choice of
// back end happen here, while the callers supply the two draws. Corners are ordered only for the
// affected rectangle.
template <typename Draw2D, typename Draw3D>
int DrawRectangle(int x1, int y1, int x2, int y2, Draw2D draw2D, Draw3D draw3D) {
  const GraphicsStateRecord& s = GraphicsState;
  if (s.inactive || s.drawAreaEmpty) return 0;
  const bool use3D = ShapesDrawnBy3D();
  WaitWhileInactive();
  return RunChosenDraw(
      use3D, [&] { return OrderedRect(x1, y1, x2, y2); }, draw2D, draw3D);
}

}  // namespace

int FillRectangle(int x1, int y1, int x2, int y2, uint32_t colour) {
  return DrawRectangle(
      x1, y1, x2, y2, [&] { return FillBox2D(x1, y1, x2, y2, colour); },
      [&] { return FillBox3D(x1, y1, x2, y2, colour); });
}

int OutlineRectangle(int x1, int y1, int x2, int y2, uint32_t colour) {
  return DrawRectangle(
      x1, y1, x2, y2, [&] { return DrawBoxFrame2D(x1, y1, x2, y2, colour); },
      [&] { return DrawLineList3D(x1, y1, x2, y2, colour); });
}

int DrawRectangleShape(int x1, int y1, int x2, int y2, uint32_t colour, int fill) {
  return fill != 0 ? FillRectangle(x1, y1, x2, y2, colour) : OutlineRectangle(x1, y1, x2, y2, colour);
}

int EraseDrawScreen() {
  if (GraphicsState.inactive) return 0;
  WaitWhileInactive();
  // Both clears may run. ClearScreen2D leaves texture graphs alone, so for such a target only the
  // Direct3D clear can have an effect; the result returned is that of the 2D clear.
  if (UsableCurrentDevice3DRecord() != nullptr) ClearScreen3D();
  const int result = ClearScreen2D();
  // The clear does not go through RunWrappedDraw, so the software front screen is shown here, over
  // its full size.
  if (DrawsIntoSoftwareFrontScreen()) {
    int width, height;
    QueryScreenSize(&width, &height);
    ShowSoftwareFrontScreen(IntRect{0, 0, width, height});
  }
  return result;
}
