/*
 * Turns cached glyph values into pixels of a memory image in two stages. BuildGlyphPixelTable
 * works out a pixel for each cache value from the target kind, font type and colours;
 * WriteGlyphPixels then picks a loop compiled for the pixel size, cache kind, transparency and
 * direction, which looks values up in that table. The table must have been built for the same kind
 * and font type as the write. Nothing here checks image bounds, so the rectangle in GlyphWrite
 * must already be clipped.
 */
#include "engine/graphics/text/text_pixel_writers.h"

#include "engine/graphics/text/glyph_cells.h"

#include <cstring>

namespace {

// The leftmost pixel of a byte is its top bit: column 10 is read from byte 1 with mask 0x20.
constexpr uint8_t kBitMask[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

bool HasAlphaRoom(TextTargetKind kind) { return kind == TextTargetKind::Rgb565Alpha || kind == TextTargetKind::Rgb888; }

// The colour is masked first so that stray high bits cannot mix with the alpha. alpha must stay
// within 0-255, or it would spill past its byte.
uint32_t WithAlpha(TextTargetKind kind, uint32_t colour, int alpha) {
  return kind == TextTargetKind::Rgb565Alpha ? (colour & 0xFFFFu) | static_cast<uint32_t>(alpha) << 16
                                             : (colour & 0xFFFFFFu) | static_cast<uint32_t>(alpha) << 24;
}

// Text and edge mixed channel by channel with weight k / 256 of the text.
uint32_t Mix(TextTargetKind kind, uint32_t text, uint32_t edge, int k) {
  static constexpr int kShifts565[3] = {11, 5, 0}, kMasks565[3] = {31, 63, 31};
  static constexpr int kShifts888[3] = {16, 8, 0}, kMasks888[3] = {255, 255, 255};
  const bool is565 = kind == TextTargetKind::Rgb565Alpha;
  uint32_t mixed = 0;
  for (int i = 0; i < 3; ++i) {
    const int shift = is565 ? kShifts565[i] : kShifts888[i];
    const int mask = is565 ? kMasks565[i] : kMasks888[i];
    const int t = static_cast<int>(text >> shift) & mask, e = static_cast<int>(edge >> shift) & mask;
    // The difference is signed and the shift rounds down: text 0, edge 255 and k 128 give 255 -
    // 128 = 127. With k 256 the result is exactly the text channel.
    mixed |= static_cast<uint32_t>(e + ((t - e) * k >> 8)) << shift;
  }
  return mixed;
}

// Value 0x48 has g 8 and e 4: alpha is 128 + 7 x 4 = 156 and the text's weight 32768 / 156 = 210
// of 256. With e 0 the weight is 256, the pure text colour. g is at least 1 at the division, so
// alpha cannot be 0 there.
uint32_t EdgedLevelPixel(TextTargetKind kind, uint32_t text, uint32_t edge, int value) {
  const int g = value & 15, e = value >> 4;
  if (g == 15) return WithAlpha(kind, text, 255);
  if (g == 0) return WithAlpha(kind, edge, e * 16);
  const int alpha = 16 * g + (15 - g) * e;
  return WithAlpha(kind, Mix(kind, text, edge, g * 4096 / alpha), alpha);
}

template <typename Pixel>
void Store(uint8_t* p, uint32_t value) {
  // The cast keeps the low bits that fit the pixel, and memcpy avoids any demand on the alignment
  // of p.
  const Pixel v = static_cast<Pixel>(value);
  std::memcpy(p, &v, sizeof(Pixel));
}

template <typename Pixel, bool Bits, bool Transparent, bool Vertical>
void WriteLoop(MEMIMG* image, const GlyphPixelTable& table, const GlyphWrite& w) {
  const ptrdiff_t pitch = image->pitch;
  // Vertical text moves one image row per glyph column, so a glyph row runs downwards; the x below
  // then falls by one for each further glyph row.
  const ptrdiff_t step = Vertical ? pitch : static_cast<ptrdiff_t>(sizeof(Pixel));
  for (int row = w.row0; row < w.row1; ++row) {
    const uint8_t* cells = GlyphCellRow(*w.font, w.cell, row);
    const int x = Vertical ? w.targetX - (row - w.row0) : w.targetX;
    const int y = Vertical ? w.targetY : w.targetY + (row - w.row0);
    uint8_t* p = image->pixels + y * pitch + x * static_cast<ptrdiff_t>(sizeof(Pixel));
    for (int column = w.column0; column < w.column1; ++column, p += step) {
      // Bit caches give only 0 or 1, so they meet just pixel[1]; byte caches may use the whole
      // table.
      const unsigned v = Bits ? (cells[column >> 3] & kBitMask[column & 7]) != 0 : cells[column];
      if (v != 0) {
        Store<Pixel>(p, table.pixel[v]);
      } else if (!Transparent) {
        Store<Pixel>(p, 0);
      }
    }
  }
}

template <typename Pixel, bool Bits>
void WriteWith(MEMIMG* image, const GlyphPixelTable& table, const GlyphWrite& w, bool transparent, bool vertical) {
  if (transparent) {
    vertical ? WriteLoop<Pixel, Bits, true, true>(image, table, w)
             : WriteLoop<Pixel, Bits, true, false>(image, table, w);
  } else {
    vertical ? WriteLoop<Pixel, Bits, false, true>(image, table, w)
             : WriteLoop<Pixel, Bits, false, false>(image, table, w);
  }
}

template <typename Pixel>
void WriteAs(MEMIMG* image, const GlyphPixelTable& table, const GlyphWrite& w, bool transparent, bool vertical) {
  // The cache's depth, not the font type, decides how cells are read: 1 bit a pixel is unpacked,
  // anything else is taken as one byte a pixel.
  if (w.font->cacheBitsPerPixel == 1) {
    WriteWith<Pixel, true>(image, table, w, transparent, vertical);
  } else {
    WriteWith<Pixel, false>(image, table, w, transparent, vertical);
  }
}

}  // namespace

TextTargetKind TextTargetKindOf(const MEMIMG& image) {
  switch (MemImgBytesPerPixel(image)) {
    case 1: return TextTargetKind::Index8;
    case 2: return image.pixelType == 0 ? TextTargetKind::Rgb565 : TextTargetKind::None;
    case 4: return image.pixelType == 0 ? TextTargetKind::Rgb565Alpha : TextTargetKind::Rgb888;
    default: return TextTargetKind::None;
  }
}

bool BuildGlyphPixelTable(GlyphPixelTable* table, TextTargetKind kind, int fontType, uint32_t text, uint32_t edge) {
  const bool antialiased = fontType & kFontAntialiasBit;
  // Returns before the table is touched, so after false its contents must not be used.
  if (kind == TextTargetKind::None || (antialiased && !HasAlphaRoom(kind))) return false;
  if (kind == TextTargetKind::Index8) {
    text &= 0xFF;
    edge &= 0xFF;
  }
  // Values that the font type does not define stay 0 and would be written as pixel 0, not skipped,
  // since the loops test the cache value.
  std::memset(table->pixel, 0, sizeof(table->pixel));
  if (!antialiased) {
    table->pixel[1] = text;
    table->pixel[2] = edge;  // type 0 reads bits, so only type 1 meets value 2
  } else if (!(fontType & kFontEdgeBit)) {
    // Level 15 gives alpha 240, not 255; only the edged type reaches 255, at g = 15.
    for (int v = 1; v < 16; ++v) table->pixel[v] = WithAlpha(kind, text, v * 16);
  } else {
    for (int v = 1; v < 256; ++v) table->pixel[v] = EdgedLevelPixel(kind, text, edge, v);
  }
  return true;
}

void WriteGlyphPixels(MEMIMG* image, TextTargetKind kind, const GlyphPixelTable& table, const GlyphWrite& write,
                      bool transparent, bool vertical) {
  switch (kind) {
    case TextTargetKind::Index8: WriteAs<uint8_t>(image, table, write, transparent, vertical); break;
    case TextTargetKind::Rgb565: WriteAs<uint16_t>(image, table, write, transparent, vertical); break;
    // Both four-byte kinds share one loop, because their different alpha places are already worked
    // into the table.
    case TextTargetKind::Rgb565Alpha:
    case TextTargetKind::Rgb888: WriteAs<uint32_t>(image, table, write, transparent, vertical); break;
    case TextTargetKind::None: break;
  }
}
