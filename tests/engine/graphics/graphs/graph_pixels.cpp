/*
 * Compares the pixels a 2D graph holds with pictures built in memory. GraphShows walks the
 * expected picture and fetches the matching graph pixel through GraphPixelArgb, which locks and
 * unlocks the image anew for each pixel. The other helpers derive new expected pictures and leave
 * their inputs unchanged.
 */
#include "tests/engine/graphics/graphs/graph_pixels.h"

#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/images/image_record.h"
#include "engine/graphics/surfaces/surface2d.h"

#include <cstdio>

uint32_t GraphPixelArgb(int graph, int x, int y) {
  const GraphRecord* record = LookupGraph(graph);
  const Surface2DRecord* piece = record ? LookupSurface2D(record->pieces[0]) : nullptr;
  if (piece == nullptr) {
    ADD_FAILURE() << "not a 2D graph";
    return 0;
  }
  // A piece can start anywhere in its image, so its offset is added: with imageX 4, x 2 locks
  // column 6 alone (left 6, right 7), and the pointer then stands on that pixel.
  const IntRect rect{piece->imageX + x, piece->imageY + y, piece->imageX + x + 1, piece->imageY + y + 1};
  int pitch;
  uint8_t* pointer;
  const ColorFormat* format;
  if (LockImage(piece->image, &pitch, &pointer, 0, &rect, &format) != 0) {
    ADD_FAILURE() << "the image does not lock";
    return 0;
  }
  int r, g, b, a;
  // The value is read before the unlock, since the pointer only holds during the lock.
  UnpackColor(*format, ReadPixelValue(pointer, format->bytesPerPixel), &r, &g, &b, &a);
  UnlockImage(piece->image, &rect);
  if (format->alphaWidth == 0) a = 255;
  return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

RgbaPicture CropPicture(const RgbaPicture& picture, int x, int y, int width, int height) {
  RgbaPicture out{width, height, {}};
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) out.pixels.push_back(picture.At(x + column, y + row));
  return out;
}

RgbaPicture MirrorPicture(const RgbaPicture& picture) {
  RgbaPicture out = picture;
  // Reads from the source and not from out, whose left half is already overwritten when the right
  // half is filled.
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      out.pixels[size_t(y) * picture.width + x] = picture.At(picture.width - 1 - x, y);
  return out;
}

RgbaPicture WithAlphaFromRed(const RgbaPicture& picture, const RgbaPicture& alpha) {
  RgbaPicture out = picture;
  // Pairs pixels by index, so both pictures need the same size: 0xFF102030 with alpha pixel
  // 0xFF804020 gives 0x80102030.
  for (size_t i = 0; i < out.pixels.size(); ++i)
    out.pixels[i] = (out.pixels[i] & 0xFFFFFF) | (alpha.pixels[i] >> 16 & 0xFF) << 24;
  return out;
}

RgbaPicture RedAsGrey(const RgbaPicture& picture) {
  RgbaPicture out = picture;
  for (uint32_t& p : out.pixels) {
    const uint32_t red = p >> 16 & 0xFF;
    p = 0xFF000000u | red << 16 | red << 8 | red;
  }
  return out;
}

::testing::AssertionResult GraphShows(int graph, const RgbaPicture& picture, bool compareAlpha) {
  const uint32_t mask = compareAlpha ? 0xFFFFFFFFu : 0xFFFFFFu;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t got = GraphPixelArgb(graph, x, y);
      if ((got & mask) != (picture.At(x, y) & mask)) {
        char text[96];
        std::snprintf(text, sizeof text, "(%d, %d): %08X, expected %08X", x, y, got, picture.At(x, y));
        return ::testing::AssertionFailure() << text;
      }
    }
  }
  return ::testing::AssertionSuccess();
}
