/*
 * Runs the choice window, one UpdateChoiceWindow call per frame. A frame advances the pulse and
 * the fade, waits out the open delay, steps the typing, and then either opens the window on a
 * pending text or serves input once the text is fully shown. Opening measures the rows before the
 * window is placed. Each way of closing sets the row first and then goes through
 * ResetChoiceWindow, which hands row + 2 to the waiting owner. The pending text, owner and result
 * are shared through the system state.
 */
#include "game/display/choice_window.h"

#include "engine/core/api.h"
#include "game/data/input/input_state.h"
#include "game/data/records/database.h"
#include "game/data/screen/graphic_cache.h"
#include "game/data/sound/sound_manager.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/state/system_state.h"
#include "game/display/choice_window_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t kOpenDelay = 4;
constexpr int32_t kFadeIn = 44, kFadeOut = 60, kOpaque = 255;
constexpr int32_t kPulsePeriod = 140, kPulseStep = 3, kPulseMiddle = 70, kPulseLowest = 185;
constexpr int32_t kTicksPerCursorFrame = 5;
constexpr int32_t kUp = 8, kDown = 2;
// Option bits and the rows they close with (results 100, 101 and 102).
constexpr int32_t kLeftCloses = 1, kRightCloses = 2, kCloseRequestCounts = 4;
constexpr int32_t kLeftRow = 98, kRightRow = 99, kCloseRequestRow = 100;
constexpr int32_t kNoCancel = -1;
constexpr int32_t kWindowGraphicsType = 10, kSkinData = 1, kCursorData = 2;

int32_t RowHeight(const ChoiceWindow& window, int32_t row) { return LineEntry(window.textState.lineHeights, row); }

// One row on, count times at most while the rows are empty (wrapping);
// no rows, no move.
int32_t NextRow(const ChoiceWindow& window, int32_t row, int32_t count, int32_t step) {
  if (count <= 0) return row;
  // The second addition of count wraps a step up from the top: row 0, step -1, count 3 gives -1,
  // then 2. The sum is 64-bit so that it cannot overflow.
  const auto on = [&](int32_t r) { return static_cast<int32_t>(((int64_t{r} + step) % count + count) % count); };
  row = on(row);
  // The bound ends the search when all rows are empty.
  for (int32_t i = 0; i < count && RowHeight(window, row) == 0; ++i) row = on(row);
  return row;
}

void PlayChoiceSound(int32_t number) { SoundRequestSeam->playGameSound(kSoundSe, number, 0, 0); }

// Closes with the row; the sound of decide (17) or cancel (19).
void CloseWith(ChoiceWindow& window, int32_t row, int32_t sound) {
  // The row must be set before the reset, which reports window.row + 2 to the owner: row 0 gives
  // result 2.
  window.row = row;
  ResetChoiceWindow(window);
  PlayChoiceSound(sound);
}

// The rows under the mouse (system variable 73 at 1), and its clicks.
void ServeMouse(ChoiceWindow& window, const InputState& input, const MainInterpreter& main, int32_t cancel) {
  const ChoiceWindowLayout layout = LayoutFor(ChipSize);
  const int32_t rows = static_cast<int32_t>(window.textState.lineTops.size());
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t top = window.y + LineEntry(window.textState.lineTops, i) + layout.q + 1;
    // The comparisons are strict, so an empty row of height 0 can never be hit.
    const bool inside = window.x + layout.q - 3 < input.mouseX &&
                        input.mouseX < window.x + window.width - layout.q + layout.rowRightInset &&
                        top < input.mouseY && input.mouseY < top + RowHeight(window, i);
    if (inside) {
      window.row = i;
      break;
    }
  }
  const int32_t decideSound = main.choiceSettings[0], cancelSound = main.choiceSettings[2];
  // The click is not tied to a hit: away from the rows it decides the row already selected.
  if (input.mousePressed[kMouseButtonLeft]) CloseWith(window, window.row, decideSound);
  if (cancel != kNoCancel && input.mousePressed[kMouseButtonRight]) CloseWith(window, cancel, cancelSound);
}

