// Start conditions of scenario events, and choosing events by them: the run
// queues, free events queued by name and free events placed for the menus.
#include "game/event/scenario/scenario_conditions.h"
#include "game/event/scenario/scenario_runtime.h"
#include "tests/game/event/scenario/scenario_test.h"

#include <climits>

namespace {

// "起動条件：期間の比較が不明確です"
constexpr char kUnclearPeriod[] =
    "\x8BN\x93\xAE\x8F\xF0\x8C\x8F\x81"
    "F\x8A\xFA\x8A\xD4\x82\xCC\x94\xE4\x8Ar\x82\xAA\x95s\x96\xBE\x8Am\x82\xC5"
    "\x82\xB7";
// "以下の自由行動イベントの箇所が存在しません。"
constexpr char kNoSuchPlace[] =
    "\x88\xC8\x89\xBA\x82\xCC\x8E\xA9\x97R\x8Ds\x93\xAE\x83"
    "C\x83x\x83\x93\x83g\x82\xCC\x89\xD3\x8F\x8A\x82\xAA"
    "\x91\xB6\x8D\xDD\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x81"
    "B";

// Kinds of condition rows; any other kind used here is the ID of the variable to compare.
constexpr int32_t kPeriod = 100, kOther = 101, kOwn = 102;
// kSeven holds the same number as kLeft, so that a right side given as a variable ID can be told
// from a literal.
constexpr int32_t kLeft = 2000010, kSeven = 2000011, kMinusThree = 2000012;

class StartConditions : public ScenarioTest {
protected:
  void SetUp() override {
    ScenarioTest::SetUp();
    // Today: day 30 of the period 2 / 5 / 10.
    SetVar(kDay, 30);
    // These three variables are the parts of the current period, which a condition row writes as
    // 20510.
    SetVar(2100005, 2);
    SetVar(2100002, 5);
    SetVar(2100003, 10);
    // "Met" started 3 times, last on day 27; "Self" twice; "Never" has no row.
    Occurred("Met", 0, 3, 27);
    // The arguments are the name, the row in the occurrence table, the number of starts and the
    // day of the latest one.
    Occurred("Self", 1, 2, 29);
    SetVar(kLeft, 7);
    SetVar(kSeven, 7);
    SetVar(kMinusThree, -3);
  }
};

// The sign of a comparison depends on the kind. For a period, -1 means from that date on and 1
// until it; for a variable, 1 means at least A and -1 at most A. Kind 101 compares days since the
// latest start with 9, 10 and 11 (at most, exactly, at least) and the number of starts with 19, 20
// and 21. "Met" has 30 - 27 = 3 days and also 3 starts.
TEST_F(StartConditions, OneRowAgainstTheVariablesAndTheOccurrenceTable) {
  struct Case {
    int32_t kind, a, b;
    const char* text;
    bool holds;
    const char* eventName = "Self";
  };
  // Unknown comparisons end differently by kind: a period fails with a banner, another event's row
  // fails silently, and a variable's row holds. Period parts are compared one by one, so 509 with
  // 1 fails on its last part alone, 10 being more than 9.
  const Case cases[] = {
      // Periods p1 x 10,000 + p2 x 100 + p3 against 2 / 5 / 10; zero parts match anything.
      {kPeriod, 0, -1, "", true},
      {kPeriod, 0, 0, "", true},
      {kPeriod, 0, 1, "", true},
      {kPeriod, 20510, 0, "", true},
      {kPeriod, 20510, -1, "", true},
      {kPeriod, 20510, 1, "", true},
      {kPeriod, 20511, 0, "", false},
      {kPeriod, 20511, -1, "", false},
      {kPeriod, 20511, 1, "", true},
      {kPeriod, 30000, -1, "", false},  // from period 3 on
      {kPeriod, 30000, 1, "", true},    // until period 3
      {kPeriod, 30000, 0, "", false},
      {kPeriod, 500, 0, "", true},  // only the middle part
      {kPeriod, 509, -1, "", true},
      {kPeriod, 509, 1, "", false},
      {kPeriod, 10900, -1, "", false},  // part by part: 5 >= 9 fails although 2 / 5 is after 1 / 9
      {kPeriod, 20000, 2, "", false},   // an unclear comparison (the banner)
      // Another event: 3 starts, the latest 3 days ago.
      {kOther, 3, 9, "Met", true},
      {kOther, 2, 9, "Met", false},
      {kOther, 3, 10, "Met", true},
      {kOther, 4, 10, "Met", false},
      {kOther, 3, 11, "Met", true},
      {kOther, 4, 11, "Met", false},
      {kOther, 3, 19, "Met", true},
      {kOther, 2, 19, "Met", false},
      {kOther, 3, 20, "Met", true},
      {kOther, 2, 20, "Met", false},
      {kOther, 3, 21, "Met", true},
      {kOther, 4, 21, "Met", false},
      {kOther, 3, 12, "Met", false},  // no such comparison
      // An event that never started counts 0 and has no days.
      {kOther, 0, 19, "Never", true},
      {kOther, 0, 20, "Never", true},
      {kOther, 0, 21, "Never", true},
      {kOther, 1, 21, "Never", false},
      {kOther, 100, 9, "Never", false},
      {kOther, 0, 10, "Never", false},
      {kOther, -5, 11, "Never", false},
      // The event's own count: it may start fewer than A times.
      {kOwn, 3, 0, "", true},
      {kOwn, 2, 0, "", false},
      {kOwn, 1, 0, "", true, "Never"},
      {kOwn, 0, 0, "", false, "Never"},
      // Variables: the kind against A, a literal or a variable.
      {kLeft, 7, 0, "", true},
      {kLeft, 7, -5, "", false},
      {kLeft, 7, 1, "", true},
      {kLeft, 7, -1, "", true},
      {kLeft, 8, 0, "", false},
      {kLeft, 8, -5, "", true},
      {kLeft, 8, 1, "", false},
      {kLeft, 8, -1, "", true},
      {kLeft, 6, 1, "", true},
      {kLeft, 6, -1, "", false},
      {kLeft, kSeven, 0, "", true},
      {kMinusThree, -3, 0, "", true},  // a negative literal reads as itself
      {kLeft, 100, 3, "", true},       // an unknown comparison holds
  };
  for (const Case& c : cases) {
    // A new event for each case, since rows add up and all of them would have to hold.
    ScenarioEvent event = Event(c.eventName);
    Condition(event, c.kind, c.a, c.b, c.text);
    EXPECT_EQ(TestScenarioStartConditions(event), c.holds)
        << "kind " << c.kind << " A " << c.a << " B " << c.b << " " << c.text;
  }
  // Only the period with comparison 2 reports anything. The assertion also guards the index 0 used
  // below.
  ASSERT_EQ(banner_.Banners().size(), 1u);
  EXPECT_EQ(banner_.Banners()[0].lines[0], kUnclearPeriod);
  EXPECT_EQ(banner_.Banners()[0].lines[1], "Official\\Event_Auto\\Self.txt");
  EXPECT_EQ(banner_.Banners()[0].lines[2], "");
}

// An event without rows may start. Rows are tested in order, and the unclear period placed behind
// a failing row would show a banner if it were still looked at.
TEST_F(StartConditions, EveryRowMustHoldAndTheFirstFailingEndsTheTest) {
  ScenarioEvent none = Event("Self");
  EXPECT_TRUE(TestScenarioStartConditions(none));
  ScenarioEvent event = Event("Self");
  Condition(event, kLeft, 7, 0);
  Condition(event, kOther, 3, 21, "Met");
  EXPECT_TRUE(TestScenarioStartConditions(event));
  Condition(event, kLeft, 8, 0);
  Condition(event, kPeriod, 20000, 5);  // never reached: no banner
  EXPECT_FALSE(TestScenarioStartConditions(event));
  EXPECT_TRUE(banner_.Banners().empty());
}

// Starts are kept in the game state under the event's name and not in the event object, so one
// event's first step changes the outcome for others.
TEST_F(StartConditions, StartsRecordedByTheFirstStepDecideLaterStarts) {
  // Once at most, and on the day of its latest start only.
  ScenarioEvent once = Event("Once");
  Condition(once, kOwn, 1, 0);
  ScenarioEvent sameDay = Event("Later");
  // Exactly 0 days since the latest start of "Once", which cannot hold while "Once" has no start
  // at all.
  Condition(sameDay, kOther, 0, 10, "Once");
  EXPECT_TRUE(TestScenarioStartConditions(once));
  EXPECT_FALSE(TestScenarioStartConditions(sameDay));
  // Stepping a copy leaves the rows of "once" as they were; the result below can change only
  // through the recorded start.
  ScenarioEvent running = once;
  EXPECT_FALSE(StepScenarioEvent(running)) << "the first step records the start";
  EXPECT_FALSE(TestScenarioStartConditions(once));
  EXPECT_TRUE(TestScenarioStartConditions(sameDay));
  // One day later the difference is 31 - 30 = 1, no longer 0.
  SetVar(kDay, 31);
  EXPECT_FALSE(TestScenarioStartConditions(sameDay));
}

class EventSelection : public StartConditions {
protected:
  // The names in queue order. Each entry of the queue is itself a list of events and must hold
  // exactly one here.
  static std::vector<std::string> Queued(const ScenarioRunQueue& queue) {
    std::vector<std::string> names;
    for (const auto& group : queue) {
      EXPECT_EQ(group.size(), 1u);
      for (const ScenarioEvent& event : group) names.push_back(event.eventName);
    }
    return names;
  }
  static ScenarioManager& Manager() { return *TheScenarioManager; }
};

// Collecting appends and does not look for events already queued, so two calls queue "A" and "B"
// twice. Official events come before the others, and free events are left out.
TEST_F(EventSelection, CollectingQueuesEveryStartableEventEachTime) {
  ScenarioEvent blocked = Event("Blocked");
  Condition(blocked, kLeft, 8, 0);
  Manager().autoOfficialEvents = {Event("A"), blocked};
  Manager().autoOtherEvents = {Event("B")};
  Manager().freeOfficialEvents = {Event("Free")};
  CollectStartableScenarioEvents(Manager());
  CollectStartableScenarioEvents(Manager());
  EXPECT_EQ(Queued(Manager().runQueue), (std::vector<std::string>{"A", "B", "A", "B"}));

  ScenarioDungeon& dungeon = *TheScenarioDungeon;
  dungeon.events = {blocked, Event("Cave")};
  // An entry already waiting stays in front of the newly collected one.
  dungeon.runQueue = {{Event("Earlier")}};
  CollectStartableDungeonEvents(dungeon);
  EXPECT_EQ(Queued(dungeon.runQueue), (std::vector<std::string>{"Earlier", "Cave"}));
  // The dungeon has a queue of its own; the manager's four entries are untouched.
  EXPECT_EQ(Manager().runQueue.size(), 4u);
}

// The match is made on the file name, not on the event name, so two events sharing a path are both
// queued. Only the two free lists are searched, and the queue is emptied first, which is why "Old"
// is gone.
TEST_F(EventSelection, FreeEventsQueuedByTheirPathWithSlashesReadAsBackslashes) {
  ScenarioEvent official = Event("One", {}, kScenarioFreeEvent);
  official.fileName = "DataOfficial\\Event_Free\\\x95\x5C.txt";  // "表": a trail byte 0x5C
  ScenarioEvent other = official;
  other.eventName = "Two";
  ScenarioEvent elsewhere = Event("Three", {}, kScenarioFreeEvent);
  Condition(official, kLeft, 8, 0);  // conditions play no part here
  Manager().freeOfficialEvents = {official, elsewhere};
  Manager().freeOtherEvents = {other};
  Manager().autoOfficialEvents = {official};
  Manager().runQueue = {{Event("Old")}};
  QueueFreeEventByName(Manager(), "DataOfficial/Event_Free/\x95\x5C.txt");
  EXPECT_EQ(Queued(Manager().runQueue), (std::vector<std::string>{"One", "Two"}));
  // The small "d" is enough to miss. The queue is emptied even though nothing takes the place of
  // its entries.
  QueueFreeEventByName(Manager(), "dataofficial/Event_Free/\x95\x5C.txt");
  EXPECT_TRUE(Manager().runQueue.empty()) << "the path must be the stored one exactly";
}

class FreePlaces : public EventSelection {
protected:
  void SetUp() override {
    EventSelection::SetUp();
    // A place name leads to a row of the place table; a name without an entry here is reported as
    // unknown.
    TheScenarioNameMaps->positionNameMap = {{"Hall", 1}, {"Yard", 2}};
  }
  // Content 0 of a place's row is the number of events and content 1 the list of their paths.
  // Event n, counted from 0, has its path in content 2 + 2n and its appearance name in 3 + 2n.
  static int32_t PlaceId(int32_t row, int32_t content) { return kPlaceRowBase + row * 100 + content; }
  static ScenarioEvent Free(const std::string& name, const std::string& place) {
    ScenarioEvent event = Event(name, {}, kScenarioFreeEvent);
    event.place = place;
    event.appearanceName = name + "!";
    return event;
  }
};

TEST_F(FreePlaces, StartableFreeEventsJoinTheirPlacesList) {
  // The hall already lists two events.
  SetVar(PlaceId(1, 0), 2);
  // Every entry of the list text begins with a line break, the first included.
  SetText(PlaceId(1, 1), "\na\nb");
  ScenarioEvent blocked = Free("Blocked", "Hall");
  Condition(blocked, kLeft, 8, 0);
  Manager().freeOfficialEvents = {Free("Third", "Hall"), Free("Lost", "Nowhere"), blocked};
  Manager().freeOtherEvents = {Free("Out", "Yard")};
  ListStartableFreeEvents(Manager());

  // Only "Third" joins the hall: "Blocked" fails its condition and "Lost" has no known place.
  EXPECT_EQ(Var(PlaceId(1, 0)), 3);
  EXPECT_EQ(Text(PlaceId(1, 1)), "\na\nb\nOfficial\\Event_Auto\\Third.txt");
  // Two events were listed, so the new one is number 2 and goes to contents 2 + 2 x 2 = 6 and 7.
  EXPECT_EQ(Text(PlaceId(1, 6)), "Official\\Event_Auto\\Third.txt");
  EXPECT_EQ(Text(PlaceId(1, 7)), "Third!");
  EXPECT_EQ(Var(PlaceId(2, 0)), 1);
  EXPECT_EQ(Text(PlaceId(2, 2)), "Official\\Event_Auto\\Out.txt");
  EXPECT_EQ(Text(PlaceId(2, 3)), "Out!");
  // An event held back by its conditions is passed over without a message, even though its place
  // exists.
  ASSERT_EQ(banner_.Banners().size(), 1u);
  EXPECT_EQ(banner_.Banners()[0].lines[0], kNoSuchPlace);
  EXPECT_EQ(banner_.Banners()[0].lines[1], "Nowhere");
  EXPECT_EQ(banner_.Banners()[0].lines[2], "Lost!");

  // A default place is a place like any other: unknown here.
  PlaceFreeEvent("x.txt", kScenarioNoPlace, kScenarioNoAppearanceName);
  ASSERT_EQ(banner_.Banners().size(), 2u);
  EXPECT_EQ(banner_.Banners()[1].lines[1], "<<NOTHING>>");
}

// A place has 100 contents, enough for 49 events. With a count of 48 the new event fills contents
// 98 and 99; with 49 it would land in 100 and 101, which are contents 0 and 1 of the next row.
TEST_F(FreePlaces, AFullPlaceOrABrokenCountTakesNothing) {
  struct Case {
    int32_t count;
    bool placed;
  };
  // A count of -1 would point at contents 0 and 1, the count and the list themselves. The large
  // values do not fit 32 bits once doubled: INT_MAX would wrap to -2 and also end at content 0, so
  // the range has to be checked before the multiplication.
  for (const Case& c : {Case{48, true}, Case{49, false}, Case{-1, false}, Case{INT_MAX, false}, Case{INT_MIN, false},
                        Case{1073741824, false}}) {
    SetVar(PlaceId(1, 0), c.count);
    SetText(PlaceId(1, 1), "list");
    SetText(PlaceId(1, 0 + 2), "first");
    // Marks the start of the next row, a number in content 0 and texts behind it, so that a write
    // past the end of the hall's row is noticed.
    for (int32_t content = 0; content < 4; ++content) {
      if (content == 0)
        SetVar(PlaceId(2, 0), 5);
      else
        SetText(PlaceId(2, content), "next row");
    }
    PlaceFreeEvent("e.txt", "Hall", "E");
    // A refused event must leave the count as it was, even a broken one, and the list text too.
    EXPECT_EQ(Var(PlaceId(1, 0)), c.placed ? c.count + 1 : c.count) << c.count;
    EXPECT_EQ(Text(PlaceId(1, 1)), c.placed ? "list\ne.txt" : "list") << c.count;
    EXPECT_EQ(Text(PlaceId(1, 2)), "first") << c.count;
    if (c.placed) {
      EXPECT_EQ(Text(PlaceId(1, 98)), "e.txt");
      EXPECT_EQ(Text(PlaceId(1, 99)), "E");
    }
    EXPECT_EQ(Var(PlaceId(2, 0)), 5) << c.count;
    for (int32_t content = 1; content < 4; ++content) EXPECT_EQ(Text(PlaceId(2, content)), "next row") << c.count;
  }
  // A place that takes nothing more is no reported failure, unlike an unknown place.
  EXPECT_TRUE(banner_.Banners().empty());
}

}  // namespace
