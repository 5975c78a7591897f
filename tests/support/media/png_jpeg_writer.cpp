// PNG and JPEG files through libpng and libjpeg (errors throw).
#include "tests/support/media/image_writers.h"

#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>
#include <png.h>

#include <cstdlib>
#include <stdexcept>

namespace {

// The io pointer is the output string that WritePng handed to png_set_write_fn.
void Append(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), size);
}

// libpng requires that its error handler does not return; the exception leaves through the
// library's frames instead of a longjmp.
void Throw(png_structp, png_const_charp message) { throw std::runtime_error(message); }

// Packs samples of the depth into a row (big-endian 16-bit samples, sub-byte
// samples from the high bits).
void PutSample(std::string& row, size_t index, uint32_t value, int depth) {
  // Samples of 8 and 16 bits overwrite their bytes, while smaller ones are merged into a byte they
  // share.
  if (depth == 16) {
    row[2 * index] = static_cast<char>(value >> 8), row[2 * index + 1] = static_cast<char>(value);
  } else if (depth == 8) {
    row[index] = static_cast<char>(value);
  } else {
    // The OR relies on a row that starts zeroed and on a value that fits the depth. At depth 2,
    // index 5 is bit 10: value 3 is shifted by 8 - 2 - 2 = 4 and sets 0x30 in byte 1.
    const size_t bit = index * depth;
    row[bit / 8] = static_cast<char>(row[bit / 8] | value << (8 - depth - bit % 8));
  }
}

// The libpng colour type and the number of samples a pixel takes in a row; a palette pixel is a
// single index.
struct PngLayout {
  int colorType, channels;
};

PngLayout LayoutOf(PngKind kind) {
  switch (kind) {
    case PngKind::kGrey: return {PNG_COLOR_TYPE_GRAY, 1};
    case PngKind::kGreyAlpha: return {PNG_COLOR_TYPE_GRAY_ALPHA, 2};
    case PngKind::kRgb: return {PNG_COLOR_TYPE_RGB, 3};
    case PngKind::kRgba: return {PNG_COLOR_TYPE_RGB_ALPHA, 4};
    case PngKind::kPalette: return {PNG_COLOR_TYPE_PALETTE, 1};
  }
  return {PNG_COLOR_TYPE_RGB, 3};
}

// samples(x, y, channel) gives each sample already at the file's depth.
template <typename Samples>
std::string WritePng(int width, int height, const PngOptions& o, Samples samples, const std::vector<png_color>& palette,
                     const std::vector<png_byte>& alphas, const png_color_16* key) {
  // Callers pass either palette alphas or a colour key, the two forms a tRNS chunk can take, or
  // neither.
  const PngLayout layout = LayoutOf(o.kind);
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Throw, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, Append, nullptr);
  png_set_IHDR(png, info, width, height, o.depth, layout.colorType,
               o.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!alphas.empty()) png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
  if (key) png_set_tRNS(png, info, nullptr, 0, key);
  // Row sizes round up to whole bytes: 9 grey pixels at depth 1 need (9 + 7) / 8 = 2. All rows are
  // built before writing because Adam7 passes run over the whole picture several times.
  std::vector<std::string> rows(height, std::string((width * layout.channels * o.depth + 7) / 8, '\0'));
  std::vector<png_bytep> pointers;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < layout.channels; ++c)
        PutSample(rows[y], size_t(x) * layout.channels + c, samples(x, y, c), o.depth);
    // The pointers stay valid because rows is not resized after its construction.
    pointers.push_back(reinterpret_cast<png_bytep>(rows[y].data()));
  }
  png_write_info(png, info);
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace

