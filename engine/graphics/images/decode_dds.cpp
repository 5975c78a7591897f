// DDS files: the first surface of an uncompressed RGB image, in the masks
// of its pixel format or in one of the Direct3D formats its FourCC names.
#include "engine/graphics/images/image_codecs.h"
#include "engine/graphics/images/image_input.h"

#include <cstring>

namespace {

constexpr int kMagicSize = 4, kHeaderSize = 124;
constexpr uint32_t kDdsdPitch = 0x8;
constexpr uint32_t kDdpfFourCc = 0x4, kDdpfRgb = 0x40;

struct DdsFormatRow {
  uint32_t code;
  int bits;
  uint32_t red, green, blue, alpha;
};

constexpr DdsFormatRow DdsFormatTable[] = {
    {20, 24, 0xFF0000, 0xFF00, 0xFF, 0},
    {21, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
    {22, 32, 0xFF0000, 0xFF00, 0xFF, 0},
    {23, 16, 0xF800, 0x7E0, 0x1F, 0},
    {24, 16, 0x7C00, 0x3E0, 0x1F, 0},
    {25, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
    {26, 16, 0xF00, 0xF0, 0xF, 0xF000},
    {27, 8, 0xE0, 0x1C, 0x3, 0},
    {29, 16, 0xE0, 0x1C, 0x3, 0xFF00},
    {30, 16, 0xF00, 0xF0, 0xF, 0},
    {31, 32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000},
    {32, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
    {33, 32, 0xFF, 0xFF00, 0xFF0000, 0},
    {35, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000},
};

// An 8-bit image of direct colour: its 256 possible pixels become the
// palette, as every user of a one-byte format reads a palette.
void MakeDirectPalette(ColorFormat* format) {
  const ColorFormat direct = *format;
  SetPaletteColorFormat(format);
  for (int i = 0; i < 256; ++i) {
    int r = 0, g = 0, b = 0;
    UnpackColor(direct, static_cast<uint32_t>(i), &r, &g, &b, nullptr);
    format->palette[i][0] = static_cast<uint8_t>(b);
    format->palette[i][1] = static_cast<uint8_t>(g);
    format->palette[i][2] = static_cast<uint8_t>(r);
    format->palette[i][3] = 0;
  }
}

// The format of the header's pixel-format block; false when not read here.
bool PixelFormatOf(const uint8_t* pf, ColorFormat* format) {
  const uint32_t flags = Le32(pf + 4), fourCc = Le32(pf + 8);
  int bits = static_cast<int>(Le32(pf + 12));
  uint32_t masks[4] = {Le32(pf + 16), Le32(pf + 20), Le32(pf + 24), Le32(pf + 28)};
  if (!(flags & kDdpfRgb)) {
    if (flags != kDdpfFourCc) return false;
    const DdsFormatRow* row = nullptr;
    for (const DdsFormatRow& r : DdsFormatTable)
      if (r.code == fourCc) row = &r;
    if (row == nullptr) return false;
    bits = row->bits;
    masks[0] = row->red, masks[1] = row->green, masks[2] = row->blue, masks[3] = row->alpha;
  }
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  BuildColorFormatFromMasks(format, bits, masks[0], masks[1], masks[2], masks[3]);
  if (bits == 8) MakeDirectPalette(format);
  return true;
}

}  // namespace

int DecodeDdsImage(const StreamOps* ops, void* context, GraphImage* image) {
  const ImageInput in(ops, context);
  uint8_t magic[kMagicSize], h[kHeaderSize];
  if (!in.Read(magic, sizeof(magic)) || std::memcmp(magic, "DDS", 3) != 0 || !in.Read(h, sizeof(h))) return -1;
  GraphImage out{};
  if (!PixelFormatOf(h + 72, &out.format)) return -1;
  const int64_t height = Le32(h + 8), width = Le32(h + 12);
  // Without the pitch flag a row is the width in pixels of the format.
  const int64_t pitch = (Le32(h + 4) & kDdsdPitch) ? int64_t{Le32(h + 16)} : width * out.format.bytesPerPixel;
  if (width > INT32_MAX || height > INT32_MAX || pitch > INT32_MAX || pitch * height > in.BytesLeft()) return -1;
  if (!AllocImagePixels(&out, width, height, pitch)) return -1;
  if (!in.Read(out.pixels, static_cast<size_t>(pitch * height))) {
    FreeGraphImage(&out);
    return -1;
  }
  *image = out;
  return 0;
}
