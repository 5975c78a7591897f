// The drawing entries that the screenshot key and the title line need and
// that the engine's API does not offer yet: presenting the frame and writing
// the screen as a PNG file come with the draw path, text with the fonts.
// Whoever brings them fills the table; until then nothing is presented or
// drawn and a screenshot is not written.
#pragma once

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

struct GameDrawLinks {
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
};

GameDrawLinks& GetGameDrawLinks();
void SetGameDrawLinks(const GameDrawLinks& links);
void ResetGameDrawLinks();

// The entries through the table; an empty entry does nothing (the write
// gives -1).
void PresentGameFrame();
void PresentGameSoftScreen();
int WriteGameScreenPng(int x1, int y1, int x2, int y2, const char* fileName);
void DrawGameText(int x, int y, const char* text, int red, int green, int blue);
void ChangeGameFontSize(int size);
void ShowGameTextPage(const TextPage& page);
