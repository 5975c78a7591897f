/*
 * Carries a message from pending text to typed text to closed window, one update at a time, using
 * the texts and flags in TheSystemState. A non-empty pending text opens a closed window; the text
 * is laid out, held back by the open delay, then typed until input, auto-close or a close flag
 * ends it. Closing goes through ResetMessageWindow, which also empties the pending text, since the
 * next update would otherwise open the same message again. Drawing follows the cursor and delay
 * fields that the update sets.
 */
#include "game/display/message_window.h"

#include "engine/core/api.h"
#include "game/data/input/input_state.h"
#include "game/data/records/database.h"
#include "game/data/screen/graphic_cache.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/state/system_state.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kWindowGraphicsType = 10, kCursorData = 0;
constexpr int32_t kTicksPerCursorFrame = 5;
constexpr int32_t kBlendNone = 0, kOpaque = 255;

// Tile multiples truncated toward zero.
int32_t TileTimes(double factor) { return static_cast<int32_t>(std::trunc(ChipSize * factor)); }

// Decide or cancel pressed in this frame, or a left click where the mouse
// counts (system variable 73).
bool Dismissed(const InputState& input, const MainInterpreter& main) {
  return input.gameButtonsPressed[kDecide] || input.gameButtonsPressed[kCancel] ||
         (main.windowSetting == 1 && input.mousePressed[kMouseButtonLeft]);
}

void UpdateOpenWindow(MessageWindow& window, SystemState& state) {
  // A held message passes over the close request; it closes through messageCloseHeld below, and
  // only once its text is fully shown.
  if (!state.messageHeld && state.messageCloseRequest) {
    ResetMessageWindow(window);
    return;
  }
  const InputState& input = *TheInputState;
  const MainInterpreter& main = *TheMainInterpreter;
  // Returning here keeps the press that ends a key wait from also closing the message in the same
  // update.
  if (window.textState.keyWait) {
    window.cursorShown = true;
    if (Dismissed(input, main)) window.textState.keyWait = false;
    return;
  }
  if (!IsMessageFullyShown(window.textState)) return;
  state.allShown = 1;
  window.cursorShown = true;
  if (!state.messageHeld) {
    if (Dismissed(input, main)) ResetMessageWindow(window);
    if (window.textState.autoClose) ResetMessageWindow(window);
  } else {
    // A message held for a choice shows no cursor and closes after it.
    window.cursorShown = false;
    if (state.messageCloseHeld) ResetMessageWindow(window);
  }
}

// The cursor's top in game units: near the screen's bottom by default,
// else below the message's place by system variable 6 (not past the
// bottom, not above the screen).
int32_t CursorTop(const MainInterpreter& main) {
  if (main.messageY == -1) return TileTimes(14.2);
  return std::max(std::min(TileTimes(14.5), main.messageOffsetY + main.messageY), 0);
}

void DrawCursor(const MessageWindow& window) {
  const MainInterpreter& main = *TheMainInterpreter;
  ApiSetBlendModeAndParam(kBlendNone, kOpaque);
  const int32_t frames = std::max(window.cursorFrames, 1);
  const int32_t frameHeight = window.cursorHeight / frames;
  // The division comes first and drops the remainder, giving a whole frame row: tick 7 with frames
  // 24 high gives 7 / 5 = 1, so row 24.
  const int32_t sourceY = window.cursorTick / kTicksPerCursorFrame * frameHeight;
  const int32_t x = main.messageCentreX - window.cursorWidth / 2;
  const int32_t y = CursorTop(main);
  if (DisplayScale != 2) {
    ApiDrawGraphPart(x, y, 0, sourceY, window.cursorWidth, frameHeight, window.cursorGraph, 1, 0);
    return;
  }
  const bool defaultPlace = main.messageY == -1;
  // Here the doubling comes before the truncation, while TileTimes truncates first: a ChipSize of
  // 48 gives 1363 here but 2 x 681 = 1362 there.
  const int32_t y1 = defaultPlace ? static_cast<int32_t>(std::trunc(2 * ChipSize * 14.2)) : 2 * y;
  const int32_t y2 = defaultPlace ? 2 * (TileTimes(14.2) + frameHeight) : 2 * y + 2 * window.cursorHeight / frames;
  // The part is a handle made for this one draw and must be freed after it, or every drawn frame
  // would leave one behind.
  const int32_t part = ApiDeriveSubGraph(0, sourceY, window.cursorWidth, frameHeight, window.cursorGraph);
  ApiDrawGraphStretched(2 * x, y1, 2 * (x + window.cursorWidth), y2, part, 1);
  ApiFreeGraph(part, 0);
}

}  // namespace

