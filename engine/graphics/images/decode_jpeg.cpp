// JPEG files through libjpeg: grey images become grey palettes, colour
// images 24-bit blue, green, red. CMYK images are refused.
#include "engine/core/library/heap.h"
#include "engine/graphics/images/image_codecs.h"
#include "engine/graphics/images/image_input.h"
#include "engine/graphics/images/jpeg_errors.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kSourceBufferSize = 4096;
// The marker that every JPEG stream starts with, after 0xFF.
constexpr uint8_t kStartOfImage = 0xD8;
// No JPEG of a real picture decodes to more than this many bytes per byte
// of the file (a flat 4:2:0 baseline image needs about 500); a few hostile
// bytes cannot size a huge image.
constexpr int64_t kDecodedBytesPerFileByte = 2048;

// The stream as libjpeg's data source. A stream that ends early is ended
// with an end-of-image marker (after a warning), so a truncated file
// decodes with its missing part filled; an empty one is an error.
struct StreamJpegSource {
  jpeg_source_mgr manager;  // first: libjpeg holds a pointer to it
  const StreamOps* ops;
  void* context;
  int64_t left;
  bool started;
  JOCTET* buffer;
};

void InitSource(j_decompress_ptr info) { reinterpret_cast<StreamJpegSource*>(info->src)->started = false; }

boolean FillInputBuffer(j_decompress_ptr info) {
  auto* s = reinterpret_cast<StreamJpegSource*>(info->src);
  const size_t want = static_cast<size_t>(std::min<int64_t>(kSourceBufferSize, s->left));
  const size_t got = want > 0 ? s->ops->read(s->buffer, 1, want, s->context) : 0;
  if (got == 0) {
    if (!s->started) ERREXIT(info, JERR_INPUT_EMPTY);
    WARNMS(info, JWRN_JPEG_EOF);
    s->buffer[0] = 0xFF;
    s->buffer[1] = JPEG_EOI;
    s->manager.next_input_byte = s->buffer;
    s->manager.bytes_in_buffer = 2;
    return TRUE;
  }
  s->left -= static_cast<int64_t>(got);
  s->started = true;
  s->manager.next_input_byte = s->buffer;
  s->manager.bytes_in_buffer = got;
  return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* m = info->src;
  while (count > static_cast<long>(m->bytes_in_buffer)) {
    count -= static_cast<long>(m->bytes_in_buffer);
    (*m->fill_input_buffer)(info);
  }
  m->next_input_byte += count;
  m->bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr) {}

void UseStreamSource(j_decompress_ptr info, const StreamOps* ops, void* context, int64_t left) {
  auto* s = static_cast<StreamJpegSource*>(
      (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(StreamJpegSource)));
  s->buffer = static_cast<JOCTET*>(
      (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, kSourceBufferSize));
  s->ops = ops;
  s->context = context;
  s->left = left;
  s->started = false;
  s->manager.init_source = InitSource;
  s->manager.fill_input_buffer = FillInputBuffer;
  s->manager.skip_input_data = SkipInputData;
  s->manager.resync_to_restart = jpeg_resync_to_restart;
  s->manager.term_source = TermSource;
  s->manager.next_input_byte = nullptr;
  s->manager.bytes_in_buffer = 0;
  info->src = &s->manager;
}

struct JpegRead {
  jpeg_decompress_struct info;
  JpegErrorJump errors;
  GraphImage out;
};

// Every libjpeg call; an error jumps back here and gives -1. Nothing here
// owns memory, the record does.
int ReadImage(JpegRead* r, const StreamOps* ops, void* context, int64_t left) {
  if (setjmp(r->errors.jump)) return -1;
  jpeg_create_decompress(&r->info);
  UseStreamSource(&r->info, ops, context, left);
  jpeg_read_header(&r->info, TRUE);
  if (r->info.jpeg_color_space == JCS_CMYK || r->info.jpeg_color_space == JCS_YCCK) return -1;
  const bool grey = r->info.num_components == 1;
  r->info.out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
  const int components = grey ? 1 : 3;
  const int64_t bytes = int64_t{r->info.image_width} * components * r->info.image_height;
  if (bytes > kDecodedBytesPerFileByte * left) return -1;
  if (grey)
    SetGreyPaletteColorFormat(&r->out.format);
  else
    SetRgb24ColorFormat(&r->out.format);
  // Every scanline is read whole below, a truncated file's missing part
  // included.
  if (!AllocImagePixels(&r->out, r->info.image_width, r->info.image_height, int64_t{r->info.image_width} * components,
                        PixelFill::WrittenWhole)) {
    return -1;
  }
  jpeg_start_decompress(&r->info);
  while (r->info.output_scanline < r->info.output_height) {
    JSAMPROW row = r->out.pixels + static_cast<size_t>(r->info.output_scanline) * r->out.pitch;
    jpeg_read_scanlines(&r->info, &row, 1);
  }
  jpeg_finish_decompress(&r->info);
  return 0;
}

// libjpeg's first check of a stream: two bytes that are not the start of
// image marker end the decode at once, with JERR_NO_SOI naming them. Such a
// stream (every PNG and BMP file reaches this decoder first) is refused
// here with that same message, without setting up libjpeg's decompressor.
// False, with the stream back where it was, when the bytes may start a JPEG
// or cannot be read (libjpeg reports those cases itself).
bool RefusedBeforeStart(JpegRead* r, const StreamOps* ops, void* context) {
  const int start = ops->tell(context);
  uint8_t marker[2];
  if (start < 0 || ops->read(marker, 1, 2, context) != 2 || (marker[0] == 0xFF && marker[1] == kStartOfImage)) {
    ops->seek(context, start, 0);
    return false;
  }
  r->errors.manager.msg_code = JERR_NO_SOI;
  r->errors.manager.msg_parm.i[0] = marker[0];
  r->errors.manager.msg_parm.i[1] = marker[1];
  (*r->errors.manager.output_message)(reinterpret_cast<j_common_ptr>(&r->info));
  return true;
}

}  // namespace

int LoadJpegImage(const StreamOps* ops, void* context, GraphImage* image) {
  const int64_t left = ImageInput(ops, context).BytesLeft();
  if (left < 0) return -1;
  auto* r = static_cast<JpegRead*>(AllocZeroedMemory(sizeof(JpegRead), __FILE__, __LINE__));
  if (r == nullptr) return -1;
  r->info.err = InitJpegErrorJump(&r->errors);
  if (left >= 2 && RefusedBeforeStart(r, ops, context)) {
    FreeMemory(r);
    return -1;
  }
  const int result = ReadImage(r, ops, context, left);
  jpeg_destroy_decompress(&r->info);
  if (result != 0)
    FreeGraphImage(&r->out);
  else
    *image = r->out;
  FreeMemory(r);
  return result;
}
