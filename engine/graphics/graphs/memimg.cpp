/*
 * Creates, views, fills and frees images held in ordinary memory, and encodes their transparency
 * as runs. InitSoftImage settles type, pitch and format and marks the record with the magic, which
 * ReleaseMemImg requires before it frees anything. The formats are shared statics, so records
 * point to them without owning them. Once pixels are drawn, BuildMemImgRunTable picks a writer by
 * palette, alpha and pixel type; the writer emits one byte per run and an end code per row. A view
 * borrows another image's pixels and palette and has no run table.
 */
#include "engine/graphics/graphs/memimg.h"

#include "engine/core/library/heap.h"

#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <vector>

namespace {

// Returns its own argument so that it can serve as an initialiser in the static tables of
// SoftImageFormat. The bit count is passed apart from the masks because palette formats have 8-bit
// pixels but keep the colour masks of their type.
const ColorFormat* MakeMaskFormat(ColorFormat* format, int bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  *format = ColorFormat{};
  BuildColorFormatFromMasks(format, bits, r, g, b, a);
  return format;
}

// Types 2 and 3: every channel covers the same bits at shift 0.
const ColorFormat* MakeSingleChannelFormat(ColorFormat* format, int bits) {
  *format = ColorFormat{};
  const uint32_t mask = bits == 8 ? 0xFFu : 0xFFFFu;
  const uint8_t width = static_cast<uint8_t>(bits);
  format->bitDepth = static_cast<uint16_t>(bits);
  format->bytesPerPixel = static_cast<uint16_t>(bits / 8);
  format->redWidth = format->greenWidth = format->blueWidth = format->alphaWidth = width;
  format->redMask = format->greenMask = format->blueMask = format->alphaMask = mask;
  return format;
}

// n when 2^n, the smallest power of two not below rowSize, equals pitch.
int PitchExponent(int64_t rowSize, int64_t pitch) {
  // Finds the smallest n with 2^n >= rowSize. A row of 20 bytes gives n = 5, which matches a pitch
  // of 32; a row of 40 gives 64, which does not match 48, so the result is -1.
  int n = 0;
  while ((int64_t{1} << n) < rowSize) ++n;
  return (int64_t{1} << n) == pitch ? n : -1;
}

// count pixels of one value from p on (p need not be aligned).
template <typename Pixel>
void FillPixels(uint8_t* p, size_t count, Pixel value) {
  for (size_t i = 0; i < count; ++i) std::memcpy(p + i * sizeof(Pixel), &value, sizeof(Pixel));
}

// The palette is tested first because an index takes one byte whatever the colours behind it need.
// A result of 0 marks a type that InitSoftImage refuses.
int BytesPerPixelOf(int type, int palette, int alpha) {
  if (palette) return 1;
  switch (type) {
    case 0: return alpha ? 4 : 2;
    case 1: return 4;
    case 2: return 1;
    case 3: return 2;
    default: return 0;
  }
}

// Pixel x of a row with alpha as the run table sees it: its alpha byte
// (32-bit pixels of type 1 keep it in byte 3, those of type 0 in byte 2).
template <int AlphaByte>
uint8_t AlphaRunClass(const uint8_t* row, int x) {
  // Both types use 4-byte cells once they have alpha, hence the fixed step of 4.
  const uint8_t alpha = row[x * 4 + AlphaByte];
  if (alpha == 0) return kRunTransparent;
  return alpha == 255 ? kRunOpaque : kRunTranslucent;
}

#ifdef __SSE2__
// Sixteen pixels from p on, one bit each (pixel 0 in bit 0): set where the
// pixel is the key.
template <typename Pixel>
uint32_t KeyBits16(const uint8_t* p, Pixel key) {
  // Block n is the n-th group of 16 bytes; the unaligned load is needed because a row or view may
  // start at any address.
  const auto load = [p](int block) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p) + block); };
  __m128i equal;
  if constexpr (sizeof(Pixel) == 1) {
    equal = _mm_cmpeq_epi8(load(0), _mm_set1_epi8(static_cast<char>(key)));
  } else if constexpr (sizeof(Pixel) == 2) {
    const __m128i k = _mm_set1_epi16(static_cast<short>(key));
    // A comparison leaves 0 or -1 in each lane, and signed saturation keeps both values while
    // narrowing. Each pixel thus ends as one byte of zeros or ones in pixel order, ready for the
    // movemask.
    equal = _mm_packs_epi16(_mm_cmpeq_epi16(load(0), k), _mm_cmpeq_epi16(load(1), k));
  } else {
    const __m128i k = _mm_set1_epi32(static_cast<int>(key));
    equal = _mm_packs_epi16(_mm_packs_epi32(_mm_cmpeq_epi32(load(0), k), _mm_cmpeq_epi32(load(1), k)),
                            _mm_packs_epi32(_mm_cmpeq_epi32(load(2), k), _mm_cmpeq_epi32(load(3), k)));
  }
  return static_cast<uint32_t>(_mm_movemask_epi8(equal));
}
#endif

