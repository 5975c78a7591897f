/*
 * Pictures start filled with the key colour, are drawn over pixel by pixel, stored row after row,
 * then encoded as PNG.
 */
#include "tools/demo_game/demo_images.h"

#include <algorithm>

RgbaPicture DemoClearImage(int width, int height) {
  RgbaPicture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(static_cast<size_t>(width) * height, kDemoKeyColour);
  return picture;
}

void DemoSetPixel(RgbaPicture& picture, int x, int y, uint32_t colour) {
  if (x >= 0 && y >= 0 && x < picture.width && y < picture.height) {
    picture.pixels[static_cast<size_t>(y) * picture.width + x] = colour;
  }
}

uint32_t DemoRgb(int r, int g, int b) {
  // The lower limit of 1 keeps drawn colours off the key colour, whose green is 0: (254, 0, 254)
  // becomes 0xFFFE01FE.
  return 0xFF000000 | static_cast<uint32_t>(std::clamp(r, 1, 255)) << 16 |
         static_cast<uint32_t>(std::clamp(g, 1, 255)) << 8 | static_cast<uint32_t>(std::clamp(b, 1, 255));
}

std::string DemoPng(const RgbaPicture& picture) { return PngFile(picture, PngOptions{}); }
