/*
 * Makes small images, fills them with random pixels that favour the edge cases, sets the global
 * draw state, and reads, writes and compares single pixels. Randomness comes from the caller's
 * generator, so a fixed seed gives the same images again. The draw state lives in GraphicsState
 * and SoftMmxFlag, shared by the whole process: ResetDrawState overwrites the area and the blend
 * settings, so a test calls it first and then SetBlend or its own area.
 */
#include "tests/engine/softrender/test_images.h"

#include "engine/graphics/graphics_state.h"
#include "engine/graphics/surfaces/blend_tables.h"

#include <cstring>
#include <sstream>

namespace softtest {

std::unique_ptr<Image> MakeImage(int width, int height, int type, int kind, bool runTable, uint32_t transparent,
                                 bool packed) {
  auto image = std::make_unique<Image>();
  // Palette is asked before type: a 32-bit palette image still stores one index byte per pixel, so
  // 9 packed columns take 9 bytes, not 36.
  const int bytes = type == 2 || kind == kPalette ? 1 : (type == 1 || kind == kAlpha ? 4 : 2);
  InitSoftImage(&image->m, width, height, packed ? width * bytes : -1, transparent, type, kind == kPalette,
                kind == kAlpha, runTable);
  std::memset(image->m.pixels, 0, static_cast<size_t>(image->m.pitch) * height);
  return image;
}

uint32_t RandomTransparentColor(int type, int kind, std::mt19937* rng) {
  // Both numbers are drawn before the first return, so a call advances the generator by two steps
  // whatever the source is.
  const uint32_t v = static_cast<uint32_t>((*rng)());
  const bool outOfRange = (*rng)() % 8 == 0;
  // FillRandom draws indices 0 to 7, so 0 to 3 also turn up by chance; 256 to 259 fit no index
  // byte.
  if (kind == kPalette) return outOfRange ? 256 + v % 4 : v % 4;
  if (type == 0 && !outOfRange) return v & 0xFFFFu;
  return v;
}

void FillRandom(MEMIMG* image, std::mt19937* rng) {
  auto next = [&] { return static_cast<uint32_t>((*rng)()); };
  const bool wide = image->pixelType == 1;
  if (image->paletteFlag) {
    for (int i = 0; i < 256; ++i) {
      const uint32_t v = next();
      if (wide)
        std::memcpy(image->palette + i * 4, &v, 4);
      else
        std::memcpy(image->palette + i * 2, &v, 2);
    }
    image->paletteEntriesUsed = 256;
  }
  // Which kind of pixel comes (transparent, alpha 0 or 255, other) is drawn
  // for single pixels and for runs of up to 12, so that run tables hold runs
  // long enough for the wide loops.
  uint32_t pick = 0;
  // Kept outside the row loop, so a run may carry on into the next row.
  int runLeft = 0;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      if (runLeft == 0) {
        pick = next() % 4;
        runLeft = next() % 3 == 0 ? 1 + static_cast<int>(next() % 12) : 1;
      }
      --runLeft;
      uint32_t v = next();
      if (image->paletteFlag) {
        v = pick == 0 ? image->transparentColor : v % 8;
      } else if (image->alphaFlag) {
        const uint32_t a = pick == 0 ? 0 : pick == 1 ? 255 : next() & 0xFF;
        // Alpha sits in the top byte of a 32-bit pixel, but in bits 16 to 23 above a 16-bit
        // colour.
        v = wide ? (v & 0xFFFFFFu) | (a << 24) : (v & 0xFF00FFFFu) | (a << 16);
      } else if (pick == 0) {
        v = image->transparentColor;
      }
      SetPixel(image, x, y, v);
    }
  }
}

void ResetDrawState(int areaWidth, int areaHeight) {
  static bool built = false;
  if (!built) {
    BuildBlendTables();
    built = true;
  }
  GraphicsState.drawArea = {0, 0, areaWidth, areaHeight};
  SetBlend(0, 0);
  BuildBlendGraphWeights(60, 90);
}

void SetBlend(int mode, int param, uint32_t bright, int mmx) {
  GraphicsState.blendMode = mode;
  GraphicsState.blendParam = param;
  GraphicsState.brightColor = bright;
  SoftMmxFlag = mmx;
}

uint32_t GetPixel(const MEMIMG& image, int x, int y) {
  const int bpp = MemImgBytesPerPixel(image);
  const uint8_t* p = image.pixels + static_cast<intptr_t>(y) * image.pitch + x * bpp;
  uint32_t v = 0;
  std::memcpy(&v, p, bpp);
  return v;
}

void SetPixel(MEMIMG* image, int x, int y, uint32_t value) {
  const int bpp = MemImgBytesPerPixel(*image);
  std::memcpy(image->pixels + static_cast<intptr_t>(y) * image->pitch + x * bpp, &value, bpp);
}

void CopyPixels(const MEMIMG& from, MEMIMG* to) {
  // Copies whole rows, gaps included, so both images need the same pitch and height; a palette is
  // not copied.
  std::memcpy(to->pixels, from.pixels, static_cast<size_t>(from.pitch) * from.height);
}

// The size of a sets the loops, so b must be at least as large.
std::string FirstDifference(const MEMIMG& a, const MEMIMG& b) {
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (GetPixel(a, x, y) != GetPixel(b, x, y)) {
        std::ostringstream out;
        out << "pixel (" << x << ", " << y << "): 0x" << std::hex << GetPixel(a, x, y) << " vs 0x" << GetPixel(b, x, y);
        return out.str();
      }
    }
  }
  return {};
}

}  // namespace softtest
