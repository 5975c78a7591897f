/*
 * Reads image streams through their callbacks with the checks decoders need, and prepares pixel
 * blocks for them. Reads and seeks report failure instead of a partial result, and sizes are
 * computed in 64 bits and refused above INT_MAX before they are narrowed.
 */
#include "engine/graphics/images/image_input.h"

#include "engine/core/library/heap.h"
#include "platform/zeroed_bytes.h"

#include <climits>
#include <cstring>

// Measures by seeking to the end (origin 2) and back to the saved position (origin 0).
int64_t ImageInput::BytesLeft() const {
  const int here = ops_->tell(context_);
  if (here < 0 || ops_->seek(context_, 0, 2) != 0) return -1;
  const int end = ops_->tell(context_);
  if (ops_->seek(context_, here, 0) != 0 || end < here) return -1;
  return int64_t{end} - here;
}

bool ImageInput::Read(void* buffer, size_t size) const {
  // An empty read succeeds without a call to the stream.
  if (size == 0) return true;
  return ops_->read(buffer, 1, size, context_) == size;
}

bool ImageInput::Seek(int64_t position) const {
  if (position < 0 || position > INT_MAX) return false;
  // The position is read back, so a stream that reports success but stops elsewhere is refused.
  return ops_->seek(context_, static_cast<int>(position), 0) == 0 && ops_->tell(context_) == position;
}

bool ImageInput::ReadRest(std::vector<uint8_t>* bytes) const {
  const int64_t left = BytesLeft();
  if (left < 0) return false;
  bytes->resize(static_cast<size_t>(left));
  return Read(bytes->data(), bytes->size());
}

bool AllocImagePixels(GraphImage* image, int64_t width, int64_t height, int64_t pitch, PixelFill fill) {
  if (width < 1 || height < 1 || width > INT_MAX || height > INT_MAX) return false;
  if (pitch < width * image->format.bytesPerPixel || pitch > INT_MAX) return false;
  // Both factors are at most INT_MAX here, so the 64-bit product cannot overflow.
  if (pitch * height > INT_MAX) return false;
  // Not fresh zero pages: a block freed before (the last decoded image,
  // often of this size) is reused without page faults. A decoder that leaves
  // gaps gets it cleared; one that writes it whole gets its pages mapped in
  // at once.
  const size_t bytes = static_cast<size_t>(pitch * height);
  auto* pixels = static_cast<uint8_t*>(AllocMemory(bytes, __FILE__, __LINE__));
  if (pixels == nullptr) return false;
  if (fill == PixelFill::Zeroed) {
    std::memset(pixels, 0, bytes);
  } else {
    MapInForWriting(pixels, bytes);
  }
  // The image is changed only from here on, when nothing can fail any more.
  image->width = static_cast<int32_t>(width);
  image->height = static_cast<int32_t>(height);
  image->pitch = static_cast<int32_t>(pitch);
  image->pixels = pixels;
  return true;
}

int64_t PaddedRowBytes(int64_t width, int bitsPerPixel) {
  if (width < 0 || width > INT_MAX) return -1;
  // Rounds the bits up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
  // 4 words, 16 bytes.
  const int64_t bytes = (width * bitsPerPixel + 31) / 32 * 4;
  return bytes > INT_MAX ? -1 : bytes;
}

void FlipImageRows(GraphImage* image) {
  std::vector<uint8_t> row(static_cast<size_t>(image->pitch));
  // Swaps rows from the outside inwards; the middle row of an odd height stays where it is.
  for (int top = 0, bottom = image->height - 1; top < bottom; ++top, --bottom) {
    uint8_t* a = image->pixels + static_cast<size_t>(top) * image->pitch;
    uint8_t* b = image->pixels + static_cast<size_t>(bottom) * image->pitch;
    std::memcpy(row.data(), a, row.size());
    std::memcpy(a, b, row.size());
    std::memcpy(b, row.data(), row.size());
  }
}
