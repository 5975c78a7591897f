// TGA files: true-colour and colour-mapped images, plain or run-length,
// in any of the four orientations. Colour-mapped pixels are expanded
// through their map into the map's depth.
#include "engine/graphics/images/image_codecs.h"
#include "engine/graphics/images/image_input.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kHeaderSize = 18, kFooterSize = 26;
constexpr int kMaxSide = 4096;
// A run-length packet covers at most 128 pixels and takes at least 2 bytes.
constexpr int64_t kRunPixelsPerByte = 64;

struct TgaHeader {
  int idLength, mapType, imageType;
  int mapFirst, mapLength, mapEntryBits;
  int width, height, pixelBits, descriptor;
  bool colorMapped, runLength;
  int depth;  // bits of the output pixels: the map entries' or the pixels'
};

bool ParseHeader(const uint8_t* b, TgaHeader* h) {
  h->idLength = b[0];
  h->mapType = b[1];
  h->imageType = b[2];
  h->mapFirst = static_cast<int>(Le16(b + 3));
  h->mapLength = static_cast<int>(Le16(b + 5));
  h->mapEntryBits = b[7];
  const uint32_t xOrigin = Le16(b + 8), yOrigin = Le16(b + 10);
  h->width = static_cast<int>(Le16(b + 12));
  h->height = static_cast<int>(Le16(b + 14));
  h->pixelBits = b[16];
  h->descriptor = b[17];
  h->colorMapped = h->imageType == 1 || h->imageType == 9;
  h->runLength = h->imageType == 9 || h->imageType == 10;
  if (!h->colorMapped && h->imageType != 2 && h->imageType != 10) return false;
  if (xOrigin != 0 || yOrigin != 0) return false;
  if (h->width < 1 || h->height < 1 || h->width >= kMaxSide || h->height >= kMaxSide) return false;
  // Colour-mapped pixels are one index byte each.
  if (h->colorMapped && h->pixelBits != 8) return false;
  h->depth = h->colorMapped ? h->mapEntryBits : h->pixelBits;
  return h->depth == 16 || h->depth == 24 || h->depth == 32;
}

void SetOutputFormat(int depth, ColorFormat* format) {
  if (depth == 16)
    BuildColorFormatFromMasks(format, 16, 0x7C00, 0x3E0, 0x1F, 0);
  else if (depth == 24)
    SetRgb24ColorFormat(format);
  else
    SetArgb32ColorFormat(format);
}

// The footer counts when its signature is there and it names no extension
// area; its 26 bytes then do not belong to the pixel data.
bool HasFooter(const ImageInput& in, int64_t size) {
  uint8_t f[kFooterSize];
  if (size < kHeaderSize + kFooterSize || !in.Seek(size - kFooterSize) || !in.Read(f, sizeof(f))) return false;
  return std::memcmp(f + 8, "TRUEVISION-XFILE", 16) == 0 && Le32(f) == 0;
}

// The colour map's entries (raw pixel values of the map's depth) at their
// indices; entries past index 255 have no place and are dropped.
bool ReadColorMap(const ImageInput& in, const TgaHeader& h, std::vector<uint8_t>* map) {
  const int entryBytes = (h.mapEntryBits + 7) / 8;
  std::vector<uint8_t> entries(static_cast<size_t>(h.mapLength) * entryBytes);
  if (!in.Read(entries.data(), entries.size())) return false;
  if (!h.colorMapped) return true;  // a true-colour image's map is skipped
  map->assign(256 * static_cast<size_t>(entryBytes), 0);
  for (int i = 0; i < h.mapLength && h.mapFirst + i < 256; ++i) {
    std::memcpy(map->data() + static_cast<size_t>(h.mapFirst + i) * entryBytes,
                entries.data() + static_cast<size_t>(i) * entryBytes, entryBytes);
  }
  return true;
}