// The choice is up and all shown: every input of the frame acts in turn;
// the first to close the window gives the result.
void ServeInput(ChoiceWindow& window, SystemState& state) {
  const InputState& input = *TheInputState;
  const MainInterpreter& main = *TheMainInterpreter;
  const int32_t count = state.choiceCount, cancel = state.choiceCancelNumber, options = state.choiceFlags;
  const int32_t decideSound = main.choiceSettings[0], moveSound = main.choiceSettings[1],
                cancelSound = main.choiceSettings[2];
  // A close request goes before all other input and plays no sound. With its option bit set the
  // result is 102; without it, that of the selected row.
  if (state.choiceCloseRequest) {
    if (options & kCloseRequestCounts) window.row = kCloseRequestRow;
    ResetChoiceWindow(window);
    return;
  }
  // Moves come before the decide test, so a move and a decide in the same frame choose the new
  // row.
  if (input.direction4Repeat == kUp) {
    window.row = NextRow(window, window.row, count, -1);
    PlayChoiceSound(moveSound);
  }
  if (input.direction4Repeat == kDown) {
    window.row = NextRow(window, window.row, count, 1);
    PlayChoiceSound(moveSound);
  }
  // The tests from here on do not return after a close. Decide and cancel in one frame request
  // both sounds, but the first close has already released the owner with its own row.
  if (input.gameButtonsPressed[kDecide]) CloseWith(window, window.row, decideSound);
  if (cancel != kNoCancel && input.gameButtonsPressed[kCancel]) CloseWith(window, cancel, cancelSound);
  if ((options & kLeftCloses) && input.directionsPressed[kLeft]) CloseWith(window, kLeftRow, cancelSound);
  if ((options & kRightCloses) && input.directionsPressed[kRight]) CloseWith(window, kRightRow, cancelSound);
  if (main.windowSetting == 1) ServeMouse(window, input, main, cancel);
  state.choiceResult = window.row;
}

void FreeCells(std::vector<int32_t>& cells) {
  for (int32_t graph : cells) {
    // Only positive handles are freed; clearing the list afterwards keeps a later load from
    // freeing them again.
    if (graph > 0) ApiFreeGraph(graph, 0);
  }
  cells.clear();
}

}  // namespace

// As the message window's (message_window.cpp), in list mode.
ChoiceWindow::ChoiceWindow() {
  InitTextRenderState(textState, 0, 0);
  textState.listMode = true;
}

void UpdateChoiceWindow(ChoiceWindow& window) {
  SystemState& state = *TheSystemState;
  window.pulsePhase = (window.pulsePhase + kPulseStep) % kPulsePeriod;
  // The phase runs through 0 to 139, so the pulse swings between 185 at phase 70 and 255 at phase
  // 0.
  window.pulse = std::abs(window.pulsePhase - kPulseMiddle) + kPulseLowest;
  // The tick counts through the whole animation: four frames give 0 to 19. Taking at least one
  // frame keeps the modulus above zero.
  window.cursorTick = (window.cursorTick + 1) % (kTicksPerCursorFrame * std::max(window.cursorFrames, 1));
  // While the two differ, fade, delay, typing and input stand still; the pulse and the cursor tick
  // have already moved on.
  if (state.messageHeld != state.allShown) {
    state.choiceResult = -1;
    return;
  }
  // Fading in from 0 takes six frames (220 after five, then capped at 255), fading out from 255
  // takes five. With style 0 the alpha can only fall.
  if (window.active && window.style != 0) {
    window.alpha = std::min(window.alpha + kFadeIn, kOpaque);
  } else {
    window.alpha = std::max(window.alpha - kFadeOut, 0);
  }
  // A delay of 4 holds typing and input back for four frames, or for two when the skin is already
  // opaque (4, 1, -2).
  if (window.openDelay > 0) {
    // Once the skin is opaque the delay runs out three times as fast.
    window.openDelay -= window.alpha == kOpaque ? 3 : 1;
    return;
  }
  StepTextTyping(window.textState);
  if (window.open) {
    if (IsMessageFullyShown(window.textState)) ServeInput(window, state);
  } else if (!state.pendingChoiceText.empty()) {
    // The pending text stays set until the reset, so it is this flag that keeps the next frame
    // from opening the window again.
    window.open = true;
    state.windowBusy = 1;
    window.active = 1;
    window.openDelay = kOpenDelay;
    // Opening goes before placing, because the placement centres the window by the width and
    // height measured here.
    OpenChoiceWindow(window);
    PlaceChoiceWindow(window);
  } else {
    state.choiceResult = -1;
    // Only the frame that finds the window still active clears windowBusy; an idle window leaves
    // it alone.
    if (window.active) {
      window.active = 0;
      state.windowBusy = 0;
    }
  }
}

