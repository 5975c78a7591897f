// The on-screen log console: lines of text drawn over the screen by the
// present operations while it is shown. Nothing in this program shows it or
// writes lines into it.
#pragma once

#include "platform/seam.h"

#include <cstdint>

// What the console needs of the graphics, which fill OnScreenLogLinks when
// they start; while an entry is null the console cannot be set up and stays
// off.
struct OnScreenLogGraphics {
  int (*deviceReady)() = nullptr;  // 1 when the display object and the main window exist
  // The console's font: the default face at the size, thickness 4, edged;
  // the handle or -1.
  int (*createFont)(int size) = nullptr;
  // Registers the int the font's freeing sets to 1 (and sets it to 0).
  int (*watchFont)(int font, int32_t* lostFlag) = nullptr;
  // One line at (x, y): white text with a black edge.
  int (*drawLine)(int x, int y, const char* text, int font) = nullptr;
  int (*screenHeight)() = nullptr;
};
extern constinit Seam<OnScreenLogGraphics> OnScreenLogLinks;

// Sets the console up once; -1 when the screen and window it draws on are
// not there.
int InitOnScreenLog();
// Creates the console's font when it is marked for (re)creation.
int CreateOnScreenLogFont();
// Draws the console's lines over the screen.
int DrawOnScreenLog();
// Library end: when the console was set up, its font goes and it is marked
// as not set up. 0.
int EndOnScreenLog();
// The console's shown flag (0).
int IsOnScreenLogShown();

// Test hook: shows the console with these lines (each cut to 254 bytes, at
// most 80), as a program that used it would; no lines hide it.
void ShowOnScreenLogLines(const char* const* lines, int count);
