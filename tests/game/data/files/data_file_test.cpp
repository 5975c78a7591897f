/*
 * Checks the arithmetic behind scrambled data files: a seeded number generator feeds XOR passes
 * over a body, a check byte holds the sum of the plain body, and a cursor buffer reads items back.
 * Exact generator numbers and XOR bytes come first, then round trips against the fixture writer
 * and the program's own writer. The scrambler and the tests draw from one global generator, so a
 * comparison of draws has to seed it and read it before the next seeding. An end of the process
 * reaches the tests as a ProcessExit exception.
 */
#include "game/data/files/data_file_buffer.h"
#include "game/data/files/data_file_io.h"
#include "game/data/files/data_scramble.h"
#include "game/data/variables/runtime_random.h"
#include "tests/support/environment/recording_banner.h"
#include "tests/support/environment/recording_hooks.h"
#include "tests/support/game_files/data_file_writer.h"

#include <gtest/gtest.h>

#include <array>

#include <random>

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The fixed seed gives the same bytes on every run, so a failing size can be reproduced.
std::string RandomBody(size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(size, '\0');
  for (auto& c : s) c = static_cast<char>(rng());
  return s;
}

}  // namespace

TEST(RuntimeRandom, FollowsTheGeneratorsNumbers) {
  SeedRuntimeRandom(1);
  EXPECT_EQ(NextRuntimeRandom(), 41);  // (1 x 214013 + 2531011) >> 16
  EXPECT_EQ(NextRuntimeRandom(), 18467);
  EXPECT_EQ(NextRuntimeRandom(), 6334);
}

TEST(ScrambleDataBuffer, XorsBitsTwelveToFourteenOfEachDrawWithStridesOneTwoAndFive) {
  // One key byte 1: the draws 41, 18467, 6334, 26500, 19169, 15724, 11478,
  // 29358, 26962, 24464, 5705, 28145 give (r AND 0xFF000) / 4096 byte by byte.
  std::vector<uint8_t> image(12, 0);
  const uint8_t key[3] = {1, 2, 3};
  // Over a body of zeros the XOR leaves the key stream itself in the image. Check mode 0 takes no
  // check bytes, hence the null pointer.
  ScrambleDataBuffer("x", image.data(), 0, 12, 1, key, 0, nullptr);
  EXPECT_EQ(image, Bytes(std::string("\x00\x04\x01\x06\x04\x03\x02\x07\x06\x05\x01\x06", 12)));
  // All three: key 2 on every second byte, key 3 on every fifth, after key 1.
  image.assign(12, 0);
  // Each key seeds its own run of draws and the passes add up by XOR. Byte 5 is odd, so key 2
  // passes it by: 3 from key 1 and 1 from key 3 give 2.
  ScrambleDataBuffer("x", image.data(), 0, 12, 3, key, 0, nullptr);
  EXPECT_EQ(image, Bytes(std::string("\x00\x04\x06\x06\x01\x02\x06\x07\x01\x05\x07\x06", 12)));
  // The range [start, end) alone is worked on, the first draw at start.
  image.assign(14, 0xF0);
  // Byte 1 takes the draw 41, whose bits 12 to 14 are 0, and stays F0; byte 2 takes 18467, which
  // gives 4 and so F4. Bytes 0 and 13 lie outside the range.
  ScrambleDataBuffer("x", image.data(), 1, 13, 1, key, 0, nullptr);
  EXPECT_EQ(image, Bytes(std::string("\xF0\xF0\xF4\xF1\xF6\xF4\xF3\xF2\xF7\xF6\xF5\xF1\xF6\xF0", 14)));
}

TEST(ScrambleDataBuffer, UnscramblesWhatTheWriterScrambledAndChecksIt) {
  RecordingHooks hooks;
  for (size_t size : {0u, 1u, 5u, 79u, 80u, 81u, 319u, 320u, 321u, 641u, 4099u}) {
    const std::string body = RandomBody(size, static_cast<unsigned>(size));
    const uint8_t key[3] = {0x35, 0x9C, 0xE1};
    std::string file = WriteDataFile(body, kDataFileHeader, {{key[0], key[1], key[2]}});
    std::vector<uint8_t> image = Bytes(file);
    const int32_t end = static_cast<int32_t>(image.size());
    // Only the low three bits of any byte change.
    for (size_t i = 0; i < size; ++i) ASSERT_EQ((image[10 + i] ^ uint8_t(body[i])) & ~7, 0);
    // XOR undoes itself, so the call that scrambles also unscrambles, given the same keys and the
    // same start.
    ScrambleDataBuffer("x", image.data(), 10, end, 3, key, 0, nullptr);
    EXPECT_EQ(std::string(image.begin() + 10, image.end()), body) << "size " << size;
    // Byte 2 of the header holds the sum of the plain body. It can be compared here because the
    // image has just been unscrambled; a mismatch would end the process instead of returning.
    uint8_t check[3] = {image[2], 0, 0};
    ScrambleDataBuffer("x", image.data(), 10, end, 0, nullptr, 3, check);  // passes: returns
  }
}

