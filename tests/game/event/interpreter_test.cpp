// The interpreter's shared operations: variable access in the name of the
// running event, command arguments, the skip to the next command at an
// indent, event targets, copies of a running interpreter, and the end of a
// keyboard text entry.
#include "game/event/command_arguments.h"
#include "game/event/commands/text_entry_finish.h"
#include "game/event/event_flow.h"
#include "game/event/event_targets.h"
#include "game/event/local_variables.h"
#include "tests/game/event/event_test.h"

namespace {

class Interpreter : public EventTest {};

}  // namespace

// IDs relative to the running event are turned into absolute ones with the two IDs given to
// BeginEventList, here map event 7 and common event 3. 1100003 becomes 1000000 + 7 * 10 + 3 =
// 1000073, and 1600004 becomes 15000000 + 3 * 100 + 4 = 15000304. The cases check both directions,
// so a translation missing from the getter or the setter alone fails.
TEST_F(Interpreter, ThisEventIdsBecomeTheRunningEventsOwn) {
  TheMapState->map.events = {MapEvent(7)};
  TheMapState->eventCharacters.resize(1);
  EventInterpreter in;
  BeginEventList(in, TheCommonEventList->events[0].commands, 7, 3);
  struct Case {
    int32_t id;
    int32_t stored;  // the ID the store sees
  };
  // Only the last digit of a map event's self ID counts, and the last two of a common event's:
  // 1100023 lands on variable 3 again, 1600150 on 15000000 + 300 + 50. 9190002 becomes 9100000 + 7
  // * 10 + 2, while 2000005 does not depend on the running event and passes unchanged.
  for (const Case& c : {Case{1100003, 1000073}, Case{1100023, 1000073}, Case{1600150, 15000350},
                        Case{1600004, 15000304}, Case{9190002, 9100072}, Case{2000005, 2000005}}) {
    SCOPED_TRACE(c.id);
    SetLocalIntVariable(in, c.id, 41);
    EXPECT_EQ(ReadIntVariable(*TheVariableStore, c.stored), 41);
    // A new value written through the store shows that the getter reads that same place.
    WriteIntVariable(*TheVariableStore, c.stored, 42);
    EXPECT_EQ(GetLocalIntVariable(in, c.id), 42);
  }
  EXPECT_EQ(GetLocalIntVariable(in, 999999), 999999) << "a number below 1,000,000 is itself";
  EXPECT_EQ(GetLocalIntVariable(in, -5), -5);

  SetLocalTextVariable(in, 1600007, "own");
  EXPECT_EQ(ReadTextVariable(*TheVariableStore, 15000307), "own") << "the texts translate common self IDs";
  SetLocalTextVariable(in, 3000001, "plain");
  EXPECT_EQ(GetLocalTextVariable(in, 3000001), "plain");

  BeginEventList(in, TheCommonEventList->events[0].commands, 0, 3);  // an automatic common event
  SetLocalIntVariable(in, 1100003, 9);
  EXPECT_EQ(ReadIntVariable(*TheVariableStore, 1000003), 9) << "map event 0's self variable";
}

// The list begins on map 1 as map event 2, so 1100001 means 1000021. The interpreter keeps the map
// it began on: with the map ID changed to 4, the write must still land in map 1's variable, and
// the two reads through the store tell the maps apart.
TEST_F(Interpreter, SelfVariablesBelongToTheMapTheListBeganOn) {
  EventInterpreter in;
  BeginEventList(in, TheCommonEventList->events[0].commands, 2, -1);
  TheMapState->mapId = 4;  // a transfer while the event runs
  SetLocalIntVariable(in, 1100001, 5);
  EXPECT_EQ(ReadIntVariable(*TheVariableStore, 1000021), 0) << "map 4's";
  TheMapState->mapId = 1;
  EXPECT_EQ(ReadIntVariable(*TheVariableStore, 1000021), 5) << "map 1's";
  // The override is meant for a single store access. This access has no use for it, so without an
  // explicit clearing it would steer a later access to the wrong map.
  SetLocalIntVariable(in, 1100000000, 1);  // a database cell does not use the map
  EXPECT_EQ(TheVariableStore->mapOverride, -1) << "no override left for the next access";
}

