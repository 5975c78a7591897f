// Move routes: every command code with what it does and whether the route
// moves on, retries or runs on within the call; the arguments remapped to
// the moving character; forced routes put aside, restored and saved; the
// route index at its 16-bit limit.
#include "game/data/records/database.h"
#include "game/data/state/data_objects.h"
#include "game/data/variables/variable_store.h"
#include "game/world/world_arithmetic.h"
#include "game/world/world_objects.h"
#include "tests/game/world/world_play.h"
#include "tests/support/environment/sound_request_recorder.h"

#include <functional>

namespace {

using MoveRoutes = WorldPlay;

// The probe is what the marker command after the tested one writes. Commands under test write to
// kVariable instead, so neither result can be mistaken for the other.
constexpr int32_t kProbeVariable = 2000009;
constexpr int32_t kVariable = 2000001;

int32_t Variable(int32_t id) { return ReadIntVariable(*TheVariableStore, id); }

// Sets the flags and the commands and leaves the other route settings at their defaults. Of the
// flags used here, 1 repeats the route and 2 goes on past a blocked step.
MoveRoute RouteOf(std::vector<MoveCommand> commands, uint8_t flags = 0) {
  MoveRoute route;
  route.routeFlags = flags;
  route.commands = std::move(commands);
  return route;
}

// After one call: the command is tried again (the index stays), the route
// moved on past it and the call ended, or the call ran on into the next
// command (a variable write that marks it).
enum class After { kRetry, kAdvance, kRunOn };

}  // namespace

