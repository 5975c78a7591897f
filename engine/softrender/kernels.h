// One destination pixel of an image draw: read the source pixel, select it
// (skipped, opaque or translucent), and compute it by the leaf's rule or
// shortcut. Every geometry walks its pixels with one Kernel instantiation.
#pragma once

#include "engine/softrender/pixel_rules.h"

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

template <bool Wide, SourceKind Kind>
constexpr int kSourceStep = Kind == SourceKind::Palette ? 1
                            : (Kind == SourceKind::Alpha || Wide) ? 4
                                                                  : 2;

// Wide: 32-bit pixels (type 1), else 16-bit (type 0). Trans: the draw's
// transparent flag. Blend: a blend image is given.
template <bool Wide, SourceKind Kind, bool Trans, bool Blend, bool Bright, int Mode,
          Shortcut Op = Shortcut::None>
struct Kernel {
  static constexpr int kDestStep = Wide ? 4 : 2;
  static constexpr int kSourceStep = softrender::kSourceStep<Wide, Kind>;
  static constexpr bool kBlend = Blend;
  static constexpr bool kHasAlpha = Kind == SourceKind::Alpha;

  BlendContext c;

  // The colour word of a source pixel (palette entry for an index).
  uint32_t Color(const uint8_t* s) const {
    if constexpr (Kind == SourceKind::Palette) {
      return Wide ? Load32(c.palette + *s * 4) : Load16(c.palette + *s * 2);
    } else if constexpr (Kind == SourceKind::Alpha) {
      return Wide ? Load32(s) : Load32(s) & 0xFFFFu;
    } else {
      return Wide ? Load32(s) : Load16(s);
    }
  }
  static uint32_t Alpha(const uint8_t* s) { return Wide ? s[3] : s[2]; }

  template <bool WithAlpha>
  void Draw(uint8_t* d, uint32_t s, const uint8_t* m, uint32_t a) const {
    uint32_t w = 0;
    if constexpr (Blend) w = c.weights[*m];
    const uint32_t dv = Wide ? Load32(d) : Load16(d);
    uint32_t r;
    if constexpr (Op == Shortcut::None) {
      if constexpr (Wide) r = BlendPixel32<Mode, Blend, WithAlpha, Bright>(dv, s, w, a, c);
      else r = BlendPixel16<Mode, Blend, WithAlpha, Bright>(dv, s, w, a, c);
    } else if constexpr (Op == Shortcut::AlphaCopy) {
      r = s;
    } else if constexpr (Op == Shortcut::HalfMix) {
      r = HalfMix(s, dv);
    } else if constexpr (Op == Shortcut::AddNoMerge) {
      r = PackedAddSatNoMerge(dv, s);
    } else if constexpr (Op == Shortcut::SubSat) {
      r = PackedSubSat(dv, s);
    } else if constexpr (Op == Shortcut::ByteAdd) {
      r = ByteSatAdd(dv, s);
    } else if constexpr (Op == Shortcut::ByteSub) {
      r = ByteSatSub(dv, s);
    } else if constexpr (Op == Shortcut::HalfMix16) {
      r = HalfMix16(s, dv);
    } else {
      static_assert(Op == Shortcut::Lerp64);
      r = Pack565(Lerp64Mix((s >> 11) & 31u, (dv >> 11) & 31u, c.lerpPlane),
                  Lerp64Mix((s >> 5) & 63u, (dv >> 5) & 63u, c.lerpPlane),
                  Lerp64Mix(s & 31u, dv & 31u, c.lerpPlane));
    }
    if constexpr (Wide) Store32(d, r);
    else Store16(d, r);
  }

  // A pixel the walk reaches: the selection by transparent colour and alpha.
  void Visit(uint8_t* d, const uint8_t* s, const uint8_t* m) const {
    if constexpr (Kind == SourceKind::Palette) {
      if (Trans && *s == c.transparent) return;
      Draw<false>(d, Color(s), m, 0);
    } else if constexpr (Kind == SourceKind::Alpha) {
      const uint32_t a = Alpha(s);
      if constexpr (Trans) {
        if (a == 0) return;
        if (a == 255) {
          Draw<false>(d, Color(s), m, 0);
          return;
        }
      }
      Draw<true>(d, Color(s), m, a);
    } else {
      const uint32_t color = Color(s);
      if (Trans && color == c.transparent) return;
      Draw<false>(d, color, m, 0);
    }
  }

  // Pixels of a run-table run: no value is compared.
  void Opaque(uint8_t* d, const uint8_t* s, const uint8_t* m) const {
    Draw<false>(d, Color(s), m, 0);
  }
  void Translucent(uint8_t* d, const uint8_t* s, const uint8_t* m) const {
    if constexpr (kHasAlpha) Draw<true>(d, Color(s), m, Alpha(s));
    else Draw<false>(d, Color(s), m, 0);
  }
};

}  // namespace softrender
