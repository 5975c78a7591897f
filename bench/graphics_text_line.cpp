// A line of 40 Japanese characters drawn from a warm glyph cache (the
// default font: 16 pixels, one bit a pixel; an antialiased edged font of
// 24 pixels) into a 640 x 480 32-bit memory image, and through the draw
// entry onto a started 32-bit back screen (software images or DirectDraw;
// the antialiased font goes through its drawing screen), against FreeType
// alone loading and rendering the same 40 glyphs of the same face at the
// same pixel size (mono or grey), measured in the same run: vs_freetype (1
// is the same time).
#include "engine/core/api.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/graphics_system.h"
#include "engine/graphics/graphs/memimg.h"
#include "engine/graphics/text/default_font.h"
#include "engine/graphics/text/font_record.h"
#include "engine/graphics/text/text_render.h"
#include "platform/sjis.h"

#include "bench/ratio_timing.h"
#include "tests/support/graphics/started_screen.h"

#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string kLineUtf8 = "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじ";

// The line's characters as Unicode code points.
std::vector<FT_ULong> CodePoints(const std::string& utf8) {
  std::vector<FT_ULong> points;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    FT_ULong point = length == 1 ? b : b & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k) point = point << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    points.push_back(point);
    i += static_cast<size_t>(length);
  }
  return points;
}

std::string FaceFile(const char* family) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcChar8* file = nullptr;
  std::string path;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) path = reinterpret_cast<char*>(file);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return path;
}

// Seconds FreeType takes to load and render the glyphs at the pixel size.
double FreeTypeSeconds(const std::vector<FT_ULong>& points, int pixels, bool grey) {
  FT_Library library;
  FT_Init_FreeType(&library);
  FT_Face face;
  FT_New_Face(library, FaceFile("IPAGothic").c_str(), 0, &face);
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
  const FT_Int32 flags = FT_LOAD_RENDER | (grey ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
  const double seconds = MeanSecondsOf([&] {
    for (const FT_ULong point : points) {
      FT_Load_Char(face, point, flags);
      benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    }
  });
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return seconds;
}

// Mean seconds of one draw in the benchmark's loop, after a first draw
// that warms the glyph cache.
template <typename Draw>
double WarmDrawSeconds(benchmark::State& state, Draw draw) {
  draw();
  double seconds = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    draw();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  return runs > 0 ? seconds / static_cast<double>(runs) : 0;
}

void StartGraphics() {
  ScreenDevice = ScreenDeviceRecord{};
  ScreenDevice.objectCreated = 1;
  ScreenDevice.colorBits = ScreenDevice.requestedColorBits = 32;
  UpdateScreenColorFormat();
  EndGraphicsSystem();
  InitGraphicsSystem();
}

void BM_TextLineFromWarmCache(benchmark::State& state) {
  const bool smooth = state.range(0) != 0;
  const std::vector<FT_ULong> points = CodePoints(kLineUtf8);
  if (points.size() != 40) state.SkipWithError("the line is not 40 characters");
  const int pixels = smooth ? 24 : 16;
  const double freeType = FreeTypeSeconds(points, pixels, smooth);

  StartGraphics();
  const int font = smooth ? CreateFontToHandle(nullptr, 24, -1, 3, -1, 1, 0, -1, -1) : QueryDefaultFontHandle();
  MEMIMG target{};
  InitSoftImage(&target, 640, 480, -1, 0, 1, 0, 1, 0);
  const std::string line = Utf8ToSjis(kLineUtf8);
  const IntRect clip{0, 0, 640, 480};
  auto draw = [&] {
    RenderTextCore(TextRenderMode::Draw, 0, 100, 0, 1, 1, line.c_str(), PackScreenColor(255, 255, 255), &target, &clip,
                   1, font, PackScreenColor(0, 0, 0), -1, 0, nullptr);
  };
  const double ours = WarmDrawSeconds(state, draw);
  ReleaseMemImg(&target);
  EndGraphicsSystem();
  state.counters["vs_freetype"] = ours / freeType;
}

BENCHMARK(BM_TextLineFromWarmCache)->ArgNames({"antialiased_edged_24"})->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same line through ApiDrawTextWithFont onto the back screen: the API
// lock, the entry's checks and the path the font and mode take.
void BM_TextLineThroughTheEntry(benchmark::State& state) {
  const bool smooth = state.range(0) != 0;
  const bool softwareImages = state.range(1) != 0;
  const std::vector<FT_ULong> points = CodePoints(kLineUtf8);
  const int pixels = smooth ? 24 : 16;
  const double freeType = FreeTypeSeconds(points, pixels, smooth);

  setenv("SDL_VIDEODRIVER", "offscreen", 0);  // unless asked for another
  StartedScreen screen(32, softwareImages ? ScreenPath::SoftwareImages : ScreenPath::DirectDraw, true);
  const int font = smooth ? ApiCreateFontToHandle(nullptr, 24, -1, 3, -1, 1, 0, -1, -1) : QueryDefaultFontHandle();
  const std::string line = Utf8ToSjis(kLineUtf8);
  const uint32_t white = ApiPackScreenColor(255, 255, 255), black = ApiPackScreenColor(0, 0, 0);
  auto draw = [&] { ApiDrawTextWithFont(0, 100, line.c_str(), white, font, black, 0); };
  const double ours = WarmDrawSeconds(state, draw);
  state.counters["vs_freetype"] = ours / freeType;
}

BENCHMARK(BM_TextLineThroughTheEntry)
    ->ArgNames({"antialiased_edged_24", "software_images"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