// Places that exist are reached without the full access: on the map the
// list began on, not the current one, whatever override a caller left; the
// override is cleared afterwards all the same. An interpreter without a map
// uses the current one.
TEST_F(Interpreter, ExistingPlacesAreReachedOnTheListsMapWithTheOverrideCleared) {
  EventInterpreter in;
  BeginEventList(in, TheCommonEventList->events[0].commands, 7, 3);  // on map 1
  TheMapState->mapId = 4;
  VariableStore& store = *TheVariableStore;
  // Reads a variable as the given map holds it, by setting the override just before the read.
  const auto storedOn = [&](int32_t map, int32_t id) {
    store.mapOverride = map;
    return ReadIntVariable(store, id);
  };
  struct Case {
    int32_t id;
    int32_t stored;  // the ID the store sees
  };
  // Several IDs sit at the edges of their ranges, such as 1000000 and 1499999, where a bound that
  // is off by one would show.
  for (const Case& c : {Case{1100003, 1000073}, Case{1000000, 1000000}, Case{1499999, 1499999}, Case{1600004, 15000304},
                        Case{2000000, 2000000}, Case{2999999, 2999999}, Case{15000004, 15000004}}) {
    SCOPED_TRACE(c.id);
    // A self variable has a copy per map, so these writes leave 10, 40 and 80. The other IDs name
    // one shared place, which ends at 80 and then reads 5 from whichever map once the local write
    // is done.
    for (int32_t map : {1, 4, 8}) {  // the place exists on the list's, the current and the override's map
      store.mapOverride = map;
      WriteIntVariable(store, c.stored, map * 10);
    }
    store.mapOverride = 8;
    SetLocalIntVariable(in, c.id, 5);
    EXPECT_EQ(store.mapOverride, -1);
    store.mapOverride = 8;
    EXPECT_EQ(GetLocalIntVariable(in, c.id), 5);
    EXPECT_EQ(store.mapOverride, -1);
    EXPECT_EQ(storedOn(1, c.stored), 5);
    const bool self = c.stored < 1500000;
    EXPECT_EQ(storedOn(4, c.stored), self ? 40 : 5) << "the current map's own";
    EXPECT_EQ(storedOn(8, c.stored), self ? 80 : 5) << "the override's own";
  }
  // Without a map of its own the interpreter falls back to the current map 4. The 6 goes there,
  // and map 1 keeps the 5 that the loop stored for 1000000.
  in.mapId = -1;
  SetLocalIntVariable(in, 1000000, 6);
  EXPECT_EQ(GetLocalIntVariable(in, 1000000), 6);
  EXPECT_EQ(storedOn(4, 1000000), 6);
  EXPECT_EQ(storedOn(1, 1000000), 5);
}

// Integer arguments are counted from the command's code, so index 1 is 2000001, while texts start
// at 0.
TEST_F(Interpreter, ArgumentsPastAShortCommandReadZeroAndEmpty) {
  const CommandList list = {Cmd({kCmdVariableOperation, 2000001}, {"only"}, -3)};
  EventInterpreter in;
  BeginEventList(in, list, -1, -1);
  const CommandArguments args(in);
  EXPECT_EQ(args.Int(1), 2000001);
  EXPECT_EQ(args.Int(2), 0);
  EXPECT_EQ(args.Int(1000), 0);
  EXPECT_EQ(args.Text(0), "only");
  EXPECT_EQ(args.Text(1), "");
  EXPECT_EQ(args.Indent(), -3);
}

TEST_F(Interpreter, TheSkipToTheSameIndentStopsAtTheListsEnd) {
  const CommandList list = {Cmd({kCmdCaseMarker401}, {}, 1), Cmd({kCmdBlank}, {}, 2), Cmd({kCmdCaseMarker401}, {}, 1),
                            Cmd({kCmdBlank}, {}, 2), Cmd({kCmdBlank}, {}, 3)};
  EventInterpreter in;
  BeginEventList(in, list, -1, -1);
  SkipToSameIndent(in);
  EXPECT_EQ(in.line, 1) << "before the next command at indent 1";
  in.line = 2;
  SkipToSameIndent(in);
  EXPECT_EQ(in.line, 4) << "no later command at indent 1: the last command";
}

TEST_F(Interpreter, BranchResultsOutsideTheIndentLevelsReadZeroAndTakeNoWrite) {
  EventInterpreter in;
  // The levels are 0 to 49. The indents tried lie just outside, -1 and 50, and at the ends of a
  // signed byte. Comparing the whole array with this copy catches a write that strays to another
  // level.
  const auto before = in.branchResults;
  for (int32_t indent : {-1, -128, 50, 127}) {
    SetBranchResult(in, indent, 9);
    EXPECT_EQ(GetBranchResult(in, indent), 0) << indent;
  }
  EXPECT_EQ(in.branchResults, before);
  SetBranchResult(in, 49, 3);
  EXPECT_EQ(GetBranchResult(in, 49), 3);
}

