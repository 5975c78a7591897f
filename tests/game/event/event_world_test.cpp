// The interpreter on a map loaded from files: commands read passability,
// tile tags, chips and screen positions from the world; the main
// interpreter picks up a started event with its current page, the event
// turns to the hero and back; the map's update runs parallel pages and
// common events through the links the event layer fills.
#include "game/data/input/input_state.h"
#include "game/data/records/common_event.h"
#include "game/data/records/game_info.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/state/system_state.h"
#include "game/data/variables/variable_store.h"
#include "game/display/screen_effects.h"
#include "game/event/interpreter_frame.h"
#include "game/world/characters/character_movement.h"
#include "game/world/characters/hero_update.h"
#include "game/world/map_events.h"
#include "game/world/map_update.h"
#include "game/world/tileset.h"
#include "game/world/world_up_links.h"
#include "tests/game/world/world_test_files.h"
#include "tests/support/game_files/event_commands.h"
#include "tests/support/game_files/event_writer.h"
#include "tests/support/graphics/draw_recorder.h"

using namespace commands;

namespace {

// Plain chips of the test tileset (chip index = number + 8).
constexpr int32_t kFloor = 0, kWall = 1, kTaggedFloor = 2;
constexpr uint8_t kWallTag = 5, kFloorTag = 3;
// The wall and the tagged floor, in tiles.
constexpr int32_t kWallX = 6, kWallY = 3, kTaggedX = 2, kTaggedY = 2;

constexpr int32_t kTarget = 2000010, kSwitch = 2000020;

EventCommand Plus(int32_t flags, int32_t first, int32_t second, int32_t target = kTarget) {
  return Cmd({kCmdVariableOperationPlus, target, flags, first, second});
}
constexpr int32_t kCharacterValue = 0x1000, kMapPosition = 0x2000;
constexpr int32_t At(int32_t what) { return what << 16; }

// A page holding while the variable is at least the value.
PageCondition AtLeast(int32_t variable, int32_t value, uint8_t trigger) {
  PageCondition condition;
  condition.trigger = trigger;
  condition.flags[0] = 0x11;  // in use, operator >=
  condition.left[0] = variable;
  condition.right[0] = value;
  return condition;
}

// A map event at tile (tx, ty) with a graphic, facing down, and the pages'
// command lists (each ended by the list's end marker).
MapEvent EventWithPages(int32_t id, int32_t tx, int32_t ty, std::vector<CommandList> lists) {
  MapEvent event(id);
  event.x = tx;
  event.y = ty;
  event.pages.resize(lists.size());
  event.pageCount = static_cast<int32_t>(lists.size());
  for (size_t i = 0; i < lists.size(); ++i) {
    EventPage& page = event.pages[i];
    page.graphicName = "Chara\\walker.png";
    page.direction = 2;
    page.route.moveType = 0;
    page.commands = std::move(lists[i]);
    page.commands.push_back(Cmd({kCmdBlank}));
  }
  return event;
}

class EventsOnTheMap : public WorldFiles {
protected:
  // Loads map 1, 20 x 15 tiles of floor with the wall and the tagged
  // floor, and the events; the hero stands at tile (3, 5) facing right.
  void LoadMapWith(std::vector<MapEvent> events) {
    SetMapRows({{"Maps\\Gone.mps"}, {"Maps\\Field.mps"}});
    TilesetFileFixture file;
    file.version = kTilesetVersionWordFlags;
    TilesetFixture tileset;
    tileset.name = "field";
    tileset.images[0] = "chips.png";
    tileset.flags = {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x0F, 0x00};
    tileset.tags = {0, 0, 0, 0, 0, 0, 0, 0, 0, kWallTag, kFloorTag};
    file.tilesets = {tileset};
    PutTilesets(file);
    MapFileFixture map = MakeMapFixture(20, 15, std::move(events));
    map.header.tileset = 0;
    for (TileLayer& layer : map.tiles) layer = TileLayer(20, 15, kEmptyTile);
    map.tiles[0] = TileLayer(20, 15, kFloor);
    map.tiles[0][kWallX][kWallY] = kWall;
    map.tiles[0][kTaggedX][kTaggedY] = kTaggedFloor;
    PutMap("Maps\\Field.mps", map);
    ResetMapState(*TheMapState);
    ASSERT_TRUE(LoadMap(*TheMapState, 1));
    Hero& hero = *TheHero;
    ConstructHero(hero, *TheGameInfo, *TheMainInterpreter);
    Stand(hero, 6, 10);
    hero.direction = 6;
  }
  static void Stand(Character& character, int32_t x, int32_t y) {
    character.x = x;
    character.y = y;
    character.drawX = DrawPositionOf(x);
    character.drawY = DrawPositionOf(y);
  }
  // Runs the list on the main interpreter for one frame, in map event 3's name.
  static void RunMain(const CommandList& list) {
    BeginEventList(*TheMainInterpreter, list, 3, -1);
    RunInterpreterFrame(*TheMainInterpreter);
  }
  static int32_t Read(const EventCommand& command) {
    WriteIntVariable(*TheVariableStore, kTarget, 12345);
    RunMain({command});
    return ReadIntVariable(*TheVariableStore, kTarget);
  }
  static int32_t Var(int32_t id) { return ReadIntVariable(*TheVariableStore, id); }
};

}  // namespace