void OpenChoiceWindow(ChoiceWindow& window) {
  MainInterpreter& main = *TheMainInterpreter;
  const SystemState& state = *TheSystemState;
  const int32_t count = state.choiceCount;
  // A start row past the end is drawn back to the last row, 7 of 3 rows becoming 2; without rows
  // the upper bound stays 0 and the clamp remains valid.
  window.row = std::clamp(main.choiceStartRow, 0, std::max(count - 1, 0));
  // The start row serves one opening; the next begins at row 0 unless it is set again.
  main.choiceStartRow = 0;
  TextRenderState& text = window.textState;
  if (!state.pendingChoiceText.empty()) {
    text.sourceText = state.pendingChoiceText;
    text.laidOutText.clear();
  }
  text.listRows = count;
  // showAll is on for this one drawing pass only, so the later StepTextTyping calls run with it
  // off.
  text.showAll = true;
  DrawCodedText(text, false, 1.0, 1.0);
  text.showAll = false;
  // This needs the row heights of the pass above: a start on an empty row moves down to the next
  // row with a height.
  if (count > 0 && RowHeight(window, window.row) == 0) window.row = NextRow(window, window.row, count, 1);
  window.width = text.widestLine + kChoiceFrameMargin;
  // A text without rows has no last row: the window is the frame's margin.
  window.height = kChoiceFrameMargin;
  if (!text.lineTops.empty()) {
    const int32_t last = static_cast<int32_t>(text.lineTops.size()) - 1;
    // The last row's top plus its height is the height of the text: 48 and 24 add 72 to the
    // margin.
    window.height += text.lineTops.back() + RowHeight(window, last);
  }
}

void PlaceChoiceWindow(ChoiceWindow& window) {
  const MainInterpreter& main = *TheMainInterpreter;
  // A flag above 1 keeps the style the window already has.
  if (main.choicePlacementFlag <= 1) window.style = main.choicePlacementFlag;
  // The X setting is the centre of the window, and -1 stands for ten chips: with chips of 32 and a
  // width of 200, x is 320 - 100 = 220.
  window.x = (main.choiceX == -1 ? ChipSize * 10 : main.choiceX) - window.width / 2;
  if (main.choiceY != -1) {
    // Unlike X, a given Y is the top edge and is not shifted by half the size.
    window.y = main.choiceY;
  } else if (window.style == 0) {
    window.y = static_cast<int32_t>(std::trunc(ChipSize * 7.5)) - window.height / 2;
  } else {
    window.y = kChoiceStyleOneCentreY - window.height / 2;
  }
  const int32_t q = LayoutFor(ChipSize).q;
  // The window's position is unscaled while the text origin is in scaled pixels, so the inset is
  // added before multiplying.
  window.textState.originX = (window.x + q + 2) * DisplayScale;
  window.textState.originY = (window.y + q + 2) * DisplayScale;
  window.active = 1;
}

void ResetChoiceWindow(ChoiceWindow& window) {
  SystemState& state = *TheSystemState;
  window.textState.sourceText.clear();
  window.open = false;
  window.active = 0;
  // An owner is released whatever its indent (one from a damaged file may
  // read as none, -1, and its interpreter would wait for ever).
  if (state.choiceOwnerIndent != -1 || state.choiceOwner) ReleaseChoiceOwner(state, window.row + 2);
  // Left in place, this text would make the next update open the window again.
  state.pendingChoiceText.clear();
  // The owner is cleared only after its release above, which still needs it; a second reset then
  // finds nothing to release.
  SetChoiceOwner(state, -1, nullptr);
  state.windowBusy = 0;
  state.choiceCloseRequest = 0;
  state.messageCloseRequest = 0;
  state.messageCloseHeld = state.messageHeld;
}

void LoadChoiceWindowGraphics(ChoiceWindow& window) {
  // The old cells are freed first, so the graphics can be loaded again at any time.
  FreeCells(window.skinCells);
  FreeCells(window.cursorCells);
  const Database& db = *TheSystemDatabase;
  const std::string skin = GetDbText(db, kWindowGraphicsType, kSkinData, 0);
  const std::string cursor = GetDbText(db, kWindowGraphicsType, kCursorData, 0);
  // At least one frame is kept, since this number also divides the cursor graphic into cells.
  window.cursorFrames = std::max(GetDbInt(db, kWindowGraphicsType, kCursorData, 1), 1);
  const int32_t skinGraph = LoadGraphicSP(skin, 3, 3, &window.skinCells, false);
  window.skinLoaded = skinGraph != -1;
  // Zeroed first so that a failed load does not keep the size of the previous skin.
  window.skinCellWidth = window.skinCellHeight = 0;
  if (window.skinLoaded) {
    ApiQueryGraphSize(skinGraph, &window.skinCellWidth, &window.skinCellHeight);
    window.skinCellWidth /= 3;
    window.skinCellHeight /= 3;
  }
  // A static cursor is a 3 x 3 frame; an animated one has its frames
  // stacked vertically.
  const bool animated = window.cursorFrames != 1;
  window.cursorGraph =
      LoadGraphicSP(cursor, animated ? 1 : 3, animated ? window.cursorFrames : 3, &window.cursorCells, false);
  window.cursorLoaded = window.cursorGraph != -1;
  window.cursorCellWidth = window.cursorCellHeight = 0;
  if (window.cursorLoaded) {
    ApiQueryGraphSize(window.cursorGraph, &window.cursorCellWidth, &window.cursorCellHeight);
    window.cursorCellWidth /= 3;
    window.cursorCellHeight /= 3;
  }
}
