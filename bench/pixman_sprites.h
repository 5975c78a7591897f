// pixman drawing the sprites the 3D device draws, the anchor of its sprite
// figures: an opaque sprite as SRC of its pixels; a sprite blended at a
// constant alpha a that skips its transparent colour as OVER of the sprite
// in A8R8G8B8 (alpha 0 at the transparent colour, 255 elsewhere) through a
// solid mask of alpha a: s x a + d x (1 - a) per channel, the blend the
// device does (pixman rounds where the device floors).
#pragma once

#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <vector>

class PixmanSprites {
public:
  // The sprite (width x height at pitch) and the target, both 5:6:5 (wide
  // false) or X8R8G8B8; blended: the draw above at alpha (0-255), else SRC.
  PixmanSprites(const uint8_t* sprite, int spritePitch, int width, int height, uint8_t* target, int targetPitch,
                int targetWidth, int targetHeight, bool wide, bool blended, uint32_t transparent, uint32_t alpha)
      : width_(width), height_(height), op_(blended ? PIXMAN_OP_OVER : PIXMAN_OP_SRC) {
    const pixman_format_code_t format = wide ? PIXMAN_x8r8g8b8 : PIXMAN_r5g6b5;
    target_ =
        pixman_image_create_bits(format, targetWidth, targetHeight, reinterpret_cast<uint32_t*>(target), targetPitch);
    if (!blended) {
      source_ = pixman_image_create_bits(format, width, height,
                                         reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(sprite)), spritePitch);
      return;
    }
    const int bytes = wide ? 4 : 2;
    keyed_.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        uint32_t v = 0;
        std::memcpy(&v, sprite + static_cast<size_t>(y) * spritePitch + static_cast<size_t>(x) * bytes, bytes);
        const uint32_t rgb = wide ? v & 0xFFFFFF : Widen565(v);
        keyed_[static_cast<size_t>(y) * width + x] = v == transparent ? 0 : 0xFF000000u | rgb;
      }
    source_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, keyed_.data(), width * 4);
    const pixman_color_t solid{0, 0, 0, static_cast<uint16_t>(alpha * 0x101)};
    mask_ = pixman_image_create_solid_fill(&solid);
  }
  PixmanSprites(const PixmanSprites&) = delete;
  PixmanSprites& operator=(const PixmanSprites&) = delete;
  ~PixmanSprites() {
    for (pixman_image_t* image : {source_, mask_, target_})
      if (image) pixman_image_unref(image);
  }

  // One sprite with its top-left corner at (x, y).
  void Draw(int x, int y) const {
    pixman_image_composite32(op_, source_, mask_, target_, 0, 0, 0, 0, x, y, width_, height_);
  }

private:
  // 5:6:5 widened to 8 bits a channel by bit replication, as the device does.
  static uint32_t Widen565(uint32_t p) {
    const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    return ((r << 3) | (r >> 2)) << 16 | ((g << 2) | (g >> 4)) << 8 | ((b << 3) | (b >> 2));
  }

  int width_, height_;
  pixman_op_t op_;
  std::vector<uint32_t> keyed_;
  pixman_image_t* source_ = nullptr;
  pixman_image_t* mask_ = nullptr;
  pixman_image_t* target_ = nullptr;
};
