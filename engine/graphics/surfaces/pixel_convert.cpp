/*
 * Converts a rectangle of pixels between formats, using the first path that fits the request.
 * MakeConvertJob points the job at the first pixels and settles which options give way to others;
 * ConvertPixelRect then tries the index copy, the raw copy, the key-to-alpha pass, a dedicated
 * loop and finally the general loop. Later steps rely on the cases earlier ones have taken, so the
 * order matters. Nothing is clipped here: the rectangle must lie inside both images. The job
 * borrows the caller's formats and pixels and must not outlive them.
 */
#include "engine/graphics/surfaces/pixel_convert.h"

#include "engine/graphics/graphs/graph_image.h"
#include "engine/graphics/surfaces/pixel_convert_paths.h"

#include <algorithm>
#include <cstring>

namespace {

// Widening y before the multiplication keeps large offsets out of int arithmetic; a negative pitch
// walks upwards.
uint8_t* RowOf(const ConvertJob& job, int y) { return job.dst + static_cast<intptr_t>(y) * job.dstPitch; }
const uint8_t* SourceRowOf(const ConvertJob& job, int y) { return job.src + static_cast<intptr_t>(y) * job.srcPitch; }

// 8-bit to 8-bit: index bytes copied; the highest index seen is returned.
int CopyIndexRows(const ConvertJob& job) {
  int highest = 0;
  for (int y = 0; y < job.height; ++y) {
    const uint8_t* s = SourceRowOf(job, y);
    std::memcpy(RowOf(job, y), s, static_cast<size_t>(job.width));
    // max_element is dereferenced, so the row must not be empty; MakeConvertJob has already
    // refused widths below 1.
    highest = std::max<int>(highest, *std::max_element(s, s + job.width));
  }
  return highest;
}

uint32_t SizeMask(int bytes) { return bytes >= 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1u; }

// Same format: whole rows, or pixel by pixel when mirroring or skipping.
void CopyRawRows(const ConvertJob& job) {
  const int bytes = job.srcFormat->bytesPerPixel;
  const size_t rowBytes = static_cast<size_t>(job.width) * bytes;
  // Here the key is a raw pixel value of the source format. For 3-byte pixels 0xFF123456 is cut to
  // 0x123456, as the high byte could never match.
  const uint32_t key = job.transparentColor & SizeMask(bytes);
  for (int y = 0; y < job.height; ++y) {
    const uint8_t* s = SourceRowOf(job, y);
    uint8_t* d = RowOf(job, y);
    // MakeConvertJob never sets skip together with mirror, so testing mirror first loses no skip
    // request.
    if (job.mirror) {
      for (int x = 0; x < job.width; ++x) {
        std::memcpy(d + static_cast<size_t>(job.width - 1 - x) * bytes, s + static_cast<size_t>(x) * bytes,
                    static_cast<size_t>(bytes));
      }
    } else if (job.skip) {
      for (int x = 0; x < job.width; ++x) {
        if (ReadPixelValue(s + x * bytes, bytes) != key) {
          std::memcpy(d + static_cast<size_t>(x) * bytes, s + static_cast<size_t>(x) * bytes,
                      static_cast<size_t>(bytes));
        }
      }
    } else {
      // memmove allows the source and destination of a row to overlap.
      std::memmove(d, s, rowBytes);
    }
  }
}

// Same depth and colour masks, transparent colour to alpha: the key pixel
// gets its alpha bits cleared, every other pixel gets them set.
void KeyAlphaRows(const ConvertJob& job) {
  const ColorFormat& f = *job.dstFormat;
  const int bytes = f.bytesPerPixel;
  const uint32_t colourBits = f.redMask | f.greenMask | f.blueMask;
  // In 32-bit pixels every non-colour bit is set in both key and pixel, so only colour decides.
  // With 8-bit channels and alpha on top, key 0xFF00FF turns pixel 0x00FF00FF into 0xFFFF00FF,
  // which matches and is written as 0x00FF00FF.
  const uint32_t fill = bytes == 4 ? ~colourBits : 0;
  const uint32_t key = PackColor(f, static_cast<int>(job.transparentColor >> 16 & 0xFF),
                                 static_cast<int>(job.transparentColor >> 8 & 0xFF),
                                 static_cast<int>(job.transparentColor & 0xFF), 255) |
                       fill;
  for (int y = 0; y < job.height; ++y) {
    const uint8_t* s = SourceRowOf(job, y);
    uint8_t* d = RowOf(job, y);
    for (int x = 0; x < job.width; ++x) {
      const uint32_t v = ReadPixelValue(s + x * bytes, bytes) | fill;
      const uint32_t out = v == key ? v & ~f.alphaMask : v | f.alphaMask;
      const int dx = job.mirror ? job.width - 1 - x : x;
      WritePixelValue(d + dx * bytes, bytes, out);
    }
  }
}

// Alpha masks are left out because KeyAlphaRows rewrites the alpha bits; it needs only the colour
// bits to sit in the same places.
bool SameColourMasks(const ColorFormat& a, const ColorFormat& b) {
  return a.bitDepth == b.bitDepth && a.redMask == b.redMask && a.greenMask == b.greenMask && a.blueMask == b.blueMask;
}

}  // namespace

