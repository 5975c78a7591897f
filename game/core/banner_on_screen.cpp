/*
 * Draws a filled box and three centred lines straight onto the screen, presents the frame and
 * blocks until a key is pressed.
 */
#include "game/core/banner_on_screen.h"

#include "engine/core/api.h"
#include "game/core/draw_links.h"
#include "game/data/screen/error_banner.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/main_interpreter.h"

void DrawErrorBannerOnScreen(const ErrorBannerLayout& layout) {
  ChangeGameFontSize(layout.titleFontSize);
  ApiSetBlendModeAndParam(layout.boxBlendMode, layout.boxBlendParameter);
  FillGameBox(layout.boxLeft, layout.boxTop, layout.boxRight, layout.boxBottom, layout.boxRed, layout.boxGreen,
              layout.boxBlue);
  // The text must not inherit the box's blending.
  ApiSetBlendModeAndParam(0, 255);
  for (int i = 0; i < 3; ++i) {
    // Changed before measuring, since the centring depends on the current font size.
    if (i == 1) ChangeGameFontSize(layout.detailFontSize);
    const char* line = layout.lines[i].c_str();
    DrawGameText(layout.centreX - MeasureGameText(line) / 2, layout.lineY[i], line, 255, 255, 255);
  }
  PresentGameFrame();
  ApiWaitForAnyKey();
  // Without a built interpreter there is no message size to return to.
  if (TheMainInterpreter.IsBuilt()) ChangeGameFontSize(TheMainInterpreter->textSize);
}
