// What the images the demo draws in code share: the game's transparent
// colour (254, 0, 254), which they hold wherever nothing is drawn, and the
// way a picture is drawn pixel by pixel and written as a PNG file.
#pragma once

#include "tests/support/media/image_writers.h"

#include <cstdint>
#include <string>

inline constexpr uint32_t kDemoKeyColour = 0xFFFE00FE;

// A picture of the size in the key colour.
RgbaPicture DemoClearImage(int width, int height);
// Sets the pixel when it lies inside the picture.
void DemoSetPixel(RgbaPicture& picture, int x, int y, uint32_t colour);
// An opaque colour 0xFFRRGGBB, each channel limited to 1-255.
uint32_t DemoRgb(int r, int g, int b);
// The picture as an 8-bit RGB PNG file.
std::string DemoPng(const RgbaPicture& picture);
