// Calling common events and map-event pages in child interpreters, and
// reserving events for the main interpreter.
#include "engine/core/library/log.h"
#include "game/data/records/game_info.h"
#include "game/data/screen/error_banner.h"
#include "game/data/state/common_event_runner.h"
#include "game/data/state/system_state.h"
#include "game/event/local_variables.h"
#include "game/world/characters/event_character.h"
#include "tests/game/event/event_test.h"
#include "tests/support/environment/log_folder.h"

using namespace commands;

namespace {

// Builds short command lists in memory, runs them through an interpreter and then checks
// variables, child interpreters, the reservation state and banners. The fixture registers a
// command that holds its list until a variable is set, so a test can stop a callee midway, look at
// the caller's children and let both go on. Target numbers carry the meaning: 500000 plus an id
// names a common event, 600100 plus an offset counts from the running one, and 1600000 plus a slot
// is the running common event's own variable, which other lists reach as 15000000 + 100 x id +
// slot.
constexpr int32_t kResult = 2000050, kHits = 2000051, kGo = 2000052;
constexpr int32_t kYield = 990;

// Returning false keeps the interpreter on this command, so it is tried again in the next frame.
// While kGo is 0, nothing after it in the list runs.
bool YieldUntilGo(EventInterpreter& in, const EventCommand&) { return GetLocalIntVariable(in, kGo) != 0; }

// Both operands are plain numbers, 0 + 1, and assignment 1 adds that sum to the variable instead
// of storing it, so a list that runs twice leaves 2.
EventCommand Inc(int32_t variable, int8_t indent = 0) {
  return Variable(variable, 0, 1, kPlainA | kPlainB | Assign(1), indent);
}
// target = source + amount.
EventCommand Plus(int32_t target, int32_t source, int32_t amount) {
  // The amount is marked plain but the source is not, so the source is read as a variable number.
  return Variable(target, source, amount, kPlainB | Operand(0));
}

class Calls : public EventTest {
protected:
  // Gives a reference into the global list, so assigning to it replaces the event's commands. The
  // id is used as an index without a range check and has to name an existing common event.
  CommandList& Common(int32_t id) { return TheCommonEventList->events[static_cast<size_t>(id)].commands; }
  ScopedCommand yield_{kYield, CommandKind::kReturns, YieldUntilGo};
};

}  // namespace

// The number 7 travels down through slot 0 of events 1, 2 and 3. Event 3 stores 7 x 10 = 70 in its
// slot 1, event 2 reads that and stores 71, and event 1 stores 72, which the main list copies to
// kResult.
TEST_F(Calls, ArgumentsGoInAndResultsComeBackThreeDeep) {
  // Each common event passes its int argument on and returns the result of
  // the one it calls plus 1; the last returns its argument x 10. The text
  // argument is passed down too, and the last copies it to its text slot 6.
  Common(1) = {Call(500002, {1600000}, {1600005}), Plus(1600001, 15000201, 1)};
  Common(2) = {Call(500003, {1600000}, {1600005}), Plus(1600001, 15000301, 1)};
  Common(3) = {Variable(1600001, 1600000, 10, kPlainB | Operand(2)), Variable(1600006, 0, 1600005, Assign(0))};
  SetText(3000001, "\x83\x5C-text");
  SetVar(2000009, 7);
  // Int arguments fill the slots from 0 and text arguments those from 5. The 123 lands in slot 1
  // of event 1, where the result 72 later replaces it.
  const CommandList main = {Call(500001, {2000009, 123}, {3000001}), Variable(kResult, 15000101, 0, kPlainB)};
  EventInterpreter& in = Run(main, 4);
  EXPECT_FALSE(IsInterpreterRunning(in)) << "no callee waits: all in one frame";
  EXPECT_TRUE(in.children.empty());
  EXPECT_EQ(Var(kResult), 72);
  EXPECT_EQ(Var(15000100), 7);
  EXPECT_EQ(Var(15000101), 72);
  EXPECT_EQ(Text(15000105), "\x83\x5C-text");
  EXPECT_EQ(Text(15000306), "\x83\x5C-text");
  EXPECT_EQ(Var(15000200), 7);
}

