// Bounded reading of an image stream for the decoders: exact reads, the
// bytes left before the end, and the rest of the stream into a block; and
// the checked allocation of a decoded image's pixel block.
#pragma once

#include "engine/core/files/streams.h"
#include "engine/graphics/graphs/graph_image.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ImageInput {
public:
  ImageInput(const StreamOps* ops, void* context) : ops_(ops), context_(context) {}

  // Bytes from the current position to the end (the position is kept);
  // -1 when the stream cannot seek.
  int64_t BytesLeft() const;
  // Exactly size bytes, or false.
  bool Read(void* buffer, size_t size) const;
  bool Seek(int64_t position) const;
  int64_t Position() const { return ops_->tell(context_); }
  // Everything from the current position to the end; false on a short read.
  bool ReadRest(std::vector<uint8_t>* bytes) const;

  const StreamOps* Ops() const { return ops_; }
  void* Context() const { return context_; }

private:
  const StreamOps* ops_;
  void* context_;
};

// Little-endian fields of a header block.
inline uint32_t Le16(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }
inline uint32_t Le32(const uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }

// What a decoder leaves of a new pixel block: gaps (run-length data that
// skips pixels, rows shorter than the pitch), which must read as zeros, or
// nothing, as it writes every byte before it succeeds (a failed decode frees
// the block unread).
enum class PixelFill { Zeroed, WrittenWhole };

// Sets width, height and pitch and allocates height * pitch bytes from the
// tracked heap, zeroed unless the decoder writes them all. Refuses (false,
// image untouched) a width or height below 1, a pitch shorter than width *
// bytesPerPixel of the image's format, and blocks whose size does not fit an
// int.
bool AllocImagePixels(GraphImage* image, int64_t width, int64_t height, int64_t pitch,
                      PixelFill fill = PixelFill::Zeroed);
// Row length of a pixel row of the bit count, rounded up to a multiple of
// four bytes; -1 when it does not fit an int.
int64_t PaddedRowBytes(int64_t width, int bitsPerPixel);
// Reverses the order of the rows in place.
void FlipImageRows(GraphImage* image);
