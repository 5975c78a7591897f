// The game state made by its one routine: every build as fresh as the first,
// nothing left behind by a tear-down, and the objects linked once all exist.
#include "game/core/game_state.h"

#include "game/core/core_objects.h"
#include "game/core/replay_log.h"
#include "game/core/save_slot_manager.h"
#include "game/data/download/downloader.h"
#include "game/data/files/game_ini.h"
#include "game/data/files/save_buffer.h"
#include "game/data/input/input_state.h"
#include "game/data/records/common_event.h"
#include "game/data/records/database.h"
#include "game/data/records/game_info.h"
#include "game/data/sound/sound_manager.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/state/system_state.h"
#include "game/data/utilities/game_utilities.h"
#include "game/data/variables/runtime_random.h"
#include "game/data/variables/variable_store.h"
#include "game/data/variables/world_link.h"
#include "game/display/display_objects.h"
#include "game/display/picture_list.h"
#include "game/display/text_resources.h"
#include "game/event/event_objects.h"
#include "game/event/scenario/scenario_objects.h"
#include "game/world/characters/hero.h"
#include "game/world/map_state.h"
#include "game/world/world_objects.h"
#include "platform/hooks.h"
#include "tests/support/environment/fake_clock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Every object of a build and every game-wide value.
struct StateCopy {
  ReplayLog replay;
  VariableStore store;
  GameInfo info;
  InputState input;
  Database systemDb, userDb, variableDb;
  CommonEventList commons;
  MapState map;
  Hero hero;
  MainInterpreter main;
  SystemState system;
  // Flags are kept as 0 or 1 among the numbers, so one vector compares them all.
  std::vector<int> values;
  std::vector<std::string> texts;
  // One number drawn from each source stands in for its inner state, which is not copied.
  uint32_t gameRandom, runtimeRandom;
};

// Reading the random sources moves them on; both copies read them the same.
StateCopy CopyOfState() {
  // The values are matched to StateCopy's fields by position, so a new field needs its value at
  // the same place here. The objects are copied whole, which lets a copy outlive the build it was
  // taken from.
  return {*TheReplayLog,
          *TheVariableStore,
          *TheGameInfo,
          *TheInputState,
          *TheSystemDatabase,
          *TheUserDatabase,
          *TheVariableDatabase,
          *TheCommonEventList,
          *TheMapState,
          *TheHero,
          *TheMainInterpreter,
          *TheSystemState,
          {ChipSize, DisplayScale, FrameStep, InterpreterAbort, TestPlayFlag, MidiAvailable, ErrorLocationMapEvent,
           ErrorLocationCommonEvent, ErrorLocationLine, DbReadErrorFlag, SaveVersion, WindowModeFlag, SEandBGM,
           ScreenShotFlag, TestPlayFlag, ReplayPlayback, ReplayStopRequest, SoftModeFlag, FrameSkip},
          {Proxy, ProxyPort, GameFolder, DataFolder},
          GameRandom(1),
          static_cast<uint32_t>(NextRuntimeRandom())};
}

// The names of the parts in which two copies differ.
std::vector<std::string> Differences(const StateCopy& a, const StateCopy& b) {
  // The names come out in the order of the checks, and an empty list means the copies are equal.
  std::vector<std::string> names;
  const auto check = [&](bool same, const char* name) {
    if (!same) names.push_back(name);
  };
  check(a.replay == b.replay, "replay log");
  check(a.store == b.store, "variable store");
  check(a.info == b.info, "GameInfo");
  check(a.input == b.input, "input state");
  check(a.systemDb == b.systemDb, "system database");
  check(a.userDb == b.userDb, "user database");
  check(a.variableDb == b.variableDb, "variable database");
  check(a.commons == b.commons, "common events");
  check(a.map == b.map, "map state");
  check(a.hero == b.hero, "hero");
  check(a.main == b.main, "main interpreter");
  check(a.system == b.system, "system state");
  // All numbers count as one part: a single changed value is enough to report it, and the name
  // does not tell which one it was.
  check(a.values == b.values, "game values");
  check(a.texts == b.texts, "proxy and folder strings");
  check(a.gameRandom == b.gameRandom, "game random source");
  check(a.runtimeRandom == b.runtimeRandom, "runtime random source");
  return names;
}

