// Drawing the choice window: the skin as a 3 x 3 cell frame, the cursor on
// the row (a pulsing frame of cells or an animated strip), then the rows.
#include "engine/core/api.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/display/choice_window.h"
#include "game/display/choice_window_layout.h"

#include <vector>

namespace {

// Paints the window back to front from values set elsewhere: skin, then cursor, then rows, so the
// text ends up on top. The offsets are taken afresh from the chip size on each call. Both frames
// go through DrawNineCells, and DrawCell alone turns their game units into screen places. The
// blend mode is shared drawing state, so the skin and cursor each set their own and it is reset
// before the text.
constexpr int32_t kBlendNone = 0, kBlendAlpha = 1, kOpaque = 255;
constexpr int32_t kTicksPerCursorFrame = 5;

struct Box {
  int32_t left, top, right, bottom;
};

void DrawCell(const std::vector<int32_t>& cells, size_t cell, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // An index past the list draws nothing, so a partly filled cell list leaves gaps instead of
  // reading outside the vector.
  if (cell >= cells.size()) return;
  const int32_t s = DisplayScale;
  ApiDrawGraphStretched(x1 * s, y1 * s, x2 * s, y2 * s, cells[cell], 1);
}

// The nine cells (after the whole image) into the box: corners at their
// size, edges stretched between them, the centre filling the inside.
void DrawNineCells(const std::vector<int32_t>& cells, int32_t cw, int32_t ch, const Box& b) {
  // A box from 0 to 100 with cells 8 wide gives inner edges 8 and 92, so the middle column is
  // stretched to 84.
  const int32_t innerLeft = b.left + cw, innerRight = b.right - cw;
  const int32_t innerTop = b.top + ch, innerBottom = b.bottom - ch;
  DrawCell(cells, 1, b.left, b.top, innerLeft, innerTop);            // top-left
  DrawCell(cells, 3, innerRight, b.top, b.right, innerTop);          // top-right
  DrawCell(cells, 2, innerLeft, b.top, innerRight, innerTop);        // top
  DrawCell(cells, 4, b.left, innerTop, innerLeft, innerBottom);      // left
  DrawCell(cells, 6, innerRight, innerTop, b.right, innerBottom);    // right
  DrawCell(cells, 5, innerLeft, innerTop, innerRight, innerBottom);  // centre
  DrawCell(cells, 7, b.left, innerBottom, innerLeft, b.bottom);      // bottom-left
  DrawCell(cells, 9, innerRight, innerBottom, b.right, b.bottom);    // bottom-right
  DrawCell(cells, 8, innerLeft, innerBottom, innerRight, b.bottom);  // bottom
}

void DrawSkin(const ChoiceWindow& w, const ChoiceWindowLayout& layout) {
  if (w.alpha == kOpaque) {
    ApiSetBlendModeAndParam(kBlendNone, kOpaque);
  } else {
    ApiSetBlendModeAndParam(kBlendAlpha, w.alpha);
  }
  const Box frame{w.x + layout.skinLeft, w.y, w.x + w.width + layout.skinRight, w.y + w.height + layout.skinBottom};
  DrawNineCells(w.skinCells, w.skinCellWidth, w.skinCellHeight, frame);
}

void DrawCursor(const ChoiceWindow& w, const ChoiceWindowLayout& layout) {
  const int32_t blend = TheMainInterpreter->choiceStyle + 1;
  const int32_t top = w.y + LineEntry(w.textState.lineTops, w.row);
  const int32_t bottom = top + LineEntry(w.textState.lineHeights, w.row);
  const int32_t q = layout.q;
  if (w.cursorFrames != 1) {
    ApiSetBlendModeAndParam(blend, kOpaque);
    // Cell 0 is the whole image, so frames start at 1: tick 12 gives 12 / 5 = 2, hence cell 3.
    const size_t frame = 1 + static_cast<size_t>(w.cursorTick / kTicksPerCursorFrame);
    DrawCell(w.cursorCells, frame, w.x + q - 3, top + q + layout.stripTop, w.x + w.width - q + layout.rowRightInset,
             bottom + q + 2 + layout.stripBottom);
    return;
  }
  ApiSetBlendModeAndParam(blend, w.pulse);
  // With 32-pixel chips q is 12, so the left edge is x + 6 + 12 - 8 = x + 10.
  const Box frame{w.x + ChipSize * 2 / 10 + q + layout.frameLeft, top + q + layout.frameTop,
                  w.x + w.width - q + layout.frameRight, bottom + q + 3};
  DrawNineCells(w.cursorCells, w.cursorCellWidth, w.cursorCellHeight, frame);
}

}  // namespace

void DrawChoiceWindow(ChoiceWindow& window) {
  if (!window.active) return;
  const ChoiceWindowLayout layout = LayoutFor(ChipSize);
  if (window.alpha != 0 && window.skinLoaded) DrawSkin(window, layout);
  // Style 0 shows the cursor while the skin still fades in; other styles wait for full opacity. A
  // negative row means no cursor.
  if ((window.style == 0 || window.alpha == kOpaque) && window.row >= 0 && window.cursorLoaded) {
    DrawCursor(window, layout);
  }
  // Without this the rows would be drawn with the cursor's or skin's opacity.
  ApiSetBlendModeAndParam(kBlendNone, kOpaque);
  if (window.openDelay <= 0) DrawCodedText(window.textState, true, 1.0, 1.0);
}
