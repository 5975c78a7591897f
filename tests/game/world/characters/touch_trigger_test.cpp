// Map events started by the hero's touch and confirm key and by their own
// steps into the hero: trigger kinds 0-4, underfoot and blocking events,
// trigger extents, counters, and what keeps an event from starting.
#include "game/world/characters/touch_steps.h"
#include "game/world/world_objects.h"
#include "tests/game/world/world_play.h"

#include <functional>

namespace {

using TouchTriggers = WorldPlay;

void SetExtents(EventCharacter& event, uint8_t across, uint8_t along) {
  event.definition.pages[0].pageBytes = {0, across, along};
}

const TriggerMask kArrival = TriggerKinds({3, 4});
const TriggerMask kConfirmHere = TriggerKinds({0});
const TriggerMask kConfirmFaced = TriggerKinds({0, 1, 2});

}  // namespace

// The hero stands at (8, 8) facing down on a 10 x 8 map; one event, with a
// graphic (blocking) or without (underfoot), stands where the case puts it.
TEST_F(TouchTriggers, WhichEventsStart) {
  struct Case {
    const char* name;
    bool graphic;
    uint8_t trigger;
    int32_t x, y;
    std::function<void(EventCharacter&)> check;
    bool started;
    std::function<void(EventCharacter&)> setup = nullptr;
  };
  const auto here = [](TriggerMask mask) { return [mask](EventCharacter&) { TouchEventsHere(mask); }; };
  const auto faced = [](TriggerMask mask) { return [mask](EventCharacter&) { TouchFacedEvent(mask); }; };
  const auto ahead = [](int32_t x, int32_t y) { return [x, y](EventCharacter&) { TouchEventsAhead(x, y); }; };
  const auto heroAhead = [](int32_t x, int32_t y) {
    return [x, y](EventCharacter& event) { TouchHeroAhead(event, x, y); };
  };
  const auto standing = [](EventCharacter& event) { CheckStandingTriggers(event); };
  const auto extents = [](uint8_t across, uint8_t along) {
    return [across, along](EventCharacter& event) { SetExtents(event, across, along); };
  };
  const auto tall = [](EventCharacter& event) { event.tallFootprint = 1; };
  const auto tallHero = [](EventCharacter&) { TheHero->tallFootprint = 1; };
  const auto heroFacing = [](int16_t d) { return [d](EventCharacter&) { TheHero->direction = d; }; };
  const auto counterAt = [this](int32_t tx, int32_t ty) {
    return [this, tx, ty](EventCharacter&) { SetTile(2, tx, ty, kCounter); };
  };
  // clang-format off
  const Case cases[] = {
      // Arrival: underfoot events of kinds 3 and 4 at the hero's position.
      {"underfoot kind 3 on the hero", false, 3, 8, 8, here(kArrival), true},
      {"underfoot kind 3 half a tile aside", false, 3, 9, 8, here(kArrival), false},
      {"... within its horizontal extent", false, 3, 9, 8, here(kArrival), true, extents(1, 0)},
      {"underfoot kind 4 reaches half a tile further", false, 4, 9, 8, here(kArrival), true},
      {"underfoot kind 4 a tile aside", false, 4, 10, 8, here(kArrival), false},
      {"underfoot kind 3 half a tile below", false, 3, 8, 9, here(kArrival), false},
      {"... within its vertical extent", false, 3, 8, 9, here(kArrival), true, extents(0, 1)},
      {"a tall underfoot event reaches the row above it", false, 3, 8, 9, here(kArrival), true, tall},
      {"... but not the row below it", false, 3, 8, 7, here(kArrival), false, tall},
      {"a blocking kind 3 on the hero", true, 3, 8, 8, here(kArrival), false},
      {"a pass-through event with a graphic is underfoot", true, 3, 8, 8, here(kArrival), true,
       [](EventCharacter& e) { e.passThrough = 1; }},
      {"an event without a graphic on a wall is not underfoot", false, 3, 8, 8, here(kArrival), false,
       [this](EventCharacter&) { SetTile(0, 4, 4, kWall); }},
      {"underfoot kind 0 on arrival", false, 0, 8, 8, here(kArrival), false},
      {"underfoot kind 0 on confirm", false, 0, 8, 8, here(kConfirmHere), true},
      // Confirm: the blocking event the hero faces.
      {"blocking kind 0 faced", true, 0, 8, 9, faced(kConfirmFaced), true},
      {"... half a tile aside", true, 0, 9, 9, faced(kConfirmFaced), true},
      {"... a tile aside", true, 0, 10, 9, faced(kConfirmFaced), false},
      {"... a tile aside within its extent", true, 0, 10, 9, faced(kConfirmFaced), true, extents(1, 0)},
      {"blocking kind 1 faced", true, 1, 8, 9, faced(kConfirmFaced), true},
      {"blocking kind 2 faced", true, 2, 8, 9, faced(kConfirmFaced), true},
      {"blocking kind 3 faced", true, 3, 8, 9, faced(kConfirmFaced), false},
      {"underfoot kind 0 faced", false, 0, 8, 9, faced(kConfirmFaced), false},
      {"across a counter: one step further", true, 0, 8, 10, faced(kConfirmFaced), true, counterAt(4, 4)},
      {"across a counter: a step and a half further", true, 0, 8, 11, faced(kConfirmFaced), true, counterAt(4, 4)},
      {"across a counter: two steps further", true, 0, 8, 12, faced(kConfirmFaced), false, counterAt(4, 4)},
      {"no counter: one step further", true, 0, 8, 10, faced(kConfirmFaced), false},
      {"facing right at the right edge reaches the far left column", true, 0, 0, 8, faced(kConfirmFaced), true,
       [](EventCharacter&) {
         Stand(*TheHero, 18, 8);
         TheHero->direction = 6;
       }},
      {"facing up, a tall hero reaches two rows up", true, 0, 8, 6, faced(kConfirmFaced), true,
       [](EventCharacter&) {
         TheHero->direction = 8;
         TheHero->tallFootprint = 1;
       }},
      {"facing up, a short hero one row up", true, 0, 8, 6, faced(kConfirmFaced), false, heroFacing(8)},
      // The hero's step: blocking kinds 3 and 4 at its target.
      {"blocking kind 3 at the step's target", true, 3, 8, 9, ahead(8, 9), true},
      {"blocking kind 4 half a tile aside", true, 4, 9, 9, ahead(8, 9), true},
      {"blocking kind 4 a tile aside", true, 4, 10, 9, ahead(8, 9), false},
      {"underfoot kind 3 at the target", false, 3, 8, 9, ahead(8, 9), false},
      {"blocking kind 0 at the target", true, 0, 8, 9, ahead(8, 9), false},
      // An event's step toward the hero (only kind 4, its own extents, the hero's footprint).
      {"kind 4 steps at the hero", true, 4, 8, 7, heroAhead(8, 8), true},
      {"kind 4 steps half a tile beside the hero", true, 4, 8, 7, heroAhead(9, 8), true},
      {"kind 4 steps a tile beside the hero", true, 4, 8, 7, heroAhead(10, 8), false},
      {"kind 4 steps half a tile above the hero", true, 4, 8, 6, heroAhead(8, 7), false},
      {"... at a tall hero", true, 4, 8, 6, heroAhead(8, 7), true, tallHero},
      {"... within its vertical extent", true, 4, 8, 6, heroAhead(8, 7), true, extents(0, 1)},
      {"kind 3 steps at the hero", true, 3, 8, 7, heroAhead(8, 8), false},
      {"underfoot kind 4 steps at the hero", false, 4, 8, 7, heroAhead(8, 8), false},
      // Standing: kind 4 underfoot exactly on the hero, kind 1 always.
      {"underfoot kind 4 exactly on the hero", false, 4, 8, 8, standing, true},
      {"underfoot kind 4 half a tile aside", false, 4, 9, 8, standing, false},
      {"blocking kind 4 on the hero", true, 4, 8, 8, standing, false},
      {"kind 1 anywhere", true, 1, 2, 2, standing, true},
      // What keeps events from starting.
      {"a jumping event", false, 3, 8, 8, here(kArrival), false, [](EventCharacter& e) { e.jumpCounter = 4; }},
      {"an event being erased", false, 3, 8, 8, here(kArrival), false,
       [](EventCharacter& e) { StartEventErase(e, 10); }},
      {"a page without commands", false, 3, 8, 8, here(kArrival), false,
       [](EventCharacter& e) { e.commands.clear(); }},
      {"kind 5 is in no mask", false, 5, 8, 8, here(TriggerKinds({0, 1, 2, 3, 4})), false},
      {"kind 255 is in no mask", true, 255, 8, 9, faced(TriggerKinds({0, 1, 2, 3, 4})), false},
      {"the main interpreter runs: here", false, 3, 8, 8, here(kArrival), false,
       [this](EventCharacter&) { RunMainInterpreter(true); }},
      {"the main interpreter runs: faced", true, 0, 8, 9, faced(kConfirmFaced), false,
       [this](EventCharacter&) { RunMainInterpreter(true); }},
      {"the main interpreter runs: ahead", true, 3, 8, 9, ahead(8, 9), false,
       [this](EventCharacter&) { RunMainInterpreter(true); }},
      {"the main interpreter runs: at the hero", true, 4, 8, 7, heroAhead(8, 8), false,
       [this](EventCharacter&) { RunMainInterpreter(true); }},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadPlainMap(10, 8, {TestEvent(1, 0, 0, c.graphic, c.trigger)});
    RunMainInterpreter(false);
    EventCharacter& event = Event(0);
    Stand(event, c.x, c.y);
    Stand(*TheHero, 8, 8);
    TheHero->direction = 2;
    event.started = 0;
    if (c.setup) c.setup(event);
    c.check(event);
    EXPECT_EQ(event.started, c.started);
  }
}