// Images of two classes, the transparent colour and the rest: each row's
// transparent pixels as a bit mask first, then each run's length from the
// mask 64 pixels at a time.
template <typename Pixel>
void WriteKeyRunTable(const MEMIMG& image, uint8_t* out) {
  const int width = image.width;
  const Pixel key = static_cast<Pixel>(image.transparentColor);
  const bool keyFits = key == image.transparentColor;  // else no pixel is transparent
  // One word more than the pixels need: the run search reads mask[word + 1] even from the last
  // word in use. That extra word stays zero.
  std::vector<uint64_t> mask(static_cast<size_t>(width + 63) / 64 + 1);
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = image.pixels + static_cast<intptr_t>(y) * image.pitch;
    for (int start = 0; start < width; start += 64) {
      uint64_t bits = 0;
      const int count = std::min(64, width - start);
      const uint8_t* pixels = row + static_cast<size_t>(start) * sizeof(Pixel);
      int i = 0;
#ifdef __SSE2__
      // Takes full groups of 16 only, so no load passes the end of the row. With a width of 70 the
      // second block has 6 pixels, all left to the loop below.
      for (; keyFits && i + 16 <= count; i += 16)
        bits |= uint64_t{KeyBits16<Pixel>(pixels + i * sizeof(Pixel), key)} << i;
#endif
      for (; keyFits && i < count; ++i) {
        Pixel value;
        std::memcpy(&value, pixels + i * sizeof(Pixel), sizeof(Pixel));
        bits |= uint64_t{value == key} << i;
      }
      mask[static_cast<size_t>(start) >> 6] = bits;
    }
    int x = 0;
    while (x < width) {
      const size_t word = static_cast<size_t>(x) >> 6;
      const int shift = x & 63;
      // Joins two words so that bit 0 stands for pixel x: at x = 70 these are mask[1] >> 6 and
      // mask[2] << 58. A shift of 0 skips the second part, since shifting a 64-bit value by 64 is
      // undefined.
      uint64_t ahead = mask[word] >> shift;
      if (shift != 0) ahead |= mask[word + 1] << (64 - shift);
      const bool transparent = ahead & 1;
      // The pixels ahead of the same class: the run up to the first other.
      const uint64_t others = transparent ? ~ahead : ahead;
      // The count of trailing zeros is undefined for 0, so a window of one class counts as 64. If
      // the window ends in binary 0111, the inverted value ends in 1000 and the run is 3.
      const int same = others == 0 ? 64 : __builtin_ctzll(others);
      // Bits beyond the row are zero and would look opaque, so width - x cuts the run. A run of 3
      // is stored as 0x02 when transparent and 0x42 when opaque; the length minus 1 fits six bits
      // because 64 is the limit.
      const int length = std::min({same, 64, width - x});
      *out++ = static_cast<uint8_t>((length - 1) | ((transparent ? kRunTransparent : kRunOpaque) << 6));
      x += length;
    }
    *out++ = kRunRowEnd;
  }
}

// Images with alpha: each row as runs of at most 64 pixels of one class,
// then the row's end.
template <int AlphaByte>
void WriteAlphaRunTable(const MEMIMG& image, uint8_t* out) {
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = image.pixels + static_cast<intptr_t>(y) * image.pitch;
    int x = 0;
    while (x < image.width) {
      // Pixels join a run by class, not by alpha value, so alphas of 10 and 200 share a
      // translucent run. The longest such run is stored as 0xBF, which stays below the row end
      // code 0xC0.
      const uint8_t kind = AlphaRunClass<AlphaByte>(row, x);
      int length = 1;
      while (length < 64 && x + length < image.width && AlphaRunClass<AlphaByte>(row, x + length) == kind) ++length;
      *out++ = static_cast<uint8_t>((length - 1) | (kind << 6));
      x += length;
    }
    *out++ = kRunRowEnd;
  }
}

}  // namespace

