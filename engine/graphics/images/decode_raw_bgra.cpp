// Raw tagged images: "BGRA", a layout word (8 or 16 bits a channel), width,
// height, then the pixels row after row, blue, green, red, alpha.
#include "engine/graphics/images/image_codecs.h"
#include "engine/graphics/images/image_input.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kLayout8 = 0x08080808, kLayout16 = 0x10101010;

}  // namespace

int DecodeRawBgraImage(const StreamOps* ops, void* context, GraphImage* image) {
  const ImageInput in(ops, context);
  uint8_t h[16];
  if (!in.Read(h, sizeof(h)) || std::memcmp(h, "BGRA", 4) != 0) return -1;
  const uint32_t layout = Le32(h + 4);
  const int64_t width = Le32(h + 8), height = Le32(h + 12);
  if ((layout != kLayout8 && layout != kLayout16) || width > INT32_MAX || height > INT32_MAX) return -1;
  const int64_t channelBytes = layout == kLayout8 ? 1 : 2;
  if (width * height > in.BytesLeft() / (4 * channelBytes)) return -1;
  GraphImage out{};
  SetArgb32ColorFormat(&out.format);
  if (!AllocImagePixels(&out, width, height, width * 4)) return -1;
  bool read = true;
  if (channelBytes == 1) {
    read = in.Read(out.pixels, static_cast<size_t>(out.pitch) * out.height);
  } else {
    // Four little-endian 16-bit channels a pixel, of which the high byte is kept.
    std::vector<uint8_t> row(static_cast<size_t>(width) * 8);
    for (int y = 0; read && y < out.height; ++y) {
      read = in.Read(row.data(), row.size());
      uint8_t* p = out.pixels + static_cast<size_t>(y) * out.pitch;
      for (size_t i = 0; read && i < static_cast<size_t>(width) * 4; ++i) p[i] = row[2 * i + 1];
    }
  }
  if (!read) {
    FreeGraphImage(&out);
    return -1;
  }
  *image = out;
  return 0;
}