TEST(SumDataBytes, SumsAnyRangeModulo256) {
  const std::vector<uint8_t> bytes = Bytes(RandomBody(4099, 11));
  // Ranges around the widths the sum takes at a time, from unaligned starts.
  for (int32_t start : {0, 1, 33}) {
    for (int32_t length : {0, 1, 31, 32, 63, 64, 65, 129, 4000}) {
      unsigned sum = 0;
      for (int32_t i = start; i < start + length; ++i) sum += bytes[static_cast<size_t>(i)];
      EXPECT_EQ(SumDataBytes(bytes.data(), start, start + length), sum & 0xFF) << start << " + " << length;
    }
  }
  // A start behind the end counts as empty and must not run through memory.
  EXPECT_EQ(SumDataBytes(bytes.data(), 9, 3), 0) << "an empty range";
}

TEST(ScrambleDataBuffer, WriterModeStoresTheSumAndLeavesTheGeneratorAsDrawingWould) {
  const std::string body = RandomBody(1001, 7);
  std::vector<uint8_t> image = Bytes(body);
  const uint8_t key[3] = {1, 2, 3};
  uint8_t check[3] = {};
  // Mode -3 writes the check byte where mode 3 compares it. The sum is that of the body before the
  // XOR passes change it.
  ScrambleDataBuffer("x", image.data(), 0, 1001, 3, key, -3, check);
  unsigned sum = 0;
  for (char c : body) sum += uint8_t(c);
  EXPECT_EQ(check[0], sum & 0xFF);
  std::string expected = body;
  ScrambleFixtureBody(expected, key);
  EXPECT_EQ(std::string(image.begin(), image.end()), expected);
  // The generator stands after the 201 draws of the last pass (key 3).
  int after = NextRuntimeRandom();
  // Stride 5 over 1001 bytes touches 0, 5, up to 1000, which makes 201 draws. The next number must
  // be the same as after drawing them one by one.
  SeedRuntimeRandom(3);
  for (int i = 0; i < 201; ++i) NextRuntimeRandom();
  EXPECT_EQ(after, NextRuntimeRandom());
}

TEST(ScrambleDataBuffer, ZeroKeysLeaveTheBodyAndSkipTheCheck) {
  std::vector<uint8_t> image = Bytes("plain body");
  const uint8_t zero[3] = {0, 0, 0};
  uint8_t wrongCheck[3] = {0x77, 0, 0};
  // Three keys that are all 0 mark a plain body, so the wrong byte 0x77 goes unnoticed. A key
  // count of 0 is different: there the check is still made, as the next test shows.
  ScrambleDataBuffer("x", image.data(), 0, 10, 3, zero, 3, wrongCheck);
  EXPECT_EQ(std::string(image.begin(), image.end()), "plain body");
}

