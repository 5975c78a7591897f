#include "game/data/files/data_scramble.h"

#include "game/data/screen/error_banner.h"
#include "game/data/variables/runtime_random.h"
#include "platform/hooks.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// "ファイル %s が改竄されたか、破損している可能性があります。\nロードを中止します。"
constexpr const char kDamagedFileFormat[] =
    "\x83t\x83@\x83"
    "C\x83\x8B %s \x82\xAA\x89\xFC\xE2\x82\x82\xB3\x82\xEA\x82\xBD\x82\xA9\x81"
    "A\x94j\x91\xB9\x82\xB5\x82\xC4\x82\xA2\x82\xE9\x89\xC2\x94\\\x90\xAB\x82\xAA\x82\xA0\x82\xE8"
    "\x82\xDC\x82\xB7\x81"
    "B\n\x83\x8D\x81[\x83h\x82\xF0\x92\x86\x8E~\x82\xB5\x82\xDC\x82\xB7\x81"
    "B";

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

// The state after `steps` draws from `state`, by squaring the one-step jump.
uint32_t StateAfter(uint32_t state, int64_t steps) {
  RandomJump whole{1, 0};
  RandomJump step = JumpOf(1);
  for (int64_t n = steps; n; n >>= 1) {
    if (n & 1) whole = {whole.multiplier * step.multiplier, whole.increment * step.multiplier + step.increment};
    step = {step.multiplier * step.multiplier, step.increment * step.multiplier + step.increment};
  }
  return state * whole.multiplier + whole.increment;
}

// The three passes run together, a row of kRowBytes at a time, each byte
// XORed once with the 3-bit values of every pass that visits it. A row is a
// whole number of draws for every stride (320 = 320 x 1 = 160 x 2 = 64 x 5).
// The row is worked on as 32-bit little-endian words: a lane of a pass holds
// the generator state of the draw that lands on byte b of word w of the row
// and jumps that pass's draws per row each row, so every step is the same
// operation across the words of a row, with no serial chain, and compiles to
// vector multiplies.
static_assert(std::endian::native == std::endian::little);
constexpr int kRowWords = 80;
constexpr int kRowBytes = kRowWords * 4;

struct PassLanes {
  // Every byte: byte b of word w is draw 4w + b.
  uint32_t every[4][kRowWords];
  // Every second byte: bytes 0 and 2 of word w are draws 2w and 2w + 1.
  uint32_t second[2][kRowWords];
  // Every fifth byte: at most one in a word, at byte w mod 5 of the words
  // w mod 5 < 4 (word w mod 5 = 4 holds none and takes no bits).
  uint32_t fifth[kRowWords];
};

// Where the every-fifth-byte value of word w goes: its shift, and the bits
// the word keeps (none in the words that hold no fifth byte).
struct FifthPlaces {
  uint32_t shift[kRowWords];
  uint32_t keep[kRowWords];
};
constexpr FifthPlaces kFifth = [] {
  FifthPlaces places{};
  for (int w = 0; w < kRowWords; ++w) {
    places.shift[w] = w % 5 < 4 ? 8 * (w % 5) : 0;
    places.keep[w] = w % 5 < 4 ? uint32_t{7} << places.shift[w] : 0;
  }
  return places;
}();

constexpr RandomJump kEveryRow = JumpOf(kRowBytes), kSecondRow = JumpOf(kRowBytes / 2),
                     kFifthRow = JumpOf(kRowBytes / 5);

// The 3-bit value of a draw, at bit 8 x byte of a word.
[[gnu::always_inline]] inline uint32_t BitsAt(uint32_t state, int byte) { return (state >> 28 & 7) << (8 * byte); }

[[gnu::always_inline]] inline void Advance(uint32_t (&lanes)[kRowWords], RandomJump jump) {
  for (int w = 0; w < kRowWords; ++w) lanes[w] = lanes[w] * jump.multiplier + jump.increment;
}

// Whole rows from at on. The lanes are worked on in a local copy, which the
// bytes written cannot alias.
[[gnu::always_inline]] inline void XorRows(uint8_t* at, int64_t rows, PassLanes& passLanes, const bool (&passes)[3]) {
  PassLanes l = passLanes;
  for (int64_t r = 0; r < rows; ++r) {
    uint32_t mask[kRowWords] = {};
    if (passes[0]) {
      for (int w = 0; w < kRowWords; ++w) {
        mask[w] =
            BitsAt(l.every[0][w], 0) | BitsAt(l.every[1][w], 1) | BitsAt(l.every[2][w], 2) | BitsAt(l.every[3][w], 3);
      }
      for (auto& lanes : l.every) Advance(lanes, kEveryRow);
    }
    if (passes[1]) {
      for (int w = 0; w < kRowWords; ++w) mask[w] ^= BitsAt(l.second[0][w], 0) | BitsAt(l.second[1][w], 2);
      for (auto& lanes : l.second) Advance(lanes, kSecondRow);
    }
    if (passes[2]) {
      for (int w = 0; w < kRowWords; ++w) mask[w] ^= (l.fifth[w] >> 28 & 7) << kFifth.shift[w] & kFifth.keep[w];
      Advance(l.fifth, kFifthRow);
    }
    uint8_t* row = at + r * kRowBytes;
    for (int w = 0; w < kRowWords; ++w) {
      uint32_t word;
      memcpy(&word, row + 4 * w, 4);
      word ^= mask[w];
      memcpy(row + 4 * w, &word, 4);
    }
  }
  passLanes = l;
}

void XorRowsPlain(uint8_t* at, int64_t rows, PassLanes& lanes, const bool (&passes)[3]) {
  XorRows(at, rows, lanes, passes);
}