// Run-length packets into count elements of elementBytes: a header byte h
// gives (h & 0x7F) + 1 elements, one repeated (h & 0x80) or that many
// following. Stops at the end of the elements or of the data; elements not
// reached stay zero.
void DecodeRunPackets(const uint8_t* data, size_t size, int elementBytes, size_t count, uint8_t* out) {
  size_t at = 0, done = 0;
  while (done < count && at < size) {
    const uint8_t header = data[at++];
    const size_t n = std::min<size_t>((header & 0x7F) + 1u, count - done);
    if (header & 0x80) {
      if (at + elementBytes > size) return;
      for (size_t i = 0; i < n; ++i) std::memcpy(out + (done + i) * elementBytes, data + at, elementBytes);
      at += elementBytes;
      done += n;
    } else {
      const size_t whole = std::min(n, (size - at) / elementBytes);
      std::memcpy(out + done * elementBytes, data + at, whole * elementBytes);
      at += ((header & 0x7F) + 1u) * elementBytes;
      done += whole;
      if (whole < n) return;
    }
  }
}

bool ReadElements(const ImageInput& in, const TgaHeader& h, bool footer, int64_t size, int elementBytes,
                  std::vector<uint8_t>* elements) {
  const size_t count = static_cast<size_t>(h.width) * h.height;
  if (!h.runLength) {
    elements->assign(count * elementBytes, 0);
    return in.Read(elements->data(), elements->size());
  }
  // Runs expand a data byte to at most kRunPixelsPerByte pixels: an image
  // larger than that is refused before it is sized.
  const int64_t end = size - (footer ? kFooterSize : 0);
  const int64_t dataBytes = end - in.Position();
  if (dataBytes <= 0 || static_cast<int64_t>(count) > kRunPixelsPerByte * dataBytes) return false;
  elements->assign(count * elementBytes, 0);
  std::vector<uint8_t> data(static_cast<size_t>(dataBytes));
  if (!in.Read(data.data(), data.size())) return false;
  DecodeRunPackets(data.data(), data.size(), elementBytes, count, elements->data());
  return true;
}

}  // namespace

int DecodeTgaImage(const StreamOps* ops, void* context, GraphImage* image) {
  const ImageInput in(ops, context);
  const int64_t size = in.BytesLeft();
  uint8_t b[kHeaderSize];
  TgaHeader h{};
  if (size < kHeaderSize || !in.Read(b, sizeof(b)) || !ParseHeader(b, &h)) return -1;
  const bool footer = HasFooter(in, size);
  const int pixelBytes = h.depth / 8;
  const int elementBytes = h.colorMapped ? 1 : pixelBytes;
  // Plain data must be there in full before anything is sized from the header.
  const int64_t mapBytes = h.mapType == 1 || h.colorMapped ? int64_t{h.mapLength} * ((h.mapEntryBits + 7) / 8) : 0;
  const int64_t dataAt = kHeaderSize + h.idLength + mapBytes;
  if (!h.runLength && dataAt + int64_t{h.width} * h.height * elementBytes > size) return -1;
  std::vector<uint8_t> map, elements;
  if (!in.Seek(kHeaderSize + h.idLength)) return -1;
  if (mapBytes > 0 && !ReadColorMap(in, h, &map)) return -1;
  if (!ReadElements(in, h, footer, size, elementBytes, &elements)) return -1;

  GraphImage out{};
  SetOutputFormat(h.depth, &out.format);
  if (!AllocImagePixels(&out, h.width, h.height, int64_t{h.width} * pixelBytes)) return -1;
  if (h.colorMapped) {
    if (map.empty()) map.assign(256 * static_cast<size_t>(pixelBytes), 0);
    for (size_t i = 0; i < elements.size(); ++i)
      std::memcpy(out.pixels + i * pixelBytes, map.data() + static_cast<size_t>(elements[i]) * pixelBytes, pixelBytes);
  } else {
    std::memcpy(out.pixels, elements.data(), elements.size());
  }
  if ((h.descriptor & 0x20) == 0) FlipImageRows(&out);
  if (h.descriptor & 0x10) MirrorGraphImage(&out);
  *image = out;
  return 0;
}
