// The end of the running event, the erase of map events, the way back to
// the title and out of the game, run from command lists on the main
// interpreter: what ends, what goes on in the same frame and what waits for
// the next.
#include "game/world/characters/event_character.h"
#include "tests/game/event/event_test.h"

using namespace commands;

namespace {

constexpr int32_t kAfter = 2000060;     // set by the command after the one under test
constexpr int32_t kReserved = 2000061;  // set by the reserved common event
constexpr int32_t kReservedEvent = 3;
constexpr int32_t kThisEvent = 4, kOtherEvent = 6;

class EndingCommands : public EventTest {
protected:
  void SetUp() override {
    EventTest::SetUp();
    TheMapState->map.events = {MapEvent(kThisEvent), MapEvent(kOtherEvent)};
    TheMapState->eventCharacters.resize(2);
    This().eventId = kThisEvent;
    Other().eventId = kOtherEvent;
    This().opacity = Other().opacity = 255;
    std::vector<CommonEvent>& commons = TheCommonEventList->events;
    if (commons.size() <= kReservedEvent) commons.resize(kReservedEvent + 1);
    commons[kReservedEvent].commands = {SetTo(kReserved, 1)};
  }
  static EventCharacter& This() { return TheMapState->eventCharacters[0]; }
  static EventCharacter& Other() { return TheMapState->eventCharacters[1]; }
};

// With a common event reserved, a command that ends the event lets the
// main interpreter begin it in the same frame, unless the command ends the
// frame (173) or the scene (174, 175).
TEST_F(EndingCommands, WhatEndsAndWhatRunsInTheSameFrame) {
  struct Case {
    const char* what;
    EventCommand command;
    int32_t scene;
    bool running;
    int32_t eraseThis, eraseOther;
    int32_t after[2], reserved[2];  // the variables after the first and the second frame
  };
  // clang-format off
  const Case cases[] = {
      {"172 ends; the reserved event begins (and ends) in the same frame", Cmd({kCmdEndEvent}), kSceneGame, false,
       -1, -1, {0, 0}, {1, 1}},
      {"173 of this event fades it out over int 2 frames, ends it and the frame", Cmd({kCmdEraseEvent, -1, 30}),
       kSceneGame, false, 30, -1, {0, 0}, {0, 1}},
      {"any id below 0 is this event", Cmd({kCmdEraseEvent, -5, 0}), kSceneGame, false, 0, -1, {0, 0}, {0, 1}},
      {"173 of another event: this list goes on in the next frame", Cmd({kCmdEraseEvent, kOtherEvent, 12}),
       kSceneGame, true, -1, 12, {0, 1}, {0, 1}},
      {"173 of an event not on the map erases nothing", Cmd({kCmdEraseEvent, 9, 12}), kSceneGame, true, -1, -1,
       {0, 1}, {0, 1}},
      // The game scene ends with the frame: no second one.
      {"174 goes back to the start block at once", Cmd({kCmdToTitle}), kSceneStartBlock, false, -1, -1, {0}, {0}},
      {"175 ends the game at once", Cmd({kCmdEndGame}), kSceneQuit, false, -1, -1, {0}, {0}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TheSystemState->sceneNumber = kSceneGame;
    TheSystemState->reservedCommonEvent = kReservedEvent;
    This().eraseTotal = Other().eraseTotal = -1;
    SetVar(kAfter, 0);
    SetVar(kReserved, 0);
    const CommandList list = {c.command, SetTo(kAfter, 1)};
    EventInterpreter& main = Run(list, kThisEvent);
    EXPECT_EQ(TheSystemState->sceneNumber, c.scene);
    EXPECT_EQ(IsInterpreterRunning(main), c.running);
    EXPECT_EQ(This().eraseTotal, c.eraseThis);
    EXPECT_EQ(Other().eraseTotal, c.eraseOther);
    for (int frame = 0; frame < (c.scene == kSceneGame ? 2 : 1); ++frame) {
      if (frame == 1) RunFrames(main, 1);
      EXPECT_EQ(Var(kAfter), c.after[frame]) << "frame " << frame + 1;
      EXPECT_EQ(Var(kReserved), c.reserved[frame]) << "frame " << frame + 1;
    }
  }
}

// The interpreter went on while the hero was moved to another map: the
// event of the same id there is not the one that began.
TEST_F(EndingCommands, ErasingThisEventThatBeganOnAnotherMapOnlyEndsIt) {
  const CommandList list = {Cmd({kCmdEraseEvent, -1, 30}), SetTo(kAfter, 1)};
  EventInterpreter& main = BeginMain(list, kThisEvent);
  main.mapId = TheMapState->mapId + 1;
  RunFrames(main, 1);
  EXPECT_FALSE(IsInterpreterRunning(main));
  EXPECT_EQ(This().eraseTotal, -1);
  EXPECT_EQ(Var(kAfter), 0);
}

}  // namespace