// Something different in every object and every value.
void ChangeEverything() {
  // Each part that Differences checks needs at least one change here, or the count in the first
  // test falls short. A part added there needs a line here too.
  RecordReplayFrame(*TheReplayLog, kReplayUp);
  TheInputState->keys[44] = 1;
  WriteIntVariable(*TheVariableStore, 2000005, 9);
  WriteIntVariable(*TheVariableStore, 15000003, 4);
  TheGameInfo->texts[0] = "changed";
  TheSystemDatabase->definitions.resize(1);
  TheUserDatabase->contents.resize(2);
  TheVariableDatabase->version = kDbVersionOld;
  // Comes before the uses of events[1] and events[0] below, which need those events to be in the
  // list.
  TheCommonEventList->NumberCommonEvents(3);
  TheCommonEventList->events[1].trigger = 0x21;
  TheMapState->mapId = 7;
  TheMapState->eventCharacters.resize(2);
  TheHero->x = 5;
  TheHero->byteList[0] = 3;
  TheMainInterpreter->partyShadowNumber = 9;
  TheSystemState->reservedCommonEvent = 3;
  TheSystemState->sceneNumber = kSceneGame;
  BeginEventList(*TheMainInterpreter, TheCommonEventList->events[0].commands, 1, 2);
  ChipSize = 16;
  DisplayScale = 2;
  FrameStep = 3;
  InterpreterAbort = true;
  TestPlayFlag = true;
  MidiAvailable = 1;
  ErrorLocationMapEvent = 4;
  ErrorLocationCommonEvent = 5;
  ErrorLocationLine = 6;
  DbReadErrorFlag = true;
  SaveVersion = 99;
  WindowModeFlag = 0;
  SEandBGM = 1;
  ScreenShotFlag = 0;
  TestPlayFlag = ReplayPlayback = ReplayStopRequest = true;
  SoftModeFlag = 1;
  FrameSkip = 2;
  Proxy = "proxy";
  ProxyPort = "8080";
  GameFolder = "/games/one/";
  DataFolder = "/games/one/\\Data\\";
  // Both random sources are moved as well, since the copies compare the next number each one
  // gives.
  GameRandom(2, 77);
  SeedRuntimeRandom(1234);
}

class GameStateRoutine : public ::testing::Test {
protected:
  // Also runs after a test that has torn the state down itself, so TearDownGameState has to bear a
  // second call in a row.
  void TearDown() override { TearDownGameState(); }
  FakeClock clock_{5'000'000};  // the game random source seeds itself from it
};

}  // namespace

TEST_F(GameStateRoutine, ASecondBuildIsAsFreshAsTheFirst) {
  BuildGameState();
  // Taking this copy draws from both random sources, so a later build matches it only if it puts
  // them back to their start.
  const StateCopy fresh = CopyOfState();
  EXPECT_EQ(fresh.gameRandom, 5000u) << "seeded from the clock on its first use";

  // The rebuild is tried both after a tear-down and straight over a state that is still standing.
  for (bool tearDownFirst : {true, false}) {
    BuildGameState();
    ChangeEverything();
    // 16 is the twelve objects, the numbers, the strings and the two random sources. Without this
    // check, a part left unchanged would pass the comparison below without proving anything.
    ASSERT_EQ(Differences(CopyOfState(), fresh).size(), 16u) << "every part was changed";
    // The copy just taken drew from the random sources; this sets them, along with the rest, to
    // changed values again before the rebuild.
    ChangeEverything();
    if (tearDownFirst) TearDownGameState();
    BuildGameState();
    // Comparing with an empty list, not just its size, makes a failure print the names of the
    // parts that kept a change.
    EXPECT_EQ(Differences(CopyOfState(), fresh), std::vector<std::string>{}) << tearDownFirst;
  }
}

TEST_F(GameStateRoutine, ATornDownStateLeavesNothingBehind) {
  BuildGameState();
  ChangeEverything();
  TheHero->x = 6;
  TearDownGameState();
  // IsBuilt is asked of the holder with a dot. Going through -> to an object that is not built
  // would end the process, as the death test below shows.
  EXPECT_FALSE(TheReplayLog.IsBuilt() || TheVariableStore.IsBuilt() || TheGameInfo.IsBuilt() ||
               TheInputState.IsBuilt() || TheSystemDatabase.IsBuilt() || TheUserDatabase.IsBuilt() ||
               TheVariableDatabase.IsBuilt() || TheCommonEventList.IsBuilt() || TheMapState.IsBuilt() ||
               TheHero.IsBuilt() || TheMainInterpreter.IsBuilt() || TheSystemState.IsBuilt() ||
               TheScenarioManager.IsBuilt() || TheScenarioDungeon.IsBuilt() || TheSoundManager.IsBuilt() ||
               TheTextResources.IsBuilt() || ThePictureImageCache.IsBuilt() || ThePictureList.IsBuilt() ||
               TheDownloader.IsBuilt() || TheSaveSlotManager.IsBuilt());
  // The map ID was 7 before the tear-down. These three calls must answer without a map or a hero
  // to look at.
  EXPECT_EQ(CurrentMapId(), -1) << "the world's link is emptied";
  CharacterFields fields;
  EXPECT_FALSE(FindCharacter(kHeroTarget, &fields));
  EXPECT_FALSE(IsHeroMoving());
  // Game-wide values are not part of any object, so the tear-down has to set them back itself:
  // ChipSize from 16 to 32, ErrorLocationLine from 6 to 0, SaveVersion from 99 to the current one.
  EXPECT_EQ(ChipSize, 32);
  EXPECT_EQ(ErrorLocationLine, 0);
  EXPECT_FALSE(DbReadErrorFlag || InterpreterAbort);
  EXPECT_EQ(SaveVersion, kCurrentSaveVersion);
  EXPECT_TRUE(Proxy.empty());
}

