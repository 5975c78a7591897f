#include "game/data/files/data_scramble.h"

#include "game/data/services/error_banner.h"
#include "game/data/variables/runtime_random.h"
#include "platform/hooks.h"

#include <cstdio>
#include <string>

namespace {

// "ファイル %s が改竄されたか、破損している可能性があります。\nロードを中止します。"
constexpr const char kDamagedFileFormat[] =
    "\x83t\x83@\x83" "C\x83\x8B %s \x82\xAA\x89\xFC\xE2\x82\x82\xB3\x82\xEA\x82\xBD\x82\xA9\x81"
    "A\x94j\x91\xB9\x82\xB5\x82\xC4\x82\xA2\x82\xE9\x89\xC2\x94\\\x90\xAB\x82\xAA\x82\xA0\x82\xE8"
    "\x82\xDC\x82\xB7\x81" "B\n\x83\x8D\x81[\x83h\x82\xF0\x92\x86\x8E~\x82\xB5\x82\xDC\x82\xB7\x81" "B";

// The generator advanced n steps at once: state x multiplier + increment.
struct RandomJump {
  uint32_t multiplier;
  uint32_t increment;
};
constexpr RandomJump JumpOf(int steps) {
  RandomJump jump{1, 0};
  for (int i = 0; i < steps; ++i) {
    jump.multiplier *= kRuntimeRandomMultiplier;
    jump.increment = jump.increment * kRuntimeRandomMultiplier + kRuntimeRandomIncrement;
  }
  return jump;
}

// The 3-bit values of kLanes consecutive draws (bits 12-14 of each draw,
// bits 28-30 of the state): lane j holds the state of draw j of the round
// and jumps kLanes steps, so a round has no serial chain and compiles to
// vector multiplies.
constexpr int kLanes = 32;
constexpr RandomJump kRound = JumpOf(kLanes);

[[gnu::always_inline]] inline void DrawRound(uint32_t (&lanes)[kLanes], uint8_t (&bits)[kLanes]) {
  for (int j = 0; j < kLanes; ++j) {
    bits[j] = static_cast<uint8_t>(lanes[j] >> 28 & 7);
    lanes[j] = lanes[j] * kRound.multiplier + kRound.increment;
  }
}

// Whole rounds of a pass: every stride-th byte from at on XORed with its
// draw. The lanes are worked on in a local copy, which the bytes written
// cannot alias, so they stay in registers.
template <int stride>
[[gnu::always_inline]] inline void XorRounds(uint8_t* at, int64_t rounds, uint32_t (&lanes)[kLanes]) {
  uint32_t local[kLanes];
  for (int j = 0; j < kLanes; ++j) local[j] = lanes[j];
  for (int64_t r = 0; r < rounds; ++r) {
    uint8_t bits[kLanes];
    DrawRound(local, bits);
    uint8_t* row = at + r * kLanes * stride;
    for (int j = 0; j < kLanes; ++j) row[j * stride] ^= bits[j];
  }
  for (int j = 0; j < kLanes; ++j) lanes[j] = local[j];
}

template <int stride>
void XorRoundsPlain(uint8_t* at, int64_t rounds, uint32_t (&lanes)[kLanes]) {
  XorRounds<stride>(at, rounds, lanes);
}

// The same rounds with eight lanes to a multiply, where the processor has them.
template <int stride>
[[gnu::target("avx2")]] void XorRoundsAvx2(uint8_t* at, int64_t rounds, uint32_t (&lanes)[kLanes]) {
  XorRounds<stride>(at, rounds, lanes);
}

// One XOR pass: the generator seeded with the key byte, one draw per visited
// position (every stride-th byte of [start, end)), each position XORed with
// the draw's 3-bit value.
template <int stride>
void XorPass(uint8_t* buffer, int32_t start, int32_t end, uint8_t seed) {
  static const bool hasAvx2 = __builtin_cpu_supports("avx2");
  const int64_t draws = end > start ? (int64_t{end} - start + stride - 1) / stride : 0;
  uint32_t lanes[kLanes];
  uint32_t state = seed;
  for (uint32_t& lane : lanes) {
    state = state * kRuntimeRandomMultiplier + kRuntimeRandomIncrement;
    lane = state;
  }
  // The rounds whose whole row lies inside the range; the at most kLanes
  // draws after them come from the lanes as they stand.
  const int64_t rounds = draws > 0 ? (int64_t{end} - start) / (kLanes * stride) : 0;
  (hasAvx2 ? XorRoundsAvx2<stride> : XorRoundsPlain<stride>)(buffer + start, rounds, lanes);
  for (int64_t d = rounds * kLanes; d < draws; ++d) {
    buffer[start + d * stride] ^= static_cast<uint8_t>(lanes[d - rounds * kLanes] >> 28 & 7);
  }
  // Leave the shared generator where drawing one by one would have left it.
  SeedRuntimeRandom(seed);
  RandomJump whole{1, 0};
  RandomJump step = JumpOf(1);
  for (int64_t n = draws; n; n >>= 1) {  // state after `draws` steps, by squaring
    if (n & 1) whole = {whole.multiplier * step.multiplier,
                        whole.increment * step.multiplier + step.increment};
    step = {step.multiplier * step.multiplier, step.increment * step.multiplier + step.increment};
  }
  SeedRuntimeRandom(seed * whole.multiplier + whole.increment);
}

}  // namespace

uint8_t SumDataBytes(const uint8_t* bytes, int32_t start, int32_t end) {
  uint8_t sum = 0;  // the sum modulo 256, taken byte-wide so that it runs many bytes to an add
  for (int32_t p = start; p < end; ++p) sum = static_cast<uint8_t>(sum + bytes[p]);
  return sum;
}

void ReportDamagedDataFile(const char* name) {
  int size = snprintf(nullptr, 0, kDamagedFileFormat, name ? name : "");
  std::string line(static_cast<size_t>(size), '\0');
  snprintf(line.data(), line.size() + 1, kDamagedFileFormat, name ? name : "");
  ShowErrorBanner(line, "", "");
  ExitProcess(1);
}

void ScrambleDataBuffer(const char* name, uint8_t* buffer, int32_t start, int32_t end,
                        int keyCount, const uint8_t* key, int mode, uint8_t* check) {
  if (keyCount >= 1) {
    bool allZero = true;
    for (int i = 0; i < keyCount; ++i) allZero = allZero && key[i] == 0;
    if (allZero) return;
  }
  if (mode < 0) check[0] = SumDataBytes(buffer, start, end);
  if (keyCount >= 1) XorPass<1>(buffer, start, end, key[0]);
  if (keyCount >= 2) XorPass<2>(buffer, start, end, key[1]);
  if (keyCount >= 3) XorPass<5>(buffer, start, end, key[2]);
  if (mode > 0 && SumDataBytes(buffer, start, end) != check[0]) ReportDamagedDataFile(name);
}