// The flags are reduced to 0 or 1 because they index the tables. Each table is filled on the first
// call for its type, and the returned pointers stay valid for the rest of the program.
const ColorFormat* SoftImageFormat(int type, int alpha, int palette) {
  alpha = alpha ? 1 : 0;
  palette = palette ? 1 : 0;
  switch (type) {
    case 0: {
      // The storage must come before the pointer table, whose initialisers write into it. The
      // alpha mask 0xFF0000 of this type is byte 2 of the cell, the byte WriteAlphaRunTable<2>
      // reads.
      static ColorFormat f[2][2];
      // clang-format off
      static const ColorFormat* built[2][2] = {
          {MakeMaskFormat(&f[0][0], 16, 0xF800, 0x07E0, 0x001F, 0),
           MakeMaskFormat(&f[0][1], 8, 0xF800, 0x07E0, 0x001F, 0)},
          {MakeMaskFormat(&f[1][0], 32, 0xF800, 0x07E0, 0x001F, 0xFF0000),
           MakeMaskFormat(&f[1][1], 8, 0xF800, 0x07E0, 0x001F, 0xFF0000)}};
      // clang-format on
      return built[alpha][palette];
    }
    case 1: {
      static ColorFormat f[2][2];
      // clang-format off
      static const ColorFormat* built[2][2] = {
          {MakeMaskFormat(&f[0][0], 32, 0xFF0000, 0xFF00, 0xFF, 0),
           MakeMaskFormat(&f[0][1], 8, 0xFF0000, 0xFF00, 0xFF, 0)},
          {MakeMaskFormat(&f[1][0], 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u),
           MakeMaskFormat(&f[1][1], 8, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u)}};
      // clang-format on
      return built[alpha][palette];
    }
    case 2: {
      // Alpha and palette are ignored for single-channel types, so one format is enough.
      static ColorFormat f;
      static const ColorFormat* built = MakeSingleChannelFormat(&f, 8);
      return built;
    }
    case 3: {
      static ColorFormat f;
      static const ColorFormat* built = MakeSingleChannelFormat(&f, 16);
      return built;
    }
    default: return nullptr;
  }
}

int MemImgBytesPerPixel(const MEMIMG& image) {
  return BytesPerPixelOf(image.pixelType, image.paletteFlag, image.alphaFlag);
}

// The magic, pixels and runTable are read before they are set, so a new record must be zeroed by
// the caller, as CreateDepthSoftImage does.
int InitSoftImage(MEMIMG* image, int width, int height, int pitch, uint32_t transparentColor, int type, int paletteFlag,
                  int alphaFlag, int runTableFlag) {
  if (image->magic == kMemImgMagic) return -1;
  if (type == 2 || type == 3) paletteFlag = alphaFlag = 0;
  paletteFlag = paletteFlag ? 1 : 0;
  // A palette wins over alpha when both are asked for.
  alphaFlag = (alphaFlag && !paletteFlag) ? 1 : 0;
  const int bytesPerPixel = BytesPerPixelOf(type, paletteFlag, alphaFlag);
  if (bytesPerPixel == 0 || width < 0 || height < 0 || pitch < -1) return -1;

  // A pitch that is given serves as row size and pitch alike and is not rounded. With -1, ten
  // 16-bit pixels make a row of 20 bytes and a pitch of 32.
  const int64_t rowSize = pitch == -1 ? int64_t{width} * bytesPerPixel : int64_t{pitch};
  const int64_t fullPitch = pitch == -1 ? (rowSize + 15) / 16 * 16 : int64_t{pitch};
  const int64_t pixelBytes = fullPitch * height;
  // At worst each pixel is its own run, which takes width bytes and the end code, so width + 5 per
  // row is enough.
  const int64_t runTableBytes = (int64_t{width} + 5) * height;
  // The sizes are computed in 64 bits so that this test sees the true products before they are
  // narrowed.
  if (fullPitch > INT32_MAX || pixelBytes > INT32_MAX || runTableBytes > INT32_MAX) return -1;

  image->width = width;
  image->height = height;
  image->pitch = static_cast<int32_t>(fullPitch);
  // The exponent depends on the unrounded row: a one-byte row with a pitch of 16 gives -1,
  // although 16 is a power of two.
  image->pitchExponent = PitchExponent(rowSize, fullPitch);
  image->format = SoftImageFormat(type, alphaFlag, paletteFlag);
  image->transparentColor = transparentColor;
  image->pixelType = type;
  image->paletteFlag = paletteFlag;
  image->paletteEntriesUsed = 0;
  image->alphaFlag = alphaFlag;
  image->runTableValid = 0;
  // These point into the record itself, so a plain copy of the structure would still refer to the
  // original's palette.
  image->palette = image->paletteAreas[0];
  image->paletteCopy = image->paletteAreas[1];

  if (image->pixels == nullptr) {
    // Zeroed: a new image starts empty (every pixel value 0), and pages that
    // are never drawn into are never mapped in.
    image->pixels = static_cast<uint8_t*>(AllocZeroedMemory(static_cast<size_t>(pixelBytes), __FILE__, __LINE__));
    if (image->pixels == nullptr) return -1;
    image->pixelsBorrowed = 0;
  } else {
    image->pixelsBorrowed = 1;
  }
  if (runTableFlag && type != 2 && image->runTable == nullptr) {
    image->runTable = static_cast<uint8_t*>(AllocMemory(static_cast<size_t>(runTableBytes), __FILE__, __LINE__));
    if (image->runTable == nullptr) return -1;
  }
  // Set last, so that a record whose buffers could not be allocated does not count as initialised.
  image->magic = kMemImgMagic;
  return 0;
}