// The text state at the origin; this also turns the library's default font
// antialiased for every text of the game drawn in it (banners, the title
// line's counters).
MessageWindow::MessageWindow() { InitTextRenderState(textState, 0, 0); }

void UpdateMessageWindow(MessageWindow& window) {
  SystemState& state = *TheSystemState;
  state.messageStateValue = window.open ? 1 : 0;
  state.allShown = 0;
  // Wraps so that the frame row stays inside the image: 3 frames give ticks 0 to 14 and rows 0 to
  // 2. It counts while the window is closed too.
  window.cursorTick = (window.cursorTick + 1) % (kTicksPerCursorFrame * std::max(window.cursorFrames, 1));
  // While the delay runs, nothing is typed and no input or close request is acted on. Placing
  // again at its end picks up a position changed in the meantime; typing starts on the following
  // update.
  if (window.openDelay > 0) {
    // The delay counts updates, whatever the frame step.
    if (--window.openDelay == 0) PlaceMessageWindow(window);
    return;
  }
  // Typing goes first, so text completed in this update can already be dismissed in it.
  StepTextTyping(window.textState);
  if (window.open) {
    UpdateOpenWindow(window, state);
  } else if (!state.pendingMessageText.empty()) {
    window.open = true;
    state.windowBusy = 1;
    OpenMessageWindow(window);
    PlaceMessageWindow(window);
    window.placed = 1;
  } else if (window.placed) {
    // Reached on an update after the close, when no new message is pending; a message that is
    // already waiting takes the branch above instead.
    window.placed = 0;
    state.windowBusy = 0;
  }
}

void DrawMessageWindow(MessageWindow& window) {
  if (window.cursorLoaded && window.cursorShown && window.cursorGraph != -1) DrawCursor(window);
  if (window.openDelay > 0) return;
  ApiSetBlendModeAndParam(kBlendNone, kOpaque);
  DrawCodedText(window.textState, true, 1.0, 1.0);
}

void OpenMessageWindow(MessageWindow& window) {
  const MainInterpreter& main = *TheMainInterpreter;
  const SystemState& state = *TheSystemState;
  window.textState.speed = main.messageSpeed;
  // With nothing pending, the text state keeps the text it has and is only measured again.
  if (!state.pendingMessageText.empty()) {
    window.textState.laidOutText.clear();
    window.textState.sourceText = state.pendingMessageText;
  }
  window.openDelay = main.messageOpenDelay;
  DrawCodedText(window.textState, false, 1.0, 1.0);
}

void PlaceMessageWindow(MessageWindow& window) {
  const MainInterpreter& main = *TheMainInterpreter;
  // -1 selects the default, half a tile from the left, so it can't serve as a real coordinate.
  window.textState.originX = main.messageX == -1 ? ChipSize * DisplayScale / 2 : main.messageX * DisplayScale;
  window.topY = main.messageY == -1 ? TileTimes(9.5) * DisplayScale : main.messageY * DisplayScale;
  window.textState.originY = window.topY;
  window.placed = 1;
}

void ResetMessageWindow(MessageWindow& window) {
  SystemState& state = *TheSystemState;
  window.cursorShown = false;
  window.textState.sourceText.clear();
  window.open = false;
  // The release has to come before SetMessageOwner below, which overwrites the owner mode tested
  // here.
  if (state.messageOwnerMode != -1) ReleaseMessageOwner(state);
  state.messageCloseRequest = 0;
  state.pendingMessageText.clear();
  SetMessageOwner(state, -1, nullptr);
  state.windowBusy = 0;
  state.messageHeld = 0;
  state.messageCloseHeld = 0;
}

void LoadMessageCursorGraphic(MessageWindow& window) {
  // The old image is freed before its handle is overwritten; 0 and -1 are not treated as images to
  // free.
  if (window.cursorGraph > 0) ApiFreeGraph(window.cursorGraph, 0);
  window.open = window.cursorShown = false;
  window.placed = window.topY = window.openDelay = 0;
  const Database& db = *TheSystemDatabase;
  const std::string name = GetDbText(db, kWindowGraphicsType, kCursorData, 0);
  window.cursorFrames = std::max(GetDbInt(db, kWindowGraphicsType, kCursorData, 1), 1);
  window.cursorGraph = LoadGraphicSP(name, 1, 1, nullptr, false);
  window.cursorLoaded = window.cursorGraph != -1;
  window.cursorWidth = window.cursorHeight = 0;
  // Without an image the size stays 0 x 0 and cursorLoaded keeps DrawCursor from being called.
  if (window.cursorLoaded) ApiQueryGraphSize(window.cursorGraph, &window.cursorWidth, &window.cursorHeight);
  window.cursorTick = 0;
}
