// Decoding a 640 x 480 PNG (RGB and RGBA) through LoadPngImage into a
// GraphImage, from a memory stream, against libpng's simplified API
// decoding the same file alone into a buffer of the same layout, measured
// in the same run: vs_libpng_simplified (1 is the same time).
#include "engine/core/files/streams.h"
#include "engine/graphics/images/image_codecs.h"
#include "tests/support/media/image_writers.h"

#include "bench/ratio_timing.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <chrono>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480;

const std::string& PngOf(bool alpha) {
  static const std::string files[2] = {
      PngFile(SamplePicture(kWidth, kHeight, 1, false), {.kind = PngKind::kRgb}),
      PngFile(SamplePicture(kWidth, kHeight, 2, true), {.kind = PngKind::kRgba}),
  };
  return files[alpha ? 1 : 0];
}

void DecodeSimplified(const std::string& file, bool alpha, std::vector<uint8_t>* pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  png_image_begin_read_from_memory(&image, file.data(), file.size());
  image.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  pixels->resize(PNG_IMAGE_SIZE(image));
  png_image_finish_read(&image, nullptr, pixels->data(), 0, nullptr);
}

void BM_DecodePng(benchmark::State& state) {
  const bool alpha = state.range(0) != 0;
  const std::string& file = PngOf(alpha);
  std::vector<uint8_t> reference;
  const double simplified = MeanSecondsOf([&] {
    DecodeSimplified(file, alpha, &reference);
    benchmark::DoNotOptimize(reference.data());
  });
  double ours = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    MemoryStream* stream = OpenMemoryStream(file.data(), file.size());
    GraphImage image{};
    if (LoadPngImage(GetMemoryStreamOps(), stream, &image) != 0) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(image.pixels);
    FreeGraphImage(&image);
    CloseMemoryStream(stream);
    ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  state.counters["vs_libpng_simplified"] = ours / static_cast<double>(runs) / simplified;
}

BENCHMARK(BM_DecodePng)->ArgName("rgba")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
