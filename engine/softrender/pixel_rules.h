// The rule of one destination pixel for a blend mode, a factor list and the
// bright colour, for 32-bit and 16-bit pixels. Templates: a draw resolves its
// state once and every loop runs one instantiation, so no pixel tests the
// draw state. Mode 1 here means a parameter of 1 to 254 (255 runs mode 0).
#pragma once

#include "engine/softrender/blend_ops.h"

#include <cstdint>
#include <cstring>

namespace softrender {

enum class SourceKind { Plain, Alpha, Palette };

// The per-pixel operation of a leaf: the blend rule, or a shortcut that a
// geometry takes in place of it.
enum class Shortcut {
  None,
  AlphaCopy,   // alpha source, transparent flag 0, mode 0: copy the colour whole
  HalfMix,     // 32-bit mode 1 at p = 128
  AddNoMerge,  // 32-bit mode 2 at p = 255
  SubSat,      // 32-bit mode 3 at p = 255
  ByteAdd,     // 32-bit mode 2 at p = 255, packed-byte path
  ByteSub,     // 32-bit mode 3 at p = 255, packed-byte path
  HalfMix16,   // 16-bit mode 1 at p = 128
  Lerp64,      // 16-bit mode 1 at any other p
};

// Table rows and values a draw prepares before its first pixel.
struct BlendContext {
  uint32_t p = 0;
  const int32_t* productP = nullptr;  // BlendProductTable[p]
  const int32_t* brightR = nullptr;   // BlendProductTable[bright red]
  const int32_t* brightG = nullptr;
  const int32_t* brightB = nullptr;
  const int32_t* deltaP = nullptr;     // BlendDeltaTable[p] + 256
  const uint8_t* lerpPlane = nullptr;  // BlendLerp64Table plane p >> 2
  const uint8_t* weights = nullptr;    // BlendGraphWeights
  uint32_t transparent = 0;            // the source's transparent colour or index
  const uint8_t* palette = nullptr;    // the source's palette entries
  // For the wide loops: ProductMultiplier of the bright bytes B, G, R and of
  // p, and 0xFFFF where a bright byte is 255 (the product is the value itself).
  uint16_t brightMul[3] = {0, 0, 0};
  uint16_t brightKeep[3] = {0xFFFF, 0xFFFF, 0xFFFF};
  uint16_t paramMul = 0;
};

// m with floor(v * m / 65536) = floor(v * f / 255) for every v in 0..255: m is
// f * 65536 / 255 rounded up, whose excess adds less than 255 / 65536 < 1 / 255
// to v * f / 255, never enough to reach the next integer. 0 for f = 255.
constexpr uint16_t ProductMultiplier(uint32_t f) {
  return f >= 255 ? 0 : static_cast<uint16_t>((f * 65536 + 254) / 255);
}

// Fills the table rows of ctx for parameter p and bright colour word bright.
void PrepareBlendContext(BlendContext* ctx, int p, uint32_t bright);

inline uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline uint32_t Load16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
inline void Store16(uint8_t* p, uint32_t v) {
  const uint16_t w = static_cast<uint16_t>(v);
  std::memcpy(p, &w, 2);
}

// --- 32-bit pixels. w and a are the blend-image weight and the alpha, used
// when W and A say the factor is in the list.
template <int Mode, bool W, bool A, bool Bright>
inline uint32_t BlendPixel32(uint32_t d, uint32_t s, uint32_t w, uint32_t a, const BlendContext& c) {
  constexpr int kFactors = (W ? 1 : 0) + (A ? 1 : 0);
  constexpr int kShift = 8 * kFactors;
  uint32_t xb = s & 0xFFu, xg = (s >> 8) & 0xFFu, xr = (s >> 16) & 0xFFu;
  if constexpr (Bright) {
    xb = static_cast<uint32_t>(c.brightB[xb]);
    xg = static_cast<uint32_t>(c.brightG[xg]);
    xr = static_cast<uint32_t>(c.brightR[xr]);
  }
  uint32_t k = 1;
  if constexpr (W) k *= w;
  if constexpr (A) k *= a;
  const uint32_t db = d & 0xFFu, dg = (d >> 8) & 0xFFu, dr = (d >> 16) & 0xFFu;
  const uint32_t dx = d & 0xFF000000u;

  if constexpr (Mode == 0) {
    if constexpr (kFactors == 0) {
      if constexpr (!Bright) return s;
      return dx | (xr << 16) | (xg << 8) | xb;
    } else {
      return dx | (Mix(dr, xr, k, kShift) << 16) | (Mix(dg, xg, k, kShift) << 8) | Mix(db, xb, k, kShift);
    }
  } else if constexpr (Mode == 1) {
    if constexpr (kFactors == 0) {
      // Mix(d, x, p, 8) = (x p + d (256 - p)) >> 8: two channels per multiply.
      const uint32_t x = (xr << 16) | (xg << 8) | xb;
      const uint32_t q = 256u - c.p;
      const uint32_t rb = (((x & 0xFF00FFu) * c.p + (d & 0xFF00FFu) * q) >> 8) & 0xFF00FFu;
      const uint32_t g = (((x & 0xFF00u) * c.p + (d & 0xFF00u) * q) >> 8) & 0xFF00u;
      return dx | rb | g;
    } else {
      const uint32_t kp = k * c.p;
      constexpr int n = 8 + kShift;
      return dx | (Mix(dr, xr, kp, n) << 16) | (Mix(dg, xg, kp, n) << 8) | Mix(db, xb, kp, n);
    }
  } else if constexpr (Mode == 2 || Mode == 3) {
    uint32_t yb, yg, yr;
    if constexpr (kFactors == 0) {
      yb = static_cast<uint32_t>(c.productP[xb]);
      yg = static_cast<uint32_t>(c.productP[xg]);
      yr = static_cast<uint32_t>(c.productP[xr]);
    } else {
      const uint32_t kp = k * c.p;
      constexpr int n = 8 + kShift;
      yb = (xb * kp) >> n;
      yg = (xg * kp) >> n;
      yr = (xr * kp) >> n;
    }
    const uint32_t y = (yr << 16) | (yg << 8) | yb;
    if constexpr (Mode == 2)
      return PackedAddSat(d, y);
    else
      return PackedSubSat(d, y);
  } else {
    static_assert(Mode == 4);
    constexpr int n = 8 + kShift;
    return dx | (((dr * xr * k) >> n) << 16) | (((dg * xg * k) >> n) << 8) | ((db * xb * k) >> n);
  }
}

// --- 16-bit 5:6:5 pixels. Field values index the tables as they are.
inline uint32_t Pack565(uint32_t r, uint32_t g, uint32_t b) { return (r << 11) | (g << 5) | b; }

template <int Mode, bool W, bool A, bool Bright>
inline uint32_t BlendPixel16(uint32_t d, uint32_t s, uint32_t w, uint32_t a, const BlendContext& c) {
  constexpr int kFactors = (W ? 1 : 0) + (A ? 1 : 0);
  constexpr int kShift = 8 * kFactors;
  const uint32_t sr = (s >> 11) & 31u, sg = (s >> 5) & 63u, sb = s & 31u;
  uint32_t xr = sr, xg = sg, xb = sb;
  if constexpr (Bright) {
    xr = static_cast<uint32_t>(c.brightR[sr]);
    xg = static_cast<uint32_t>(c.brightG[sg]);
    xb = static_cast<uint32_t>(c.brightB[sb]);
  }
  uint32_t k = 1;
  if constexpr (W) k *= w;
  if constexpr (A) k *= a;
  const uint32_t dr = (d >> 11) & 31u, dg = (d >> 5) & 63u, db = d & 31u;

  if constexpr (Mode == 0) {
    if constexpr (kFactors == 0) {
      if constexpr (!Bright) return s & 0xFFFFu;
      return Pack565(xr, xg, xb);
    } else {
      return Pack565(Mix(dr, xr, k, kShift), Mix(dg, xg, k, kShift), Mix(db, xb, k, kShift));
    }
  } else if constexpr (Mode == 1) {
    if constexpr (kFactors == 0) {
      return Pack565(DeltaMix(dr, xr, c.deltaP), DeltaMix(dg, xg, c.deltaP), DeltaMix(db, xb, c.deltaP));
    } else {
      const uint32_t kp = k * c.p;
      constexpr int n = 8 + kShift;
      return Pack565(Mix(dr, xr, kp, n), Mix(dg, xg, kp, n), Mix(db, xb, kp, n));
    }
  } else if constexpr (Mode == 2 || Mode == 3) {
    uint32_t vr, vg, vb;  // the values looked up in row p
    if constexpr (!W && !A) {
      vr = xr, vg = xg, vb = xb;
    } else if constexpr (W && !A) {
      vr = (xr * w) >> 8, vg = (xg * w) >> 8, vb = (xb * w) >> 8;
    } else if constexpr (!W && A) {
      // The alpha comes first, the bright colour after it.
      vr = (sr * a) >> 8, vg = (sg * a) >> 8, vb = (sb * a) >> 8;
      if constexpr (Bright) {
        vr = static_cast<uint32_t>(c.brightR[vr]);
        vg = static_cast<uint32_t>(c.brightG[vg]);
        vb = static_cast<uint32_t>(c.brightB[vb]);
      }
    } else {
      vr = (xr * w * a) >> 16, vg = (xg * w * a) >> 16, vb = (xb * w * a) >> 16;
    }
    const uint32_t y = Pack565(static_cast<uint32_t>(c.productP[vr]), static_cast<uint32_t>(c.productP[vg]),
                               static_cast<uint32_t>(c.productP[vb]));
    if constexpr (Mode == 2)
      return PackedAddSat16(d, y);
    else
      return PackedSubSat16(d, y);
  } else {
    static_assert(Mode == 4);
    return Pack565((dr * xr * k) >> (5 + kShift), (dg * xg * k) >> (6 + kShift), (db * xb * k) >> (5 + kShift));
  }
}

}  // namespace softrender
