// One destination pixel of an image draw: read the source pixel, select it
// (skipped, opaque or translucent), and compute it by the leaf's rule or
// shortcut. Every geometry walks its pixels with one Kernel instantiation.
#pragma once

#include "engine/softrender/avx2_rows.h"
#include "engine/softrender/simd_factor_rows16.h"
#include "engine/softrender/simd_factor_rows32.h"

namespace softrender {

template <bool Wide, SourceKind Kind>
constexpr int kSourceStep = Kind == SourceKind::Palette           ? 1
                            : (Kind == SourceKind::Alpha || Wide) ? 4
                                                                  : 2;

// Wide: 32-bit pixels (type 1), else 16-bit (type 0). Trans: the draw's
// transparent flag. Blend: a blend image is given.
template <bool Wide, SourceKind Kind, bool Trans, bool Blend, bool Bright, int Mode, Shortcut Op = Shortcut::None>
struct Kernel {
  static constexpr int kDestStep = Wide ? 4 : 2;
  static constexpr int kSourceStep = softrender::kSourceStep<Wide, Kind>;
  static constexpr bool kBlend = Blend;
  static constexpr bool kHasAlpha = Kind == SourceKind::Alpha;
  // The new pixel is the source colour whatever the destination holds.
  static constexpr bool kPureCopy =
      Mode == 0 && !Trans && !Blend && !Bright && Op == Shortcut::None && Kind != SourceKind::Alpha;
  static constexpr bool kTrans = Trans;
  // RowPrefix draws most of a row at once (not with both factors, a blend
  // image and an alpha source).
#if defined(__SSE2__)
  static constexpr bool kHasRowLoop = !(Blend && Kind == SourceKind::Alpha);
#else
  static constexpr bool kHasRowLoop = false;
#endif

  // Leaves with an AVX2 row loop: plain sources without blend image, but for
  // the pure copy (the run-table walk's opaque runs of a copy), whose short
  // SSE2 loop, inlined in the walk, beats a call.
  static constexpr bool kMayUseAvx2 = kHasRowLoop && Kind == SourceKind::Plain && !Blend && !kPureCopy;
  // Rules of a few operations a vector (the copy with transparency, the
  // halving mixes, the byte-saturating add and subtract) gain from the AVX2
  // call only on rows this long; the others on every row.
  static constexpr int kAvx2MinWidth = (Mode == 0 && !Bright) || Op == Shortcut::HalfMix || Op == Shortcut::HalfMix16 ||
                                               Op == Shortcut::ByteAdd || Op == Shortcut::ByteSub
                                           ? 128
                                           : 0;

  BlendContext c;
  // Chosen once per draw, as the kernel is made: nullptr runs the SSE2 loop.
  WideRow avx2Row = kMayUseAvx2 ? Avx2PlainRow(Wide, Trans, Bright, Mode, Op) : nullptr;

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

  // The new value of destination value dv for source colour s.
  template <bool WithAlpha>
  uint32_t Result(uint32_t dv, uint32_t s, const uint8_t* m, uint32_t a) const {
    uint32_t w = 0;
    if constexpr (Blend) w = c.weights[*m];
    uint32_t r;
    if constexpr (Op == Shortcut::None) {
      if constexpr (Wide)
        r = BlendPixel32<Mode, Blend, WithAlpha, Bright>(dv, s, w, a, c);
      else
        r = BlendPixel16<Mode, Blend, WithAlpha, Bright>(dv, s, w, a, c);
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
                  Lerp64Mix((s >> 5) & 63u, (dv >> 5) & 63u, c.lerpPlane), Lerp64Mix(s & 31u, dv & 31u, c.lerpPlane));
    }
    return r;
  }

  uint32_t LoadDest(const uint8_t* d) const { return Wide ? Load32(d) : Load16(d); }
  void StoreDest(uint8_t* d, uint32_t v) const {
    if constexpr (Wide)
      Store32(d, v);
    else
      Store16(d, v);
  }

  template <bool WithAlpha>
  void Draw(uint8_t* d, uint32_t s, const uint8_t* m, uint32_t a) const {
    StoreDest(d, Result<WithAlpha>(LoadDest(d), s, m, a));
  }

  // Pixels at the start of a row that a wide loop draws at once, as Visit
  // would (m: their blend bytes, when the draw has a blend image); 0 when the
  // leaf has no such loop. An AVX2 loop draws all but an odd last 16-bit pixel.
  int RowPrefix(uint8_t* d, const uint8_t* s, const uint8_t* m, int width) const {
#if defined(__SSE2__)
    if constexpr (!kHasRowLoop) {
      return 0;
    } else if constexpr (Blend) {
      if constexpr (Wide)
        return simd::WeightedRow32<Kind, Trans, Bright, Mode>(d, s, m, width, c);
      else
        return simd::WeightedRow16<Kind, Trans, Bright, Mode>(d, s, m, width, c);
    } else if constexpr (Kind == SourceKind::Alpha) {
      if constexpr (Wide)
        return simd::AlphaRow32<Trans, Bright, Mode, Op>(d, s, width, c);
      else
        return simd::AlphaRow16<Trans, Bright, Mode, Op>(d, s, width, c);
    } else {
      if constexpr (kMayUseAvx2) {
        if (avx2Row != nullptr && width >= kAvx2MinWidth) return avx2Row(d, s, width, c);
      }
      return simd::Row<Wide, Kind, Trans, Bright, Mode, Op>(d, s, width, c);
    }
#endif
    return 0;
  }

  // The same for Opaque: every pixel drawn by the rule without the alpha factor.
  int OpaqueRowPrefix(uint8_t* d, const uint8_t* s, const uint8_t* m, int width) const {
#if defined(__SSE2__)
    if constexpr (kHasRowLoop && Kind == SourceKind::Alpha) {
      constexpr SourceKind kCells = SourceKind::Alpha;  // read as plain colours
      return simd::Row<Wide, kCells, false, Bright, Mode, Shortcut::None>(d, s, width, c);
    }
#endif
    return RowPrefix(d, s, m, width);
  }

  // A pixel the walk reaches: the selection by transparent colour and alpha.
  void Visit(uint8_t* d, const uint8_t* s, const uint8_t* m) const {
    if constexpr (Kind == SourceKind::Palette) {
      if constexpr (Trans) {
        // Computed either way and chosen without a branch: transparent pixels
        // come in unpredictable patterns.
        const uint32_t dv = LoadDest(d);
        const uint32_t r = Result<false>(dv, Color(s), m, 0);
        StoreDest(d, *s == c.transparent ? dv : r);
      } else {
        Draw<false>(d, Color(s), m, 0);
      }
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
      if constexpr (Trans) {
        const uint32_t dv = LoadDest(d);
        const uint32_t r = Result<false>(dv, color, m, 0);
        StoreDest(d, color == c.transparent ? dv : r);
      } else {
        Draw<false>(d, color, m, 0);
      }
    }
  }

  // Pixels of a run-table run: no value is compared.
  void Opaque(uint8_t* d, const uint8_t* s, const uint8_t* m) const { Draw<false>(d, Color(s), m, 0); }
  void Translucent(uint8_t* d, const uint8_t* s, const uint8_t* m) const {
    if constexpr (kHasAlpha)
      Draw<true>(d, Color(s), m, Alpha(s));
    else
      Draw<false>(d, Color(s), m, 0);
  }
};

}  // namespace softrender
