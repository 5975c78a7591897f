#include "tools/demo_game/demo_window.h"

#include "tools/demo_game/demo_images.h"
#include "tools/demo_game/demo_picture_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

uint32_t Opaque(uint32_t rgb) { return 0xFF000000u | rgb; }

// A picture of the colour where the shape says so, the transparent colour
// elsewhere.
template <typename Shape>
RgbaPicture Shaped(int width, int height, uint32_t rgb, Shape shape) {
  RgbaPicture picture = DemoClearImage(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (shape(x, y)) DemoSetPixel(picture, x, y, Opaque(rgb));
    }
  }
  return picture;
}

// The skin: the inside colour, a border two pixels wide with a dark line
// inside it, the corners cut round.
RgbaPicture WindowSkin() {
  constexpr int kSize = 3 * kDemoSkinCell, kRadius = 6;
  RgbaPicture skin = Shaped(kSize, kSize, kDemoSkinInside, [](int, int) { return true; });
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // How far the pixel lies inside the rounded outline.
      const int cx = std::clamp(x, kRadius, kSize - 1 - kRadius), cy = std::clamp(y, kRadius, kSize - 1 - kRadius);
      const int dx = x - cx, dy = y - cy;
      const int depth = kRadius - static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)) + 0.5);
      const int inside = std::min({x, y, kSize - 1 - x, kSize - 1 - y, depth});
      if (depth < 0) {
        DemoSetPixel(skin, x, y, kDemoKeyColour);
      } else if (inside < 2) {
        DemoSetPixel(skin, x, y, Opaque(kDemoSkinBorder));
      } else if (inside == 2) {
        DemoSetPixel(skin, x, y, Opaque(0x101840));
      }
    }
  }
  return skin;
}

}  // namespace

EventCommand DemoWindowShown(int8_t indent) {
  using namespace demo_pictures;
  return Show(kDemoWindowPicture, kWindow, kDemoWindowSkinFile,
              {.x = kDemoWindowX,
               .y = kDemoWindowY,
               .opacity = kDemoWindowOpacity,
               .sizeX = kDemoWindowWidth,
               .sizeY = kDemoWindowHeight},
              indent);
}

EventCommand DemoWindowErased(int8_t indent) {
  return demo_pictures::Erase(kDemoWindowPicture, kDemoWindowPicture, 0, indent);
}

// The page cursor: a downward triangle in two frames of 16 x 8 (the second
// one row lower); the choice cursor: a yellow frame in cells of 8; icon 1:
// a green gem with a dark edge.
std::vector<std::pair<std::string, std::string>> DemoWindowImages() {
  const RgbaPicture cursor = Shaped(16, 16, 0xFFFFFF, [](int x, int y) {
    const int row = y < 8 ? y : y - 9;
    return row >= 0 && row < 6 && x >= 2 + row && x < 14 - row;
  });
  const RgbaPicture choiceCursor =
      Shaped(24, 24, 0xFFFF40, [](int x, int y) { return x < 2 || x > 21 || y < 2 || y > 21; });
  RgbaPicture icon =
      Shaped(24, 24, kDemoIconGreen, [](int x, int y) { return std::abs(x - 12) + std::abs(y - 12) < 11; });
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      if (std::abs(x - 12) + std::abs(y - 12) == 10) DemoSetPixel(icon, x, y, Opaque(0x206020));
    }
  }
  return {
      {kDemoMessageCursorFile, DemoPng(cursor)},
      {kDemoWindowSkinFile, DemoPng(WindowSkin())},
      {kDemoChoiceCursorFile, DemoPng(choiceCursor)},
      {kDemoIconFile, DemoPng(icon)},
  };
}
