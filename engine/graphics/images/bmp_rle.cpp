#include "engine/graphics/images/bmp_rle.h"

namespace {

class RunWriter {
public:
  RunWriter(int width, int height, bool bottomUp, uint8_t* out, int pitch)
      : width_(width), height_(height), bottomUp_(bottomUp), out_(out), pitch_(pitch) {}

  void Put(uint8_t index) {
    if (x_ < width_ && line_ < height_) {
      const int64_t row = bottomUp_ ? height_ - 1 - line_ : line_;
      out_[row * pitch_ + x_] = index;
    }
    if (x_ < width_) ++x_;
  }
  void EndLine() { x_ = 0, ++line_; }
  void Move(int right, int down) {
    x_ += right;
    if (x_ > width_) x_ = width_;
    line_ += down;
  }
  bool Done() const { return line_ >= height_; }

private:
  int width_, height_;
  bool bottomUp_;
  uint8_t* out_;
  int pitch_;
  int64_t x_ = 0, line_ = 0;
};

// The i-th index of a byte: the byte itself for 8 bits, else the high
// nibble for even i and the low nibble for odd i.
uint8_t IndexOf(uint8_t byte, int i, int bits) {
  if (bits == 8) return byte;
  return (i % 2 == 0) ? byte >> 4 : byte & 0x0F;
}

}  // namespace

void DecodeBmpRunLengths(const uint8_t* data, size_t size, int bits, int width, int height, bool bottomUp, uint8_t* out,
                         int pitch) {
  RunWriter writer(width, height, bottomUp, out, pitch);
  size_t at = 0;
  while (at + 2 <= size && !writer.Done()) {
    const uint8_t count = data[at], value = data[at + 1];
    at += 2;
    if (count > 0) {
      for (int i = 0; i < count; ++i) writer.Put(IndexOf(value, i, bits));
      continue;
    }
    if (value == 0) {
      writer.EndLine();
    } else if (value == 1) {
      return;
    } else if (value == 2) {
      if (at + 2 > size) return;
      writer.Move(data[at], data[at + 1]);
      at += 2;
    } else {
      // A literal run of value indices, its bytes padded to an even count.
      const size_t bytes = bits == 8 ? value : (value + 1u) / 2;
      for (int i = 0; i < value; ++i) {
        const size_t byteAt = at + (bits == 8 ? i : i / 2);
        if (byteAt >= size) return;
        writer.Put(IndexOf(data[byteAt], i, bits));
      }
      at += bytes + (bytes & 1);
    }
  }
}
