/*
 * Fills the game's drawing table with entries that call the library directly, with no test of
 * whether it is running, which is why the filling waits for the library's start. Entries taking a
 * colour pack its three channels at each call.
 */
#include "game/core/game_draw_fill.h"

#include "engine/core/api.h"
#include "game/core/draw_links.h"

namespace {

constexpr int kScreenWidth = 640, kScreenHeight = 480;
constexpr int kAlphaBlend = 1, kNoBlend = 0;

int DrawText(int x, int y, const char* text, int red, int green, int blue) {
  return ApiDrawTextDefaultFont(x, y, text, ApiPackScreenColor(red, green, blue), 0);
}

int FillBox(int x1, int y1, int x2, int y2, int red, int green, int blue) {
  return ApiDrawRectangleShape(x1, y1, x2, y2, ApiPackScreenColor(red, green, blue), 1);
}

int MeasureText(const char* text) { return ApiMeasureTextDefaultFont(text, -1, 0); }

// The screen darkened by a black box at the page's blend parameter, the
// texts in white over it, then the frame shown.
void ShowTextPage(const TextPage& page) {
  ApiChangeDefaultFontSize(page.fontSize);
  ApiSetBlendModeAndParam(kAlphaBlend, page.shadeBlendParameter);
  FillBox(0, 0, kScreenWidth, kScreenHeight, 0, 0, 0);
  // The box alone is blended; the texts and whatever is drawn after the page need the plain mode
  // back.
  ApiSetBlendModeAndParam(kNoBlend, 255);
  for (const PlacedText& placed : page.texts) DrawText(placed.x, placed.y, placed.text.c_str(), 255, 255, 255);
  ApiPresentFrame();
}

}  // namespace

void FillGameDrawLinks() {
  // Library functions that already fit an entry go in as they are; the others go through the
  // wrappers above.
  SetGameDrawLinks(GameDrawLinks{
      .presentFrame = ApiPresentFrame,
      .presentSoftScreen = ApiPresentSoftScreen,
      .writeScreenBmp = ApiWriteScreenBmp,
      .drawText = DrawText,
      .changeDefaultFontSize = ApiChangeDefaultFontSize,
      .showTextPage = ShowTextPage,
      .eraseDrawScreen = ApiEraseDrawScreen,
      .fillBox = FillBox,
      .measureText = MeasureText,
  });
}