// 1100001 is slot 1 of whichever map event the interpreter runs for. With map event 3 that is
// 1000000 + 3 x 10 + 1 = 1000031, so the write shows that the callee took over its caller's
// map-event id.
TEST_F(Calls, ACalleeRunsInTheNameOfTheCallingMapEvent) {
  TheMapState->map.events = {MapEvent(3)};
  Common(6) = {SetTo(1100001, 5)};
  EventInterpreter& in = Run({Call(500006)}, 3);
  EXPECT_EQ(Var(1000031), 5);
  EXPECT_EQ(in.mapEventId, 3);
}

TEST_F(Calls, AWaitingCalleeHoldsItsCaller) {
  Common(4) = {Cmd({kYield}), Inc(kHits)};
  const CommandList main = {Call(500004), Inc(kHits)};
  EventInterpreter& in = Run(main);
  // The callee is still held after more frames, and neither increment has run: its own comes after
  // the yield and the caller's comes after the call.
  RunFrames(in, 2);
  ASSERT_EQ(in.children.size(), 1u);
  EXPECT_EQ(in.children[0].callDepth, 1);
  // The addresses are compared, not the contents, because a common event's list is not copied for
  // the child.
  EXPECT_EQ(RunningCommandList(in.children[0]), &Common(4)) << "a common event runs in place";
  EXPECT_EQ(Var(kHits), 0);
  SetVar(kGo, 1);
  // One frame is enough for the callee to finish and for the caller to go on with its own
  // increment, which makes 2.
  RunInterpreterFrame(in);
  EXPECT_EQ(Var(kHits), 2);
  EXPECT_FALSE(IsInterpreterRunning(in));
}

// A relative target adds its distance from 600100 to the running common event's id and limits the
// sum to 0-9. From event 2, 600095 gives 2 - 5 = -3 and so 0, while 600250 gives 152 and so 9. An
// interpreter outside a common event counts from -1. Absolute targets are not limited: 599999 is
// reserved as 99999.
TEST_F(Calls, RelativeTargetsAreHeldToTheCommonEvents) {
  struct Case {
    int32_t commonEventId, target, reserved;
  };
  // Ten common events, 0-9; variable 2,000,009 holds the largest target.
  SetVar(2000009, 2147483647);
  for (const Case& c :
       {Case{2, 600100, 2}, Case{2, 600101, 3}, Case{2, 600099, 1}, Case{2, 600095, 0}, Case{2, 600250, 9},
        Case{-1, 600100, 0}, Case{-1, 2000009, 9}, Case{5, 500004, 4}, Case{5, 599999, 99999}}) {
    // -5 is no expected result, so a reservation that wrote nothing would show up.
    TheSystemState->reservedCommonEvent = -5;
    const CommandList list = {Reserve(c.target)};
    // A local interpreter makes the reservation, so the number is still there to compare; the main
    // interpreter would go on to run the reserved event.
    EventInterpreter parallel;
    BeginEventList(parallel, list, -1, c.commonEventId);
    RunInterpreterFrame(parallel);
    EXPECT_EQ(TheSystemState->reservedCommonEvent, c.reserved) << c.commonEventId << " " << c.target;
  }
  Common(3) = {Inc(kHits)};
  Run({Call(600101)}, -1, 2);
  EXPECT_EQ(Var(kHits), 1) << "a call takes the same targets";
}

