// Forced move routes given from command lists, the wait for them, and the
// flag that lets map events and the hero move on their own while an event
// runs.
#include "game/data/records/game_info.h"
#include "game/world/characters/event_character.h"
#include "game/world/characters/move_route.h"
#include "tests/game/event/event_test.h"

using namespace commands;

namespace {

// Gives move routes to the hero and to one map event through event commands, then checks their
// facing, their forced-route marks and whether the list went on. Both characters start facing
// down, and the shared route turns left and then up, so the direction alone tells how many steps
// were taken. The route target is a map-event id, -1 for the running event or -2 for the hero. The
// last test uses no route and checks the main interpreter's flag for autonomous moves.
constexpr int32_t kAfter = 2000070;
constexpr int32_t kOnMap = 5;
constexpr int32_t kDown = 2, kLeft = 4, kUp = 8;  // facing directions

// Turns left, then up; not repeated.
MoveRoute LeftThenUp() { return Route({Step(kMoveFaceLeft), Step(kMoveFaceUp)}, 0); }

// The target sits in ints[1], after the command code, and is overwritten here so that one route
// can serve any target.
EventCommand RouteFor(int32_t target, const MoveRoute& route) {
  EventCommand command = MoveCmd(route);
  command.ints[1] = target;
  return command;
}

class CharacterCommands : public EventTest {
protected:
  void SetUp() override {
    // The base set-up has to run first, since the lines below use the map state and the hero.
    EventTest::SetUp();
    TheMapState->map.events = {MapEvent(kOnMap)};
    TheMapState->eventCharacters.resize(1);
    Event().eventId = kOnMap;
    for (Character* c : Both()) c->direction = kDown;
  }
  // Looks the element up on each call. A reference that is kept would dangle once the vector
  // reallocates.
  static EventCharacter& Event() { return TheMapState->eventCharacters[0]; }
  // The hero and the map event.
  static std::array<Character*, 2> Both() { return {&*TheHero, &Event()}; }
};

TEST_F(CharacterCommands, ARouteGoesToTheCharacterNamedAndTakesItsFirstStepAtOnce) {
  struct Case {
    const char* what;
    EventCommand command;
    bool heroRoute, eventRoute;
  };
  // Names the hero but carries no route, so neither character may change.
  EventCommand noRoute = Cmd({kCmdMoveRoute, -2});
  const Case cases[] = {
      {"the hero", RouteFor(-2, LeftThenUp()), true, false},
      {"a map event by id", RouteFor(kOnMap, LeftThenUp()), false, true},
      {"the running event", RouteFor(-1, LeftThenUp()), false, true},
      {"an event not on the map", RouteFor(kOnMap + 1, LeftThenUp()), false, false},
      {"a command without a route", noRoute, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes the previous case, whose first step would otherwise still show in the direction.
    for (Character* ch : Both()) {
      ch->forcedRoute = 0;
      ch->route = MoveRoute();
      ch->direction = kDown;
    }
    SetVar(kAfter, 0);
    const CommandList list = {c.command, SetTo(kAfter, 1)};
    // Runs for the map event, which is what lets target -1 find it.
    Run(list, kOnMap);
    EXPECT_EQ(Var(kAfter), 1) << "the list does not wait for the route";
    const std::pair<Character*, bool> given[] = {{&*TheHero, c.heroRoute}, {&Event(), c.eventRoute}};
    for (const auto& [character, routed] : given) {
      EXPECT_EQ(character->forcedRoute, routed ? 1 : 0);
      // Left means that one step has run and the turn up is still to come; a character without a
      // route still faces down.
      EXPECT_EQ(character->direction, routed ? kLeft : kDown);
      if (routed) {
        // The stored route still equals the whole one, although its first step has been taken.
        EXPECT_EQ(character->route, LeftThenUp());
      }
    }
  }
}

// 202 holds the list until no forced route runs, on the hero or any event.
TEST_F(CharacterCommands, TheWaitForMovesHoldsUntilEveryForcedRouteHasEnded) {
  const CommandList list = {RouteFor(-2, LeftThenUp()), RouteFor(kOnMap, LeftThenUp()), Cmd({kCmdWaitForMoves}),
                            SetTo(kAfter, 1)};
  EventInterpreter& main = Run(list);
  EXPECT_EQ(Var(kAfter), 0);
  for (Character* character : Both()) {
    // The routes are stepped by hand until the forced mark clears. The limit of 100 turns a route
    // that never ends into a failed check instead of a hang.
    for (int call = 0; call < 100 && character->forcedRoute; ++call) RunMoveRoute(*character);
    ASSERT_EQ(character->forcedRoute, 0);
    EXPECT_EQ(character->direction, kUp);
    RunFrames(main, 1);
    // After the hero's route ends, the event's still holds the list, so the value stays 0; it
    // becomes 1 after the event's.
    EXPECT_EQ(Var(kAfter), character == &Event() ? 1 : 0) << "both routes ended";
  }
  EXPECT_FALSE(main.waitingForMoves);
}

TEST_F(CharacterCommands, AutonomousMovesAreAllowedAndHeld) {
  MainInterpreter& main = *TheMainInterpreter;
  // Cleared first, so the 1 below must come from the allow command. The second list allows before
  // it holds, so the 0 must come from the hold command.
  main.autoMovesAllowed = 0;
  Run({Cmd({kCmdAllowAutoMoves})});
  EXPECT_EQ(main.autoMovesAllowed, 1);
  Run({Cmd({kCmdAllowAutoMoves}), Cmd({kCmdHoldAutoMoves})});
  EXPECT_EQ(main.autoMovesAllowed, 0);
}

}  // namespace
