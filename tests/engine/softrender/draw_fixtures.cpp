/*
 * Builds the images that differential draws and refusal checks work on, and the loop that repeats
 * a check with the AVX2 rows allowed and then barred. A draw case fills its images from one random
 * generator, copies the destination for the reference, and then writes the draw area and blend
 * state into globals, so it must be drawn before another case is built.
 */
#include "tests/engine/softrender/draw_fixtures.h"

#include "engine/graphics/graphics_state.h"
#include "engine/softrender/avx2_rows.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

namespace softtest {

CaseImages::CaseImages(const DrawCase& c, std::mt19937& rng, int width, int height, int destWidth, int destHeight) {
  const int type = c.wide ? 1 : 0;
  src = MakeImage(width, height, type, c.kind, false, RandomTransparentColor(type, c.kind, &rng));
  FillRandom(&src->m, &rng);
  // The possible extra column makes the blend image's rows differ from the source's, so an offset
  // taken from the wrong image shows up.
  blend = MakeImage(width + static_cast<int>(rng() % 2), height + static_cast<int>(rng() % 2), 2);
  FillRandom(&blend->m, &rng);
  dest = MakeImage(destWidth, destHeight, type);
  FillRandom(&dest->m, &rng);
  expected = MakeImage(destWidth, destHeight, type);
  CopyPixels(dest->m, &expected->m);
  blendImage = c.blend ? &blend->m : nullptr;
  GraphicsState.drawArea = {2, 1, destWidth - 2, destHeight - 2};
  SetBlend(c.mode, c.param, c.bright, c.mmx);
}

RefusalImages::RefusalImages(uint32_t seed) {
  std::mt19937 rng(seed);
  FillRandom(&src->m, &rng);
}

GuardedImage::GuardedImage(int width, int height, int type, int kind, bool flushToEnd, std::mt19937* rng) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const int pitch = width * (kind == kPalette ? 1 : type == 1 || kind == kAlpha ? 4 : 2);
  const size_t bytes = static_cast<size_t>(pitch) * height;
  // Rounded up to whole pages, with one more page on each side as a guard. With pages of 4096
  // bytes, 5000 bytes of pixels take two data pages in a region of four.
  const size_t dataPages = (bytes + page - 1) / page;
  regionBytes_ = (dataPages + 2) * page;
  void* region = mmap(nullptr, regionBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  EXPECT_NE(region, MAP_FAILED);
  region_ = static_cast<uint8_t*>(region);
  mprotect(region_, page, PROT_NONE);
  mprotect(region_ + (dataPages + 1) * page, page, PROT_NONE);
  // At the end, the start is moved forward so that the last pixel byte sits directly before the
  // upper guard page; otherwise the first byte follows the lower one.
  m.pixels = flushToEnd ? region_ + (dataPages + 1) * page - bytes : region_ + page;
  InitSoftImage(&m, width, height, pitch, 0, type, kind == kPalette, kind == kAlpha, 0);
  m.transparentColor = RandomTransparentColor(type, kind, rng);
  FillRandom(&m, rng);
}

GuardedImage::~GuardedImage() {
  // The image is released while its pixels are still mapped.
  ReleaseMemImg(&m);
  munmap(region_, regionBytes_);
}

MisalignedImage::MisalignedImage(int width, int height, int type) {
  const int pitch = width * (type == 1 ? 4 : 2) + 1;
  // The extra byte makes room for starting the pixels one byte in.
  bytes.assign(static_cast<size_t>(pitch) * height + 1, 0);
  m.pixels = bytes.data() + 1;
  InitSoftImage(&m, width, height, pitch, 0, type, 0, 0, 0);
}

Pixels Rows(const MEMIMG& image) {
  Pixels rows(image.height, std::vector<uint32_t>(image.width));
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) rows[y][x] = GetPixel(image, x, y);
  return rows;
}

std::unique_ptr<Image> NamedSource(int width, int height) {
  auto src = MakeImage(width, height, 1);
  for (int v = 0; v < height; ++v)
    for (int u = 0; u < width; ++u) SetPixel(&src->m, u, v, Named(u, v));
  return src;
}

void ForEachWideLoopCase(const std::function<void(const DrawCase&)>& f) {
  // The destructor allows the AVX2 rows again however the function is left, so later tests are not
  // affected.
  struct RestoreAvx2 {
    ~RestoreAvx2() { softrender::AllowSoftAvx2Rows(true); }
  } restore;
  for (bool avx2 : {true, false}) {
    softrender::AllowSoftAvx2Rows(avx2);
    ForEachDrawCase([&](const DrawCase& c) {
      // A fatal assertion returns from f alone, so the remaining cases have to be skipped here.
      if (::testing::Test::HasFatalFailure()) return;
      if (c.mmx || (c.param != 128 && c.param != 255) || (c.bright != 0xFFFFFF && c.bright != 0x80C040)) return;
      f(c);
    });
  }
}

// Pitch times height takes in any padding at the row ends, so a write there is noticed as well.
void Mark(MEMIMG* image) { std::memset(image->pixels, 0x5A, static_cast<size_t>(image->pitch) * image->height); }

bool StillMarked(const MEMIMG& image) {
  for (int i = 0; i < image.pitch * image.height; ++i)
    if (image.pixels[i] != 0x5A) return false;
  return true;
}

}  // namespace softtest
