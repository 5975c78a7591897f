// The frame runner and the dispatcher, with handlers of the test's own on
// codes outside the game's table.
#include "game/data/records/database.h"
#include "game/data/records/game_info.h"
#include "game/data/state/system_state.h"
#include "game/event/event_flow.h"
#include "game/event/local_variables.h"
#include "game/world/characters/event_character.h"
#include "game/world/map_events.h"
#include "tests/game/event/event_test.h"

namespace {

constexpr int32_t kCount = 990, kJumpBack = 991, kYield = 992, kCall = 993, kMark = 994, kReadBadCell = 995;
// The handlers and the tests communicate through these variables: the tests open kGo or set
// kCondition, and read back how often kCount and kMark ran.
constexpr int32_t kCounter = 2000000, kGo = 2000001, kMarks = 2000002, kCondition = 2000003;

// Returning true lets the dispatcher move on to the next line.
bool Count(EventInterpreter& in, const EventCommand&) {
  SetLocalIntVariable(in, kCounter, GetLocalIntVariable(in, kCounter) + 1);
  return true;
}
bool JumpBack(EventInterpreter& in, const EventCommand&) {
  in.line = -1;  // the dispatcher goes on at line 0
  return true;
}
// While kGo is 0 this returns false, which leaves the line where it is, so the same command is
// tried again in the next frame.
bool YieldUntilGo(EventInterpreter& in, const EventCommand&) { return GetLocalIntVariable(in, kGo) != 0; }
bool Mark(EventInterpreter& in, const EventCommand&) {
  SetLocalIntVariable(in, kMarks, GetLocalIntVariable(in, kMarks) + 1);
  SetLocalIntVariable(in, kCondition, 0);  // an automatic event runs once
  return true;
}
// The value read is discarded; what matters is the error the access records, which the runner
// reports after the command.
bool ReadBadCell(EventInterpreter& in, const EventCommand&) {
  GetLocalIntVariable(in, 1100000000 + 99 * 1000000);  // a variable-database type that does not exist
  return true;
}

// Must be set before a kCall command runs, and the list must live until the child has ended, since
// the child runs it in place.
const CommandList* childList = nullptr;
// The child takes over the parent's map event ID and runs as common event 7, one call deeper.
// Returning true moves the parent past the call already now, so it resumes behind it and does not
// call again once the child is gone.
bool CallChild(EventInterpreter& in, const EventCommand&) {
  in.children.resize(1);
  BeginEventList(in.children[0], *childList, in.mapEventId, 7);
  in.children[0].callDepth = in.callDepth + 1;
  return true;
}

// Map event 8 on the map, its one page's commands the list, marked started.
void StartMapEvent8(const CommandList& commands) {
  MapEvent event(8);
  event.pages[0].commands = commands;
  TheMapState->eventCharacters = {CreateEventCharacter(event, *TheMapState, *TheGameInfo)};
  // A failed ASSERT leaves only this helper; the calling test would go on without a started event.
  ASSERT_TRUE(TriggerMapEvent(TheMapState->eventCharacters[0]));
}

// Registers the handlers as members, so that they are in place before a test's body begins. The
// kind decides what follows a handler: kRunsOn continues with the next command in the same
// dispatcher call, while kReturns hands control back to the frame runner.
class Runner : public EventTest {
protected:
  ScopedCommand count_{kCount, CommandKind::kRunsOn, Count};
  ScopedCommand jumpBack_{kJumpBack, CommandKind::kRunsOn, JumpBack};
  ScopedCommand yield_{kYield, CommandKind::kReturns, YieldUntilGo};
  // The dispatcher has to return here, or the parent's next command would run before the child
  // gets its turn.
  ScopedCommand call_{kCall, CommandKind::kReturns, CallChild};
  ScopedCommand mark_{kMark, CommandKind::kRunsOn, Mark};
  ScopedCommand bad_{kReadBadCell, CommandKind::kRunsOn, ReadBadCell};
};

}  // namespace

