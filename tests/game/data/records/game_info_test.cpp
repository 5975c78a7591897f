/*
 * Checks the game information record: its constructed defaults, the parsing of a file image and
 * the frame step derived from its rate setting. Most tests describe a file in a GameDatFixture,
 * turn it into bytes with WriteGameDat, undo the scrambling and hand the image to Parse, which
 * returns the record with both result flags. Tests of damage change bytes after the unscrambling,
 * because positions and counts can be addressed only in the plain image. Their offsets are worked
 * out from the fixture's own sizes, so a change to the fixture's defaults moves them.
 */
#include "game/data/records/game_info.h"
#include "game/data/files/data_scramble.h"
#include "game/data/state/game_values.h"
#include "game/data/variables/runtime_random.h"
#include "tests/support/game_files/game_dat_writer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The file as the loader sees it after unscrambling.
std::vector<uint8_t> Unscrambled(const std::string& file) {
  std::vector<uint8_t> image(file.begin(), file.end());
  // The key bytes are taken from positions 0, 8 and 6, in that order. They lie in the ten-byte
  // header, which the call leaves alone by starting at 10, so the key is still readable in the
  // image afterwards.
  const uint8_t key[3] = {image[0], image[8], image[6]};
  ScrambleDataBuffer("Game.dat", image.data(), 10, static_cast<int32_t>(image.size()), 3, key, 0, nullptr);
  return image;
}

struct Parsed {
  bool ok;
  bool endMarkerOk;
  GameInfo info;
};
Parsed Parse(const std::vector<uint8_t>& image) {
  Parsed p{false, false, GameInfo()};
  p.ok = ParseGameInfo(p.info, image, &p.endMarkerOk);
  return p;
}

}  // namespace

TEST(GameInfo, DefaultsComeFromTheTableAndTheRuntimeRandom) {
  // The seed must be set before the record is constructed, because the constructor makes the
  // draws.
  SeedRuntimeRandom(1);  // draws 41, 18467, ...: 41 % 10 = 1, so 18467 % 30000 + 15501
  GameInfo info;
  const int8_t expected[18] = {32, 8, 8, 1, 0, 1, 0, 3, 0, 0, 0, 6, 6, 0, 0, 4, 4, 0};
  ASSERT_EQ(info.settings.size(), 18u);
  EXPECT_EQ(0, memcmp(info.settings.data(), expected, 18));
  ASSERT_EQ(info.texts.size(), 8u);
  EXPECT_EQ(info.Text(0), "\x90V\x8BK\x83Q\x81[\x83\x80\x96\xBC");  // "新規ゲーム名"
  EXPECT_EQ(info.Text(1), "0000-0000");
  // 18467 + 15501 is 33968, above the 16-bit limit of 32767, so the stored value is 33968 - 65536
  // = -31568.
  EXPECT_EQ(info.Value(0), static_cast<int16_t>(18467 + 15501));  // wraps to a negative value
}

TEST(GameInfo, ReadsSettingsTextsValuesAndAssemblesTheKeyString) {
  for (bool scrambled : {true, false}) {
    GameDatFixture fixture;
    fixture.texts[0] = std::string(2000, 'T');         // far longer than any fixed buffer
    if (!scrambled) fixture.keys = {{0, 0, 0}, 0x55};  // plain: the check byte is never looked at
    Parsed p = Parse(Unscrambled(WriteGameDat(fixture)));
    ASSERT_TRUE(p.ok);
    EXPECT_TRUE(p.endMarkerOk);
    EXPECT_EQ(p.info.Setting(kSettingFramesPerSecond), 60);
    EXPECT_EQ(p.info.Text(kTextTitle), fixture.texts[0]);
    EXPECT_EQ(p.info.Text(kTextArchiveKey), "ABCDEFGHIJKL");
    EXPECT_EQ(p.info.Text(kTextHeroName), "Hero");
    EXPECT_EQ(p.info.Value(0), 1234);
  }
}