// Event 1 (kind 4, with a graphic) stands at (8, 8) on a 10 x 8 map, event
// 2 at (12, 12), the hero at (14, 8). The route is the command under test
// followed by a variable write; "event" runs it as the event's own route,
// "plain" as a forced route would.
TEST_F(MoveRoutes, EveryCommandOnce) {
  // Declared before the table because the setup and check of command 46 hold a reference to it.
  SoundRequestRecorder sounds;
  // The setup runs after the common preparation and right before the route call, the check right
  // after it. Setup and flags come last with defaults, so that most rows can leave them out.
  struct Case {
    const char* name;
    MoveCommand command;
    bool asEvent;
    After after;
    std::function<void(EventCharacter&)> check;
    std::function<void(EventCharacter&)> setup = nullptr;
    uint8_t flags = 0;
  };
  // Positions count half tiles: event 1 is placed on tile (4, 4) and stands at (8, 8), so a
  // half-tile step to the right ends at x 9.
  const auto at = [](int32_t x, int32_t y) {
    return [x, y](EventCharacter& e) {
      EXPECT_EQ(e.x, x);
      EXPECT_EQ(e.y, y);
    };
  };
  // Directions follow the number pad: 2 down, 4 left, 6 right, 8 up, and the odd digits 1, 3, 7
  // and 9 for the diagonals.
  const auto facing = [](int16_t d) { return [d](EventCharacter& e) { EXPECT_EQ(e.direction, d); }; };
  // SetTile counts whole tiles, so tile (4, 5) begins at y 10 in half tiles. A wall there already
  // blocks the step from y 8 to y 9.
  const auto wallBelow = [this](EventCharacter&) { SetTile(0, 4, 5, kWall); };
  // Moves the hero from its common place at (14, 8) to the cell that a step down would enter.
  const auto heroBelow = [](EventCharacter&) { Stand(*TheHero, 8, 9); };
  const auto nothing = [](EventCharacter&) {};
  const auto started = [](bool yes) { return [yes](EventCharacter& e) { EXPECT_EQ(e.started, yes); }; };
  // Takes a pointer to member, so one helper can check whichever one-byte flag a row names.
  const auto flag = [](uint8_t EventCharacter::*field, uint8_t value) {
    return [field, value](EventCharacter& e) { EXPECT_EQ(e.*field, value); };
  };
  // These two put a flag in the opposite state first, so that the check after the call proves the
  // command changed it.
  const auto flagOff = [](uint8_t EventCharacter::*field) { return [field](EventCharacter& e) { e.*field = 0; }; };
  const auto flagOn = [](uint8_t EventCharacter::*field) { return [field](EventCharacter& e) { e.*field = 1; }; };
  // clang-format off
  const Case cases[] = {
      {"0 steps down", Step(0), true, After::kAdvance, at(8, 9)},
      {"0 blocked: turned, retried", Step(0), true, After::kRetry, at(8, 8), wallBelow},
      {"0 blocked, going on past blocked steps", Step(0), true, After::kAdvance, at(8, 8), wallBelow, 2},
      {"0 into the hero: the event's own route starts it", Step(0), true, After::kRetry, started(true), heroBelow},
      {"0 into the hero: a plain route does not", Step(0), false, After::kRetry, started(false), heroBelow},
      {"1 steps left", Step(1), false, After::kAdvance, at(7, 8)},
      {"2 steps right", Step(2), true, After::kAdvance, at(9, 8)},
      {"3 steps up", Step(3), false, After::kAdvance, at(8, 7)},
      {"4 steps down-left", Step(4), true, After::kAdvance, at(7, 9)},
      {"5 steps down-right", Step(5), false, After::kAdvance, at(9, 9)},
      {"6 steps up-left", Step(6), true, After::kAdvance, at(7, 7)},
      {"7 steps up-right", Step(7), false, After::kAdvance, at(9, 7)},
      {"8 faces down", Step(8), true, After::kAdvance, facing(2), [](EventCharacter& e) { e.direction = 8; }},
      {"9 faces left", Step(9), false, After::kAdvance, facing(4)},
      {"10 faces right", Step(10), true, After::kAdvance, facing(6)},
      {"11 faces up", Step(11), false, After::kAdvance, facing(8)},
      {"12 faces down-left", Step(12), true, After::kAdvance, facing(1)},
      {"13 faces down-right", Step(13), false, After::kAdvance, facing(3)},
      {"14 faces up-left", Step(14), true, After::kAdvance, facing(7)},
      {"15 faces up-right", Step(15), false, After::kAdvance, facing(9)},
      {"16 steps at random", Step(16), true, After::kAdvance,
       [](EventCharacter& e) { EXPECT_TRUE(IsCharacterMoving(e)); }},
      {"17 steps toward the hero", Step(17), false, After::kAdvance, at(9, 8)},
      {"17 on the hero's cell does nothing: retried", Step(17), true, After::kRetry, at(8, 8),
       [](EventCharacter& e) { Stand(*TheHero, e.x, e.y); }},
      {"18 steps away from the hero", Step(18), true, After::kAdvance, at(7, 8)},
      {"19 steps forward", Step(19), false, After::kAdvance, at(8, 7), [](EventCharacter& e) { e.direction = 8; }},
      {"19 as the event's: forward", Step(19), true, After::kAdvance, at(7, 8),
       [](EventCharacter& e) { e.direction = 4; }},
      {"20 steps backward, keeping the facing", Step(20), true, After::kAdvance,
       [](EventCharacter& e) {
         // Backward from facing right is left, so x goes from 8 to 7 while the direction stays 6.
         EXPECT_EQ(e.x, 7);
         EXPECT_EQ(e.direction, 6);
       },
       [](EventCharacter& e) { e.direction = 6; }},
      {"21 jumps by the values of its arguments", Step(21, {2, 2000002}), true, After::kAdvance,
       [](EventCharacter& e) {
         // The first argument is the plain number 2, the second names a variable holding -1, so
         // the jump goes from (8, 8) to (10, 7).
         EXPECT_EQ(e.x, 10);
         EXPECT_EQ(e.y, 7);
         EXPECT_TRUE(IsJumping(e));
       },
       [](EventCharacter&) { WriteIntVariable(*TheVariableStore, 2000002, -1); }},
      {"21 onto a wall: turned, retried", Step(21, {0, 2}), false, After::kRetry, facing(2),
       [this](EventCharacter& e) {
         // The jump of (0, 2) would land on (8, 10), which is where this wall tile begins. Facing
         // up beforehand makes the turn to 2 visible even though the jump is refused.
         SetTile(0, 4, 5, kWall);
         e.direction = 8;
       }},
      {"22 turns clockwise", Step(22), true, After::kAdvance, facing(1)},
      {"23 turns counter-clockwise", Step(23), false, After::kAdvance, facing(3)},
      {"24 turns at random", Step(24), true, After::kAdvance,
       [](EventCharacter& e) { EXPECT_TRUE(e.direction == 1 || e.direction == 3); }},
      {"25 faces at random", Step(25), false, After::kAdvance, nothing},
      {"26 faces the hero", Step(26), true, After::kAdvance, facing(6)},
      {"27 faces away from the hero", Step(27), false, After::kAdvance, facing(4)},
      {"28 writes a variable and asks for the pages", Step(28, {kVariable, 2000003}), true, After::kRunOn,
       [](EventCharacter&) { EXPECT_EQ(Variable(kVariable), 77); },
       [](EventCharacter&) { WriteIntVariable(*TheVariableStore, 2000003, 77); }},
      {"29 speed, as a plain number", Step(29, {2000003}), false, After::kRunOn,
       [](EventCharacter& e) { EXPECT_EQ(e.moveSpeed, static_cast<int16_t>(2000003)); }},
      {"30 frequency", Step(30, {7}), true, After::kRunOn, [](EventCharacter& e) { EXPECT_EQ(e.moveFrequency, 7); }},
      {"31 animation speed", Step(31, {5}), false, After::kRunOn,
       [](EventCharacter& e) { EXPECT_EQ(e.animationSpeed, 5); }},
      {"32 step animation on", Step(32), true, After::kRunOn, flag(&EventCharacter::stepAnimation, 1)},
      {"33 step animation off", Step(33), false, After::kRunOn, flag(&EventCharacter::stepAnimation, 0),
       flagOn(&EventCharacter::stepAnimation)},
      {"34 walk animation on", Step(34), true, After::kRunOn, flag(&EventCharacter::walkAnimation, 1),
       flagOff(&EventCharacter::walkAnimation)},
      {"35 walk animation off", Step(35), false, After::kRunOn, flag(&EventCharacter::walkAnimation, 0)},
      {"36 direction fixed", Step(36), true, After::kRunOn, flag(&EventCharacter::directionFixed, 1)},
      {"37 direction free", Step(37), false, After::kRunOn, flag(&EventCharacter::directionFixed, 0),
       flagOn(&EventCharacter::directionFixed)},
      {"38 passing through", Step(38), true, After::kRunOn, flag(&EventCharacter::passThrough, 1)},
      {"39 not passing through", Step(39), false, After::kRunOn, flag(&EventCharacter::passThrough, 0),
       flagOn(&EventCharacter::passThrough)},
      {"40 drawn on top", Step(40), true, After::kRunOn, flag(&EventCharacter::drawnOnTop, 1)},
      {"41 not on top", Step(41), false, After::kRunOn, flag(&EventCharacter::drawnOnTop, 0),
       flagOn(&EventCharacter::drawnOnTop)},
      {"42 nothing", Step(42, {1}), true, After::kRunOn, at(8, 8)},
      {"43 nothing", Step(43, {1}), false, After::kRunOn, at(8, 8)},
      {"44 graphic of the system database's type 8", Step(44, {1}), true, After::kRunOn,
       [](EventCharacter& e) {
         // The argument 1 picks row 1 of type 8, whose first text the loop below fills with this
         // name. The graphic number becomes -1 along with it.
         EXPECT_EQ(e.graphicName, "Chara\\second.png");
         EXPECT_EQ(e.graphicNumber, -1);
       }},
      {"45 opacity", Step(45, {2000003}), false, After::kRunOn, [](EventCharacter& e) { EXPECT_EQ(e.opacity, 77); },
       [](EventCharacter&) { WriteIntVariable(*TheVariableStore, 2000003, 77); }},
      {"46 sound effect", Step(46, {12}), true, After::kRunOn,
       [&sounds](EventCharacter&) {
         // The recorder is shared by the whole table, so the setup clears it and exactly one
         // request may be left, carrying the argument 12.
         EXPECT_EQ(sounds.Requests(), (std::vector<SoundRequest>{{SoundEntry::kPlay, kSoundSe, 12, 1, 0}}));
       },
       [&sounds](EventCharacter&) { sounds.Clear(); }},
      {"47 wait: the call ends", Step(47, {30}), false, After::kAdvance,
       [](EventCharacter& e) { EXPECT_EQ(e.routeWait, 30); }},
      {"47 wait of 0: no pause", Step(47, {0}), true, After::kRunOn, nothing},
      {"48 half-tile steps", Step(48), false, After::kRunOn, [](EventCharacter& e) { EXPECT_EQ(e.stepSize, 1); },
       [](EventCharacter& e) { e.stepSize = 2; }},
      {"49 whole-tile steps", Step(49), true, After::kRunOn, [](EventCharacter& e) { EXPECT_EQ(e.stepSize, 2); }},
      {"50 rest pattern 0", Step(50), false, After::kRunOn, [](EventCharacter& e) { EXPECT_EQ(e.restPattern, 0); }},
      {"51 rest pattern 1", Step(51), true, After::kRunOn, [](EventCharacter& e) { EXPECT_EQ(e.restPattern, 1); },
       [](EventCharacter& e) { e.restPattern = 2; }},
      {"52 rest pattern 2", Step(52), false, After::kRunOn, [](EventCharacter& e) { EXPECT_EQ(e.restPattern, 2); }},
      {"53 toward event 2", Step(53, {2}), true, After::kAdvance, at(9, 9)},
      {"53 toward an event not on the map: retried", Step(53, {40}), false, After::kRetry, at(8, 8)},
      {"54 toward a tile", Step(54, {2, 2000003}), true, After::kAdvance, at(7, 9),
       [](EventCharacter&) { WriteIntVariable(*TheVariableStore, 2000003, 8); }},
      {"55 adds to a variable, wrapping", Step(55, {kVariable, 1}), false, After::kRunOn,
       [](EventCharacter&) { EXPECT_EQ(Variable(kVariable), INT32_MIN); },
       [](EventCharacter&) { WriteIntVariable(*TheVariableStore, kVariable, INT32_MAX); }},
      {"56 nothing", Step(56), true, After::kRunOn, at(8, 8)},
      {"255 nothing", Step(255), false, After::kRunOn, at(8, 8)},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadPlainMap(10, 8, {TestEvent(1, 4, 4, true, 4), TestEvent(2, 6, 6, true, 0)});
    Database& system = *TheSystemDatabase;
    // Command 44 reads type 8 and row 1, so nine types and two rows are the least that make both
    // indices valid.
    system.contents.resize(9);
    system.contents[8].rows.resize(2);
    system.contents[8].rows[1].texts = {"Chara\\second.png"};
    // The checks of the random commands accept each outcome the command allows: 16 must leave the
    // event moving, and 24 must turn it from 2 to a neighbour, 1 or 3.
    GameRandom(2, 12345);
    // Has to be 0 before the call, since a value of 1 afterwards is the proof that the marker
    // command ran.
    WriteIntVariable(*TheVariableStore, kProbeVariable, 0);
    EventCharacter& event = Event(0);
    // The tested command sits at index 0 and the marker at index 1, so the index after the call
    // tells how far the call got.
    event.route = RouteOf({c.command, Step(28, {kProbeVariable, 1})}, c.flags);
    event.routeIndex = 0;
    // Any value but 0 would do: the end of a route sets the timer to 0, and that must be visible
    // below.
    event.idleTimer = 5;
    // Cleared so that the rows stepping into the hero see a start made by the route and not an
    // earlier one.
    event.started = 0;
    // Six half tiles to the right in the same row: toward the hero is x 9 and facing 6, away from
    // it is x 7 and facing 4.
    Stand(*TheHero, 14, 8);
    // Must come after the common placement, because some setups move the hero or turn the event
    // again.
    if (c.setup) c.setup(event);
    if (c.asEvent) {
      // Both calls run the same commands, but this one also starts the event when its step is
      // blocked by the hero, which RunMoveRoute does not.
      RunEventMoveRoute(event);
    } else {
      RunMoveRoute(event);
    }
    c.check(event);
    // 0 means the command is tried again, 1 that the call stopped behind it, 2 that the marker ran
    // too and the index stands past the last command.
    const int16_t index = c.after == After::kRetry ? 0 : c.after == After::kAdvance ? 1 : 2;
    EXPECT_EQ(event.routeIndex, index);
    EXPECT_EQ(Variable(kProbeVariable), c.after == After::kRunOn) << "the next command ran in the same call";
    if (c.after == After::kRunOn) {
      EXPECT_EQ(event.idleTimer, 0) << "the route ended";
    }
  }
}

