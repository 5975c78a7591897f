/*
 * Checks the Game.ini text conversion on strings alone, with no folder or library set up. Text is
 * parsed into a GameIniValues and compared field by field, and the last test formats values and
 * parses the result again, so writer and reader must agree.
 */
#include "game/data/files/game_ini.h"
#include "tests/support/game_files/game_ini_writer.h"

#include <gtest/gtest.h>

namespace {
// The five ints share one type, so a swapped pair still compiles; keep them in the order start,
// soft, window, sound, skip. EXPECT lets one call report every field that differs.
void ExpectValues(const GameIniValues& v, int start, int soft, int window, int se, int skip, const std::string& proxy,
                  const std::string& port, int shot, const char* what) {
  EXPECT_EQ(v.start, start) << what;
  EXPECT_EQ(v.softModeFlag, soft) << what;
  EXPECT_EQ(v.windowModeFlag, window) << what;
  EXPECT_EQ(v.seAndBgm, se) << what;
  EXPECT_EQ(v.frameSkip, skip) << what;
  EXPECT_EQ(v.proxy, proxy) << what;
  EXPECT_EQ(v.proxyPort, port) << what;
  EXPECT_EQ(v.screenShotFlag, shot) << what;
}
}  // namespace

TEST(GameIniText, KeysMissingOrOddlyWrittenTakeTheDesignedValues) {
  ExpectValues(ParseGameIniText(""), 0, 0, 0, 3, 0, "", "", 1, "empty file");
  ExpectValues(ParseGameIniText("WindowModeFlag=1"), 0, 0, 1, 3, 0, "", "", 1, "one key");
  // A key that is present but not a digit gives 0, not the 3 of a missing SEandBGM; FrameSkip=12
  // gives 1 because one character is read.
  ExpectValues(ParseGameIniText("Start = 1\r\nFrameSkip=12\r\nSEandBGM=x"), 1, 0, 0, 0, 1, "", "", 1,
               "spaces, one character, not a digit");
  ExpectValues(ParseGameIniText("Start=-25abc\r\nScreenShotFlag=0"), -25, 0, 0, 3, 0, "", "", 0, "signed start");
  ExpectValues(ParseGameIniText("Start=99999999999"), 2147483647, 0, 0, 3, 0, "", "", 1, "start beyond the int range");
}

// With "Proxy=abc\n", a reader that always cut two characters for the line end would return "ab".
TEST(GameIniText, ProxyValuesKeepTheirLastCharacterWhateverTheLineEnd) {
  struct Case {
    const char* text;
    const char* proxy;
    const char* port;
  };
  // clang-format off
  const Case cases[] = {
      {"Proxy=abc\r\nProxyPort=8080\r\n", "abc", "8080"},
      {"Proxy=abc\nProxyPort=8080\n", "abc", "8080"},   // LF alone
      {"ProxyPort=8080\nProxy=abc", "abc", "8080"},     // no line end at all
      {"Proxy=\r\nProxyPort=\r\n", "", ""},
      {"Proxy = my host\r\n", "myhost", ""},          // spaces are removed everywhere
  };
  // clang-format on
  for (const Case& c : cases) {
    GameIniValues v = ParseGameIniText(c.text);
    EXPECT_EQ(v.proxy, c.proxy) << c.text;
    EXPECT_EQ(v.proxyPort, c.port) << c.text;
  }
}

TEST(GameIniText, FormatsExactlyAsThePlayerWritesAndReadsBack) {
  // All but the window flag differ from what a missing key gives, so a dropped key shows in the
  // round trip.
  GameIniValues values{1, 1, 0, 2, 2, "abc", "8080", 0};
  std::string text = FormatGameIniText(values);
  EXPECT_EQ(text, WriteGameIniFixture(values));
  EXPECT_NE(text.find("Proxy=abc\r\n"), std::string::npos);
  EXPECT_NE(text.back(), '\n');
  ExpectValues(ParseGameIniText(text), 1, 1, 0, 2, 2, "abc", "8080", 0, "round trip");
}
