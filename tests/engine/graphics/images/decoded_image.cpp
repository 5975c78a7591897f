/*
 * Runs a decoder over bytes held in memory, compares the image it fills in with the source
 * picture, and builds altered PNG files for the decoders to read. The result code and pixels land
 * in the caller's DecodedImage, which frees them. The PNG helpers work as a pair: a new chunk is
 * spliced in with a blank CRC, and a walk over the finished file then fills it in.
 */
#include "tests/engine/graphics/images/decoded_image.h"

#include <zlib.h>

#include <cstdlib>

void DecodeBytes(ImageDecoder decoder, const std::string& bytes, DecodedImage* out) {
  MemoryStream* stream = OpenMemoryStream(bytes.data(), bytes.size());
  // The assertion returns from this helper only, so a caller goes on with the result still at its
  // initial -1.
  ASSERT_NE(stream, nullptr);
  out->result = decoder(GetMemoryStreamOps(), stream, &out->image);
  CloseMemoryStream(stream);
}

::testing::AssertionResult ShowsPicture(const GraphImage& image, const RgbaPicture& picture, StoredWidths w,
                                        int tolerance) {
  if (image.pixels == nullptr) return ::testing::AssertionFailure() << "no pixels";
  if (image.width != picture.width || image.height != picture.height) {
    return ::testing::AssertionFailure() << "size " << image.width << " x " << image.height << ", expected "
                                         << picture.width << " x " << picture.height;
  }
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t c = picture.At(x, y);
      int got[4] = {};
      GetGraphImagePixel(image, x, y, &got[0], &got[1], &got[2], &got[3]);
      // The picture packs a colour as 0xAARRGGBB, so 0x80FF4020 gives red 255, green 64, blue 32
      // and alpha 128 before ReadBackChannel takes the stored width into account.
      const int want[4] = {ReadBackChannel((c >> 16) & 0xFF, w.red), ReadBackChannel((c >> 8) & 0xFF, w.green),
                           ReadBackChannel(c & 0xFF, w.blue), w.alpha > 0 ? ReadBackChannel(c >> 24, w.alpha) : 0};
      for (int k = 0; k < (w.alpha > 0 ? 4 : 3); ++k) {
        if (std::abs(got[k] - want[k]) > tolerance) {
          return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") channel "
                                               << "rgba"[k] << ": " << got[k] << ", expected " << want[k];
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}

std::string WithPngCrcsFixed(std::string png) {
  size_t at = 8;
  while (at + 12 <= png.size()) {
    const auto* p = reinterpret_cast<const uint8_t*>(png.data()) + at;
    const uint64_t length = uint64_t{p[0]} << 24 | uint64_t{p[1]} << 16 | uint64_t{p[2]} << 8 | p[3];
    // Length, type and CRC add 12 bytes to a chunk's data. The 64-bit length keeps this sum from
    // wrapping, and a chunk that overruns the file ends the walk unchanged.
    if (at + 12 + length > png.size()) break;
    // A PNG CRC covers the type and the data but not the length field, hence the start at p + 4
    // and the 4 extra bytes.
    const uint32_t crc = static_cast<uint32_t>(crc32(0, p + 4, static_cast<uInt>(length + 4)));
    for (int i = 0; i < 4; ++i) png[at + 8 + length + i] = static_cast<char>(crc >> (24 - 8 * i));
    at += 12 + length;
  }
  return png;
}

std::string WithPngChunk(const std::string& png, const std::string& type, const std::string& data) {
  // The signature takes 8 bytes and the IHDR chunk 25: 12 of framing and 13 of data.
  constexpr size_t kAfterHeader = 8 + 25;
  const auto length = static_cast<uint32_t>(data.size());
  std::string chunk;
  for (int i = 0; i < 4; ++i) chunk += static_cast<char>(length >> (24 - 8 * i));
  chunk += type + data + std::string(4, '\0');
  return WithPngCrcsFixed(png.substr(0, kAfterHeader) + chunk + png.substr(kAfterHeader));
}

std::string Deflated(const std::string& bytes) {
  // On input this is the room available, here zlib's worst case; compress2 replaces it with the
  // length written, which the string is then cut to.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) != Z_OK) {
    return {};
  }
  out.resize(size);
  return out;
}