TEST_F(GameStateRoutine, TheObjectsAreLinkedOnceAllExist) {
  BuildGameState();
  VariableStore& store = *TheVariableStore;
  // &* turns the holder into the address of the object it holds. The store keeps that bare
  // address, so it is good only while this build's interpreter stands.
  EXPECT_EQ(store.interpreter, &*TheMainInterpreter);
  // There is one set of self variables for each common event, so the store can be sized only once
  // the event list is there.
  EXPECT_EQ(store.commonSelfNumbers.size(), TheCommonEventList->events.size());
  EXPECT_EQ(store.commonSelfTexts.size(), TheCommonEventList->events.size());
  // A write through the store has to land in the interpreter's own field, not in a copy kept by
  // the store.
  WriteIntVariable(store, 9000036, 0x0105);
  EXPECT_EQ(TheMainInterpreter->partyShadowNumber, 0x0105) << "system variable 36 is the main interpreter's";
  EXPECT_TRUE(TheMainInterpreter->isMain);

  // The fields are set directly and then read by variable number, so the store must fetch them
  // from the world at each read.
  TheMapState->mapId = 4;
  TheHero->x = 6;
  TheHero->drawX = 1;
  EXPECT_EQ(ReadIntVariable(store, 9000023), 4) << "the current map, from the world";
  EXPECT_EQ(ReadIntVariable(store, 9180002), 6) << "the hero's x, from the world";
  EXPECT_EQ(ReadIntVariable(store, 9000035), 1) << "the hero is moving";
  // The link works for writing too: this text ends up in the second follower, index 1.
  WriteTextVariable(store, 9900012, "second.png");
  EXPECT_EQ(TheHero->followers[1].graphicName, "second.png");

  SystemState& system = *TheSystemState;
  // The map is still 4 here, yet variable 9000023, which read 4 above, now reads 9: a pending
  // transfer takes precedence over the current map.
  system.transferPending = 1;
  system.transferMap = 9;
  system.messageStateValue = 3;
  system.choiceResult = 2;
  // This one is a game-wide value and not a field of SystemState, but the store serves it in the
  // same way.
  SoftModeFlag = 1;
  EXPECT_EQ(ReadIntVariable(store, 9000023), 9) << "the destination of the pending transfer";
  EXPECT_EQ(ReadIntVariable(store, 9000012), 3);
  EXPECT_EQ(ReadIntVariable(store, 9000020), 2);
  EXPECT_EQ(ReadIntVariable(store, 9000085), 1) << "the software mode";
}

TEST(GameStateDeath, ReachingAnObjectThatIsNotBuiltEndsTheProcessNamingIt) {
  // In this style GoogleTest starts the test program anew for the child instead of going on from a
  // bare fork, so the statement does not depend on threads already running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The hooks are replaced inside the statement, so only the child process sees them. The override
  // must still be in force when the hero is reached. Since exitProcess does nothing here, the
  // process has to end in another way: EXPECT_DEATH fails if the statement simply returns.
  EXPECT_DEATH(
      {
        PlatformHooks hooks = PlatformHooksSeam.Get();
        hooks.messageBox = [](const char* text, const char*, unsigned) {
          // EXPECT_DEATH matches its pattern against the child's stderr, so the message box's text
          // is sent there.
          std::fputs(text, stderr);
          return IDOK;
        };
        hooks.exitProcess = [](int) {};
        hooks.debugOutput = [](const char*) {};
        Seam<PlatformHooks>::Override override(PlatformHooksSeam, hooks);
        TearDownGameState();
        (void)TheHero->x;
      },
      "game object Hero was used while the game state was not built");
}