TEST(ScrambleDataBuffer, AWrongCheckByteShowsTheBannerAndEndsWithCode1) {
  RecordingHooks hooks;
  RecordingBanner banner;
  std::vector<uint8_t> image = Bytes("abc");
  uint8_t check[3] = {0, 0, 0};
  try {
    // The bytes of "abc" sum to 294, which is 38 modulo 256 and not the 0 given.
    ScrambleDataBuffer("Data\\BasicData\\DataBase.dat", image.data(), 0, 3, 0, nullptr, 3, check);
    FAIL() << "the process did not end";
  } catch (const ProcessExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  // The expected text is split after some hex escapes because a following letter A to F would be
  // read as part of the escape.
  ASSERT_EQ(banner.Banners().size(), 1u);
  // "ファイル Data\BasicData\DataBase.dat が改竄されたか、破損している可能性があります。\nロードを中止します。"
  EXPECT_EQ(banner.Banners()[0].lines[0],
            "\x83t\x83@\x83"
            "C\x83\x8B Data\\BasicData\\DataBase.dat \x82\xAA\x89\xFC\xE2\x82\x82\xB3"
            "\x82\xEA\x82\xBD\x82\xA9\x81"
            "A\x94j\x91\xB9\x82\xB5\x82\xC4\x82\xA2\x82\xE9\x89\xC2\x94\\"
            "\x90\xAB\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81"
            "B\n\x83\x8D\x81[\x83h\x82\xF0\x92\x86"
            "\x8E~\x82\xB5\x82\xDC\x82\xB7\x81"
            "B");
  EXPECT_EQ(banner.Banners()[0].lines[1], "");
  EXPECT_EQ(banner.Banners()[0].lines[2], "");
}

// The three key bytes a writer seeded so draws.
std::array<uint8_t, 3> KeyDraws(uint32_t seed) {
  SeedRuntimeRandom(seed);
  std::array<uint8_t, 3> key{};
  // Takes bits 4 to 11 of a draw: 41 is 0x29, which gives 2.
  for (uint8_t& k : key) k = static_cast<uint8_t>((NextRuntimeRandom() & 0xFF0) / 16);
  return key;
}

TEST(ScrambleNewDataFile, KeysFromTheSeedTheSumOfThePlainBodyAndOneRedrawOfThreeZeroKeys) {
  const std::string body = "a body to scramble, long enough for every stride";
  for (uint32_t seed : {12345u, 0u}) {
    // Seed 0 stands for the seeds whose first three keys are all 0: the
    // first such seed is searched for, its keys are drawn once more.
    if (seed == 0) {
      while (KeyDraws(seed) != std::array<uint8_t, 3>{}) ++seed;
    }
    SCOPED_TRACE(seed);
    DataFileBuffer file;
    file.Reset(20);
    // The body goes behind the 20 header bytes, which the scrambler fills in afterwards.
    file.cursor = 20;
    file.WriteItem(body.data(), body.size());
    ScrambleNewDataFile("test", file, kLongDataFileHeaderLayout, seed);
    // Drawn after the call, since scrambling seeds the generator again for its passes. KeyDraws
    // leaves the generator behind its third draw, so the redraw below continues the same sequence.
    std::array<uint8_t, 3> key = KeyDraws(seed);
    if (key == std::array<uint8_t, 3>{}) {
      for (uint8_t& k : key) k = static_cast<uint8_t>((NextRuntimeRandom() & 0xFF0) / 16);
    }
    EXPECT_EQ((std::array<uint8_t, 3>{file.buffer[0], file.buffer[3], file.buffer[9]}), key);
    EXPECT_EQ(file.buffer[2],
              SumDataBytes(reinterpret_cast<const uint8_t*>(body.data()), 0, static_cast<int32_t>(body.size())));
    EXPECT_EQ(file.buffer[6], 0);
    EXPECT_EQ(file.buffer[8], 0);
    ASSERT_TRUE(UnscrambleDataFile("test", file, kLongDataFileHeaderLayout));
    EXPECT_EQ(std::string(file.buffer.begin() + 20, file.buffer.end()), body);
  }
}

TEST(DataFileBuffer, ItemsPastTheEndStopTheParseWithoutReadingOutside) {
  DataFileBuffer file;
  // The text takes 4 + 5 bytes and the two 16-bit numbers take 4 more, which brings the cursor to
  // the end at 13.
  file.buffer = {5, 0, 0, 0, 'a', 'b', 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
  EXPECT_EQ(file.ReadText(), "ab");  // length 5: "ab", zero, two bytes after it
  EXPECT_FALSE(file.overrun);
  EXPECT_EQ(file.ReadI16(), -1);
  EXPECT_EQ(file.ReadI16(), 0x7FFF);
  EXPECT_EQ(file.ReadU8(), 0);  // past the end: zero, and the buffer is marked
  EXPECT_TRUE(file.overrun);

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    // Selects the reader. A failed read gives an empty or zero value, so the overrun flag is what
    // tells it from a real one; a count of 3 needs 12 bytes and finds 8.
    int read;  // 0 text, 1 count of 4-byte items, 2 int
  };
  const Case cases[] = {
      {"text longer than the rest", {9, 0, 0, 0, 'a', 0}, 0},
      {"text of negative length", {0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}, 0},
      {"text length cut short", {9, 0}, 0},
      {"count beyond the rest", {3, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, 1},
      {"negative count", {0xFE, 0xFF, 0xFF, 0xFF}, 1},
      {"int cut short", {1, 2, 3}, 2},
  };
  for (const Case& c : cases) {
    DataFileBuffer f;
    f.buffer.assign(c.bytes.begin(), c.bytes.end());
    if (c.read == 0) {
      EXPECT_EQ(f.ReadText(), "") << c.what;
    } else if (c.read == 1) {
      EXPECT_EQ(f.ReadCount(4), 0) << c.what;
    } else {
      EXPECT_EQ(f.ReadI32(), 0) << c.what;
    }
    EXPECT_TRUE(f.overrun) << c.what;
  }
  DataFileBuffer seek;
  seek.buffer.resize(4);
  // The position just behind the last byte is a valid cursor; one further is refused and marks the
  // buffer.
  EXPECT_TRUE(seek.Seek(4));
  EXPECT_FALSE(seek.Seek(5));
  EXPECT_TRUE(seek.overrun);
}
