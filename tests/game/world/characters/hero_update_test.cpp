// The hero's frame: input into steps and what holds it, its own route,
// arrival triggers, and the followers walking in its footsteps.
#include "game/data/state/main_interpreter.h"
#include "game/world/world_objects.h"
#include "tests/game/world/world_play.h"

#include <functional>

namespace {

using HeroFrame = WorldPlay;

std::vector<int32_t> FollowerXs() {
  std::vector<int32_t> xs;
  for (const Character& follower : TheHero->followers) xs.push_back(follower.x);
  return xs;
}

// Frames with the key held until the hero has taken the steps and everyone
// stands.
void WalkSteps(Hero& hero, int steps) {
  TheInputState->direction8 = 6;
  const int32_t target = hero.x + steps;
  for (int i = 0; i < 1000 && hero.x < target; ++i) UpdateHero(hero);
  TheInputState->direction8 = 0;
  for (int i = 0; i < 20; ++i) UpdateHero(hero);
}

}  // namespace

TEST_F(HeroFrame, ConstructedWithTheMovementSettings) {
  SetSetting(kSettingWholeTileSteps, 1);
  SetSetting(kSettingTallFootprint, 1);
  TheMainInterpreter->partyShadowNumber = 0x0103;
  LoadPlainMap(20, 15);
  const Hero& hero = *TheHero;
  EXPECT_EQ(hero.stepSize, 2);
  EXPECT_EQ(hero.tallFootprint, 1);
  EXPECT_EQ(hero.isParty, 1);
  EXPECT_EQ(hero.slidesOnBlockedDiagonal, 1);
  EXPECT_EQ(hero.byteList[0], 3);
  EXPECT_TRUE(hero.stepHistory.empty());
  ASSERT_EQ(hero.followers.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    const Character& follower = hero.followers[i];
    EXPECT_EQ(follower.eventId, -3 - static_cast<int32_t>(i));
    EXPECT_EQ(follower.passThrough, 1);
    EXPECT_EQ(follower.isFollower, 1);
    EXPECT_EQ(follower.stepSize, 2) << "followers step as the hero does";
  }
}

// A held key moves the hero one step at a time: the next step is taken on
// the update after the previous one arrived. A fixed direction still walks.
TEST_F(HeroFrame, AHeldKeyStepsOneStepAtATime) {
  LoadPlainMap(20, 15);
  Hero& hero = *TheHero;
  Stand(hero, 10, 10);
  TheInputState->direction8 = 2;
  std::vector<int32_t> ys;
  for (int i = 0; i < 9; ++i) {
    UpdateHero(hero);
    ys.push_back(hero.y);
  }
  EXPECT_EQ(ys, (std::vector<int32_t>{11, 11, 11, 11, 12, 12, 12, 12, 13}));
  EXPECT_EQ(hero.direction, 2);

  Stand(hero, 10, 10);
  hero.direction = 8;
  hero.directionFixed = 1;
  UpdateHero(hero);
  EXPECT_EQ(hero.y, 11);
  EXPECT_EQ(hero.direction, 8);
}

TEST_F(HeroFrame, WhatHoldsTheHero) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    int32_t x, y;
  };
  // clang-format off
  const Case cases[] = {
      {"nothing", nullptr, 11, 10},
      {"an open window", [] { TheSystemState->windowBusy = 1; }, 10, 10},
      {"a transition that holds the game",
       [] {
         TheSystemState->transitionActive = 1;
         TheSystemState->waitForTransition = 1;
       },
       10, 10},
      {"a transition without its wait flag", [] { TheSystemState->transitionActive = 1; }, 11, 10},
      {"a transition's wait flag left from one that ended", [] { TheSystemState->waitForTransition = 1; }, 11, 10},
      {"the saved setting's wait flag: it is the running transition's that holds",
       [] {
         TheSystemState->transitionActive = 1;
         TheMainInterpreter->transitionFlag = 1;
       },
       11, 10},
      {"a running event", [this] { RunMainInterpreter(true); }, 10, 10},
      {"a forced route",
       [] { StartForcedMoveRoute(*TheHero, MoveRoute{0, 3, 3, 3, 3, 0, {Step(kMoveWait, {50})}}); }, 10, 10},
      {"a step under way", [] { TheHero->drawX -= 4; }, 10, 10},
      {"four directions: the eight-way key is not read", [this] { SetSetting(kSettingMoveDirections, 4); }, 10, 10},
      {"four directions: the four-way key",
       [this] {
         SetSetting(kSettingMoveDirections, 4);
         TheInputState->direction4 = 2;
       },
       10, 11},
      {"another direction setting", [this] { SetSetting(kSettingMoveDirections, 6); }, 10, 10},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadPlainMap(20, 15);
    RunMainInterpreter(false);
    CurrentTestInput() = TestInput();
    TheSystemState->windowBusy = 0;
    TheSystemState->transitionActive = 0;
    TheSystemState->waitForTransition = 0;
    TheMainInterpreter->transitionFlag = 0;
    *TheInputState = InputState();
    TheInputState->direction8 = 6;
    SetSetting(kSettingMoveDirections, 8);
    Stand(*TheHero, 10, 10);
    if (c.setup) c.setup();
    UpdateHero(*TheHero);
    EXPECT_EQ(TheHero->x, c.x);
    EXPECT_EQ(TheHero->y, c.y);
  }
}

