// Map events' pages and their frame: which page is active and what it
// brings, the erase fade, autonomous movement, the parallel page's
// interpreter and automatic starts.
#include "game/data/state/main_interpreter.h"
#include "game/data/variables/variable_store.h"
#include "game/world/world_objects.h"
#include "tests/game/world/world_play.h"

#include <cstdlib>

namespace {

using EventPages = WorldPlay;

constexpr int32_t kFirstSwitch = 2000001, kSecondSwitch = 2000002;

void SetVariable(int32_t id, int32_t value) { WriteIntVariable(*TheVariableStore, id, value); }

MoveRoute RouteOfPage(std::vector<MoveCommand> commands, uint8_t options) {
  MoveRoute route;
  route.moveType = 0;
  route.options = options;
  route.routeFlags = 0;
  route.commands = std::move(commands);
  return route;
}

// Holds while the variable is at least 1.
PageCondition WhenSet(int32_t variable, uint8_t trigger = 0) {
  PageCondition condition;
  condition.trigger = trigger;
  condition.flags[0] = 0x11;  // in use, operator >=
  condition.left[0] = variable;
  condition.right[0] = 1;
  return condition;
}

// Page 0 always; page 1 when the first switch is on; page 2 when the
// second is; each with its own graphic, direction, pattern and route.
MapEvent ThreePageEvent() {
  MapEvent event = TestEvent(1, 4, 4, true);
  event.pages.resize(3, event.pages[0]);
  event.pageCount = 3;
  event.pages[1].condition = WhenSet(kFirstSwitch);
  event.pages[1].graphicName = "Chara\\second.png";
  event.pages[1].pattern = 0;
  event.pages[1].route = RouteOfPage({Step(kMoveStepRight)}, 0x02);
  event.pages[2].condition = WhenSet(kSecondSwitch, 2);
  event.pages[2].graphicName = "";
  event.pages[2].graphicIndex = 12;
  event.pages[2].direction = 8;
  event.pages[2].route = RouteOfPage({Step(kMoveStepDownLeft)}, 0x3D);
  event.pages[2].pageBytes = {7, 1, 2};
  return event;
}

}  // namespace

TEST_F(EventPages, TheHighestPageThatHoldsIsApplied) {
  LoadPlainMap(20, 15, {ThreePageEvent()});
  EventCharacter& event = Event(0);
  EXPECT_EQ(event.activePage, 0);
  EXPECT_EQ(event.graphicName, "Chara\\walker.png");

  SetVariable(kFirstSwitch, 1);
  SetVariable(kSecondSwitch, 1);
  TheMapState->pageRefresh = 1;
  UpdateMap();
  EXPECT_EQ(event.activePage, 2) << "the later page wins";
  EXPECT_EQ(event.graphicName, "");
  EXPECT_EQ(event.graphicNumber, 12);
  EXPECT_EQ(event.direction, 8);
  EXPECT_EQ(event.pageDirection, 8);
  EXPECT_EQ(event.trigger, 2);
  EXPECT_EQ(event.byteList, (std::vector<uint8_t>{7, 1, 2}));
  EXPECT_EQ(GetTriggerExtent(event, false), 1);
  EXPECT_EQ(GetTriggerExtent(event, true), 2);
  // Option bits 0x3D: step animation, direction fixed, pass-through, on top, tall.
  EXPECT_EQ(std::vector<int>({event.stepAnimation, event.walkAnimation, event.directionFixed, event.passThrough,
                              event.drawnOnTop, event.tallFootprint}),
            (std::vector<int>{1, 0, 1, 1, 1, 1}));
  EXPECT_EQ(event.route.commands, std::vector<MoveCommand>{Step(kMoveStepDownLeft)});
  ASSERT_EQ(event.parallelInterpreters.size(), 1u) << "a parallel page's interpreter";
  EXPECT_FALSE(event.parallelInterpreters[0].isMain);

  // The same page again changes nothing, not even the start mark.
  event.started = 1;
  event.direction = 4;
  SelectEventPage(event);
  EXPECT_EQ(event.started, 1);
  EXPECT_EQ(event.direction, 4);
}

// A page whose direction equals the previous page's keeps the facing the
// event has taken since; another direction turns it.
TEST_F(EventPages, OnlyAChangedPageDirectionTurnsTheEvent) {
  LoadPlainMap(20, 15, {ThreePageEvent()});
  EventCharacter& event = Event(0);
  event.direction = 6;
  event.directionToRestore = 4;
  SetVariable(kFirstSwitch, 1);
  SelectEventPage(event);
  EXPECT_EQ(event.activePage, 1);
  EXPECT_EQ(event.direction, 6);
  EXPECT_EQ(event.directionToRestore, 4);
  EXPECT_EQ(event.pattern, 0) << "the page's pattern differs: taken";
  EXPECT_EQ(event.restPattern, 0);
  SetVariable(kSecondSwitch, 1);
  SelectEventPage(event);
  EXPECT_EQ(event.direction, 8);
  EXPECT_EQ(event.directionToRestore, 0);
}

