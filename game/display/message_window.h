// The message window: the text of the show-message command typed at its
// place and speed, with the text's waits, an animated page cursor while
// all is shown or a key is awaited, closed by decide, cancel, a click, the
// text's auto-close code or the close-message command. It has no frame of
// its own (games draw theirs with pictures). The message command hands the
// text over through the system state and waits, paused, as the window's
// owner; closing releases it.
//
// Places are game units; the text origin is in screen pixels (game units x
// DisplayScale).
#pragma once

#include "game/display/text_renderer.h"

#include <cstdint>

struct MessageWindow {
  // The text state at the origin, every other field 0 (the game scene then
  // loads the cursor).
  MessageWindow();

  TextRenderState textState;
  bool open = false;
  bool cursorShown = false;                   // the page cursor shows
  int32_t cursorGraph = -1;                   // the whole cursor image, -1 none
  int32_t placed = 0;                         // 1 once opened and placed, until the close is seen
  int32_t topY = 0;                           // text top as last placed, screen pixels
  int32_t openDelay = 0;                      // updates left before the text shows and types
  int32_t cursorTick = 0;                     // 0 .. 5 x cursorFrames - 1
  int32_t cursorFrames = 1;                   // stacked vertically in the image
  int32_t cursorWidth = 0, cursorHeight = 0;  // the whole image
  bool cursorLoaded = false;
};

// Once a frame, after the choice window: sets system variable 12, counts
// the cursor, waits out the open delay, types, then acts on the close
// request, a key wait, the text fully shown (decide, cancel or a click
// close it; a message held for a choice closes when the choice has), or
// opens the pending message.
void UpdateMessageWindow(MessageWindow& window);
// The page cursor, then the text once the open delay is over.
void DrawMessageWindow(MessageWindow& window);
// Takes the pending message as the text (laid out afresh even when it is
// the same), the speed and open delay from system variables 9 and 10, and
// measures it.
void OpenMessageWindow(MessageWindow& window);
// The text origin from system variables 1 and 2 (-1: the default place).
void PlaceMessageWindow(MessageWindow& window);
// Closes the window: the owner is released and forgotten, the pending
// text, the close request and the held flags cleared.
void ResetMessageWindow(MessageWindow& window);
// Frees and loads the cursor named by system database type 10, data 0
// (content 0 the file, content 1 the frame count); closes the window's
// display state.
void LoadMessageCursorGraphic(MessageWindow& window);
