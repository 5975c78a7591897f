// Images for the tests of the turned blit and the triangles: those of one
// differential draw, and those the refusal tables draw with.
#pragma once

#include "tests/engine/softrender/draw_cases.h"
#include "tests/engine/softrender/test_images.h"

#include <functional>
#include <vector>

namespace softtest {

// One differential draw: a random source of the case's pixel type and kind
// (its transparent colour mostly one the pixels can hold), a random blend
// image as large as the source or a pixel larger, a random destination and
// its copy for the reference. Sets the draw area (2 pixels in from the
// sides, 1 from the top, 2 from the bottom) and the case's blend state.
struct CaseImages {
  std::unique_ptr<Image> src, blend, dest, expected;
  const MEMIMG* blendImage;  // the blend image when the case has one

  CaseImages(const DrawCase& c, std::mt19937& rng, int width, int height, int destWidth, int destHeight);
  // Empty when the draw and the reference agree.
  std::string Difference() const { return FirstDifference(dest->m, expected->m); }
};

struct RefusalImages {
  std::unique_ptr<Image> src = MakeImage(4, 4, 1);  // random pixels
  std::unique_ptr<Image> src16 = MakeImage(4, 4, 0);
  std::unique_ptr<Image> grey = MakeImage(4, 4, 2);
  std::unique_ptr<Image> wide = MakeImage(8192, 1, 1);  // one column past the fixed-point range
  std::unique_ptr<Image> dest = MakeImage(16, 16, 1);
  std::unique_ptr<Image> greyDest = MakeImage(16, 16, 2);
  std::unique_ptr<Image> paletteDest = MakeImage(16, 16, 1, kPalette);
  std::unique_ptr<Image> alphaDest = MakeImage(16, 16, 1, kAlpha);
  std::unique_ptr<Image> narrowBlend = MakeImage(3, 4, 2);  // a column short of the source
  std::unique_ptr<Image> shortBlend = MakeImage(4, 3, 2);   // a row short

  explicit RefusalImages(uint32_t seed);
};

// An image whose pixels (rows exactly as long as their pixels) touch an
// unreadable page with their last byte, or with their first: a read past
// the image's end, or before its start, stops the test.
class GuardedImage {
public:
  GuardedImage(int width, int height, int type, int kind, bool flushToEnd, std::mt19937* rng);
  ~GuardedImage();
  GuardedImage(const GuardedImage&) = delete;
  GuardedImage& operator=(const GuardedImage&) = delete;
  MEMIMG m{};

private:
  uint8_t* region_ = nullptr;
  size_t regionBytes_ = 0;
};

// A 16-bit or 32-bit image whose pixels start at an odd address and whose
// rows are an odd number of bytes apart, as a locked surface may have them.
struct MisalignedImage {
  std::vector<uint8_t> bytes;
  MEMIMG m{};
  MisalignedImage(int width, int height, int type);
  ~MisalignedImage() { ReleaseMemImg(&m); }
  MisalignedImage(const MisalignedImage&) = delete;
  MisalignedImage& operator=(const MisalignedImage&) = delete;
};

// The pixels of an image, row by row.
using Pixels = std::vector<std::vector<uint32_t>>;
Pixels Rows(const MEMIMG& image);

// A 32-bit source whose pixel (u, v) holds its name, Named(u, v) = 1 + u +
// 16 v: a pixel drawn in mode 0 tells which source pixel it shows.
std::unique_ptr<Image> NamedSource(int width, int height);
inline uint32_t Named(int u, int v) { return static_cast<uint32_t>(1 + u + 16 * v); }

// f for every case of source kind, transparency, blend image and mode, at
// p 128 and 255 with the bright colour off and on: first with the AVX2
// loops allowed (where the processor has them), then with the SSE2 loops
// alone. Stops at the first fatal failure.
void ForEachWideLoopCase(const std::function<void(const DrawCase&)>& f);

// Every byte of the image set to 0x5A, before a draw that must be refused.
void Mark(MEMIMG* image);
bool StillMarked(const MEMIMG& image);

}  // namespace softtest