int CreateDepthSoftImage(MEMIMG* image, int width, int height) {
  *image = MEMIMG{};
  // Keeps 2 * width + 15 within an int.
  if (width < 0 || width > (INT32_MAX - 15) / 2) return -1;
  const int pitch = (2 * width + 15) / 16 * 16;
  if (InitSoftImage(image, width, height, pitch, 0, 3, 0, 0, 0) != 0) return -1;
  // InitSoftImage saw just the rounded pitch, so the exponent is worked out again from the real
  // row: a width of 4 has 8 bytes in a pitch of 16 and changes from 4 to -1.
  image->pitchExponent = PitchExponent(int64_t{2} * width, pitch);
  return 0;
}

// The rectangle is not checked, and whatever view held before is overwritten without being freed.
// The source image must outlive the view, because pixels and palette remain its own.
MEMIMG* InitMemImgView(MEMIMG* view, const MEMIMG& image, int x, int y, int width, int height) {
  view->magic = kMemImgMagic;
  view->width = width;
  view->height = height;
  view->pitch = image.pitch;
  view->pitchExponent = image.pitchExponent;
  view->format = image.format;
  view->transparentColor = image.transparentColor;
  view->pixelType = image.pixelType;
  view->paletteFlag = image.paletteFlag;
  view->paletteEntriesUsed = image.paletteEntriesUsed;
  view->alphaFlag = image.alphaFlag;
  view->runTableValid = 0;
  view->pixelsBorrowed = 1;
  view->palette = image.palette;
  view->paletteCopy = image.paletteCopy;
  // For example, x = 3 and y = 2 in a 32-bit image with a pitch of 64 start at byte 12 + 128 =
  // 140.
  view->pixels =
      image.pixels + static_cast<intptr_t>(x) * MemImgBytesPerPixel(image) + static_cast<intptr_t>(y) * image.pitch;
  view->runTable = nullptr;
  return view;
}

void FillMemImgRect(MEMIMG* image, const IntRect* rect, uint32_t value) {
  const IntRect whole = {0, 0, image->width, image->height};
  IntRect r = rect ? *rect : whole;
  ClipRectToArea(&r, whole);
  // A record without a format gives 0 here and is left alone by the next test.
  const int bytesPerPixel = image->format ? image->format->bytesPerPixel : 0;
  if (bytesPerPixel != 1 && bytesPerPixel != 2 && bytesPerPixel != 4) return;
  // Must come before the count, since a negative width would turn into a huge size_t.
  if (r.right <= r.left) return;
  const size_t count = static_cast<size_t>(r.right - r.left);
  for (int y = r.top; y < r.bottom; ++y) {
    uint8_t* p =
        image->pixels + static_cast<intptr_t>(y) * image->pitch + static_cast<intptr_t>(r.left) * bytesPerPixel;
    // Narrow pixels take the low bits of value: 0x1234 stores 0x34 in an 8-bit image.
    if (bytesPerPixel == 1) {
      std::memset(p, static_cast<uint8_t>(value), count);
    } else if (bytesPerPixel == 2) {
      FillPixels(p, count, static_cast<uint16_t>(value));
    } else {
      FillPixels(p, count, value);
    }
  }
}

void ReleaseMemImg(MEMIMG* image) {
  if (image->magic != kMemImgMagic) return;
  if (image->pixels != nullptr && !image->pixelsBorrowed) FreeMemory(image->pixels);
  if (image->runTable != nullptr) FreeMemory(image->runTable);
  // The pointers have to be cleared: a later InitSoftImage would take a leftover pixel pointer for
  // a borrowed buffer.
  image->pixels = nullptr;
  image->runTable = nullptr;
  image->magic = 0;
}

int BuildMemImgRunTable(MEMIMG* image) {
  // Cleared first, so that the early return leaves the table marked invalid.
  image->runTableValid = 0;
  if (image->runTable == nullptr || (image->pixelType != 0 && image->pixelType != 1)) return -1;
  // The order matches BytesPerPixelOf, so the writer steps through pixels of the right size. With
  // alpha the transparent colour plays no part; the alpha byte alone decides the class.
  if (image->paletteFlag) {
    WriteKeyRunTable<uint8_t>(*image, image->runTable);
  } else if (image->alphaFlag) {
    if (image->pixelType == 1) {
      WriteAlphaRunTable<3>(*image, image->runTable);
    } else {
      WriteAlphaRunTable<2>(*image, image->runTable);
    }
  } else if (image->pixelType == 1) {
    WriteKeyRunTable<uint32_t>(*image, image->runTable);
  } else {
    WriteKeyRunTable<uint16_t>(*image, image->runTable);
  }
  image->runTableValid = 1;
  return 0;
}
