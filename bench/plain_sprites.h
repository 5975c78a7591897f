// A plain loop drawing the sprites the 3D device draws, the other anchor of
// its sprite figures beside pixman (bench/pixman_sprites.h): pixel by pixel,
// the transparent colour leaving the target's pixel, each channel of the
// others copied or blended at a constant alpha a as floor((s a + d (255 -
// a)) / 255) on 8-bit channels (5:6:5 widened by bit replication and packed
// by truncation): the device's own formula. Written without branches, so
// the compiler turns it into SIMD code, and built for AVX2 where the
// processor has it, as the device's rows are.
#pragma once

#include <cstdint>

class PlainSprites {
public:
  // The sprite (side x side at pitch) and the target, both 5:6:5 (wide
  // false) or X8R8G8B8; blended: at alpha (0-255), else copied.
  PlainSprites(const uint8_t* sprite, int spritePitch, int side, uint8_t* target, int targetPitch, bool wide,
               bool blended, uint32_t transparent, uint32_t alpha)
      : frame_{sprite, spritePitch, side, target, targetPitch, transparent, alpha} {
    const bool avx2 = __builtin_cpu_supports("avx2");
    if (wide)
      draw_ = blended ? (avx2 ? Avx2<uint32_t, true> : Baseline<uint32_t, true>)
                      : (avx2 ? Avx2<uint32_t, false> : Baseline<uint32_t, false>);
    else
      draw_ = blended ? (avx2 ? Avx2<uint16_t, true> : Baseline<uint16_t, true>)
                      : (avx2 ? Avx2<uint16_t, false> : Baseline<uint16_t, false>);
  }

  // One sprite with its top-left corner at (x, y), inside the target.
  void Draw(int x, int y) const { draw_(frame_, x, y); }

private:
  struct Frame {
    const uint8_t* sprite;
    int spritePitch, side;
    uint8_t* target;
    int targetPitch;
    uint32_t transparent, alpha;
  };

  [[gnu::always_inline]] static inline uint32_t Widen(uint32_t p, bool wide) {
    if (wide) return p;
    const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    return ((r << 3) | (r >> 2)) << 16 | ((g << 2) | (g >> 4)) << 8 | ((b << 3) | (b >> 2));
  }
  [[gnu::always_inline]] static inline uint32_t Pack(uint32_t c, bool wide) {
    if (wide) return c;
    return ((c >> 19) & 31) << 11 | ((c >> 10) & 63) << 5 | ((c >> 3) & 31);
  }

  template <typename Pixel, bool kBlend>
  [[gnu::always_inline]] static inline void Rows(const Frame& f, int x0, int y0) {
    constexpr bool kWide = sizeof(Pixel) == 4;
    // Locals, which the target's stores cannot change: the loop stays SIMD.
    const uint32_t a = f.alpha, inverse = 255 - f.alpha;
    const Pixel transparent = static_cast<Pixel>(f.transparent);
    const int side = f.side;
    for (int y = 0; y < side; ++y) {
      const Pixel* s = reinterpret_cast<const Pixel*>(f.sprite + y * f.spritePitch);
      Pixel* d = reinterpret_cast<Pixel*>(f.target + (y0 + y) * f.targetPitch) + x0;
      for (int x = 0; x < side; ++x) {
        const Pixel src = s[x];
        Pixel fresh = src;
        if constexpr (kBlend) {
          const uint32_t sc = Widen(src, kWide), dc = Widen(d[x], kWide);
          uint32_t out = 0;
          for (int shift = 0; shift < 24; shift += 8)
            out |= ((sc >> shift & 255) * a + (dc >> shift & 255) * inverse) / 255 << shift;
          fresh = static_cast<Pixel>(Pack(out, kWide));
        }
        d[x] = src == transparent && kBlend ? d[x] : fresh;
      }
    }
  }
  template <typename Pixel, bool kBlend>
  static void Baseline(const Frame& f, int x, int y) {
    Rows<Pixel, kBlend>(f, x, y);
  }
  template <typename Pixel, bool kBlend>
  [[gnu::target("avx2")]] static void Avx2(const Frame& f, int x, int y) {
    Rows<Pixel, kBlend>(f, x, y);
  }

  Frame frame_;
  void (*draw_)(const Frame&, int, int);
};