TEST_F(Runner, AHundredCommandsAndTheListEndRunInOneFrameAndTheNextEventBeginsInIt) {
  using namespace commands;
  // One hundred additions of 1, so the counter equals the number of commands that ran.
  const CommandList hundred(100, Variable(kCounter, 0, 1, kPlainA | kPlainB | Assign(1)));  // + 1
  const CommandList next = {Cmd({kMark})};
  struct Case {
    const char* source;
    // A reserved common event keeps the map event ID of the list that ended, here 5. A started map
    // event has no common event, hence -1, and an automatic common event runs as map event 0.
    int32_t mapEventId, commonEventId;  // of the event picked next
  };
  for (const Case& c : {Case{"reserved", 5, 2}, Case{"started", 8, -1}, Case{"automatic", 0, 3}}) {
    SCOPED_TRACE(c.source);
    SetVar(kCounter, 0);
    SetVar(kMarks, 0);
    const std::string source = c.source;
    if (source == "reserved") {
      // The reservation is only an index, so the commands must be put into the global list itself,
      // where the runner looks them up.
      TheCommonEventList->events[2].commands = next;
      TheSystemState->reservedCommonEvent = 2;
    } else if (source == "started") {
      StartMapEvent8(next);
    } else {
      // A changed copy goes into the main interpreter's own list of automatic events, and event 3
      // in the global list stays as it was.
      CommonEvent automatic = TheCommonEventList->events[3];
      automatic.trigger = 0x21;  // automatic, variable == value
      automatic.conditionVariable = kCondition;
      automatic.conditionValue = 1;
      automatic.commands = next;
      TheMainInterpreter->autoStartCommons = {automatic};
      SetVar(kCondition, 1);
    }
    EventInterpreter& main = BeginMain(hundred, 5);
    RunInterpreterFrame(main);
    EXPECT_EQ(Var(kCounter), 100);
    EXPECT_EQ(Var(kMarks), 1) << "the next event ran in the same frame";
    EXPECT_FALSE(IsInterpreterRunning(main));
    EXPECT_EQ(main.mapEventId, c.mapEventId);
    EXPECT_EQ(main.commonEventId, c.commonEventId);
    EXPECT_EQ(TheSystemState->reservedCommonEvent, 0);
    // Each source is used up by now: the reservation is back to 0, the started mark is cleared,
    // and kMark has set kCondition to 0, so the automatic event no longer qualifies.
    RunInterpreterFrame(main);
    EXPECT_EQ(Var(kMarks), 1) << "nothing waits any more";
    TheMapState->eventCharacters.clear();
  }
}

// 10 is the first index past the end. The reservation is reset as well as skipped, so it does not
// come up again in the next frame.
TEST_F(Runner, AReservationBeyondTheCommonEventsIsDropped) {
  TheSystemState->reservedCommonEvent = 10;  // the list holds 0-9
  RunInterpreterFrame(*TheMainInterpreter);
  EXPECT_FALSE(IsInterpreterRunning(*TheMainInterpreter));
  EXPECT_EQ(TheSystemState->reservedCommonEvent, 0);
}

TEST_F(Runner, AYieldingCommandHoldsItsLineUntilItAdvances) {
  const CommandList list = {Cmd({kCount}), Cmd({kYield}), Cmd({kCount})};
  EventInterpreter& main = BeginMain(list);
  RunFrames(main, 3);
  EXPECT_EQ(main.line, 1);
  EXPECT_EQ(Var(kCounter), 1);
  SetVar(kGo, 1);
  RunInterpreterFrame(main);
  EXPECT_EQ(Var(kCounter), 2);
  EXPECT_FALSE(IsInterpreterRunning(main));
}

TEST_F(Runner, AChildHoldsItsParentWhichGoesOnInTheFrameTheChildEnds) {
  const CommandList parent = {Cmd({kCall}), Cmd({kCount})};
  const CommandList waiting = {Cmd({kYield}), Cmd({kCount})};
  childList = &waiting;
  EventInterpreter& main = BeginMain(parent, 4);
  RunFrames(main, 2);
  ASSERT_EQ(main.children.size(), 1u);
  EXPECT_EQ(main.children[0].line, 0) << "the child ran at once and waits";
  EXPECT_EQ(main.line, 1);
  EXPECT_EQ(Var(kCounter), 0);
  SetVar(kGo, 1);
  RunInterpreterFrame(main);
  EXPECT_EQ(Var(kCounter), 2) << "the child's command, then the parent's";
  EXPECT_TRUE(main.children.empty());
  EXPECT_FALSE(IsInterpreterRunning(main));

  const CommandList quick = {Cmd({kCount})};
  childList = &quick;
  SetVar(kCounter, 0);
  // Restarts the same main interpreter, so the reference taken above remains valid.
  BeginMain(parent);
  RunInterpreterFrame(main);
  EXPECT_EQ(Var(kCounter), 2) << "a child that does not wait ends in its caller's frame";
}

