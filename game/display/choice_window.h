// The choice window: the rows of the choices command in a window skin (a
// 3 x 3 cell frame that fades in), with a cursor on the chosen row (a
// pulsing 3 x 3 cell frame, or an animated strip). Up and down move it
// (empty rows skipped, wrapping round), decide, cancel, the left and right
// keys where the choices allow them, the mouse or the close-choice command
// close it; the result goes to the branch result of the waiting
// interpreter's indent (row + 2) and to system variable 20.
//
// Places are game units; drawing multiplies them by DisplayScale.
#pragma once

#include "game/display/text_renderer.h"

#include <cstdint>
#include <vector>

struct ChoiceWindow {
  // The text state at the origin in list mode, every other field 0 (the
  // game scene then loads the graphics).
  ChoiceWindow();

  TextRenderState textState;
  int32_t style = 0;  // 0 or 1, from system variable 14 at placing
  bool open = false;
  std::vector<int32_t> skinCells;    // the whole skin, then its 9 cells row by row
  std::vector<int32_t> cursorCells;  // the whole cursor, then 9 cells or one per frame
  int32_t skinCellWidth = 0, cursorCellWidth = 0;
  int32_t skinCellHeight = 0, cursorCellHeight = 0;
  int32_t cursorFrames = 1;  // 1: the static 3 x 3 cursor
  int32_t cursorTick = 0;    // 0 .. 5 x cursorFrames - 1
  int32_t cursorGraph = 0;   // the whole cursor image
  int32_t alpha = 0;         // skin opacity 0-255
  int32_t pulsePhase = 0;    // 0-139
  int32_t pulse = 0;         // static cursor opacity 185-255
  int32_t row = 0;
  int32_t active = 0;  // 1 from opening until closed
  int32_t x = 0, y = 0, width = 0, height = 0;
  int32_t openDelay = 0;  // updates before input and text are served
  bool skinLoaded = false, cursorLoaded = false;
};

// Once a frame, before the message window. A choice waits while the held
// flag differs from the message window's all-shown flag (a choice held
// with a message acts once the message is fully shown; a message fully
// shown but not held keeps a choice from acting).
void UpdateChoiceWindow(ChoiceWindow& window);
// Skin, cursor and rows while the window is active.
void DrawChoiceWindow(ChoiceWindow& window);
// The first row from system variable 7 (then 0), the rows laid out all
// shown, the size from their measurements. Without rows the cursor stays
// on row 0 and the window is 26 high.
void OpenChoiceWindow(ChoiceWindow& window);
// Style and place from system variables 14, 3 and 4 (-1 the default).
void PlaceChoiceWindow(ChoiceWindow& window);
// Closes the window, giving the owner row + 2; a message held for it
// closes at its next update.
void ResetChoiceWindow(ChoiceWindow& window);
// Frees and loads the skin (system database type 10, data 1) and the cursor
// (data 2, content 1 its frame count).
void LoadChoiceWindowGraphics(ChoiceWindow& window);
