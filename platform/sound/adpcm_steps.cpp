/*
 * Decodes one code per call, with constant tables as the only shared data. The two ADPCM functions
 * read and rewrite the channel state passed in, so each channel needs its own state and its codes
 * in stream order. The two G.711 functions keep no state and work in any order.
 */
#include "platform/sound/adpcm_steps.h"

#include <algorithm>
#include <climits>

namespace {

// Saturates: 40000 becomes 32767, where a bare cast would wrap to -25536.
int16_t Clip16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// Each code scales the step by its entry / 256.
constexpr int kMsAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};

// clang-format off
constexpr int kImaSteps[kImaAdpcmLastStepIndex + 1] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// clang-format on
constexpr int kImaIndexChange[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

}  // namespace

// With 256 as one, {512, -256} predicts twice the last sample less the one before, a straight
// line.
const int16_t kMsAdpcmStandardCoefficients[7][2] = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                                                    {240, 0}, {460, -208}, {392, -232}};

// With coefficients 256 and 0, last sample 100 and step 16, code 9 counts as -7: the sample is 100
// - 112 = -12 and the step becomes 614 * 16 / 256 = 38.
int16_t MsAdpcmNextSample(MsAdpcmChannel& c, unsigned code) {
  code &= 15;
  const int signedCode = code >= 8 ? static_cast<int>(code) - 16 : static_cast<int>(code);
  const int predicted = (c.sample1 * c.coef1 + c.sample2 * c.coef2) / 256;
  const int16_t sample = Clip16(predicted + signedCode * c.delta);
  c.sample2 = c.sample1;
  c.sample1 = sample;
  // A block's header may start the step anywhere in 16 bits; kept where the
  // next multiplication cannot overflow.
  c.delta = std::clamp(kMsAdaptation[code] * c.delta / 256, 16, INT_MAX / 768);
  return sample;
}

// The index must be 0 to 88 on entry, as it is used unchecked. From zero state, code 7 adds 0 + 7
// + 3 + 1 = 11 and moves the index to 8.
int16_t ImaAdpcmNextSample(ImaAdpcmChannel& c, unsigned code) {
  const int step = kImaSteps[c.stepIndex];
  int difference = step >> 3;
  if (code & 4) difference += step;
  if (code & 2) difference += step >> 1;
  if (code & 1) difference += step >> 2;
  c.predictor = Clip16((code & 8) ? c.predictor - difference : c.predictor + difference);
  c.stepIndex = std::clamp(c.stepIndex + kImaIndexChange[code & 7], 0, kImaAdpcmLastStepIndex);
  return static_cast<int16_t>(c.predictor);
}

int16_t ALawToLinear(uint8_t code) {
  const int a = code ^ 0x55;
  const int segment = (a >> 4) & 7;
  int magnitude = (a & 0x0F) << 4;
  magnitude += segment == 0 ? 8 : 0x108;
  // Segments 0 and 1 share one spacing; each later one doubles it.
  if (segment > 1) magnitude <<= segment - 1;
  return static_cast<int16_t>((a & 0x80) ? magnitude : -magnitude);
}

int16_t MuLawToLinear(uint8_t code) {
  const int u = ~code & 0xFF;
  // The bias 0x84 goes in before the shift and out after it, so code 0xFF gives 0 and code 0 gives
  // -32124.
  const int magnitude = ((((u & 0x0F) << 3) + 0x84) << ((u >> 4) & 7)) - 0x84;
  return static_cast<int16_t>((u & 0x80) ? -magnitude : magnitude);
}