TEST_F(Runner, TheFrameBudgetShowsTheBannerAndHoldsTheUnrunCommandFiveTicks) {
  // Each round is two commands, so a budget of 50,000 gives 25,000 counts. The number is even, so
  // the budget runs out with the line back at 0, the line the banner names.
  const CommandList endless = {Cmd({kCount}), Cmd({kJumpBack})};
  EventInterpreter& main = BeginMain(endless, 5);
  RunInterpreterFrame(main);
  EXPECT_EQ(Var(kCounter), 25000) << "50,000 commands ran";
  // "1フレームあたりの処理が50000個を越えました！ イベント5 (コモン-1) 0行"
  // clang-format off
  const std::vector<std::string> banner = {
      "1\x83t\x83\x8C\x81[\x83\x80\x82\xA0\x82\xBD\x82\xE8\x82\xCC\x8F\x88\x97\x9D\x82\xAA" "50000\x8C\xC2\x82\xF0"
      "\x89z\x82\xA6\x82\xDC\x82\xB5\x82\xBD\x81I \x83" "C\x83x\x83\x93\x83g5 (\x83R\x83\x82\x83\x93-1) 0\x8Ds"};
  // clang-format on
  EXPECT_EQ(BannerLines(), banner);
  EXPECT_EQ(main.line, 0) << "the command the budget stopped at has not run";
  // All five ticks are still to come after the frame that hit the budget, so five frames do
  // nothing. The sixth runs another 25,000 rounds and shows a second banner.
  RunFrames(main, 5);
  EXPECT_EQ(Var(kCounter), 25000) << "held for 5 ticks";
  RunInterpreterFrame(main);
  EXPECT_EQ(Var(kCounter), 50000) << "the held command ran first: no command is lost";
  EXPECT_EQ(BannerLines().size(), 2u);
}

// A gap in the table, a negative code and a command with no integers at all must neither end the
// list nor stop the dispatcher; the two kCount commands prove that it got past them.
TEST_F(Runner, CodesOutsideTheTableArePassedOverInTheSameCall) {
  EXPECT_EQ(TheCommandTable().Find(103).kind, CommandKind::kPassedOver);
  EXPECT_EQ(TheCommandTable().Find(300).kind, CommandKind::kPassedOver);
  const CommandList list = {Cmd({103}), Cmd({300}), Cmd({kCount}), Cmd({-5}), Cmd({}), Cmd({kCount})};
  EventInterpreter& main = BeginMain(list);
  // Calls the dispatcher directly, because the frame runner could hide an early return by
  // dispatching again.
  EXPECT_TRUE(DispatchCommands(main));
  EXPECT_EQ(Var(kCounter), 2);
  EXPECT_FALSE(IsInterpreterRunning(main));
}

TEST_F(Runner, ADatabaseReadOutOfRangeIsReportedAfterItsCommand) {
  const CommandList list = {Cmd({kReadBadCell})};
  EventInterpreter& main = BeginMain(list, 5);
  RunInterpreterFrame(main);
  const std::vector<std::string> lines = BannerLines();
  // Guards the back() below, which is undefined on an empty vector.
  ASSERT_FALSE(lines.empty());
  // "Ev5 Common-1 Line1 DBの存在しない部分を読みに行こうとしました"
  EXPECT_EQ(lines.back(),
            "Ev5 Common-1 Line1 DB\x82\xCC\x91\xB6\x8D\xDD\x82\xB5\x82\xC8\x82\xA2\x95\x94\x95\xAA\x82\xF0\x93\xC7"
            "\x82\xDD\x82\xC9\x8Ds\x82\xB1\x82\xA4\x82\xC6\x82\xB5\x82\xDC\x82\xB5\x82\xBD");
  // The flag is cleared with the report, or the next command would be blamed for the same read.
  EXPECT_FALSE(DbReadErrorFlag);
}