std::string PngFile(const RgbaPicture& p, const PngOptions& o) {
  // Channel order in the file: grey (from red), red, green, blue, alpha.
  auto channel = [&](int x, int y, int c) -> uint32_t {
    // Pixels are 0xAARRGGBB, so channel c of red, green and blue lies 16 - 8 * c bits up, and
    // alpha in the top byte.
    const uint32_t px = p.At(x, y);
    const int grey = (px >> 16) & 0xFF;
    int v = 0;
    switch (o.kind) {
      case PngKind::kGrey: v = grey; break;
      case PngKind::kGreyAlpha: v = c == 0 ? grey : int(px >> 24); break;
      default: v = c == 3 ? int(px >> 24) : int(px >> (16 - 8 * c)) & 0xFF; break;
    }
    // Multiplying by 257 repeats the byte in both halves, so the full range is kept: 0x80 becomes
    // 0x8080 and 255 becomes 65535.
    return o.depth == 16 ? uint32_t(v) * 257 : StoredChannel(v, o.depth);
  };
  // The top-left pixel's colour serves as the transparent one. libpng reads gray for grey files
  // and red, green and blue for RGB files, so both are filled in, at the file's depth.
  png_color_16 key{};
  const uint32_t first = p.At(0, 0);
  key.gray = static_cast<png_uint_16>(channel(0, 0, 0));
  key.red = static_cast<png_uint_16>(o.depth == 16 ? ((first >> 16) & 0xFF) * 257 : (first >> 16) & 0xFF);
  key.green = static_cast<png_uint_16>(o.depth == 16 ? ((first >> 8) & 0xFF) * 257 : (first >> 8) & 0xFF);
  key.blue = static_cast<png_uint_16>(o.depth == 16 ? (first & 0xFF) * 257 : first & 0xFF);
  return WritePng(p.width, p.height, o, channel, {}, {}, o.transparency ? &key : nullptr);
}

std::string PngFile(const IndexedPicture& p, const PngOptions& o) {
  std::vector<png_color> palette;
  std::vector<png_byte> alphas;
  for (uint32_t c : p.palette) {
    palette.push_back(png_color{png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
    alphas.push_back(static_cast<png_byte>(c >> 24));
  }
  // With no alphas WritePng leaves out the tRNS chunk, and the palette entries are opaque.
  if (!o.transparency) alphas.clear();
  // Indices are written unscaled, so each must fit the chosen depth: at depth 4, at most 15.
  return WritePng(
      p.width, p.height, o, [&](int x, int y, int) -> uint32_t { return p.At(x, y); }, palette, alphas, nullptr);
}

std::string JpegFile(const RgbaPicture& p, JpegKind kind, bool progressive) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  // libjpeg allocates this buffer and may replace it as the data grows. bytes and size are final
  // only after jpeg_finish_compress, and destroying the compressor does not free the buffer.
  jpeg_mem_dest(&info, &bytes, &size);
  const int components = kind == JpegKind::kGrey ? 1 : kind == JpegKind::kRgb ? 3 : 4;
  info.image_width = static_cast<JDIMENSION>(p.width);
  info.image_height = static_cast<JDIMENSION>(p.height);
  info.input_components = components;
  info.in_color_space = kind == JpegKind::kGrey ? JCS_GRAYSCALE : kind == JpegKind::kRgb ? JCS_RGB : JCS_CMYK;
  // Needs in_color_space set first, and resets the other parameters, so quality, sampling and
  // progression have to follow it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  // Sampling factors of 1 keep every component at full resolution; the default for RGB input would
  // halve the chroma both ways.
  for (int c = 0; c < components; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(p.width) * components);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const uint32_t c = p.At(x, y);
      // Grey takes just the red byte. For CMYK the red, green and blue bytes go in unconverted as
      // the first three components, with the fourth at 0.
      const JSAMPLE rgb[4] = {JSAMPLE(c >> 16), JSAMPLE(c >> 8), JSAMPLE(c), 0};
      for (int k = 0; k < components; ++k) row[size_t(x) * components + k] = rgb[k];
    }
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&info, &pointer, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string out(reinterpret_cast<char*>(bytes), size);
  std::free(bytes);
  return out;
}