// Arguments from 1100000 up name a self variable and those from 9190000 up a property of whichever
// character moves. For event 1, 1100003 becomes 1000000 + 10 x 1 + 3 = 1000013, and 9190002
// becomes 9100000 + 10 x 1 + 2.
TEST_F(MoveRoutes, ArgumentsNameTheMovingCharactersOwnValues) {
  LoadPlainMap(10, 8, {TestEvent(1, 4, 4, true)});
  EventCharacter& event = Event(0);
  // The second command reads the self variable the first has just written, so the opacity of 8
  // shows that a written target and a read value are remapped alike.
  event.route = RouteOf({Step(28, {1100003, 9190002}), Step(45, {1100003})});
  RunEventMoveRoute(event);
  EXPECT_EQ(Variable(1000013), 8) << "self variable 3 of event 1 takes its x (property 2)";
  EXPECT_EQ(event.opacity, 8);

  MoveCommand command = Step(1, {1100005, 9190001, 1099999, 1200000, 9189999, 9200000, 5});
  PrepareMoveArguments(command, -2);
  // With the hero's id -2 the added part is -20: 1000005 - 20 = 999985 and 9100001 - 20 = 9099981.
  EXPECT_EQ(command.args, (std::vector<int32_t>{999985, 9099981, 1099999, 1200000, 9189999, 9200000, 5}))
      << "the hero's forms; the neighbours of the ranges stay";
  command = Step(1, {1100005});
  PrepareMoveArguments(command, INT32_MAX);
  // The product wraps to -10 in 32 bits, so the result is 999995. The expectation is computed in
  // unsigned numbers because signed overflow is undefined in C++.
  EXPECT_EQ(command.args[0], static_cast<int32_t>(1000005u + static_cast<uint32_t>(INT32_MAX) * 10u))
      << "taken in 32 bits";

  // A common event's self variable: the banner each time, and 0.
  ErrorLocationMapEvent = 1;
  event.route = RouteOf({Step(45, {1600001}), Step(30, {1650000})});
  // The previous route left the index past its end; without the reset this route would not run.
  event.routeIndex = 0;
  RunEventMoveRoute(event);
  // It was 8 from the route above, so the command did run and took the refused argument as 0.
  EXPECT_EQ(event.opacity, 0);
  EXPECT_EQ(event.moveFrequency, 0);
  // One banner for each of the two refused arguments. ASSERT stops the test here, since the lines
  // below index into the list.
  ASSERT_EQ(banner_.Banners().size(), 2u);
  // "[動作指定]ではコモンセルフ変数を利用できません。"
  EXPECT_EQ(banner_.Banners()[0].lines[0],
            "[\x93\xAE\x8D\xEC\x8Ew\x92\xE8]\x82\xC5\x82\xCD\x83R\x83\x82\x83\x93\x83Z\x83\x8B\x83t\x95\xCF\x90\x94"
            "\x82\xF0\x97\x98\x97p\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81"
            "B");
  // Compared with the formatter's own output, which keeps the wording of the location out of this
  // test.
  EXPECT_EQ(banner_.Banners()[0].lines[1], FormatErrorLocation());
  EXPECT_EQ(banner_.Banners()[0].lines[2], "");
}