// Tries the holds one after another on a list that would finish in one frame. Once the ticks are
// spent, a counter still at 0 is due to the one flag set just before, so each flag is taken back
// before the next is tried.
TEST_F(Runner, WaitsHoldTheInterpreterAndAnAbortStopsEveryFrame) {
  const CommandList list = {Cmd({kCount}), Cmd({kCount})};
  EventInterpreter& main = BeginMain(list);
  // At 2 ticks a frame, 3 goes to 1 and then runs out; the frame that uses up the rest is still
  // held.
  main.waitTicks = 3;
  FrameStep = 2;
  RunFrames(main, 2);
  EXPECT_EQ(Var(kCounter), 0) << "3 ticks at 2 a frame: two frames";
  main.paused = true;
  RunInterpreterFrame(main);
  EXPECT_EQ(Var(kCounter), 0);
  main.paused = false;
  InterpreterAbort = true;
  RunInterpreterFrame(main);
  EXPECT_EQ(Var(kCounter), 0);
  InterpreterAbort = false;
  // With no route in progress the wait ends at once, and both commands run in the same frame.
  main.waitingForMoves = true;  // no forced route runs
  RunInterpreterFrame(main);
  EXPECT_EQ(Var(kCounter), 2);
  EXPECT_FALSE(main.waitingForMoves);
}

// First the main interpreter takes started events from the map, then a separate interpreter marks
// events and waits for routes. Event 7 never gets past kYield, since kGo stays 0, so it keeps the
// main interpreter busy.
TEST_F(Runner, TheMapsStartedEventsAndForcedRoutesComeFromTheWorld) {
  TheMapState->map.events = {MapEvent(4), MapEvent(6), MapEvent(7)};
  TheMapState->eventCharacters.resize(3);
  const int32_t ids[] = {4, 6, 7};
  for (size_t i = 0; i < 3; ++i) TheMapState->eventCharacters[i].eventId = ids[i];
  EventCharacter& six = TheMapState->eventCharacters[1];
  EventCharacter& seven = TheMapState->eventCharacters[2];
  six.commands = {Cmd({kCount})};
  seven.commands = {Cmd({kYield})};
  seven.trigger = 1;  // automatic
  six.started = 1;
  seven.started = 1;

  EventInterpreter& main = *TheMainInterpreter;
  RunInterpreterFrame(main);
  EXPECT_EQ(Var(kCounter), 1) << "event 6 ran";
  EXPECT_EQ(six.started, 0) << "its mark is cleared";
  EXPECT_EQ(main.mapEventId, 7) << "then the automatic event 7, which waits";
  EXPECT_EQ(seven.started, 1) << "an automatic event keeps its mark";

  // A reservation marks an event whose page has commands and that is not erased.
  const CommandList reserve = {commands::Reserve(4), commands::Reserve(6)};
  // Event 4 has commands, so the erasing alone must be what refuses its reservation.
  TheMapState->eventCharacters[0].eraseTotal = 10;
  TheMapState->eventCharacters[0].commands = {Cmd({kCount})};
  EventInterpreter parallel;
  // This interpreter finishes its list in the frame yet leaves event 6 marked: picking started
  // events is the main interpreter's work.
  BeginEventList(parallel, reserve, -1, -1);
  RunInterpreterFrame(parallel);
  EXPECT_EQ(TheMapState->eventCharacters[0].started, 0) << "being erased";
  EXPECT_EQ(six.started, 1);

  // Waiting for forced routes holds the interpreter that asked.
  const CommandList list = {Cmd({kCount})};
  BeginEventList(parallel, list, -1, -1);
  parallel.waitingForMoves = true;
  // A follower's route is enough to hold the wait. When it ends, the flag is cleared and the list
  // runs to its end in that same frame.
  TheHero->followers[2].forcedRoute = 1;
  RunInterpreterFrame(parallel);
  EXPECT_TRUE(parallel.waitingForMoves);
  TheHero->followers[2].forcedRoute = 0;
  RunInterpreterFrame(parallel);
  EXPECT_FALSE(parallel.waitingForMoves);
  EXPECT_FALSE(IsInterpreterRunning(parallel));
}

