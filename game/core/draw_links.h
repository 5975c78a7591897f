// The drawing entries that the frame, the screenshot key, the title line
// and the error banner use: erasing and presenting the frame, boxes, text in
// the default font and writing the screen as a PNG file. The real entries
// are the library's while it runs (LibraryRunning) and do nothing while it
// does not (a screenshot is then not written); tests put stand-ins in their
// place.
#pragma once

#include "platform/seam.h"

#include <string>
#include <vector>

// A page of text over the screen darkened by a black box blended at the
// given parameter, in the default font at the given size.
struct PlacedText {
  int x, y;
  std::string text;
  bool operator==(const PlacedText&) const = default;
};
struct TextPage {
  int fontSize;
  int shadeBlendParameter;
  std::vector<PlacedText> texts;  // white
};

struct GameDrawing {
  int (*presentFrame)();
  int (*presentSoftScreen)();
  // The draw screen's rectangle as a PNG file (ApiWriteScreenBmp's
  // arguments); 0, or -1 when nothing was written.
  int (*writeScreenBmp)(int x1, int y1, int x2, int y2, const char* fileName, int option);
  // Text in the default font at (x, y), in an RGB colour.
  int (*drawText)(int x, int y, const char* text, int red, int green, int blue);
  int (*changeDefaultFontSize)(int size);
  // Draws the page and presents the frame.
  void (*showTextPage)(const TextPage& page);
  // Clears the draw screen to black.
  int (*eraseDrawScreen)();
  // A filled box, right and bottom exclusive, in an RGB colour under the
  // blend mode in force.
  int (*fillBox)(int x1, int y1, int x2, int y2, int red, int green, int blue);
  // The width in pixels of the text in the default font.
  int (*measureText)(const char* text);
};

extern constinit Seam<GameDrawing> GameDrawSeam;

// The entries through the table.
void EraseGameScreen();
void PresentGameFrame();
void PresentGameSoftScreen();
int WriteGameScreenPng(int x1, int y1, int x2, int y2, const char* fileName);
void DrawGameText(int x, int y, const char* text, int red, int green, int blue);
void ChangeGameFontSize(int size);
void ShowGameTextPage(const TextPage& page);
void FillGameBox(int x1, int y1, int x2, int y2, int red, int green, int blue);
int MeasureGameText(const char* text);
