/*
 * Makes repeatable test pictures and models how channels lose precision when stored. A seed starts
 * one random generator, which supplies both the run lengths and the colours or indices, so the
 * order of draws decides the picture: changing it changes the result for every seed. The channel
 * functions give writers the stored value and tests the value to expect back.
 */
#include "tests/support/media/image_writers.h"

#include <random>

namespace {

uint32_t RandomColor(std::mt19937& rng, bool alpha, bool grey) {
  const uint32_t a = alpha ? rng() & 0xFF : 0xFF;
  if (grey) {
    const uint32_t v = rng() & 0xFF;
    return a << 24 | v * 0x010101u;
  }
  return a << 24 | (rng() & 0xFFFFFF);
}

// Runs of 1 to 40 pixels of one value, as fill(n) decides.
template <typename T, typename Next>
std::vector<T> WithRuns(size_t count, std::mt19937& rng, Next next) {
  std::vector<T> out;
  while (out.size() < count) {
    // About one draw in three starts a run; the inner loop cuts the last one at count.
    const size_t run = (rng() % 3 == 0) ? 1 + rng() % 40 : 1;
    const T value = next();
    for (size_t i = 0; i < run && out.size() < count; ++i) out.push_back(value);
  }
  return out;
}

}  // namespace

RgbaPicture SamplePicture(int width, int height, uint32_t seed, bool alpha, bool grey) {
  std::mt19937 rng(seed);
  RgbaPicture p{width, height, {}};
  p.pixels =
      WithRuns<uint32_t>(static_cast<size_t>(width) * height, rng, [&] { return RandomColor(rng, alpha, grey); });
  return p;
}

// colors must be 1 to 256: it is a divisor below, and the indices are bytes.
IndexedPicture SampleIndexed(int width, int height, int colors, uint32_t seed) {
  std::mt19937 rng(seed);
  IndexedPicture p{width, height, {}, {}};
  for (int i = 0; i < colors; ++i) p.palette.push_back(RandomColor(rng, false, false));
  p.indices =
      WithRuns<uint8_t>(static_cast<size_t>(width) * height, rng, [&] { return static_cast<uint8_t>(rng() % colors); });
  return p;
}

RgbaPicture ExpandIndexed(const IndexedPicture& picture) {
  RgbaPicture p{picture.width, picture.height, {}};
  for (uint8_t i : picture.indices) p.pixels.push_back(picture.palette[i]);
  return p;
}

uint32_t StoredChannel(int value, int width) {
  const uint32_t v = static_cast<uint32_t>(value) & 0xFF;
  if (width <= 8) return v >> (8 - width);
  // For widths 9 to 16: 0xAB at width 10 is 0x2AC | 2 = 0x2AE.
  return (v << (width - 8)) | (v >> (16 - width));
}

int ReadBackChannel(int value, int width) {
  // Width must not be 0, which would divide by zero. The division rounds down: 0x80 at width 5 is
  // stored as 16 and reads back as 131.
  const uint32_t max = (1u << width) - 1;
  return static_cast<int>(StoredChannel(value, width) * 255u / max);
}