// The stages share one event and build on each other's variable values, so each new route needs
// its index set back to 0, and their order matters.
TEST_F(MoveRoutes, RoutesEndRepeatAndWait) {
  LoadPlainMap(10, 8, {TestEvent(1, 4, 4, true)});
  EventCharacter& event = Event(0);
  event.route = RouteOf({});
  event.idleTimer = 9;
  RunEventMoveRoute(event);
  EXPECT_EQ(event.idleTimer, 0) << "an empty route ends at once";

  // A repeating route of settings: each call runs them all and rewinds.
  // Variable writes have the pages selected again.
  event.route = RouteOf({Step(55, {kVariable, 1}), Step(55, {kVariable, 1})}, 1);
  event.routeIndex = 0;
  // Cleared before the call so that a 1 afterwards can come from the route's variable writes
  // alone.
  TheMapState->pageRefresh = 0;
  RunEventMoveRoute(event);
  // Two additions make one pass. The call returns after rewinding; if it carried on, a repeating
  // route without a step or a wait would never return.
  EXPECT_EQ(Variable(kVariable), 2);
  EXPECT_EQ(event.routeIndex, 0);
  EXPECT_EQ(TheMapState->pageRefresh, 1);
  RunEventMoveRoute(event);
  EXPECT_EQ(Variable(kVariable), 4);
  event.route = RouteOf({Step(28, {kProbeVariable, 3})});
  event.routeIndex = 0;
  TheMapState->pageRefresh = 0;
  RunEventMoveRoute(event);
  EXPECT_EQ(TheMapState->pageRefresh, 1);

  // A step makes the next calls return until the character arrives.
  event.route = RouteOf({Step(2), Step(2)});
  event.routeIndex = 0;
  RunEventMoveRoute(event);
  // The event is still walking to x 9, so this second call leaves both the position and the index
  // as they were.
  RunEventMoveRoute(event);
  EXPECT_EQ(event.x, 9);
  EXPECT_EQ(event.routeIndex, 1);
  Arrive(event);
  RunEventMoveRoute(event);
  EXPECT_EQ(event.x, 10);

  // A wait counts down in the tick; then the route goes on.
  event.route = RouteOf({Step(47, {3}), Step(55, {kVariable, 1})});
  event.routeIndex = 0;
  // The step to x 10 is still under way and would hold the new route back.
  Arrive(event);
  RunEventMoveRoute(event);
  for (int i = 0; i < 3; ++i) {
    TickCharacter(event);
    RunEventMoveRoute(event);
    // The count starts at 4 from the repeating route. Three ticks use up the wait of 3, so the
    // addition shows after the third tick, at i = 2.
    EXPECT_EQ(Variable(kVariable), i < 2 ? 4 : 5) << i;
  }
}

