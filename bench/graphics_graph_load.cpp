// Loading a 640 x 480 PNG file (RGB and RGBA) into a graph through
// LoadGraphWithAlphaOption (file layer, decoder, graph creation and the
// transfer into its store: a blend image in 2D, 32-bit alpha textures with
// a 3D device), against libpng's simplified API decoding the same file
// alone into BGR(A) rows, measured in the same run: vs_libpng_simplified
// (1 is the same time).
#include "engine/graphics/direct3d/direct3d_state.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphics_system.h"
#include "engine/graphics/graphs/graph_loading.h"
#include "engine/graphics/graphs/graph_record.h"
#include "platform/files/files.h"
#include "tests/support/graphics/direct3d_screen.h"
#include "tests/support/media/image_writers.h"
#include "tests/support/temp_folder.h"

#include "bench/ratio_timing.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <chrono>
#include <optional>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480;

// The two files, in a folder removed at exit.
const TempFolder& Files() {
  static const TempFolder folder;
  static const bool written = [] {
    folder.Write("rgb.png", PngFile(SamplePicture(kWidth, kHeight, 1, false), {.kind = PngKind::kRgb}));
    folder.Write("rgba.png", PngFile(SamplePicture(kWidth, kHeight, 2, true), {.kind = PngKind::kRgba}));
    return true;
  }();
  (void)written;
  return folder;
}

void DecodeSimplified(const std::string& path, bool alpha, std::vector<uint8_t>* pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  png_image_begin_read_from_file(&image, path.c_str());
  image.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  pixels->resize(PNG_IMAGE_SIZE(image));
  png_image_finish_read(&image, nullptr, pixels->data(), 0, nullptr);
}

// Graphs over a 32-bit screen without a display; with textures, a device of
// the 3D stand-in, ended with the graphs.
void StartGraphics(std::optional<BareDirect3D>* device, bool textures) {
  ScreenDevice = ScreenDeviceRecord{};
  ScreenDevice.objectCreated = 1;
  ScreenDevice.colorBits = ScreenDevice.requestedColorBits = 32;
  UpdateScreenColorFormat();
  if (textures) device->emplace(32);
  EndGraphicsSystem();
  InitGraphicsSystem();
}

void BM_LoadGraphWithAlphaOption(benchmark::State& state) {
  const bool alpha = state.range(0) != 0;
  const bool textures = state.range(1) != 0;
  const char* name = alpha ? "rgba.png" : "rgb.png";
  const std::string path = Files().PathOf(name);
  std::vector<uint8_t> reference;
  const double simplified = MeanSecondsOf([&] {
    DecodeSimplified(path, alpha, &reference);
    benchmark::DoNotOptimize(reference.data());
  });
  std::optional<BareDirect3D> device;
  StartGraphics(&device, textures);
  SetCurrentDirectoryA(Files().Path().c_str());
  double ours = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int graph = LoadGraphWithAlphaOption(name);
    if (graph < 0) state.SkipWithError("load failed");
    FreeGraph(graph, 0);
    ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  EndGraphicsSystem();
  device.reset();
  state.counters["vs_libpng_simplified"] = ours / static_cast<double>(runs) / simplified;
}

BENCHMARK(BM_LoadGraphWithAlphaOption)
    ->ArgNames({"rgba", "textures"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
