// PNG files through libpng: palette images stay palette images unless they
// have transparency, grey images become grey palettes, everything else
// 24-bit or 32-bit blue, green, red (alpha).
#include "engine/core/library/heap.h"
#include "engine/graphics/images/image_codecs.h"
#include "engine/graphics/images/image_input.h"
#include "engine/graphics/images/png_messages.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>

namespace {

// zlib cannot inflate more than 1032 bytes from one byte of input; an image
// whose rows need more than this from the file is refused before it is
// sized.
constexpr int64_t kInflateLimit = 1032;

struct PngRead {
  const StreamOps* ops;
  void* context;
  int64_t left;  // bytes before the end of the stream
  png_structp png;
  png_infop info;
  GraphImage out;
  png_bytep* rows;
};

void ReadFromStream(png_structp png, png_bytep data, png_size_t size) {
  auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
  if (static_cast<int64_t>(size) > r->left || r->ops->read(data, 1, size, r->context) != size) {
    png_error(png, "Read Error");
  }
  r->left -= static_cast<int64_t>(size);
}

void SetOutputFormat(PngRead* r, int colorType, bool expanded, size_t rowBytes, int width) {
  ColorFormat* f = &r->out.format;
  if (colorType == PNG_COLOR_TYPE_PALETTE && !expanded) {
    SetPaletteColorFormat(f);
    png_colorp entries = nullptr;
    int count = 0;
    png_get_PLTE(r->png, r->info, &entries, &count);
    for (int i = 0; i < 256; ++i) {
      const bool present = i < count;
      f->palette[i][0] = present ? entries[i].blue : 0;
      f->palette[i][1] = present ? entries[i].green : 0;
      f->palette[i][2] = present ? entries[i].red : 0;
      f->palette[i][3] = 0;
    }
  } else if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    if (rowBytes / 2 < static_cast<size_t>(width)) {
      SetGreyPaletteColorFormat(f);
    } else {
      // Grey and alpha bytes: the grey byte is all three colours and the
      // alpha byte lies in the no-alpha bits, so it is not used.
      BuildColorFormatFromMasks(f, 16, 0xFF, 0xFF, 0xFF, 0);
    }
  } else if (png_get_channels(r->png, r->info) == 4) {
    SetArgb32ColorFormat(f);
  } else {
    SetRgb24ColorFormat(f);
  }
}

// Every libpng call; an error of libpng jumps back here and gives -1.
// Nothing here owns memory, the record does.
int ReadImage(PngRead* r) {
  if (setjmp(png_jmpbuf(r->png))) return -1;
  png_set_read_fn(r->png, r, ReadFromStream);
  png_set_sig_bytes(r->png, 0);
  // A chunk is read only when the decoding uses it: every chunk but the
  // header, palette, transparency, image data and end (texts, colour
  // profiles, unknown chunks) is passed over unread, never kept or inflated.
  // No chunk may claim more bytes than the file holds: libpng allocates a
  // chunk's length before it reads it.
  png_set_keep_unknown_chunks(r->png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_chunk_malloc_max(r->png, static_cast<png_alloc_size_t>(std::max<int64_t>(r->left, 1)));
  png_read_info(r->png, r->info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(r->png, r->info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
  const int64_t fileRowBytes = (int64_t{width} * png_get_channels(r->png, r->info) * depth + 7) / 8 + 1;
  if (fileRowBytes * height > kInflateLimit * r->left) return -1;
  png_set_strip_16(r->png);
  if (depth < 8) {
    png_set_packing(r->png);
    png_set_packswap(r->png);
  }
  const bool hasTrns = png_get_valid(r->png, r->info, PNG_INFO_tRNS) != 0;
  const bool expanded = (colorType == PNG_COLOR_TYPE_GRAY && depth <= 8) || hasTrns;
  if (expanded) png_set_expand(r->png);
  png_set_bgr(r->png);
  png_set_interlace_handling(r->png);
  png_read_update_info(r->png, r->info);
  const size_t rowBytes = png_get_rowbytes(r->png, r->info);
  SetOutputFormat(r, colorType, expanded, rowBytes, static_cast<int>(width));
  // png_read_image fills every row whole (an interlaced image over its
  // passes) or fails.
  if (!AllocImagePixels(&r->out, width, height, static_cast<int64_t>(rowBytes), PixelFill::WrittenWhole)) return -1;
  r->rows = static_cast<png_bytep*>(AllocMemory(sizeof(png_bytep) * height, __FILE__, __LINE__));
  if (r->rows == nullptr) return -1;
  for (png_uint_32 y = 0; y < height; ++y) r->rows[y] = r->out.pixels + static_cast<size_t>(y) * rowBytes;
  png_read_image(r->png, r->rows);
  png_read_end(r->png, nullptr);
  return 0;
}

}  // namespace

int LoadPngImage(const StreamOps* ops, void* context, GraphImage* image) {
  PngRead r{ops, context, ImageInput(ops, context).BytesLeft(), nullptr, nullptr, GraphImage{}, nullptr};
  if (r.left < 0) return -1;
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, LogPngError, LogPngWarning);
  if (r.png == nullptr) return -1;
  r.info = png_create_info_struct(r.png);
  const int result = r.info == nullptr ? -1 : ReadImage(&r);
  png_destroy_read_struct(&r.png, r.info ? &r.info : nullptr, nullptr);
  if (r.rows != nullptr) FreeMemory(r.rows);
  if (result != 0) {
    FreeGraphImage(&r.out);
    return -1;
  }
  *image = r.out;
  return 0;
}
