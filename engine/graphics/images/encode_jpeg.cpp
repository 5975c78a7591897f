// A GraphImage as a baseline RGB JPEG through libjpeg.
#include "engine/core/library/heap.h"
#include "engine/graphics/images/image_codecs.h"
#include "engine/graphics/images/image_file_output.h"
#include "engine/graphics/images/jpeg_errors.h"

#include <cstdlib>

namespace {

// One encoding's whole state, zeroed on the heap and reached through a pointer, so what libjpeg
// stored in it can still be read after a longjmp. The null bytes and zero size make jpeg_mem_dest
// allocate a block of its own.
struct JpegWrite {
  jpeg_compress_struct info;
  JpegErrorJump errors;
  unsigned char* bytes;  // libjpeg's output block (malloc)
  unsigned long size;
  JSAMPROW* rows;
};

// Every libjpeg call; an error jumps back here and gives -1.
int WriteImage(JpegWrite* w, const GraphImage& image, int quality) {
  // Set before jpeg_create_compress, which can already raise an error.
  if (setjmp(w->errors.jump)) return -1;
  jpeg_create_compress(&w->info);
  jpeg_mem_dest(&w->info, &w->bytes, &w->size);
  w->info.image_width = static_cast<JDIMENSION>(image.width);
  w->info.image_height = static_cast<JDIMENSION>(image.height);
  w->info.input_components = 3;
  w->info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that comes first; they also reset the quality, so
  // that comes after.
  jpeg_set_defaults(&w->info);
  jpeg_set_quality(&w->info, quality, TRUE);
  jpeg_start_compress(&w->info, TRUE);
  jpeg_write_scanlines(&w->info, w->rows, static_cast<JDIMENSION>(image.height));
  jpeg_finish_compress(&w->info);
  return 0;
}

}  // namespace

int SaveJpegImage(const char* fileName, const GraphImage& image, int quality) {
  if (image.pixels == nullptr || image.width < 1 || image.height < 1) return -1;
  auto* w = static_cast<JpegWrite*>(AllocZeroedMemory(sizeof(JpegWrite), __FILE__, __LINE__));
  if (w == nullptr) return -1;
  w->rows = AllocRgbRows(image);
  int result = -1;
  if (w->rows != nullptr) {
    // libjpeg reports errors through info.err from its first call on, so it is set before
    // WriteImage.
    w->info.err = InitJpegErrorJump(&w->errors);
    result = WriteImage(w, image, quality);
    jpeg_destroy_compress(&w->info);
    FreeMemory(w->rows);
  }
  if (result == 0) result = WriteImageFile(fileName, std::vector<uint8_t>(w->bytes, w->bytes + w->size));
  // free matches libjpeg's malloc; FreeMemory is for the tracked heap.
  std::free(w->bytes);
  FreeMemory(w);
  return result;
}
