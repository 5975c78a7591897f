/*
 * Checks the error banner's layout and display, the error location text, the game's random
 * numbers, the sorting of Shift-JIS bytes and the debug message box. Tests that change game-wide
 * values run on the GameState fixture, which also records the banners shown; the others need no
 * game state. The message box test uses recording hooks, so the box is captured and can be
 * compared.
 */
#include "game/data/screen/error_banner.h"
#include "game/data/state/game_values.h"
#include "game/data/utilities/game_utilities.h"
#include "tests/support/environment/recording_hooks.h"
#include "tests/support/game_state/game_state_fixture.h"

#include <gtest/gtest.h>

// The tests that set game values: the game state's tear-down puts them back.
using ErrorBannerOfTheGame = GameState;
using GameRandomSource = GameState;

TEST(ErrorBanner, LayoutIsTheSame640x480ScreenForBothChipSizes) {
  struct Case {
    int chip, scale;
    int y1, y2, y3;
  };
  // The lines stand at 7, 7.7 and 8.4 chips, cut to whole pixels: 32 x 7.7 = 246.4 gives 246 and
  // 32 x 8.4 = 268.8 gives 268. For 16-pixel chips the cut comes before the scaling, and 10 pixels
  // per scale step are taken off, so at scale 1 the first line is 112 - 10 = 102.
  const Case cases[] = {
      {32, 1, 224, 246, 268},
      {16, 2, 204, 226, 248},  // 7 chips - 20; (16 x 7.7 = 123) x 2 - 20; (134) x 2 - 20
      {16, 1, 102, 113, 124},
  };
  for (const Case& c : cases) {
    ErrorBannerLayout layout = BuildErrorBannerLayout("a", "b", "c", c.chip, c.scale);
    int chip = c.chip * c.scale;
    EXPECT_EQ(layout.boxTop, 6 * chip);
    EXPECT_EQ(layout.boxBottom, 9 * chip);
    EXPECT_EQ(layout.boxRight, 20 * chip);
    EXPECT_EQ(layout.centreX, 10 * chip);
    EXPECT_EQ(layout.titleFontSize, chip / 2);
    EXPECT_EQ(layout.detailFontSize, chip / 3);
    EXPECT_EQ(layout.lineY[0], c.y1) << c.chip << "/" << c.scale;
    EXPECT_EQ(layout.lineY[1], c.y2) << c.chip << "/" << c.scale;
    EXPECT_EQ(layout.lineY[2], c.y3) << c.chip << "/" << c.scale;
  }
}

TEST_F(ErrorBannerOfTheGame, ShowsThroughTheTableWithTheCurrentChipSize) {
  ChipSize = 16;
  DisplayScale = 2;
  ShowErrorBanner("", "", "");  // three empty lines still make a banner
  ASSERT_EQ(banner_.Banners().size(), 1u);
  EXPECT_EQ(banner_.Banners()[0].chip, 32);
  EXPECT_EQ(banner_.Banners()[0].lineY[0], 204);
}

TEST_F(ErrorBannerOfTheGame, LocationLineNamesEventCommonEventAndLine) {
  ErrorLocationMapEvent = 12;
  ErrorLocationCommonEvent = -1;
  ErrorLocationLine = 345;
  // "処理地点:【マップEv 12 コモンEv -1 行345】  　※もし並列処理のｴﾗｰなら地点不明です"
  EXPECT_EQ(FormatErrorLocation(),
            "\x8F\x88\x97\x9D\x92n\x93_:\x81y\x83}\x83"
            "b\x83vEv 12 \x83R\x83\x82\x83\x93"
            "Ev -1 \x8Ds"
            "345\x81z  \x81@\x81\xA6\x82\xE0\x82\xB5\x95\xC0\x97\xF1\x8F\x88\x97\x9D"
            "\x82\xCC\xB4\xD7\xB0\x82\xC8\x82\xE7\x92n\x93_\x95s\x96\xBE\x82\xC5\x82\xB7");
}

TEST_F(GameRandomSource, ModesAdvanceReadAndSet) {
  // Mode 2 sets the state and returns 0, mode 0 advances it. Modes 1 and 7 repeat the last number
  // without advancing, hence the same 5882 three times: 94123 loses its low four bits to become
  // 94112, and 94112 / 16 = 5882.
  EXPECT_EQ(GameRandom(2, 0), 0u);
  EXPECT_EQ(GameRandom(0), 5882u);  // (94123 with the low bits cleared) >> 4
  EXPECT_EQ(GameRandom(1), 5882u);
  EXPECT_EQ(GameRandom(7), 5882u);
  GameRandom(2, 0xFFFFFFFFu);
  EXPECT_EQ(GameRandom(0), ((0xFFFFFFFFu * 1103515245u + 94123u) & ~0xFu) >> 4);
}

TEST(SjisByteKind, ClassifiesLeadTrailAndSingleBytes) {
  const char text[] =
      "\x82\xA0"
      "a\x81\x81\x81";
  // The byte 0x81 occurs three times in a row and is lead, trail and lead again. Its kind depends
  // on the bytes before it, not on its value alone.
  EXPECT_EQ(GetSjisByteKind(text, 0), 1);
  EXPECT_EQ(GetSjisByteKind(text, 1), 2);
  EXPECT_EQ(GetSjisByteKind(text, 2), 0);
  EXPECT_EQ(GetSjisByteKind(text, 3), 1);
  EXPECT_EQ(GetSjisByteKind(text, 4), 2);  // 0x81 is also a trail byte
  EXPECT_EQ(GetSjisByteKind(text, 5), 1);
  EXPECT_EQ(GetSjisByteKind(text, 9), 0);  // past the end
}

TEST(DebugMessageBox, ShowsTheTextAndNumbers) {
  RecordingHooks hooks;
  ShowDebugMessageBox("value", 1, -2);
  ASSERT_EQ(hooks.MessageBoxes().size(), 1u);
  EXPECT_EQ(hooks.MessageBoxes()[0].text, "value 1 -2");
  EXPECT_EQ(hooks.MessageBoxes()[0].caption,
            "\x83"
            "f\x83o\x83"
            "b\x83O");
}