// The hero's own route (move type 1) runs once its idle time passes
// frequency^2 x 20 while no event runs; types 2 and 3 do nothing for it.
TEST_F(HeroFrame, TheHerosOwnRoute) {
  LoadPlainMap(20, 15);
  Hero& hero = *TheHero;
  Stand(hero, 10, 10);
  hero.moveType = 1;
  hero.moveFrequency = 1;
  hero.route = MoveRoute{1, 3, 3, 1, 3, 1, {Step(kMoveStepRight)}};
  for (int i = 0; i < 20; ++i) UpdateHero(hero);
  EXPECT_EQ(hero.x, 10);
  UpdateHero(hero);
  EXPECT_EQ(hero.x, 11);

  Arrive(hero);
  hero.idleTimer = 100;
  hero.routeIndex = 0;
  RunMainInterpreter(true);
  UpdateHero(hero);
  EXPECT_EQ(hero.x, 11);
  TheMainInterpreter->autoMovesAllowed = 1;
  UpdateHero(hero);
  EXPECT_EQ(hero.x, 12);

  hero.moveType = 3;
  hero.routeIndex = 0;
  Arrive(hero);
  hero.idleTimer = 100;
  UpdateHero(hero);
  EXPECT_EQ(hero.x, 12);
}

// Arrival starts underfoot events of kinds 3 and 4 where the hero stands
// once it has arrived, not on the way.
TEST_F(HeroFrame, ArrivalStartsTheEventsUnderfoot) {
  LoadPlainMap(20, 15, {TestEvent(1, 0, 0, false, 3), TestEvent(2, 0, 0, false, 4)});
  Stand(Event(0), 12, 10);
  Stand(Event(1), 15, 10);
  Event(1).started = 0;  // it stood on the hero's first place, (0, 0)
  Hero& hero = *TheHero;
  Stand(hero, 10, 10);
  TheInputState->direction8 = 6;
  std::vector<int> started;
  for (int i = 0; i < 16; ++i) {
    UpdateHero(hero);
    started.push_back(Event(0).started + 2 * Event(1).started);
  }
  // Steps arrive on frames 3 (x 11), 7 (x 12), 11 (x 13), 15 (x 14).
  EXPECT_EQ(started, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 3}));
}

// With spacing k, follower n repeats the hero's step k x n steps back:
// right after gathering they stand on the hero and set off one by one.
TEST_F(HeroFrame, FollowersWalkInTheHerosFootsteps) {
  for (int16_t spacing : {1, 2}) {
    SCOPED_TRACE(spacing);
    LoadPlainMap(40, 15);
    TheMainInterpreter->followerSpacing = spacing;
    Hero& hero = *TheHero;
    PlaceCharacterAndCenter(hero, 5, 5);
    GatherFollowers(hero);
    EXPECT_EQ(FollowerXs(), std::vector<int32_t>(5, 10));
    EXPECT_EQ(hero.stepHistory, std::vector<int32_t>(100, 0));
    WalkSteps(hero, 6);
    EXPECT_EQ(hero.x, 16);
    EXPECT_EQ(FollowerXs(),
              spacing == 1 ? (std::vector<int32_t>{15, 14, 13, 12, 11}) : (std::vector<int32_t>{14, 12, 10, 10, 10}));
    EXPECT_EQ(hero.stepHistory.size(), 100u);
    EXPECT_EQ(hero.stepHistory[0], 6);
    for (const Character& follower : hero.followers) {
      EXPECT_EQ(follower.moveSpeed, hero.moveSpeed);
      EXPECT_FALSE(IsCharacterMoving(follower));
    }
  }
}

// A spacing whose fifth follower lies beyond the history, and a history
// never gathered: the followers without an entry take no step.
TEST_F(HeroFrame, FollowersBeyondTheHistoryStandStill) {
  LoadPlainMap(40, 15);
  Hero& hero = *TheHero;
  PlaceCharacterAndCenter(hero, 5, 5);
  TheMainInterpreter->followerSpacing = 30;
  GatherFollowers(hero);
  WalkSteps(hero, 3);
  EXPECT_EQ(FollowerXs(), std::vector<int32_t>(5, 10));
  EXPECT_EQ(hero.stepHistory.size(), 100u);

  TheMainInterpreter->followerSpacing = 0;  // counts as 1
  hero.stepHistory.clear();
  WalkSteps(hero, 2);
  EXPECT_EQ(FollowerXs(), std::vector<int32_t>(5, 10));
  EXPECT_TRUE(hero.stepHistory.empty());

  GatherFollowers(hero);
  WalkSteps(hero, 2);
  EXPECT_EQ(FollowerXs(), (std::vector<int32_t>{16, 15, 15, 15, 15}));
}

TEST_F(HeroFrame, SingleSlotFollowersAndShadowNumbers) {
  LoadPlainMap(40, 15);
  Hero& hero = *TheHero;
  PlaceCharacterAndCenter(hero, 5, 5);
  GatherFollowers(hero);
  hero.singleSlotFollowers = 1;
  WalkSteps(hero, 2);
  EXPECT_EQ(FollowerXs(), std::vector<int32_t>(5, 12)) << "all take the last step";

  MainInterpreter& main = *TheMainInterpreter;
  main.partyShadowNumber = 0x0107;
  main.followerShadowNumbers = {-1, -2, 300, 4};
  hero.loadedShadowNumber = 0x0107;
  hero.byteList = {9};
  UpdateHero(hero);
  EXPECT_EQ(hero.byteList[0], 9) << "the sprite has the party's shadow loaded";
  hero.loadedShadowNumber = -1;
  UpdateHero(hero);
  EXPECT_EQ(hero.byteList[0], 7);
  std::vector<uint8_t> shadows;
  for (const Character& follower : hero.followers) shadows.push_back(follower.byteList[0]);
  EXPECT_EQ(shadows, (std::vector<uint8_t>{7, 255, 44, 4, 7})) << "a missing entry counts as -1";
}