TEST_F(Calls, MissingTargetsAreReportedInTestPlayOnly) {
  TheMapState->map.events = {MapEvent(3)};
  TheMapState->map.events[0].pages.resize(2);
  // Page arguments count from 0 and the messages from 1, so CallPage(3, 2) is reported as page 3.
  // In the expected bytes below, a literal is split where a hex digit follows an escape, as in
  // "\x83" "b", because the escape would otherwise take in that digit.
  const CommandList list = {Call(500010), CallPage(3, 2), CallPage(4, 0), Call(600100)};
  Run(list);
  EXPECT_TRUE(BannerLines().empty());
  TestPlayFlag = true;
  EventInterpreter& in = Run(list);
  // A missing target is passed over: the list still runs to its end.
  EXPECT_FALSE(IsInterpreterRunning(in));
  // "存在しないコモンEv10を呼び出そうとしました", "存在しないマップEv3,ページ3を...", "...Ev4,ページ1..."
  // clang-format off
  const std::vector<std::string> details = {
      "\x91\xB6\x8D\xDD\x82\xB5\x82\xC8\x82\xA2\x83R\x83\x82\x83\x93" "Ev10\x82\xF0\x8C\xC4\x82\xD1\x8Fo\x82\xBB\x82\xA4"
      "\x82\xC6\x82\xB5\x82\xDC\x82\xB5\x82\xBD",
      "\x91\xB6\x8D\xDD\x82\xB5\x82\xC8\x82\xA2\x83}\x83" "b\x83vEv3,\x83y\x81[\x83W3\x82\xF0\x8C\xC4\x82\xD1\x8Fo"
      "\x82\xBB\x82\xA4\x82\xC6\x82\xB5\x82\xDC\x82\xB5\x82\xBD",
      "\x91\xB6\x8D\xDD\x82\xB5\x82\xC8\x82\xA2\x83}\x83" "b\x83vEv4,\x83y\x81[\x83W1\x82\xF0\x8C\xC4\x82\xD1\x8Fo"
      "\x82\xBB\x82\xA4\x82\xC6\x82\xB5\x82\xDC\x82\xB5\x82\xBD"};
  // clang-format on
  std::vector<std::string> shown;
  for (const auto& banner : banner_.Banners()) shown.push_back(banner.lines[1]);
  EXPECT_EQ(shown, details) << "a relative call from outside a common event calls 0, which exists";
}

// The caller runs for map event 7 but the child runs for event 3, whose page it is. Slot 2 is
// therefore written at 1000000 + 3 x 10 + 2 = 1000032.
TEST_F(Calls, APageCallRunsACopyOfThePage) {
  TheMapState->map.events = {MapEvent(3)};
  TheMapState->map.events[0].pages.resize(2);
  TheMapState->map.events[0].pages[1].commands = {Cmd({kYield}), SetTo(1100002, 8)};
  const CommandList list = {CallPage(3, 1)};
  EventInterpreter& in = Run(list, 7);
  ASSERT_EQ(in.children.size(), 1u);
  const EventInterpreter& child = in.children[0];
  // The child's list is its own member, so clearing the page below does not remove the command it
  // has yet to run.
  EXPECT_EQ(RunningCommandList(child), &child.ownCommandList);
  EXPECT_EQ(child.mapEventId, 3);
  EXPECT_EQ(child.commonEventId, -1);
  EXPECT_EQ(child.callDepth, 1) << "page calls count in the depth";
  TheMapState->map.events[0].pages[1].commands.clear();  // the page changes while it runs
  SetVar(kGo, 1);
  RunInterpreterFrame(in);
  EXPECT_EQ(Var(1000032), 8);
}

TEST_F(Calls, CallsDeeperThanAHundredEndTheProcessWithExitCode1) {
  LogFolder log;
  CreateLogFile();
  TheMapState->map.events = {MapEvent(3)};
  // -1 names the running map event, so this page calls itself, just as 600100 makes common event 5
  // call itself.
  TheMapState->map.events[0].pages[0].commands = {CallPage(-1, 0)};
  Common(5) = {Call(600100)};
  struct Case {
    const char* what;
    EventCommand call;
  };
  for (const Case& c :
       {Case{"a common event calling itself", Call(500005)}, Case{"a page calling itself", CallPage(3, 0)}}) {
    const CommandList list = {c.call};
    EventInterpreter& in = BeginMain(list);
    // Starts at 0 so that a frame which returns normally fails the check. The exit arrives here as
    // an exception.
    int code = 0;
    try {
      RunInterpreterFrame(in);
    } catch (const ProcessExit& exit) {
      code = exit.code;
    }
    EXPECT_EQ(code, 1) << c.what;
    int depth = 0;
    // The exception leaves the chain of children in place, so it can be walked: the outermost
    // interpreter counts as depth 0 and the deepest child as 100.
    for (const EventInterpreter* child = &in; !child->children.empty(); child = &child->children[0]) ++depth;
    EXPECT_EQ(depth, 100) << c.what;
    EXPECT_NE(log.Read().find(FormatErrorLocation()), std::string::npos) << c.what << ": the place is logged";
    // Drops the chain left by this case before the next one begins.
    ResetInterpreter(in);
  }
}

