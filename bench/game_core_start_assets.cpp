// The floor's assets: the game's images and music decoded straight through
// the libraries (bench/start_assets.h).
#include "bench/start_assets.h"

#include <png.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace {

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ByteReader {
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
};

void ReadPngBytes(png_structp png, png_bytep out, png_size_t count) {
  auto* reader = static_cast<ByteReader*>(png_get_io_ptr(png));
  if (reader->bytes->size() - reader->at < count) png_error(png, "truncated");
  std::memcpy(out, reader->bytes->data() + reader->at, count);
  reader->at += count;
}

// The image as 32-bit BGRA rows (the player's 32-bit layout), every format
// expanded to 8-bit channels with opaque alpha where it has none.
bool DecodePng(const std::vector<uint8_t>& bytes, std::vector<uint8_t>* pixels) {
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

struct OggMemory {
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
};

size_t ReadOgg(void* out, size_t size, size_t count, void* source) {
  auto* memory = static_cast<OggMemory*>(source);
  const size_t n = std::min(size * count, memory->bytes->size() - memory->at);
  std::memcpy(out, memory->bytes->data() + memory->at, n);
  memory->at += n;
  return n / (size ? size : 1);
}

bool DecodeOgg(const std::vector<uint8_t>& bytes, std::vector<uint8_t>* samples) {
  OggMemory memory{&bytes};
  OggVorbis_File file;
  const ov_callbacks callbacks{ReadOgg, nullptr, nullptr, nullptr};
  if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0) return false;
  char chunk[4096];
  int section = 0;
  long got = 0;
  while ((got = ov_read(&file, chunk, sizeof chunk, 0, 2, 1, &section)) != 0) {
    if (got < 0) {
      if (got == OV_HOLE) continue;
      ov_clear(&file);
      return false;
    }
    samples->insert(samples->end(), chunk, chunk + got);
  }
  ov_clear(&file);
  return true;
}

}  // namespace

int DecodeGameAssets(const std::string& gameFolder, std::vector<std::vector<uint8_t>>* decoded) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(gameFolder) / "Data")) {
    const std::string extension = entry.path().extension().string();
    if (entry.is_regular_file() && (extension == ".png" || extension == ".ogg" || extension == ".wav"))
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    std::vector<uint8_t> bytes = ReadFile(path);
    std::vector<uint8_t>& out = decoded->emplace_back();
    if (path.extension() == ".wav") {
      out = std::move(bytes);  // played as it lies
    } else if (!(path.extension() == ".png" ? DecodePng(bytes, &out) : DecodeOgg(bytes, &out))) {
      return -1;
    }
  }
  return static_cast<int>(files.size());
}
