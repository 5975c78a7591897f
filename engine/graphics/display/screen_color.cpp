// Conversion between 8-bit red, green, blue and the screen's colour value.
#include "engine/graphics/display/display_device.h"

#include "engine/graphics/graphs/memimg.h"

namespace {

// In software-image mode the format of the screen images, whose pixel type
// follows the requested bits (a 16-bit game on a 32-bit desktop draws in
// 16 bits); else the screen's own format.
const ColorFormat& PackingFormat() {
  if (IsSoftwareImageMode()) return *SoftImageFormat(GetScreenColorBits() == 16 ? 0 : 1, 0, 0);
  return GetScreenColorFormatRecord();
}

int ClampByte(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

}  // namespace

uint32_t PackScreenColor(int red, int green, int blue) {
  red = ClampByte(red), green = ClampByte(green), blue = ClampByte(blue);
  if (ScreenDevice.colorBits == 8) {
    uint32_t best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < 256; ++i) {
      const PALETTEENTRY& e = DisplayDevice.paletteEntries[i];
      const int dr = e.peRed - red, dg = e.peGreen - green, db = e.peBlue - blue;
      const int d = dr * dr + dg * dg + db * db;
      if (d < bestDistance) bestDistance = d, best = static_cast<uint32_t>(i);
    }
    return best;
  }
  const ColorFormat& f = PackingFormat();
  return (uint32_t(red) >> (8 - f.redWidth)) << f.redShift | (uint32_t(green) >> (8 - f.greenWidth)) << f.greenShift |
         (uint32_t(blue) >> (8 - f.blueWidth)) << f.blueShift | f.noAlphaOr;
}

int UnpackScreenColor(uint32_t value, int* red, int* green, int* blue) {
  if (ScreenDevice.colorBits == 8) {
    if (value > 255) return -1;
    const PALETTEENTRY& e = DisplayDevice.paletteEntries[value];
    *red = e.peRed, *green = e.peGreen, *blue = e.peBlue;
    return 0;
  }
  const bool software = IsSoftwareImageMode() && GetScreenColorBits() != ScreenDevice.colorBits;
  UnpackColor(software ? PackingFormat() : GetScreenColorFormatRecord(), value, red, green, blue, nullptr);
  return 0;
}