TEST_F(EventsOnTheMap, CommandsReadTheGroundOfTheLoadedMap) {
  LoadMapWith({EventWithPages(3, kTaggedX, kTaggedY, {{}})});
  struct Case {
    const char* what;
    int32_t what16, x, y, value;
  };
  const Case cases[] = {
      {"a wall is not passable", 2, kWallX, kWallY, 1},
      {"floor is", 2, kWallX, kWallY - 1, 0},
      {"the hero cannot step on the wall", 3, kWallX, kWallY, 1},
      {"nor outside the map", 3, 25, 2, 1},
      {"but on floor", 3, kWallX, kWallY - 1, 0},
      {"the wall's tag", 0, kWallX, kWallY, kWallTag},
      {"the tagged floor's", 0, kTaggedX, kTaggedY, kFloorTag},
      {"plain floor has none", 0, kWallX, kWallY - 1, 0},
      {"the chip of the topmost layer with one", 4, kWallX, kWallY, 8 + kWall},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(Plus(kMapPosition | At(c.what16), c.x, c.y)), c.value) << c.what;
  }
}

TEST_F(EventsOnTheMap, CommandsReadScreenPositionsAndTheTagUnderACharacter) {
  LoadMapWith({EventWithPages(3, kTaggedX, kTaggedY, {{}})});
  TheMapState->scrollX = 4 * 10;  // the view 10 pixels right and 3 down
  TheMapState->scrollY = 4 * 3;
  const int32_t chip = ChipSize;
  EXPECT_EQ(Read(Plus(kCharacterValue, 3, 6)), kTaggedX * chip + chip / 2 - 10) << "screen x";
  EXPECT_EQ(Read(Plus(kCharacterValue, 3, 7)), (kTaggedY + 1) * chip - 3) << "the ground's screen y";
  EXPECT_EQ(Read(Plus(kCharacterValue, 3, 9)), kFloorTag) << "the tag under the event";
  EXPECT_EQ(Read(Plus(kCharacterValue, -2, 9)), 0) << "and under the hero";
  EXPECT_EQ(Read(Plus(kCharacterValue, 3, 11)), 1) << "on screen";
  TheMapState->scrollX = 4 * 30 * chip;
  EXPECT_EQ(Read(Plus(kCharacterValue, 3, 11)), 0) << "the view moved past it";
}

TEST_F(EventsOnTheMap, AStartedEventRunsItsCurrentPageTurnedToTheHeroAndTurnsBack) {
  // Page 0 writes 1; page 1, once the switch is on, writes 2 and reads the
  // event's own direction while it runs.
  MapEvent twoPages =
      EventWithPages(3, 4, 5, {{SetTo(kTarget, 1)}, {SetTo(kTarget, 2), Plus(kCharacterValue, -1, 5, kTarget + 1)}});
  twoPages.pages[1].condition = AtLeast(kSwitch, 1, 0);
  LoadMapWith({twoPages});
  MapEventList& events = TheMapState->eventCharacters;
  ASSERT_EQ(events[0].activePage, 0);

  RunMain({SetTo(kSwitch, 1)});
  EXPECT_EQ(events[0].activePage, 1) << "the pages were selected again when the list ended";
  EXPECT_EQ(TheMapState->pageRefresh, 0);

  ASSERT_TRUE(TouchFacedEvent(TriggerKinds({0}))) << "the hero faces the event and confirms";
  EventCharacter& event = events[0];
  ASSERT_EQ(event.direction, 2);
  RunInterpreterFrame(*TheMainInterpreter);
  EXPECT_EQ(Var(kTarget), 2) << "the page that is active now ran";
  EXPECT_EQ(Var(kTarget + 1), 4) << "turned left, to the hero, while its event ran";
  EXPECT_EQ(event.direction, 2) << "and back afterwards";
  EXPECT_EQ(event.started, 0) << "the mark was taken";
  EXPECT_EQ(TheMainInterpreter->mapEventId, 3);
  EXPECT_FALSE(IsInterpreterRunning(*TheMainInterpreter));

  // A reservation marks it started through the world; it runs at the next pick.
  WriteIntVariable(*TheVariableStore, kTarget, 0);
  RunMain({Reserve(3, 1)});
  EXPECT_EQ(Var(kTarget), 2);
}