// During a forced route a page change replaces the route that resumes
// afterwards, not the forced one.
TEST_F(EventPages, APageChangeDuringAForcedRouteWaitsForItsEnd) {
  LoadPlainMap(20, 15, {ThreePageEvent()});
  EventCharacter& event = Event(0);
  const MoveRoute forced = RouteOfPage({Step(kMoveWait, {100}), Step(kMoveStepDown)}, 0);
  StartForcedMoveRoute(event, forced);
  SetVariable(kFirstSwitch, 1);
  SelectEventPage(event);
  EXPECT_EQ(event.forcedRoute, 1);
  EXPECT_EQ(event.route, forced);
  EXPECT_EQ(event.routeIndex, 1);
  EXPECT_EQ(event.savedRoute, event.definition.pages[1].route);
  EXPECT_EQ(event.savedRouteIndex, 0);
}

// No page holds: no graphic, passing through, no commands, cannot start;
// still ticked. An erased event never gets a page again on this map.
TEST_F(EventPages, WithoutAPageAnEventShowsNothingAndNeverStarts) {
  MapEvent definition = ThreePageEvent();
  definition.pages.resize(2);
  definition.pages[0].condition = WhenSet(kSecondSwitch, 1);
  LoadPlainMap(20, 15, {definition});
  EventCharacter& event = Event(0);
  EXPECT_EQ(event.activePage, -1);
  EXPECT_FALSE(HasGraphic(event));
  EXPECT_EQ(event.passThrough, 1);
  EXPECT_TRUE(event.commands.empty());
  EXPECT_FALSE(TriggerMapEvent(event));
  EXPECT_EQ(GetTriggerExtent(event, false), 0);
  StartForcedMoveRoute(event, RouteOfPage({Step(kMoveStepRight)}, 0));
  UpdateMap();
  EXPECT_EQ(event.x, 9);
  EXPECT_NE(event.drawX, DrawPositionOf(8)) << "ticked toward its cell";

  SetVariable(kSecondSwitch, 1);
  SelectEventPage(event);
  EXPECT_EQ(event.activePage, 0);
  EXPECT_EQ(event.trigger, 1);
  EXPECT_EQ(event.started, 1) << "an automatic page starts at once";
  ClearEventStart(event);
  UpdateMap();
  EXPECT_EQ(event.started, 1) << "and again every frame";
}

// The erase fades the opacity over its ticks, then the event has no page
// for good.
TEST_F(EventPages, TheEraseFade) {
  LoadPlainMap(20, 15, {ThreePageEvent()});
  EventCharacter& event = Event(0);
  event.opacity = 200;
  StartEventErase(event, 4);
  std::vector<int16_t> opacity;
  for (int i = 0; i < 4; ++i) {
    UpdateMap();
    opacity.push_back(event.opacity);
  }
  EXPECT_EQ(opacity, (std::vector<int16_t>{150, 100, 50, 0}));
  EXPECT_EQ(event.erased, 0);
  EXPECT_FALSE(TriggerMapEvent(event)) << "no start while the erase runs";
  UpdateMap();
  EXPECT_EQ(event.erased, 1);
  EXPECT_EQ(event.activePage, -1);
  SetVariable(kFirstSwitch, 1);
  TheMapState->pageRefresh = 1;
  UpdateMap();
  EXPECT_EQ(event.activePage, -1) << "erased for good";

  LoadPlainMap(20, 15, {ThreePageEvent()});
  StartEventErase(Event(0), 0);
  UpdateMap();
  EXPECT_EQ(Event(0).erased, 1) << "an erase of 0 ticks removes the page on the next update";
}

// A parallel page's interpreter begins the page's commands whenever it is
// idle and runs one frame each update, not during an erase.
TEST_F(EventPages, TheParallelPageRunsItsInterpreterEveryFrame) {
  MapEvent definition = ThreePageEvent();
  definition.pages.resize(1);
  definition.pages[0].condition.trigger = 2;
  LoadPlainMap(20, 15, {definition});
  EventCharacter& event = Event(0);
  ASSERT_EQ(event.parallelInterpreters.size(), 1u);
  EventInterpreter& interpreter = event.parallelInterpreters[0];
  UpdateMap();
  EXPECT_EQ(CurrentTestInput().framesRun, std::vector<EventInterpreter*>{&interpreter});
  EXPECT_EQ(interpreter.commandList, &event.commands);
  EXPECT_EQ(interpreter.mapEventId, 1);
  EXPECT_EQ(interpreter.commonEventId, -1);
  StartEventErase(event, 5);
  UpdateMap();
  EXPECT_EQ(CurrentTestInput().framesRun.size(), 1u);
}

