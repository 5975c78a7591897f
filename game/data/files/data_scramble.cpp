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

// One XOR pass: the generator seeded with the key byte, one draw per visited
// position, each position XORed with bits 12-14 of the draw (bits 28-30 of
// the state). Sixteen lanes run sixteen consecutive draws side by side, each
// jumping sixteen steps per round, so the work has no serial chain.
template <int stride>
void XorPass(uint8_t* buffer, int32_t start, int32_t end, uint8_t seed) {
  constexpr int kLanes = 16;
  constexpr RandomJump kRound = JumpOf(kLanes);
  uint32_t lanes[kLanes];
  uint32_t state = seed;
  for (auto& lane : lanes) {
    state = state * kRuntimeRandomMultiplier + kRuntimeRandomIncrement;
    lane = state;
  }
  int64_t p = start;
  const int64_t roundSpan = int64_t{kLanes} * stride;
  for (; p + roundSpan <= end; p += roundSpan) {
    uint8_t* at = buffer + p;
    for (int j = 0; j < kLanes; ++j) {
      at[j * stride] ^= static_cast<uint8_t>((lanes[j] >> 28) & 7);
      lanes[j] = lanes[j] * kRound.multiplier + kRound.increment;
    }
  }
  for (int j = 0; p < end; ++j, p += stride) {
    buffer[p] ^= static_cast<uint8_t>((lanes[j] >> 28) & 7);
  }
  // Leave the shared generator where drawing one by one would have left it.
  SeedRuntimeRandom(seed);
  int64_t draws = end > start ? (int64_t{end} - start + stride - 1) / stride : 0;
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
  uint32_t sum = 0;
  for (int32_t p = start; p < end; ++p) sum += bytes[p];
  return static_cast<uint8_t>(sum);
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
