// The test play's variable window (F9): the running event and line, then
// every numeric variable, string variable, system variable and system
// string that the system database names, in columns over the darkened
// screen, shown a page at a time until a key is pressed, scrolled sideways
// while columns lie past the screen's right edge.
#pragma once

#include "game/core/draw_links.h"

#include <string>
#include <vector>

// The window's lines, in order. The system database's types 4, 5, 6 and 14
// onward name the string variables, system strings, system variables and the
// numeric-variable groups (one row a variable).
std::vector<std::string> DebugVariableLines();

struct DebugVariableColumns {
  std::vector<PlacedText> texts;
  int columnWidth;
  int lastColumnX;
};
// The lines top to bottom in columns 220 pixels wide (160 for 16-pixel
// chips at scale 1), a new column where a line would pass 15 chips less 8
// pixels.
DebugVariableColumns LayOutDebugVariableColumns(const std::vector<std::string>& lines, int chipSize, int displayScale);

// Shows the window, from the first page when fromTop is set, else from the
// page last shown; the font size goes back to system variable 8 afterwards.
void BuildDebugVariableList(bool fromTop);