TEST(GameInfo, ShortFilesKeepDefaultsAndLongerOnesAreKept) {
  GameDatFixture fixture;
  fixture.settings = {16, 4};  // no frame-rate byte
  fixture.texts = {"Title"};
  fixture.archiveKey = "";
  fixture.values = {1, 2, 3};
  Parsed p = Parse(Unscrambled(WriteGameDat(fixture)));
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.info.settings.size(), 18u);
  EXPECT_EQ(p.info.Setting(0), 16);
  EXPECT_EQ(p.info.Setting(7), 3);  // default
  EXPECT_EQ(p.info.Text(1), "0000-0000");
  EXPECT_EQ(p.info.Text(kTextArchiveKey), "");
  EXPECT_EQ(p.info.values.size(), 3u);
  EXPECT_EQ(FrameStepFromRate(p.info.Setting(kSettingFramesPerSecond)), 1);  // never 60 / 0

  // Both counts exceed the default sizes of 18 and 8. The lists grow to what the file holds
  // instead of being cut.
  fixture.settings.assign(25, 7);
  fixture.texts.assign(10, "t");
  p = Parse(Unscrambled(WriteGameDat(fixture)));
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.info.settings.size(), 25u);
  EXPECT_EQ(p.info.texts.size(), 10u);
}

TEST(GameInfo, FrameStepIsSixtyOverTheRateAndNeverDividesByZero) {
  // Rates of 0 and below give 1 without a division. For 120 the whole-number quotient 60 / 120 is
  // 0, which is raised to 1 as well.
  const int cases[][2] = {{60, 1}, {30, 2}, {20, 3}, {0, 1}, {-20, 1}, {120, 1}};
  for (auto [rate, step] : cases) EXPECT_EQ(FrameStepFromRate(rate), step) << rate;
}

TEST(GameInfo, KeyTablePositionsWrapPast65535) {
  GameDatFixture fixture;
  fixture.archiveKey = "K";
  std::vector<uint8_t> image = Unscrambled(WriteGameDat(fixture));
  // Point the only pair at position 10, the first byte after the header.
  uint32_t tableA;
  size_t tablesField = image.size() - 1 - 2 - 2 - 2 - 8;  // end marker, key byte pair, tables, offsets
  memcpy(&tableA, &image[tablesField], 4);
  // The two table entries are added to give a position: 65535 + 11 = 65546, which wraps in 16 bits
  // to 10. Table B starts two bytes after table A because the key has a single letter.
  const uint16_t a = 65535, b = 11;
  memcpy(&image[tableA], &a, 2);
  memcpy(&image[tableA + 2], &b, 2);
  Parsed p = Parse(image);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.info.Text(kTextArchiveKey), std::string(1, static_cast<char>(image[10])));
}

TEST(GameInfo, DamagedFilesAreRefusedAndAWrongEndMarkerIsReported) {
  GameDatFixture fixture;
  fixture.endMarkerOk = false;
  Parsed p = Parse(Unscrambled(WriteGameDat(fixture)));
  EXPECT_TRUE(p.ok);
  EXPECT_FALSE(p.endMarkerOk);

  const std::vector<uint8_t> good = Unscrambled(WriteGameDat(GameDatFixture{}));
  // Header, setting count, 18 settings and text count come to 36, where the length of the first
  // text stands.
  const size_t textsAt = 10 + 4 + 18 + 4;
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  };
  // Counted back from the end: the marker, then three blocks of two bytes for each of the 12 key
  // letters, then the two table offsets. The last case below starts table B inside the file, but
  // only two of its 24 bytes would fit.
  const size_t tables = good.size() - 1 - 2 * 12 - 2 * 12 - 2 * 12 - 8;
  const Case cases[] = {
      {"setting count beyond the file", 10, 100000},
      {"text count beyond the file", 10 + 4 + 18, 0x7FFFFFFF},
      {"text length beyond the file", textsAt, 1u << 30},
      {"table A beyond the file", tables, 0x10000000},
      {"table B beyond the file", tables + 4, static_cast<uint32_t>(good.size() - 2)},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> damaged = good;
    memcpy(&damaged[c.at], &c.value, 4);
    GameInfo info;
    bool marker;
    EXPECT_FALSE(ParseGameInfo(info, damaged, &marker)) << c.what;
    EXPECT_EQ(info.Text(0), GameInfo().Text(0)) << c.what << ": record left as it was";
  }
  // 40 bytes end right behind the first text's length, so its letters are missing.
  EXPECT_FALSE(Parse(std::vector<uint8_t>(good.begin(), good.begin() + 40)).ok) << "truncated";
  EXPECT_FALSE(Parse({}).ok) << "empty";
}