// Own movement waits for the idle time to pass frequency^2 x 20 and for
// the main interpreter to be idle, unless the auto-moves flag is set.
TEST_F(EventPages, EventsMoveByThemselvesWhenAllowed) {
  MapEvent definition = TestEvent(1, 4, 4, true);
  definition.pages[0].route = RouteOfPage({Step(kMoveStepRight), Step(kMoveStepRight)}, 0x02);
  definition.pages[0].route.moveType = 1;
  definition.pages[0].route.frequency = 1;
  definition.pages[0].route.routeFlags = 1;
  LoadPlainMap(20, 15, {definition});
  EventCharacter& event = Event(0);
  for (int i = 0; i < 20; ++i) UpdateMap();
  EXPECT_EQ(event.x, 8) << "idle 20: not yet";
  UpdateMap();
  EXPECT_EQ(event.x, 9);

  Arrive(event);
  event.idleTimer = 100;
  RunMainInterpreter(true);
  UpdateMap();
  EXPECT_EQ(event.x, 9) << "the main interpreter runs";
  TheMainInterpreter->autoMovesAllowed = 1;
  UpdateMap();
  EXPECT_EQ(event.x, 10) << "unless the auto-moves flag is set";
}

TEST_F(EventPages, RandomAndTowardTheHeroMoves) {
  MapEvent random = TestEvent(1, 6, 6, true), toward = TestEvent(2, 14, 6, true);
  random.pages[0].route.moveType = 2;
  toward.pages[0].route.moveType = 3;
  LoadPlainMap(20, 15, {random, toward});
  Stand(*TheHero, 20, 12);
  GameRandom(2, 777);
  for (int i = 0; i < 12; ++i) {
    for (EventCharacter& event : TheMapState->eventCharacters) {
      Arrive(event);
      Stand(event, event.x, event.y);
      event.idleTimer = 10000;
    }
    EventCharacter& walker = Event(static_cast<size_t>(i % 2));
    const int32_t x = walker.x, y = walker.y;
    const uint32_t decision = PeekRandom() % 6;
    if (i % 2 == 0) {
      DecideRandomMove(walker);
      EXPECT_EQ(x != walker.x || y != walker.y, decision <= 4) << i;
      if (decision == 5) {
        EXPECT_EQ(walker.idleTimer, 0);
      }
    } else {
      int64_t a, c;
      OffsetFrom(walker, TheHero->x, TheHero->y, &a, &c);
      DecideMoveTowardHero(walker);
      int64_t a2, c2;
      OffsetFrom(walker, TheHero->x, TheHero->y, &a2, &c2);
      if (decision <= 3 && (a != 0 || c != 0)) {
        EXPECT_LT(std::abs(a2) + std::abs(c2), std::abs(a) + std::abs(c)) << i << ": a step toward the hero";
      }
    }
  }
  // Ten tiles or more away, a random step whatever the draw.
  Stand(Event(0), 30, 25);
  for (int i = 0; i < 8; ++i) {
    Stand(Event(1), 10, 10);
    Stand(*TheHero, 30, 10);
    const uint32_t r = PeekRandom();
    DecideMoveTowardHero(Event(1));
    int32_t u, v;
    StepOffset(std::vector<int32_t>{2, 4, 6, 8, 1, 3, 7, 9}[r & 7], 1, &u, &v);
    EXPECT_EQ(Event(1).x, 10 + u);
    EXPECT_EQ(Event(1).y, 10 + v);
  }
}

TEST_F(EventPages, EventsWrapOntoALoopingMapOnceTheyStand) {
  LoadPlainMap(20, 15, {TestEvent(1, 0, 0, true)}, 3);
  EventCharacter& event = Event(0);
  Stand(event, 0, 0);
  StepCharacter(event, 7, true);
  EXPECT_EQ(event.x, -1);
  UpdateMap();
  EXPECT_EQ(event.x, -1) << "still walking";
  Arrive(event);
  UpdateMap();
  EXPECT_EQ(event.x, 39);
  EXPECT_EQ(event.y, 29);
  EXPECT_EQ(event.drawX, DrawPositionOf(39));
}