// One confirm press starts an underfoot event on the hero and the blocking
// event it faces; the map's order decides which the interpreter takes first.
TEST_F(TouchTriggers, TheConfirmKeyStartsTheEventHereAndTheFacedOne) {
  LoadPlainMap(10, 8, {TestEvent(1, 0, 0, true, 0), TestEvent(2, 0, 0, false, 0), TestEvent(3, 0, 0, true, 0)});
  Stand(Event(0), 8, 9);
  Stand(Event(1), 8, 8);
  Stand(Event(2), 12, 12);
  Stand(*TheHero, 8, 8);
  TheHero->direction = 2;
  UpdateHero(*TheHero);
  EXPECT_EQ(Event(0).started + Event(1).started, 0) << "no key, no start";
  TheInputState->gameButtonsPressed[kDecide] = 1;
  UpdateHero(*TheHero);
  EXPECT_EQ(Event(0).started, 1) << "faced, below the hero";
  EXPECT_EQ(Event(1).started, 1) << "underfoot, on the hero";
  EXPECT_EQ(Event(2).started, 0);
}

// The hero's steps check the step's target before stepping: an event
// behind a wall is not reached, an event in the way is started and stops
// the hero; a tall hero stepping up checks two rows up.
TEST_F(TouchTriggers, TheHeroStepsIntoEvents) {
  LoadPlainMap(10, 8, {TestEvent(1, 0, 0, true, 3), TestEvent(2, 0, 0, true, 3)});
  SetTile(0, 4, 3, kWall);  // rows 6 and 7
  Stand(Event(0), 8, 7);
  Stand(Event(1), 8, 2);
  Stand(*TheHero, 8, 4);
  HeroStep(*TheHero, 2, true);
  EXPECT_EQ(Event(0).started, 0) << "the target (8, 5) is the wall's row, not the event's";
  EXPECT_EQ(TheHero->y, 4);

  Stand(Event(0), 8, 5);
  HeroStep(*TheHero, 2, true);
  EXPECT_EQ(Event(0).started, 1);
  EXPECT_EQ(TheHero->y, 4) << "the event stops the step it started";

  HeroStep(*TheHero, 8, true);
  EXPECT_EQ(Event(1).started, 0) << "a short hero checks row 3";
  TheHero->tallFootprint = 1;
  Stand(*TheHero, 8, 4);
  HeroStep(*TheHero, 8, true);
  EXPECT_EQ(Event(1).started, 1) << "a tall hero checks row 2";
}

// A kind-4 event walking into the hero starts; walking freely past it, it
// checks only when its page has a trigger extent.
TEST_F(TouchTriggers, EventsStepIntoTheHero) {
  LoadPlainMap(10, 8, {TestEvent(1, 4, 3, true, 4)});
  EventCharacter& event = Event(0);
  Stand(*TheHero, 8, 8);
  Stand(event, 8, 6);
  EventStep(event, 2, true);
  EXPECT_EQ(event.y, 7);
  EXPECT_EQ(event.started, 0) << "a free step checks nothing";
  EventStep(event, 2, true);
  EXPECT_EQ(event.y, 7) << "the hero stops it";
  EXPECT_EQ(event.started, 1);

  event.started = 0;
  Stand(event, 11, 6);
  EventStep(event, 2, true);
  EXPECT_EQ(event.started, 0);
  Stand(event, 11, 6);
  SetExtents(event, 2, 1);
  EventStep(event, 2, true);
  EXPECT_EQ(event.y, 7) << "the step is free";
  EXPECT_EQ(event.started, 1) << "the extents reach the hero from (11, 7)";
}
