// A GraphImage as an 8-bit RGB PNG through libpng.
#include "engine/core/library/heap.h"
#include "engine/graphics/images/image_codecs.h"
#include "engine/graphics/images/image_file_output.h"
#include "engine/graphics/images/png_messages.h"

#include <png.h>

#include <csetjmp>

namespace {

// Shared by SavePngImage, WriteImage and the write callback. bytes points at the caller's vector,
// which must outlive the encoding.
struct PngWrite {
  png_structp png;
  png_infop info;
  png_bytep* rows;
  std::vector<uint8_t>* bytes;
};

// libpng delivers the file in pieces of varying size; the io pointer is the PngWrite given to
// png_set_write_fn.
void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* w = static_cast<PngWrite*>(png_get_io_ptr(png));
  w->bytes->insert(w->bytes->end(), data, data + size);
}

// With a null flush callback libpng would fall back to its default, which takes the io pointer for
// a FILE.
void FlushNothing(png_structp) {}

// Every libpng call; an error jumps back here and gives -1.
int WriteImage(PngWrite* w, const GraphImage& image, int level) {
  if (setjmp(png_jmpbuf(w->png))) return -1;
  png_set_write_fn(w->png, w, AppendBytes, FlushNothing);
  png_set_filter(w->png, 0, PNG_ALL_FILTERS);
  png_set_compression_level(w->png, level);
  png_set_IHDR(w->png, w->info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(w->png, w->info);
  png_write_image(w->png, w->rows);
  png_write_end(w->png, w->info);
  return 0;
}

}  // namespace

int SavePngImage(const char* fileName, const GraphImage& image, int compressionLevel) {
  if (image.pixels == nullptr || image.width < 1 || image.height < 1) return -1;
  std::vector<uint8_t> bytes;
  PngWrite w{nullptr, nullptr, AllocRgbRows(image), &bytes};
  if (w.rows == nullptr) return -1;
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, LogPngError, LogPngWarning);
  w.info = w.png ? png_create_info_struct(w.png) : nullptr;
  const int result = w.info == nullptr ? -1 : WriteImage(&w, image, compressionLevel);
  // Accepts null pointers, so this one call also cleans up when either create call failed.
  png_destroy_write_struct(&w.png, &w.info);
  FreeMemory(w.rows);
  // The file is opened only after the whole image has been encoded, so a failed encoding leaves an
  // existing file of that name as it was.
  return result == 0 ? WriteImageFile(fileName, bytes) : -1;
}