TEST_F(Calls, AReservationRunsWhenTheMainInterpreterIsNextIdle) {
  TheMapState->map.events = {MapEvent(5)};
  Common(8) = {SetTo(1100002, 9)};
  Common(9) = {Inc(kHits)};

  // Made by the running event: after it ends, with its map-event id.
  EventInterpreter& main = Run({Reserve(500008), Inc(kResult)}, 5);
  EXPECT_EQ(Var(kResult), 1);
  EXPECT_EQ(Var(1000052), 9) << "map event 5's self variable";
  EXPECT_EQ(main.commonEventId, 8);

  // Of two, only the later.
  SetVar(1000052, 0);
  // There is one place for a reserved common event, so the second reservation replaces the first,
  // and event 8 leaves the self variable at 0.
  Run({Reserve(500008), Reserve(500009)});
  EXPECT_EQ(Var(kHits), 1);
  EXPECT_EQ(Var(1000052), 0);

  // Made by a parallel event: in the same frame's main pass.
  TheCommonEventList->events[7].trigger = kCommonTriggerParallel;
  Common(7) = {Reserve(500009)};
  CommonEventRunner runner(7);
  // The parallel run only records the reservation; kHits stays at 1 until the main interpreter has
  // its turn.
  RunCommonEventRunner(runner);
  EXPECT_EQ(Var(kHits), 1);
  RunInterpreterFrame(*TheMainInterpreter);
  EXPECT_EQ(Var(kHits), 2);
}

// Run by an interpreter other than the main one, which would take a marked
// event at once.
TEST_F(Calls, AReservedMapEventIsMarkedStartedWhenItsPageExists) {
  TheMapState->map.events = {MapEvent(3), MapEvent(6)};
  TheMapState->map.events[1].pages.resize(3);
  for (MapEvent& event : TheMapState->map.events) {
    for (EventPage& page : event.pages) page.commands = {SetTo(kResult, event.id)};
  }
  struct Case {
    const char* name;
    EventCommand reservation;
    uint8_t three, six;  // the events' started marks afterwards
  };
  // clang-format off
  const Case cases[] = {
      {"event 3, page 0", Reserve(3, 0), 1, 0},
      {"event 3 has no page 1", Reserve(3, 1), 0, 0},
      {"event 6, page 2", Reserve(6, 2), 0, 1},
      {"no page -1", Reserve(6, -1), 0, 0},
      {"no event 7", Reserve(7, 0), 0, 0},
      {"-1 names no map event when reserving", Reserve(-1, 0), 0, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The characters are rebuilt for each case so that a started mark cannot carry over. They
    // follow the order of the map's events: index 0 is event 3 and index 1 is event 6.
    TheMapState->eventCharacters.clear();
    for (const MapEvent& event : TheMapState->map.events) {
      TheMapState->eventCharacters.push_back(CreateEventCharacter(event, *TheMapState, *TheGameInfo));
    }
    const CommandList list = {c.reservation};
    EventInterpreter other;
    // Runs for map event 3, so if -1 meant the running event here, as it does in a page call,
    // event 3 would be marked.
    BeginEventList(other, list, 3, -1);
    RunInterpreterFrame(other);
    EXPECT_EQ(TheMapState->eventCharacters[0].started, c.three);
    EXPECT_EQ(TheMapState->eventCharacters[1].started, c.six);
  }
}

// Every argument is read before any is written: a common event that calls
// itself with its own slots swapped gets them swapped, ints and texts.
TEST_F(Calls, ArgumentsAreAllReadBeforeAnyIsWritten) {
  // The callee is empty, so the values checked below come from the passing of arguments alone.
  Common(7) = {};
  SetVar(15000700, 10);
  SetVar(15000701, 20);
  SetText(15000705, "first");
  SetText(15000706, "second");
  // Copying one at a time would put 20 in slot 0 and then copy that same 20 to slot 1, losing the
  // 10.
  const CommandList list = {Call(600100, {1600001, 1600000}, {1600006, 1600005})};
  Run(list, -1, 7);
  EXPECT_EQ(Var(15000700), 20);
  EXPECT_EQ(Var(15000701), 10);
  EXPECT_EQ(Text(15000705), "second");
  EXPECT_EQ(Text(15000706), "first");
}
