// The floor's assets: the images and music the demo's first frame needs,
// decoded straight through the libraries (bench/start_assets.h).
#include "bench/start_assets.h"

#include "tests/support/media/ogg_vorbis_fixture.h"
#include "tools/demo_game/demo_map.h"
#include "tools/demo_game/demo_sounds.h"
#include "tools/demo_game/demo_window.h"
#include "tools/headless_runner/frame_files.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

struct ByteReader {
  const std::string* bytes;
  size_t at = 0;
};

void ReadPngBytes(png_structp png, png_bytep out, png_size_t count) {
  auto* reader = static_cast<ByteReader*>(png_get_io_ptr(png));
  if (reader->bytes->size() - reader->at < count) png_error(png, "truncated");
  std::memcpy(out, reader->bytes->data() + reader->at, count);
  reader->at += count;
}

// The image as 32-bit BGRA rows (the player's 32-bit layout), every format
// expanded to 8-bit channels with opaque alpha where it has none. libpng's
// own read with its transforms: the simplified API (bench/graphics_decode.cpp)
// took as long or longer over the demo's images, and the faster anchor is
// the fairer one.
bool DecodePng(const std::string& bytes, std::vector<uint8_t>* pixels) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  ByteReader reader{&bytes};
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, ReadPngBytes);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  png_set_bgr(png);
  png_read_update_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  pixels->resize(size_t{width} * height * 4);
  for (png_uint_32 y = 0; y < height; ++y) rows.push_back(pixels->data() + size_t{y} * width * 4);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

// Taken from the demo builder's own groups, so that the list follows the
// demo. Checked against the files the game opens before its first present
// (strace -f -e trace=openat on karu-headless GAME --frames 1): the window
// graphics and the icon (the library's start), the start map's tileset,
// sheets, shadow, panorama and fog (the first frame draws them; the
// followers and the fog are set by the start's common event), the start
// map's music and sound (system database type 0, row 0) and every MIDI file
// of the music rows. The builder keeps the scene's images
// (DemoSceneImages) and the sound effects apart.
std::vector<std::string> DemoFirstFrameFiles() {
  std::vector<std::string> files;
  for (const auto& [name, bytes] : DemoWindowImages()) files.push_back(name);
  for (const auto& [name, bytes] : DemoImages()) files.push_back(name);
  files.push_back(DemoBgmRows()[kDemoThemeBgm].file);
  files.push_back(DemoBgsRows()[kDemoHumBgs].file);
  for (const DemoSoundRow& row : DemoBgmRows()) {
    if (std::filesystem::path(row.file).extension() == ".mid") files.push_back(row.file);
  }
  for (std::string& file : files) std::replace(file.begin(), file.end(), '\\', '/');
  return files;
}

bool DecodeGameAssets(const std::string& gameFolder, const std::vector<std::string>& files, GameAssets* assets) {
  for (const std::string& file : files) {
    const std::filesystem::path path = std::filesystem::path(gameFolder) / "Data" / file;
    std::string bytes = ReadWholeFile(path.string());
    if (bytes.empty()) return false;
    if (path.extension() == ".ogg") {
      if (assets->sounds.emplace_back(ReferenceOggDecode(bytes)).empty()) return false;
    } else if (path.extension() == ".png") {
      if (!DecodePng(bytes, &assets->images.emplace_back())) return false;
    } else {
      assets->asTheyLie.push_back(std::move(bytes));
    }
  }
  return !files.empty();
}