TEST_F(Interpreter, TargetsNameTheHeroFollowersAndMapEvents) {
  TheMapState->map.events = {MapEvent(3), MapEvent(6), MapEvent(9)};
  TheMapState->eventCharacters.resize(2);  // event 9 has no character
  EventInterpreter in;
  BeginEventList(in, TheCommonEventList->events[0].commands, 6, -1);
  // An argument can also be a variable's ID: its value, -2, then names the hero as a literal -2
  // does.
  SetVar(2000001, -2);
  struct Case {
    int32_t argument;
    Character* character;
  };
  // Followers run from -3 to -7, so the index is -3 minus the argument: -7 gives 4. INT32_MIN
  // catches arithmetic that would overflow. -1 is the running event 6, second in map.events and so
  // second in eventCharacters; the characters get no IDs here, so position alone links the two
  // lists.
  for (const Case& c : {Case{-2, &*TheHero}, Case{2000001, &*TheHero}, Case{-3, &TheHero->followers[0]},
                        Case{-7, &TheHero->followers[4]}, Case{-8, nullptr}, Case{INT32_MIN, nullptr},
                        Case{-1, &TheMapState->eventCharacters[1]}, Case{3, &TheMapState->eventCharacters[0]},
                        Case{9, nullptr}, Case{4, nullptr}}) {
    EXPECT_EQ(ResolveEventTarget(in, c.argument), c.character) << c.argument;
  }
  BeginEventList(in, TheCommonEventList->events[0].commands, -1, 2);
  EXPECT_EQ(ResolveEventTarget(in, -1), nullptr) << "a common event has no event of its own";
}

// An interpreter points at the list it runs. If that list is its own member, a copy must point at
// the copy's member instead, in its children too, or the pointer dangles once the source is
// destroyed. A list from elsewhere stays shared, so its owner must outlive the interpreters
// running it.
TEST_F(Interpreter, ACopyOfARunningInterpreterRunsItsOwnCopyOfTheList) {
  const CommandList list = {Cmd({kCmdBlank}), Cmd({kCmdBlank}), Cmd({kCmdBlank})};
  EventInterpreter copy;
  {
    EventInterpreter source;
    source.ownCommandList = list;
    BeginEventList(source, source.ownCommandList, -1, -1);
    source.children.resize(1);
    source.children[0].ownCommandList = list;
    BeginEventList(source.children[0], source.children[0].ownCommandList, -1, -1);
    copy = source;
  }  // the source and its lists are gone
  EXPECT_EQ(RunningCommandList(copy), &copy.ownCommandList);
  EXPECT_EQ(RunningCommandList(copy.children[0]), &copy.children[0].ownCommandList);
  RunInterpreterFrame(copy);
  EXPECT_FALSE(IsInterpreterRunning(copy));

  EventInterpreter shared;
  BeginEventList(shared, list, -1, -1);
  // This covers copy construction, where the block above covers assignment.
  EXPECT_EQ(RunningCommandList(EventInterpreter(shared)), &list) << "a list it does not own stays shared";
}

namespace {

// A keyboard entry whose state and typed text the test sets.
int entryState = 0;
const char* entryText = "";
int destroyed = 0;
int State(int) { return entryState; }
int CopyText(char* destination, int) {
  // Writes at most 512 bytes including the ending zero, so the caller's buffer must hold that
  // many.
  std::snprintf(destination, 512, "%s", entryText);
  return 0;
}
int Destroy(int) {
  ++destroyed;
  return 0;
}

}  // namespace

// The interpreter polls the entry's state and holds its list while the state is 0. State 1 appends
// the typed text to the base with result 0; state 2 drops the text and gives -1; state -1 leaves
// the base alone with 0. An ended entry is destroyed once and its handle returns to 0.
TEST_F(Interpreter, AnEndedTextEntryAppendsTheTypedTextWithItsBackslashesDoubled) {
  KeyboardEntry entry = KeyboardEntrySeam.Get();
  entry.state = State;
  entry.copyText = CopyText;
  entry.destroy = Destroy;
  const Seam<KeyboardEntry>::Override fake(KeyboardEntrySeam, entry);
  struct Case {
    int state;
    const char* typed;
    // The base followed by the text. In 83 5C 5C the first 5C belongs to the two-byte character
    // and the second is a real backslash, so the result is 83 5C 5C 5C.
    std::string target;
    int32_t result;  // system variable 39
  };
  // "ソ" ends in the byte 0x5C, which stays single.
  for (const Case& c : {Case{1, "a\\b", "base:a\\\\b", 0}, Case{1, "\x83\x5C\\", "base:\x83\x5C\\\\", 0},
                        Case{2, "typed", "base:", -1}, Case{-1, "", "base:", 0}}) {
    SCOPED_TRACE(c.typed);
    // This fixture gives the code no handler, so the command has no effect and the line shows
    // nothing but the hold.
    const CommandList list = {Cmd({990})};
    EventInterpreter& main = BeginMain(list);
    main.textEntryHandle = 3;
    main.textEntryTarget = 3000002;
    main.textEntryBase = "base:";
    entryState = 0;
    entryText = c.typed;
    destroyed = 0;
    RunInterpreterFrame(main);
    EXPECT_EQ(main.line, 0) << "held while typing";
    EXPECT_EQ(destroyed, 0);
    entryState = c.state;
    RunInterpreterFrame(main);
    EXPECT_EQ(Text(3000002), c.target);
    EXPECT_EQ(Var(9000039), c.result);
    EXPECT_EQ(main.textEntryHandle, 0);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(IsInterpreterRunning(main)) << "the list went on in the same frame";
  }
}
