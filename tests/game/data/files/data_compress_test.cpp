#include "game/data/files/data_compress.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

std::vector<uint8_t> Compress(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out(CompressData(data.data(), data.size(), nullptr));
  EXPECT_EQ(CompressData(data.data(), data.size(), out.data()), out.size());
  return out;
}

std::vector<uint8_t> Decompress(const std::vector<uint8_t>& stored) {
  int64_t length = DecompressData(stored.data(), stored.size(), nullptr, 0);
  if (length < 0) return {0xDE, 0xAD};
  std::vector<uint8_t> out(static_cast<size_t>(length));
  if (DecompressData(stored.data(), stored.size(), out.data(), out.size()) != length) return {0xDE, 0xAD};
  return out;
}

}  // namespace

TEST(CompressData, RoundTripsAndDoublesEscapesWithoutRepeats) {
  std::vector<uint8_t> all256;
  for (int i = 0; i < 256; ++i) all256.push_back(static_cast<uint8_t>(i));
  std::mt19937 rng(5);
  std::vector<uint8_t> mixed(5000);
  for (size_t i = 0; i < mixed.size(); ++i) mixed[i] = static_cast<uint8_t>(i % 300 < 150 ? i % 11 : rng());
  for (const auto& data : {std::vector<uint8_t>{}, all256, mixed, std::vector<uint8_t>(1000, 7)}) {
    EXPECT_EQ(Decompress(Compress(data)), data) << data.size();
  }
  // Every value once: no repeats, escape 0 (lowest of the rarest), so 0 is doubled.
  std::vector<uint8_t> stored = Compress(all256);
  EXPECT_EQ(stored.size(), 12u + 257u);
  EXPECT_EQ(stored[8], 0);
  EXPECT_EQ(stored[12], 0);
  EXPECT_EQ(stored[13], 0);
}

TEST(CompressData, WorkedExamplesGiveTheExactBytes) {
  // Header: length, compressed size with the header, escape byte (32 bits
  // each). A match is escape, distance (plus 1 when not below the escape),
  // length; it never overlaps what it copies to, and on equal lengths the
  // nearer distance wins.
  struct Case {
    std::string source;
    std::string stored;
  };
  // clang-format off
  const Case cases[] = {
      // Escape 0 (never used, lowest); distance 4 written as 5; at 8 distances
      // 4 and 8 both give 4 bytes.
      {"abcdabcdabcd",
       std::string("\x0C\0\0\0\x16\0\0\0\0\0\0\0" "abcd" "\0\x05\x04" "\0\x05\x04", 22)},
      // Escape 7 (values 0-6 occur); distance 5 lies below it and is written as is.
      {std::string("\x00\x01\x02\x03\x04\x00\x01\x02\x03\x05\x06", 11),
       std::string("\x0B\0\0\0\x16\0\0\0\x07\0\0\0" "\x00\x01\x02\x03\x04" "\x07\x05\x04" "\x05\x06", 22)},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::vector<uint8_t> source(c.source.begin(), c.source.end());
    EXPECT_EQ(Compress(source), std::vector<uint8_t>(c.stored.begin(), c.stored.end()));
    EXPECT_EQ(Decompress(std::vector<uint8_t>(c.stored.begin(), c.stored.end())), source);
  }
}

TEST(DecompressData, DamagedInputFailsInsideItsBuffers) {
  auto stream = [](uint32_t length, uint8_t escape, std::vector<uint8_t> codes) {
    std::vector<uint8_t> s(12, 0);
    uint32_t stored = static_cast<uint32_t>(12 + codes.size());
    for (int i = 0; i < 4; ++i) {
      s[i] = static_cast<uint8_t>(length >> (8 * i));
      s[4 + i] = static_cast<uint8_t>(stored >> (8 * i));
    }
    s[8] = escape;
    s.insert(s.end(), codes.begin(), codes.end());
    return s;
  };
  EXPECT_EQ(Decompress(stream(6, 0xFF, {'a', 'b', 0xFF, 2, 4})), (std::vector<uint8_t>{'a', 'b', 'a', 'b', 'a', 'b'}));
  // clang-format off
  const std::vector<uint8_t> damaged[] = {
      stream(4, 0xFF, {'a', 0xFF, 5, 3}),   // distance before the start
      stream(2, 0xFF, {'a', 0xFF, 1, 9}),   // match beyond the length
      stream(1, 0xFF, {'a', 'b'}),          // literal beyond the length
      stream(5, 0xFF, {'a', 0xFF}),         // cut after the escape
      stream(5, 0xFF, {'a', 0xFF, 1}),      // cut before the length byte
      stream(5, 0xFF, {'a'}),               // shorter than announced
      {1, 0, 0, 0, 12},                     // header cut short
  };
  // clang-format on
  for (const auto& s : damaged) EXPECT_EQ(Decompress(s), (std::vector<uint8_t>{0xDE, 0xAD}));
}