// An automatic map event is taken again whenever the main interpreter is
// free, in the same frame, while its page stays active; events picked again
// and again count against the frame's budget like one long list, so even a
// page that never ends itself cannot hold a frame forever.
TEST_F(Runner, AnAutomaticEventRunsAgainInItsFrameUntilItsPageEndsOrTheBudgetEndsTheFrame) {
  using namespace commands;
  struct Case {
    const char* name;
    CommandList commands;       // of the map event's page; none: no map event
    bool pageEndsItself;        // its page holds while kCondition is 1
    bool automaticCommonEvent;  // an automatic common event with no commands
    int32_t counted;            // kCounter after the first frame
    size_t banners;
    const char* bannerEvent;  // "イベント4 (コモン-1)" or "イベント0 (コモン3)"
  };
  // Starts one byte into the first character, without its leading 0x83; the substring search below
  // finds it all the same.
  const char* const mapEvent = "C\x83x\x83\x93\x83g4 (\x83R\x83\x82\x83\x93-1)";
  // The literal is split before the 3 because a hex escape takes in every hex digit that follows,
  // so \x93 and 3 would be read as one number.
  const char* const commonEvent =
      "C\x83x\x83\x93\x83g0 (\x83R\x83\x82\x83\x93"
      "3)";
  // At two commands a pick, 50,000 commands make 25,000 picks and as many counts. The cases
  // without a kCount show that empty picks use up the budget too: the counter stays 0, but the
  // banner appears.
  const Case cases[] = {
      // The variable command flags the pages for a refresh: the next pick
      // selects the page again, which ends the event's mark.
      {"its page ends itself", {Cmd({kCount}), SetTo(kCondition, 0)}, true, false, 1, 0, ""},
      // Two commands a pick (the runner's pass and the list's end).
      {"its page stays active", {Cmd({kCount})}, false, false, 25000, 1, mapEvent},
      {"its page holds only the end", {Cmd({kCmdBlank})}, false, false, 0, 1, mapEvent},
      {"an automatic common event without commands", {}, false, true, 0, 1, commonEvent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetVar(kCounter, 0);
    // Has to be 1 before SelectEventPage runs below, or the conditional page would not hold and
    // the event would not be marked.
    SetVar(kCondition, 1);
    // Banner lines pile up over the cases, so each case looks only at those added after this
    // count.
    const size_t shown = BannerLines().size();
    ResetInterpreter(*TheMainInterpreter);  // idle, without the last case's wait
    TheMainInterpreter->autoStartCommons.clear();
    TheMapState->map.events.clear();
    TheMapState->eventCharacters.clear();
    if (c.automaticCommonEvent) {
      CommonEvent automatic = TheCommonEventList->events[3];
      automatic.trigger = 0x21;  // automatic, variable == value
      automatic.conditionVariable = kCondition;
      automatic.conditionValue = 1;
      automatic.commands.clear();
      TheMainInterpreter->autoStartCommons = {automatic};
    } else {
      MapEvent definition(4);
      EventPage& page = definition.pages[0];
      page.condition.trigger = 1;
      if (c.pageEndsItself) {
        page.condition.flags[0] = 0x21;  // in use; variable == value
        page.condition.left[0] = kCondition;
        page.condition.right[0] = 1;
      }
      page.commands = c.commands;
      // The definition goes both into the map and into the character, whose page is then selected
      // from its own copy.
      TheMapState->map.events = {definition};
      TheMapState->eventCharacters.resize(1);
      EventCharacter& event = TheMapState->eventCharacters[0];
      event.eventId = 4;
      event.definition = definition;
      SelectEventPage(event);
      ASSERT_EQ(event.started, 1) << "an automatic page marks its event";
    }

    EventInterpreter& main = *TheMainInterpreter;
    RunInterpreterFrame(main);
    EXPECT_EQ(Var(kCounter), c.counted);
    // The budget ends the frame between two picks, after the short list has finished, so nothing
    // is running although a wait is set.
    EXPECT_FALSE(IsInterpreterRunning(main));
    const std::vector<std::string> all = BannerLines();
    const std::vector<std::string> banners(all.begin() + static_cast<ptrdiff_t>(shown), all.end());
    ASSERT_EQ(banners.size(), c.banners);
    if (c.banners > 0) {
      EXPECT_NE(banners[0].find(c.bannerEvent), std::string::npos) << banners[0];
      EXPECT_EQ(main.waitTicks, 4) << "five ticks, the first counted in this frame";
    }
    if (c.pageEndsItself) {
      // With kCondition at 0 no page holds: the active page becomes -1 and the mark goes, so there
      // is neither a second run nor a banner.
      EXPECT_EQ(TheMapState->eventCharacters[0].activePage, -1);
      EXPECT_EQ(TheMapState->eventCharacters[0].started, 0);
      RunInterpreterFrame(main);
      EXPECT_EQ(Var(kCounter), 1) << "it ran once";
    } else {
      // Four ticks are left, so four frames are held and the fifth runs: 25,000 becomes 50,000,
      // and a second banner is added.
      RunFrames(main, 5);
      EXPECT_EQ(Var(kCounter), 2 * c.counted) << "after the wait, one more frame up to the budget";
      EXPECT_EQ(BannerLines().size(), shown + 2);
    }
  }
}
