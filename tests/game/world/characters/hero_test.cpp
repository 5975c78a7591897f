// The hero as the game state builds it: its followers, and the party shadow
// number it takes from the main interpreter.
#include "tests/support/game_state/game_state_fixture.h"

using HeroRecord = GameState;

TEST_F(HeroRecord, TheHeroTakesThePartyShadowNumberOfTheMainInterpreter) {
  ASSERT_EQ(TheHero->followers.size(), 5u);
  EXPECT_EQ(TheHero->followers[4].eventId, -7);
  EXPECT_EQ(TheHero->byteList[0], 0);

  TheMainInterpreter->partyShadowNumber = 0x0107;
  TakePartyShadowNumber(*TheHero, *TheMainInterpreter);
  EXPECT_EQ(TheHero->byteList[0], 0x07) << "the number's low byte";
  TheMainInterpreter->partyShadowNumber = -1;
  TakePartyShadowNumber(*TheHero, *TheMainInterpreter);
  EXPECT_EQ(TheHero->byteList[0], 0xFF);
}