// The index is 16 bits wide: past 32,767 commands it turns negative, which
// counts as past the end, as does any index outside the list.
TEST_F(MoveRoutes, AnIndexOutsideTheListRunsNothing) {
  LoadPlainMap(10, 8, {TestEvent(1, 4, 4, true)});
  EventCharacter& event = Event(0);
  // Command 42 does nothing and runs on, so a single call can work through the list up to the
  // limit of the index.
  std::vector<MoveCommand> commands(40000, Step(42));
  // The two marks lie on either side of the limit: 32,767 is the largest 16-bit index, and the
  // increment after it gives -32,768.
  commands[32767] = Step(55, {kProbeVariable, 1});
  commands[32768] = Step(55, {kVariable, 1});
  // The repeat flag is set so that a wrong rewind to 0 would show in the index.
  event.route = RouteOf(commands, 1);
  RunEventMoveRoute(event);
  EXPECT_EQ(event.routeIndex, INT16_MIN);
  EXPECT_EQ(Variable(kProbeVariable), 1) << "command 32,767 is the last one run";
  EXPECT_EQ(Variable(kVariable), 0) << "command 32,768 is never reached";
  RunEventMoveRoute(event);
  EXPECT_EQ(event.routeIndex, INT16_MIN) << "past the end: no rewind";

  // A list of two commands ends at index 2, so -1 lies before it and 3 beyond its end.
  for (int16_t index : {int16_t{-1}, int16_t{3}}) {
    event.route = RouteOf({Step(55, {kVariable, 1}), Step(55, {kVariable, 1})}, 1);
    event.routeIndex = index;
    event.idleTimer = 9;
    RunEventMoveRoute(event);
    EXPECT_EQ(event.routeIndex, index);
    // Unlike reaching the end of a route, an index outside the list does not reset the idle timer.
    EXPECT_EQ(event.idleTimer, 9);
    EXPECT_EQ(Variable(kVariable), 0);
  }
}