// The same rows with eight lanes to a multiply, where the processor has them.
[[gnu::target("avx2")]] void XorRowsAvx2(uint8_t* at, int64_t rows, PassLanes& lanes, const bool (&passes)[3]) {
  XorRows(at, rows, lanes, passes);
}

// And sixteen, where the processor has them.
[[gnu::target("avx512f,avx512vl,avx512bw")]] void XorRowsAvx512(uint8_t* at, int64_t rows, PassLanes& lanes,
                                                                const bool (&passes)[3]) {
  XorRows(at, rows, lanes, passes);
}

// Each pass's lanes at the first row: the generator seeded with its key
// byte, stepped once per draw, each draw's state put where it lands.
void StartLanes(PassLanes& l, const uint8_t* key, const bool (&passes)[3]) {
  uint32_t state = passes[0] ? key[0] : 0;
  for (int q = 0; q < kRowBytes; ++q) {
    state = state * kRuntimeRandomMultiplier + kRuntimeRandomIncrement;
    l.every[q % 4][q / 4] = state;
  }
  state = passes[1] ? key[1] : 0;
  for (int q = 0; q < kRowBytes; q += 2) {
    state = state * kRuntimeRandomMultiplier + kRuntimeRandomIncrement;
    l.second[q % 4 / 2][q / 4] = state;
  }
  for (uint32_t& lane : l.fifth) lane = 0;
  state = passes[2] ? key[2] : 0;
  for (int q = 0; q < kRowBytes; q += 5) {
    state = state * kRuntimeRandomMultiplier + kRuntimeRandomIncrement;
    l.fifth[q / 4] = state;
  }
}

// The passes over [start, end): pass i (stride 1, 2, 5) runs where
// passes[i], its generator seeded with key[i], one draw per visited
// position, each position XORed with the draw's 3-bit value. The shared
// generator is left where drawing the last pass one by one would have left
// it.
void XorPasses(uint8_t* buffer, int32_t start, int32_t end, const uint8_t* key, const bool (&passes)[3]) {
  static const auto xorRows = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") ? XorRowsAvx512
                              : __builtin_cpu_supports("avx2")                                         ? XorRowsAvx2
                                                                                                       : XorRowsPlain;
  const int64_t length = end > start ? int64_t{end} - start : 0;
  PassLanes lanes;
  StartLanes(lanes, key, passes);
  const int64_t rows = length / kRowBytes;
  xorRows(buffer + start, rows, lanes, passes);
  // The bytes after the whole rows take the draws the lanes hold for the
  // row they begin.
  uint8_t* tail = buffer + start + rows * kRowBytes;
  for (int q = 0; q < length - rows * kRowBytes; ++q) {
    const int w = q / 4, byte = q % 4;
    uint32_t bits = 0;
    if (passes[0]) bits ^= BitsAt(lanes.every[byte][w], 0);
    if (passes[1] && q % 2 == 0) bits ^= BitsAt(lanes.second[byte / 2][w], 0);
    if (passes[2] && q % 5 == 0) bits ^= BitsAt(lanes.fifth[w], 0);
    tail[q] ^= static_cast<uint8_t>(bits);
  }
  constexpr int kStrides[3] = {1, 2, 5};
  for (int i = 2; i >= 0; --i) {
    if (!passes[i]) continue;
    SeedRuntimeRandom(StateAfter(key[i], (length + kStrides[i] - 1) / kStrides[i]));
    break;
  }
}

// The 8-bit sum of n bytes, taken byte-wide so that it runs many bytes to
// an add.
[[gnu::always_inline]] inline uint8_t SumBytes(const uint8_t* bytes, int32_t n) {
  uint8_t sum = 0;
  for (int32_t p = 0; p < n; ++p) sum = static_cast<uint8_t>(sum + bytes[p]);
  return sum;
}

uint8_t SumBytesPlain(const uint8_t* bytes, int32_t n) { return SumBytes(bytes, n); }

// The same, 32 or 64 bytes to an add where the processor has them.
[[gnu::target("avx2")]] uint8_t SumBytesAvx2(const uint8_t* bytes, int32_t n) { return SumBytes(bytes, n); }
[[gnu::target("avx512f,avx512bw")]] uint8_t SumBytesAvx512(const uint8_t* bytes, int32_t n) {
  return SumBytes(bytes, n);
}

}  // namespace

uint8_t SumDataBytes(const uint8_t* bytes, int32_t start, int32_t end) {
  static const auto sumBytes = __builtin_cpu_supports("avx512bw") ? SumBytesAvx512
                               : __builtin_cpu_supports("avx2")   ? SumBytesAvx2
                                                                  : SumBytesPlain;
  return end > start ? sumBytes(bytes + start, end - start) : 0;
}

void ReportDamagedDataFile(const char* name) {
  int size = snprintf(nullptr, 0, kDamagedFileFormat, name ? name : "");
  std::string line(static_cast<size_t>(size), '\0');
  snprintf(line.data(), line.size() + 1, kDamagedFileFormat, name ? name : "");
  ShowErrorBanner(line, "", "");
  ExitProcess(1);
}

void ScrambleDataBuffer(const char* name, uint8_t* buffer, int32_t start, int32_t end, int keyCount, const uint8_t* key,
                        int mode, uint8_t* check) {
  if (keyCount >= 1) {
    bool allZero = true;
    for (int i = 0; i < keyCount; ++i) allZero = allZero && key[i] == 0;
    if (allZero) return;
  }
  if (mode < 0) check[0] = SumDataBytes(buffer, start, end);
  const bool passes[3] = {keyCount >= 1, keyCount >= 2, keyCount >= 3};
  if (keyCount >= 1) XorPasses(buffer, start, end, key, passes);
  if (mode > 0 && SumDataBytes(buffer, start, end) != check[0]) ReportDamagedDataFile(name);
}