TEST_F(EventsOnTheMap, AnAutomaticEventKeepsItsMarkAndDoesNotTurn) {
  // Counts its runs; a second page without commands holds from two runs on.
  constexpr int32_t kRuns = 2000030;
  MapEvent automatic = EventWithPages(3, 4, 5, {{Variable(kRuns, 0, 1, kPlainA | kPlainB | Assign(1))}, {}});
  automatic.pages[0].condition.trigger = 1;
  automatic.pages[1].condition = AtLeast(kRuns, 2, 0);
  LoadMapWith({automatic});
  EventCharacter& event = TheMapState->eventCharacters[0];
  ASSERT_EQ(event.started, 1) << "an automatic page marks itself";

  RunInterpreterFrame(*TheMainInterpreter);
  EXPECT_EQ(Var(kRuns), 2) << "picked again in the same frame until its page changed";
  EXPECT_EQ(event.activePage, 1);
  EXPECT_EQ(event.started, 0);
  EXPECT_EQ(event.direction, 2);
  EXPECT_EQ(event.facedHeroForEvent, 0);
}

TEST_F(EventsOnTheMap, TheMapUpdateRunsParallelPagesAndCommonEventsThroughTheGameStatesLink) {
  constexpr int32_t kPageRuns = 2000040, kCommonRuns = 2000041;
  CommonEvent& common = TheCommonEventList->events[4];
  common.trigger = kCommonTriggerParallel;
  common.commands = {Variable(kCommonRuns, 0, 1, kPlainA | kPlainB | Assign(1)), Cmd({kCmdBlank})};
  MapEvent parallel = EventWithPages(3, 4, 5, {{Variable(kPageRuns, 0, 1, kPlainA | kPlainB | Assign(1))}});
  parallel.pages[0].condition.trigger = 2;
  LoadMapWith({parallel});

  UpdateMap();
  UpdateMap();
  EXPECT_EQ(Var(kPageRuns), 2);
  EXPECT_EQ(Var(kCommonRuns), 2);

  // Torn down, the world runs no interpreter (none of the game's objects exist).
  TearDownGameState();
  EventInterpreter lone;
  const CommandList list = {Cmd({kCmdBlank})};
  BeginEventList(lone, list, -1, -1);
  WorldInterpreterLinks->runInterpreterFrame(lone);
  EXPECT_TRUE(IsInterpreterRunning(lone));
  BuildGameState();
}

// A transition set with its wait flag holds every interpreter and the hero
// from the screen-in until the transition has ended; one set without it,
// and a later screen-in after the held one ended, hold none.
TEST_F(EventsOnTheMap, ATransitionSetWithItsWaitHoldsEveryInterpreterAndTheHeroUntilItEnds) {
  LoadMapWith({});
  DrawRecorder recorder(false);
  TheGameInfo->settings[kSettingMoveDirections] = 8;
  constexpr int32_t kOuts = 2000011, kOthers = 2000012, kWaitBit = 1 << 16;
  const auto inc = [](int32_t variable) { return Variable(variable, 0, 1, kPlainA | kPlainB | Assign(1)); };
  const CommandList withWait = {Cmd({kCmdTransitionSetting, -1, 3 | kWaitBit}), Cmd({kCmdScreenOut}),
                                Cmd({kCmdScreenIn}), inc(kOuts)};
  const CommandList again = {Cmd({kCmdScreenOut}), Cmd({kCmdScreenIn}), inc(kOuts)};
  const CommandList withoutWait = {Cmd({kCmdTransitionSetting, -1, 3}), Cmd({kCmdScreenOut}), Cmd({kCmdScreenIn}),
                                   inc(kOuts)};
  // Per frame: the hero stepped, the other interpreter ran.
  const std::string held = "--,--,--,--,HO", none = "HO";
  const struct {
    const char* what;
    const CommandList& list;
    std::string frames;
  } cases[] = {{"set with the wait", withWait, held},
               {"the wait ended with it", again, none},
               {"set without the wait", withoutWait, none},
               {"set with the wait again", withWait, held}};
  SystemState& state = *TheSystemState;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteIntVariable(*TheVariableStore, kOuts, 0);
    const CommandList others = {inc(kOthers)};
    EventInterpreter outAndIn, other;
    BeginEventList(outAndIn, c.list, -1, 0);
    Hero& hero = *TheHero;
    std::string frames;
    // The frame's order: interpreters, the hero, the transition's counter,
    // its drawing (which ends it).
    while (Var(kOuts) == 0 && frames.size() < 40) {
      if (!IsInterpreterRunning(other)) BeginEventList(other, others, -1, 1);
      WriteIntVariable(*TheVariableStore, kOthers, 0);
      Stand(hero, 6, 10);
      TheInputState->direction8 = 6;
      RunInterpreterFrame(outAndIn);
      RunInterpreterFrame(other);
      UpdateHero(hero);
      frames += std::string(frames.empty() ? "" : ",") + (hero.x != 6 ? "H" : "-") + (Var(kOthers) ? "O" : "-");
      StepTransitionCounter(state);
      DrawTransition(state);
    }
    EXPECT_EQ(frames, c.frames);
    // The next case starts when this transition is over.
    for (int i = 0; i < 5 && state.transitionActive; ++i) {
      StepTransitionCounter(state);
      DrawTransition(state);
    }
    EXPECT_FALSE(state.transitionActive);
  }
}
