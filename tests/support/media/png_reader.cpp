/*
 * Decodes PNG data from memory or from a disk path into tightly packed 8-bit pixels. Both entry
 * points only begin the read; a shared helper finishes it, so they agree on format and on failure.
 */
#include "tests/support/media/png_reader.h"

#include <png.h>

namespace {

// Finishes a read that libpng has begun: the pixels, or empty on failure.
PngPixels FinishRead(png_image& image, bool begun, int channels) {
  PngPixels pixels;
  if (!begun) return pixels;
  // The format has to be set before PNG_IMAGE_SIZE, which depends on it: 10 x 4 pixels take 160
  // bytes as RGBA and 120 as RGB.
  image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  pixels.bytes.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.bytes.data(), 0, nullptr)) return PngPixels{};
  pixels.width = static_cast<int>(image.width);
  pixels.height = static_cast<int>(image.height);
  return pixels;
}

}  // namespace

PngPixels DecodePngPixels(const std::string& fileBytes, int channels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  const bool begun = png_image_begin_read_from_memory(&image, fileBytes.data(), fileBytes.size()) != 0;
  return FinishRead(image, begun, channels);
}

PngPixels ReadPngPixels(const std::string& path, int channels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  const bool begun = png_image_begin_read_from_file(&image, path.c_str()) != 0;
  return FinishRead(image, begun, channels);
}
