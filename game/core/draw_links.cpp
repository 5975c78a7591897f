/*
 * Gives the game one table of drawing entries, each of which tests LibraryRunning when it is
 * called, so the same table serves before, during and after the library's run. Game code calls the
 * plain functions at the end, which go through GameDrawSeam, so an entry swapped in the table
 * takes effect for every caller. The blend mode and the default font are library state shared by
 * all drawing, which makes the order of calls inside a text page matter.
 */
#include "game/core/draw_links.h"

#include "engine/core/api.h"
#include "game/data/state/game_values.h"

namespace {

constexpr int kScreenWidth = 640, kScreenHeight = 480;
constexpr int kAlphaBlend = 1, kNoBlend = 0;

int PresentFrame() { return LibraryRunning ? ApiPresentFrame() : 0; }
int PresentSoftScreen() { return LibraryRunning ? ApiPresentSoftScreen() : 0; }

int WriteScreenBmp(int x1, int y1, int x2, int y2, const char* fileName, int option) {
  // The other entries give 0 without the library, but here 0 means a written file, so the failure
  // needs its own value.
  return LibraryRunning ? ApiWriteScreenBmp(x1, y1, x2, y2, fileName, option) : -1;
}

int DrawText(int x, int y, const char* text, int red, int green, int blue) {
  if (!LibraryRunning) return 0;
  return ApiDrawTextDefaultFont(x, y, text, ApiPackScreenColor(red, green, blue), 0);
}

int ChangeDefaultFontSize(int size) { return LibraryRunning ? ApiChangeDefaultFontSize(size) : 0; }
int EraseDrawScreen() { return LibraryRunning ? ApiEraseDrawScreen() : 0; }

int FillBox(int x1, int y1, int x2, int y2, int red, int green, int blue) {
  if (!LibraryRunning) return 0;
  return ApiDrawRectangleShape(x1, y1, x2, y2, ApiPackScreenColor(red, green, blue), 1);
}

int MeasureText(const char* text) { return LibraryRunning ? ApiMeasureTextDefaultFont(text, -1, 0) : 0; }

// The screen darkened by a black box at the page's blend parameter, the
// texts in white over it, then the frame shown.
void ShowTextPage(const TextPage& page) {
  if (!LibraryRunning) return;
  // The size stays in force after the page; a caller that needs its former size sets it again.
  ApiChangeDefaultFontSize(page.fontSize);
  ApiSetBlendModeAndParam(kAlphaBlend, page.shadeBlendParameter);
  FillBox(0, 0, kScreenWidth, kScreenHeight, 0, 0, 0);
  // Blending must end before the texts, or they and later drawing would be blended at the shade's
  // parameter.
  ApiSetBlendModeAndParam(kNoBlend, 255);
  for (const PlacedText& placed : page.texts) DrawText(placed.x, placed.y, placed.text.c_str(), 255, 255, 255);
  ApiPresentFrame();
}

}  // namespace

// Constant initialisation makes the table usable even from other files' start-up code, whatever
// order that runs in.
constinit Seam<GameDrawing> GameDrawSeam{{
    .presentFrame = PresentFrame,
    .presentSoftScreen = PresentSoftScreen,
    .writeScreenBmp = WriteScreenBmp,
    .drawText = DrawText,
    .changeDefaultFontSize = ChangeDefaultFontSize,
    .showTextPage = ShowTextPage,
    .eraseDrawScreen = EraseDrawScreen,
    .fillBox = FillBox,
    .measureText = MeasureText,
}};

void EraseGameScreen() { GameDrawSeam->eraseDrawScreen(); }
void PresentGameFrame() { GameDrawSeam->presentFrame(); }
void PresentGameSoftScreen() { GameDrawSeam->presentSoftScreen(); }

int WriteGameScreenPng(int x1, int y1, int x2, int y2, const char* fileName) {
  return GameDrawSeam->writeScreenBmp(x1, y1, x2, y2, fileName, 0);
}

void DrawGameText(int x, int y, const char* text, int red, int green, int blue) {
  GameDrawSeam->drawText(x, y, text, red, green, blue);
}

void ChangeGameFontSize(int size) { GameDrawSeam->changeDefaultFontSize(size); }
void ShowGameTextPage(const TextPage& page) { GameDrawSeam->showTextPage(page); }

void FillGameBox(int x1, int y1, int x2, int y2, int red, int green, int blue) {
  GameDrawSeam->fillBox(x1, y1, x2, y2, red, green, blue);
}

int MeasureGameText(const char* text) { return GameDrawSeam->measureText(text); }