// A forced route puts the character's own route aside (a second keeps the
// first one put aside) and gives it back where it stopped; a save taken on
// the way holds both and goes on the same after loading.
TEST_F(MoveRoutes, ForcedRoutesArePutAsideRestoredAndSaved) {
  LoadPlainMap(10, 8, {TestEvent(1, 4, 4, true)});
  EventCharacter& event = Event(0);
  const MoveRoute own = RouteOf({Step(2), Step(2), Step(2)}, 1);
  event.route = own;
  // Starting in the middle lets the later checks tell a route that resumes from one that starts
  // over at 0.
  event.routeIndex = 1;
  StartForcedMoveRoute(event, RouteOf({Step(0), Step(0)}));
  EXPECT_EQ(event.forcedRoute, 1);
  EXPECT_EQ(event.savedRoute, own);
  EXPECT_EQ(event.savedRouteIndex, 1);
  EXPECT_EQ(event.y, 9) << "its first call runs at once";
  EXPECT_EQ(event.routeIndex, 1);

  const MoveRoute second = RouteOf({Step(3)});
  // The event is still walking to y 9, so the step of this route waits for a later tick.
  StartForcedMoveRoute(event, second);
  EXPECT_EQ(event.savedRoute, own) << "the first route put aside stays";

  SaveBuffer save;
  WriteCharacter(event, save);
  // A different character at (0, 0) with no forced route, so the values compared below must come
  // from the buffer.
  Character loaded = Walker(0, 0);
  // Reading begins at the cursor, so it goes back to the start of what was just written.
  save.cursor = 0;
  ASSERT_TRUE(ReadCharacter(loaded, save));
  EXPECT_EQ(loaded.route, event.route);
  EXPECT_EQ(loaded.savedRoute, own);
  EXPECT_EQ(loaded.routeIndex, event.routeIndex);
  EXPECT_EQ(loaded.savedRouteIndex, 1);
  EXPECT_EQ(loaded.forcedRoute, 1);

  // The cast gives both pointers one type, so the live event and its loaded copy go through the
  // same checks.
  for (Character* c : {static_cast<Character*>(&event), &loaded}) {
    SCOPED_TRACE(c == &loaded ? "loaded" : "live");
    const int32_t y = c->y;
    // A hundred ticks are ample for finishing the walk, taking the step up and ending the route.
    // The tick does not run the character's own route, so its index is still 1 afterwards.
    for (int i = 0; i < 100; ++i) TickCharacter(*c);  // the tick runs the forced route
    EXPECT_EQ(c->y, y - 1) << "the second forced route's step";
    EXPECT_EQ(c->forcedRoute, 0) << "ended on the tick after it";
    EXPECT_EQ(c->route, own);
    EXPECT_EQ(c->routeIndex, 1);
    // Nothing is left put aside, so the next forced route can store a route of its own again.
    EXPECT_TRUE(c->savedRoute.commands.empty());
  }

  // With no route of its own, the first forced route is the one put aside,
  // and the character returns to it when the second ends.
  event.route = RouteOf({});
  event.routeIndex = 0;
  // The long wait stops the first route behind its first command, at index 1, with the step to the
  // right still to come.
  const MoveRoute first = RouteOf({Step(47, {100}), Step(2)});
  StartForcedMoveRoute(event, first);
  // This route has no commands, so it ends within the call, even though the wait of 100 has just
  // begun.
  StartForcedMoveRoute(event, RouteOf({}));
  EXPECT_EQ(event.route, first);
  EXPECT_EQ(event.routeIndex, 1) << "where the first had stopped";
  // The first route has become the character's own, so no forced route is marked as running.
  EXPECT_EQ(event.forcedRoute, 0);
}