bool MakeConvertJob(ConvertJob* job, uint8_t* dst, int dstPitch, const ColorFormat& dstFormat, const uint8_t* src,
                    int srcPitch, const ColorFormat& srcFormat, const uint8_t* alpha, int alphaPitch,
                    const ColorFormat* alphaFormat, int destX, int destY, const IntRect& srcRect, int mirror,
                    int transparentToAlpha, uint32_t transparentColor, int ditherMode, int clearColor,
                    int alphaFromColor, int skip) {
  // Subtracting in 64 bits keeps extreme edges from overflowing before the range check.
  const int64_t width = int64_t{srcRect.right} - srcRect.left;
  const int64_t height = int64_t{srcRect.bottom} - srcRect.top;
  // Returns before the job is touched, so after false its fields must not be read.
  if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return false;
  // An alpha image without a format cannot be read and counts as absent, which also protects the
  // alphaFormat access below.
  if (alphaFormat == nullptr) alpha = nullptr;

  const bool dstAlpha = dstFormat.alphaMask != 0;
  const bool srcAlpha = srcFormat.alphaMask != 0;
  job->dstFormat = &dstFormat;
  job->srcFormat = &srcFormat;
  job->alphaFormat = alpha ? alphaFormat : nullptr;
  job->dstPitch = dstPitch;
  job->srcPitch = srcPitch;
  job->alphaPitch = alphaPitch;
  job->dst = dst + static_cast<intptr_t>(destY) * dstPitch + static_cast<intptr_t>(destX) * dstFormat.bytesPerPixel;
  job->src = src + static_cast<intptr_t>(srcRect.top) * srcPitch +
             static_cast<intptr_t>(srcRect.left) * srcFormat.bytesPerPixel;
  job->alpha = alpha ? alpha + static_cast<intptr_t>(srcRect.top) * alphaPitch +
                           static_cast<intptr_t>(srcRect.left) * alphaFormat->bytesPerPixel
                     : nullptr;
  job->width = static_cast<int>(width);
  job->height = static_cast<int>(height);
  job->mirror = mirror ? 1 : 0;
  job->transparentColor = transparentColor;
  job->ditherMode = ditherMode;
  job->clearColor = clearColor ? 1 : 0;
  job->alphaFromColor = alphaFromColor ? 1 : 0;
  // True when the destination has alpha and either the source or an alpha image can supply it.
  job->alphaNeeded = dstAlpha && (alpha != nullptr || srcAlpha);
  // The source's own alpha wins over an alpha image.
  job->alphaFromImage = dstAlpha && alpha != nullptr && !srcAlpha;
  // Keying gives way to real alpha and to alphaFromColor: with alpha in both formats the source
  // alpha is carried over and the key ignored.
  job->transparentToAlpha = transparentToAlpha && !job->alphaNeeded && dstAlpha && !job->alphaFromColor ? 1 : 0;
  // Skipping is dropped when alpha is carried or the row is mirrored, so those conversions write
  // the whole rectangle.
  job->skip = skip && !job->alphaNeeded && !job->mirror ? 1 : 0;
  return true;
}

int ConvertPixelRect(uint8_t* dst, int dstPitch, const ColorFormat& dstFormat, const uint8_t* src, int srcPitch,
                     const ColorFormat& srcFormat, const uint8_t* alpha, int alphaPitch, const ColorFormat* alphaFormat,
                     int destX, int destY, const IntRect& srcRect, int mirror, int transparentToAlpha,
                     uint32_t transparentColor, int ditherMode, int clearColor, int alphaFromColor, int skip) {
  ConvertJob job;
  if (!MakeConvertJob(&job, dst, dstPitch, dstFormat, src, srcPitch, srcFormat, alpha, alphaPitch, alphaFormat, destX,
                      destY, srcRect, mirror, transparentToAlpha, transparentColor, ditherMode, clearColor,
                      alphaFromColor, skip)) {
    return -1;
  }
  // A palette destination takes only palette sources here, as no colour is matched to an index.
  // Success returns the highest index copied, so callers must test for a negative result, not for
  // nonzero.
  if (dstFormat.bytesPerPixel == 1 && !job.clearColor && !job.skip) {
    if (srcFormat.bytesPerPixel != 1) return -1;
    return CopyIndexRows(job);
  }
  const bool plain = !job.transparentToAlpha && job.alpha == nullptr && !job.clearColor && !job.alphaFromColor;
  // An 8-bit pair arrives here only when skipping, and the key is then compared with the index
  // byte rather than the palette colour. Dithering need not be considered, since equal formats
  // drop no bits.
  if (plain && SameColorFormat(dstFormat, srcFormat)) {
    CopyRawRows(job);
    return 0;
  }
  // KeyAlphaRows writes each pixel, so a job that skips must bypass it and go to the general loop,
  // which tests the key.
  if (!job.skip) {
    if (job.transparentToAlpha && !job.clearColor && SameColourMasks(dstFormat, srcFormat)) {
      KeyAlphaRows(job);
      return 0;
    }
    const DedicatedLoop loop = FindDedicatedLoop(job);
    if (loop != DedicatedLoop::kNone) {
      RunDedicatedLoop(loop, job);
      return 0;
    }
  }
  RunGeneralLoop(job);
  return 0;
}
