// The rules of the texel rows (d3d_raster_simd_texels.h) over a set of
// lanes L: SSE2's in d3d_raster_simd_texels.h, AVX2's in d3d_raster_avx2.cpp.
// Only templates over L live here, so the AVX2 file can build them for AVX2
// alone (it includes this header after its target switch).
#pragma once

#include "platform/d3d/d3d_raster_simd_texels.h"

#include <cstdint>

namespace raster_texels {

template <typename L, int kShift>
typename L::V Field(typename L::V raw, uint32_t mask) {
  return L::And(L::template ShiftRight32<kShift>(raw), L::Set32(mask));
}
template <typename L>
typename L::V Widen5(typename L::V f) {
  return L::Or(L::template ShiftLeft32<3>(f), L::template ShiftRight32<2>(f));
}
template <typename L>
typename L::V Widen6(typename L::V f) {
  return L::Or(L::template ShiftLeft32<2>(f), L::template ShiftRight32<4>(f));
}

// The lanes' raw pixels of a format (16-bit ones zero-extended).
template <typename L, RasterFormat kFormat>
typename L::V LoadRaw(const uint8_t* p) {
  if constexpr (RasterBytesPerPixel(kFormat) == 4) {
    return L::Load(p);
  } else {
    return L::Load16(p);
  }
}

template <typename L, RasterFormat kFormat>
void StoreRaw(uint8_t* p, typename L::V raw) {
  if constexpr (RasterBytesPerPixel(kFormat) == 4) {
    L::Store(p, raw);
  } else {
    L::Store16(p, raw);
  }
}

// WidenPixel on the lanes.
template <typename L, RasterFormat kFormat>
typename L::V Widen(typename L::V raw) {
  using V = typename L::V;
  const V opaque = L::Set32(0xFF000000u);
  if constexpr (kFormat == RasterFormat::kA8R8G8B8) {
    return raw;
  } else if constexpr (kFormat == RasterFormat::kX8R8G8B8) {
    return L::Or(raw, opaque);
  } else if constexpr (kFormat == RasterFormat::kR5G6B5) {
    return L::Or(L::Or(opaque, L::template ShiftLeft32<16>(Widen5<L>(Field<L, 11>(raw, 31)))),
                 L::Or(L::template ShiftLeft32<8>(Widen6<L>(Field<L, 5>(raw, 63))), Widen5<L>(Field<L, 0>(raw, 31))));
  } else if constexpr (kFormat == RasterFormat::kA4R4G4B4) {
    const V nibbles = L::Or(
        L::Or(Field<L, 0>(raw, 15), L::template ShiftLeft32<8>(Field<L, 4>(raw, 15))),
        L::Or(L::template ShiftLeft32<16>(Field<L, 8>(raw, 15)), L::template ShiftLeft32<24>(Field<L, 12>(raw, 15))));
    return L::Or(nibbles, L::template ShiftLeft32<4>(nibbles));  // x 17 in each byte
  } else {
    const V alpha = kFormat == RasterFormat::kX1R5G5B5
                        ? opaque
                        : L::And(L::template ShiftRightSigned32<31>(L::template ShiftLeft32<16>(raw)), opaque);
    return L::Or(L::Or(alpha, L::template ShiftLeft32<16>(Widen5<L>(Field<L, 10>(raw, 31)))),
                 L::Or(L::template ShiftLeft32<8>(Widen5<L>(Field<L, 5>(raw, 31))), Widen5<L>(Field<L, 0>(raw, 31))));
  }
}

// PackPixel on the lanes, for the two screen formats.
template <typename L, RasterFormat kFormat>
typename L::V Pack(typename L::V argb) {
  if constexpr (kFormat == RasterFormat::kX8R8G8B8) {
    return L::And(argb, L::Set32(0x00FFFFFF));
  } else {
    return L::Or(L::Or(Field<L, 8>(argb, 0xF800), Field<L, 5>(argb, 0x07E0)), Field<L, 3>(argb, 0x1F));
  }
}

// All ones in the lanes whose raw texel (zero-extended) the key leaves out:
// raw - low, wrapping, at most span.
template <typename L>
typename L::V Keyed(typename L::V raw, const RasterRowKey& key) {
  using V = typename L::V;
  if (!key.on) return L::Zero();
  const V sign = L::Set32(0x80000000u);
  const V from = L::Xor(L::Sub32(raw, L::Set32(key.low)), sign);
  return L::Xor(L::Greater32(from, L::Xor(L::Set32(key.span), sign)), L::Set32(0xFFFFFFFFu));
}

// x / 255 in 16-bit lanes for 0 <= x <= 65025: (x + 1 + (x >> 8)) >> 8.
template <typename L>
typename L::V Divide255(typename L::V x) {
  return L::template ShiftRight16<8>(L::Add16(L::Add16(x, L::Set16(1)), L::template ShiftRight16<8>(x)));
}

// BlendBySourceAlpha on the lanes: floor((s x a + d x (255 - a)) / 255) per
// channel, or for add d + floor(s x a / 255) clamped; a in each lane's low
// byte.
template <typename L>
typename L::V BlendLanes(typename L::V s, typename L::V d, typename L::V a, bool add) {
  using V = typename L::V;
  // Each pixel's alpha in the four 16-bit lanes of its channels.
  const V pair = L::Or(a, L::template ShiftLeft32<16>(a));
  const V aLow = L::Lanes32Low(pair), aHigh = L::Lanes32High(pair);
  const V sLow = L::Bytes16Low(s), sHigh = L::Bytes16High(s);
  if (add) {
    return L::AddBytesSaturated(L::PackBytes(Divide255<L>(L::Mul16(sLow, aLow)), Divide255<L>(L::Mul16(sHigh, aHigh))),
                                d);
  }
  const V full = L::Set16(255);
  const V low = Divide255<L>(L::Add16(L::Mul16(sLow, aLow), L::Mul16(L::Bytes16Low(d), L::Sub16(full, aLow))));
  const V high = Divide255<L>(L::Add16(L::Mul16(sHigh, aHigh), L::Mul16(L::Bytes16High(d), L::Sub16(full, aHigh))));
  return L::PackBytes(low, high);
}

// The plan's constants on the lanes.
template <typename L>
struct PlanLanes {
  using V = typename L::V;
  explicit PlanLanes(const RasterTexelPlan& plan)
      : alphaFrom(plan.alpha),
        test(plan.test),
        blend(plan.blend != RasterTexelPlan::Blend::kNone),
        add(plan.blend == RasterTexelPlan::Blend::kAdd),
        constant(L::Set32(plan.alphaValue)),
        low(L::Set32(plan.passLow)),
        high(L::Set32(plan.passHigh)),
        outside(plan.passOutside ? L::Set32(0xFFFFFFFFu) : L::Zero()) {}
  RasterTexelPlan::Alpha alphaFrom;
  bool test, blend, add;
  V constant, low, high, outside;
};

// Writes the lanes' texels (8 bits a channel) onto the target pixels at to
// by the plan: their alpha formed, tested, then written or blended; the
// lanes of leave, and those the alpha test fails, keep their pixels.
template <typename L, RasterFormat kTarget>
void PutTexels(const PlanLanes<L>& p, typename L::V texel, typename L::V leave, uint8_t* to) {
  using V = typename L::V;
  V alpha = p.constant;
  if (p.alphaFrom == RasterTexelPlan::Alpha::kTexel) {
    alpha = L::template ShiftRight32<24>(texel);
  } else if (p.alphaFrom == RasterTexelPlan::Alpha::kTexelTimes) {
    // The product fills the low 16 bits of each lane, the high ones stay 0.
    alpha = Divide255<L>(L::Mul16(L::template ShiftRight32<24>(texel), p.constant));
  }
  if (p.test) {
    const V fails = L::Or(L::Greater32(p.low, alpha), L::Greater32(alpha, p.high));
    leave = L::Or(leave, L::Xor(fails, p.outside));
  }
  const V destRaw = LoadRaw<L, kTarget>(to);
  V out = texel;
  if (p.blend) out = BlendLanes<L>(texel, Widen<L, kTarget>(destRaw), alpha, p.add);
  StoreRaw<L, kTarget>(to, L::Choose(leave, destRaw, Pack<L, kTarget>(out)));
}

// The rows of a block by the plan (RasterTexelRows).
template <typename L, RasterFormat kTexture, RasterFormat kTarget>
int64_t Rows(const RasterRowBlock& block, const RasterTexelPlan& plan) {
  static_assert(kTarget == RasterFormat::kR5G6B5 || kTarget == RasterFormat::kX8R8G8B8);
  constexpr int kIn = RasterBytesPerPixel(kTexture), kOut = RasterBytesPerPixel(kTarget), kLanes = L::kPixels;
  const int64_t done = block.count / kLanes * kLanes;
  if (!plan.key.on && !plan.test && plan.blend == RasterTexelPlan::Blend::kNone) {
    for (int64_t y = 0; y < block.rows; ++y) {
      const uint8_t* source = block.source + y * block.sourcePitch;
      uint8_t* target = block.target + y * block.targetPitch;
      for (int64_t i = 0; i < done; i += kLanes)
        StoreRaw<L, kTarget>(target + i * kOut,
                             Pack<L, kTarget>(Widen<L, kTexture>(LoadRaw<L, kTexture>(source + i * kIn))));
    }
    return done;
  }
  const PlanLanes<L> lanes(plan);
  for (int64_t y = 0; y < block.rows; ++y) {
    const uint8_t* source = block.source + y * block.sourcePitch;
    uint8_t* target = block.target + y * block.targetPitch;
    for (int64_t i = 0; i < done; i += kLanes) {
      const typename L::V raw = LoadRaw<L, kTexture>(source + i * kIn);
      PutTexels<L, kTarget>(lanes, Widen<L, kTexture>(raw), Keyed<L>(raw, plan.key), target + i * kOut);
    }
  }
  return done;
}

// Samples (0xAARRGGBB) onto a row of target pixels by the plan, the removed
// ones left as they were (RasterSampleRows).
template <typename L, RasterFormat kTarget>
int64_t SampleRows(const uint32_t* samples, const uint32_t* removed, uint8_t* target, int64_t count,
                   const RasterTexelPlan& plan) {
  static_assert(kTarget == RasterFormat::kR5G6B5 || kTarget == RasterFormat::kX8R8G8B8);
  const int64_t done = count / L::kPixels * L::kPixels;
  const PlanLanes<L> lanes(plan);
  for (int64_t i = 0; i < done; i += L::kPixels)
    PutTexels<L, kTarget>(lanes, L::Load(reinterpret_cast<const uint8_t*>(samples + i)),
                          L::Load(reinterpret_cast<const uint8_t*>(removed + i)),
                          target + i * RasterBytesPerPixel(kTarget));
  return done;
}

// A 5- or 6-bit field in 16-bit lanes widened to 8 bits.
template <typename L>
typename L::V Widen5In16(typename L::V f) {
  return L::Or(L::template ShiftLeft16<3>(f), L::template ShiftRight16<2>(f));
}
template <typename L>
typename L::V Widen6In16(typename L::V f) {
  return L::Or(L::template ShiftLeft16<2>(f), L::template ShiftRight16<4>(f));
}

// floor((s x a + d x inverse) / 255) in 16-bit lanes of 8-bit values.
template <typename L>
typename L::V Mix(typename L::V s, typename L::V d, typename L::V a, typename L::V inverse) {
  return Divide255<L>(L::Add16(L::Mul16(s, a), L::Mul16(d, inverse)));
}

// Rows of 5:6:5 texels onto 5:6:5 pixels in 16-bit lanes (RasterRows565).
// (Lambdas would not follow the AVX2 file's target switch into their
// bodies: the steps are the functions above.)
template <typename L>
int64_t Rows565(const RasterRowBlock& block, const RasterRowKey& key, bool blend, uint32_t alpha) {
  using V = typename L::V;
  constexpr int kLanes = L::kPixels * 2;
  const V a = L::Set16(alpha), inverse = L::Set16(255 - alpha);
  const V five = L::Set16(31), six = L::Set16(63);
  const V low = L::Set16(key.low), span = L::Set16(key.span);
  const int64_t done = block.count / kLanes * kLanes;
  for (int64_t y = 0; y < block.rows; ++y) {
    const uint8_t* source = block.source + y * block.sourcePitch;
    uint8_t* target = block.target + y * block.targetPitch;
    for (int64_t i = 0; i < done; i += kLanes) {
      const V s = L::Load(source + i * 2);
      if (!blend && !key.on) {
        L::Store(target + i * 2, s);
        continue;
      }
      const V d = L::Load(target + i * 2);
      V fresh = s;
      if (blend) {
        const V r = Mix<L>(Widen5In16<L>(L::template ShiftRight16<11>(s)),
                           Widen5In16<L>(L::template ShiftRight16<11>(d)), a, inverse);
        const V g = Mix<L>(Widen6In16<L>(L::And(L::template ShiftRight16<5>(s), six)),
                           Widen6In16<L>(L::And(L::template ShiftRight16<5>(d), six)), a, inverse);
        const V b = Mix<L>(Widen5In16<L>(L::And(s, five)), Widen5In16<L>(L::And(d, five)), a, inverse);
        fresh = L::Or(L::Or(L::template ShiftLeft16<11>(L::template ShiftRight16<3>(r)),
                            L::template ShiftLeft16<5>(L::template ShiftRight16<2>(g))),
                      L::template ShiftRight16<3>(b));
      }
      // Keyed where raw - low, wrapping, is at most span.
      const V keyed = key.on ? L::Equal16(L::SubSaturated16(L::Sub16(s, low), span), L::Zero()) : L::Zero();
      L::Store(target + i * 2, L::Choose(keyed, d, fresh));
    }
  }
  return done;
}

}  // namespace raster_texels
