// Converting a 640 x 480 rectangle between 16-bit 5:6:5, 32-bit X8R8G8B8 and
// 24-bit RGB, through ConvertPixelRect (its dedicated loop where the pair
// has one) and through the general loop on the same pixels. Each figure is
// reported as a ratio against a plain memcpy of the destination's bytes
// measured in the same run: vs_memcpy (below 1 is faster).
#include "engine/graphics/surfaces/color_format.h"
#include "engine/graphics/surfaces/pixel_convert.h"
#include "engine/graphics/surfaces/pixel_convert_paths.h"

#include "bench/ratio_timing.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480;

// The values double as indexes into BufferOf's arrays and as the from and to arguments, so a new
// kind also needs a case in FormatOf, a buffer in both arrays and a higher bound in Args.
enum Kind { k565 = 0, kXrgb32 = 1, kRgb24 = 2 };
enum Path { kDispatched = 0, kGeneral = 1 };

ColorFormat FormatOf(int kind) {
  ColorFormat f{};
  switch (kind) {
    case k565: BuildColorFormatFromMasks(&f, 16, 0xF800, 0x7E0, 0x1F, 0); break;
    case kXrgb32: BuildColorFormatFromMasks(&f, 32, 0xFF0000, 0xFF00, 0xFF, 0); break;
    default: SetRgb24ColorFormat(&f); break;
  }
  return f;
}

struct Buffer {
  ColorFormat format;
  int pitch;
  std::vector<uint8_t> bytes;
  explicit Buffer(int kind) : format(FormatOf(kind)) {
    // Rows are rounded up to a multiple of 4 bytes; at this width nothing is added, as 640 * 3 =
    // 1920 already divides by 4.
    pitch = (kWidth * format.bytesPerPixel + 3) / 4 * 4;
    bytes.resize(static_cast<size_t>(pitch) * kHeight);
    // Seeding by kind gives the same pixels in every run, so timings compare like with like.
    std::mt19937 rng(static_cast<uint32_t>(kind) + 1);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
  }
};

Buffer& BufferOf(int kind, bool destination) {
  // Built on the first call and kept for all the benchmarks; separate sets keep a conversion from
  // writing over its own source.
  static Buffer sources[3] = {Buffer(0), Buffer(1), Buffer(2)};
  static Buffer dests[3] = {Buffer(0), Buffer(1), Buffer(2)};
  return destination ? dests[kind] : sources[kind];
}

void BM_Convert(benchmark::State& state) {
  const int from = static_cast<int>(state.range(0));
  const int to = static_cast<int>(state.range(1));
  const Path path = static_cast<Path>(state.range(2));
  Buffer& src = BufferOf(from, false);
  Buffer& dst = BufferOf(to, true);
  const IntRect rect = {0, 0, kWidth, kHeight};
  ConvertJob job{};
  // The general loop runs this job; the dispatched path gets the same arguments directly and uses
  // the job only for the "dedicated" counter.
  MakeConvertJob(&job, dst.bytes.data(), dst.pitch, dst.format, src.bytes.data(), src.pitch, src.format, nullptr, 0,
                 nullptr, 0, 0, rect, 0, 0, 0, 0, 0, 0, 0);
  const std::vector<uint8_t> copySource(dst.bytes.size(), 0x5A);
  const double memcpyTime = MeanSecondsOf([&] {
    std::memcpy(dst.bytes.data(), copySource.data(), dst.bytes.size());
    benchmark::ClobberMemory();
  });
  double ours = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (path == kGeneral) {
      RunGeneralLoop(job);
    } else {
      ConvertPixelRect(dst.bytes.data(), dst.pitch, dst.format, src.bytes.data(), src.pitch, src.format, nullptr, 0,
                       nullptr, 0, 0, rect, 0, 0, 0, 0, 0, 0, 0);
    }
    // Makes the compiler treat the written pixels as observed, so it cannot drop the stores; the
    // memcpy baseline does the same.
    benchmark::ClobberMemory();
    ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  ours /= static_cast<double>(runs);
  state.counters["vs_memcpy"] = ours / memcpyTime;
  // 1 only on a dispatched run whose job has a dedicated loop; runs of the general loop report 0
  // even for such a pair.
  state.counters["dedicated"] = FindDedicatedLoop(job) != DedicatedLoop::kNone && path == kDispatched;
  state.SetBytesProcessed(runs * static_cast<int64_t>(dst.bytes.size()));
}

void Args(benchmark::internal::Benchmark* b) {
  b->ArgNames({"from", "to", "general"});
  for (int from = 0; from < 3; ++from) {
    for (int to = 0; to < 3; ++to) {
      // Leaves 6 ordered pairs, each run on both paths: 12 benchmarks.
      if (from == to) continue;
      b->Args({from, to, kDispatched});
      b->Args({from, to, kGeneral});
    }
  }
}

BENCHMARK(BM_Convert)->Apply(Args)->Unit(benchmark::kMicrosecond);

}  // namespace
