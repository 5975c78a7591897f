// The scenario runtime: steps over every opcode, the occurrence records,
// the branch conditions, and the calls of the game's common events through
// the real interpreter.
#include "game/event/scenario/scenario_runtime.h"
#include "game/data/state/game_values.h"
#include "game/event/local_variables.h"
#include "tests/game/event/scenario/scenario_test.h"

#include <climits>

using namespace commands;

namespace {

// "コードリストがありません"
constexpr char kNoCodeList[] = "\x83R\x81[\x83h\x83\x8A\x83X\x83g\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// "条件分岐：文字列の大小比較をしようとしました"
constexpr char kTextOrdering[] =
    "\x8F\xF0\x8C\x8F\x95\xAA\x8A\xF2\x81"
    "F\x95\xB6\x8E\x9A\x97\xF1\x82\xCC\x91\xE5\x8F\xAC\x94\xE4\x8Ar\x82\xF0"
    "\x82\xB5\x82\xE6\x82\xA4\x82\xC6\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// "【ヌバスクリプト　テストプレイ専用エラー】"
constexpr char kScriptTestPlayError[] =
    "\x81y\x83k\x83o\x83X\x83N\x83\x8A\x83v\x83g\x81@\x83"
    "e\x83X\x83g\x83v\x83\x8C\x83"
    "C\x90\xEA\x97p\x83G"
    "\x83\x89\x81[\x81z";
// "存在しないコモンEv500を呼び出そうとしました"
constexpr char kNoCommon500[] =
    "\x91\xB6\x8D\xDD\x82\xB5\x82\xC8\x82\xA2\x83R\x83\x82\x83\x93"
    "Ev500\x82\xF0\x8C\xC4\x82\xD1\x8Fo\x82\xBB\x82\xA4"
    "\x82\xC6\x82\xB5\x82\xDC\x82\xB5\x82\xBD";

// Common self variables of common events 120 and 121.
constexpr int32_t kSpeech = 15012000, kChoice = 15012100;
// SetUp writes 5 to kNumber and "abc" to kWords. kOther stays unwritten and reads 0 until a test
// sets it, which makes it the failing side of a comparison with "5".
constexpr int32_t kNumber = 2000001, kOther = 2000002, kWords = 3000001;
// The choice result row (opcode 13) reads the index of the picked choice from this variable.
constexpr int32_t kChosen = 2800003;
// Trace puts this value in the speech slot to mean that no speech ran, so it must not be used as
// the marker of a speech row.
constexpr int32_t kUnset = -999;

// The marker is the first argument of the call to common event 120 and lands in its slot 0, where
// Trace picks it up.
ScenarioRow Speech(int32_t marker) { return {{1, marker, 0}, {"line"}}; }
ScenarioRow If(int32_t variable, int32_t op, const std::string& value) { return {{30, 1, variable, op}, {value}}; }
ScenarioRow Else() { return {{31}}; }
ScenarioRow EndIf() { return {{32}}; }
// The row carries no name. Jumps find it through the event's labelMap, which these tests fill by
// hand because nothing is compiled here.
ScenarioRow LabelRow() { return {{90}}; }
ScenarioRow Jump(const std::string& label) { return {{91}, {label}}; }

// Watches scripts from outside: a speech row leaves its marker in a slot of common event 120, so
// the list of markers tells which rows ran and in which order.
class ScenarioRuntime : public ScenarioTest {
protected:
  void SetUp() override {
    ScenarioTest::SetUp();
    SetVar(kNumber, 5);
    SetText(kWords, "abc");
  }
  // Steps the event from its start until it ends (at most maxSteps steps)
  // and gives the markers of the speech rows it ran, in order.
  std::vector<int32_t> Trace(ScenarioEvent event, int maxSteps = 40) {
    std::vector<int32_t> markers;
    // The bound ends scripts that jump back for ever, such as the one with the missing label.
    for (int step = 0; step < maxSteps; ++step) {
      // The slot keeps its value between steps. Without this reset a jump or label row after
      // Speech(1) would be noted as a second speech 1.
      SetVar(kSpeech, kUnset);
      // A step gives true once the event has ended. The first step only starts the event, so a
      // script of two speeches takes four: the start, two rows and the end.
      if (StepScenarioEvent(event)) break;
      if (Var(kSpeech) != kUnset) markers.push_back(Var(kSpeech));
    }
    // The event came in by value, so the caller's one is still at its start and can be traced
    // again. The stepped copy is kept here for tests that look at what the run changed.
    last_ = event;
    return markers;
  }
  ScenarioEvent last_;
};

TEST_F(ScenarioRuntime, StepsOverTheOpcodes) {
  const int32_t holds = kNumber, fails = kOther;  // 5 and 0 against "5"
  struct Case {
    const char* what;
    std::vector<ScenarioRow> rows;
    // Maps a label to the index of its own row. In the jump case "L" is row 2, and the speech that
    // runs is row 3.
    std::map<std::string, int32_t> labels;
    std::vector<int32_t> markers;
  };
  const Case cases[] = {
      {"a taken branch skips the next condition and the else",
       {If(holds, 0, "5"), Speech(1), If(kWords, 1, "x"), Speech(2), Else(), Speech(3), EndIf(), Speech(4)},
       {},
       {1, 4}},
      {"a failing condition goes to the else",
       {If(fails, 0, "5"), Speech(1), Else(), Speech(3), EndIf(), Speech(4)},
       {},
       {3, 4}},
      {"a failing condition goes to the next one",
       {If(fails, 0, "5"), Speech(1), If(holds, 0, "5"), Speech(2), Else(), Speech(3), EndIf()},
       {},
       {2}},
      {"no condition holds and there is no else",
       {If(fails, 0, "5"), Speech(1), If(fails, 0, "5"), Speech(2), EndIf(), Speech(4)},
       {},
       {4}},
      {"a chain after a chain starts afresh",
       {If(holds, 0, "5"), Speech(1), EndIf(), If(holds, 0, "5"), Speech(2), Else(), Speech(3), EndIf()},
       {},
       {1, 2}},
      {"a taken else skips a later else",
       {If(fails, 0, "5"), Else(), Speech(3), Else(), Speech(5), EndIf(), Speech(6)},
       {},
       {3, 6}},
      {"an empty row between is passed over by the search",
       {If(fails, 0, "5"), Speech(1), {{}}, Else(), Speech(3), EndIf()},
       {},
       {3}},
      {"a failing condition without an end ends the event", {If(fails, 0, "5"), Speech(1), Speech(2)}, {}, {}},
      {"a jump runs the row after its label", {Jump("L"), Speech(1), LabelRow(), Speech(2)}, {{"L", 2}}, {2}},
      {"the later definition of a label", {Jump("L"), LabelRow(), Speech(1), LabelRow(), Speech(2)}, {{"L", 3}}, {2}},
      {"labels and unknown opcodes do nothing", {LabelRow(), {{55, 1}}, Speech(1)}, {}, {1}},
  };
  for (const Case& c : cases) {
    ScenarioEvent event = Event("Chain", c.rows);
    event.labelMap = c.labels;
    // In the first case kNumber equals 5, so speech 1 runs. The next condition row then ends the
    // taken branch, the search goes on to the end row, and speech 4 follows.
    EXPECT_EQ(Trace(event), c.markers) << c.what;
  }
  // The first case puts an ordering comparison of texts behind a taken branch, which would show a
  // banner if it were read. The case with the empty row counts on this check too: stepping onto
  // such a row reports it, while searching past it must not.
  EXPECT_TRUE(BannerLines().empty()) << "the condition after a taken branch is not evaluated";
}

TEST_F(ScenarioRuntime, AMissingLabelIsEnteredAtRowZero) {
  ScenarioEvent event = Event("Loop", {Speech(1), Speech(2), Jump("none")});
  // The jump goes on after the row it was given, so row 0 leads to speech 2 and not to speech 1.
  // The seven steps are the start, 1, 2, jump, 2, jump, 2.
  EXPECT_EQ(Trace(event, 7), (std::vector<int32_t>{1, 2, 2, 2}));
  // Trace stepped a copy, so the new entry is found in last_ and not in event.
  EXPECT_EQ(last_.labelMap.at("none"), 0);
}

TEST_F(ScenarioRuntime, TheChoiceResultJumpsOnlyToALabelOfTheLastGroup) {
  // 0: result, 1: speech 1, 2: label A, 3: speech 2, 4: label B, 5: speech 3.
  ScenarioEvent event = Event("Choice", {{{13}}, Speech(1), LabelRow(), Speech(2), LabelRow(), Speech(3)});
  event.labelMap = {{"A", 2}, {"B", 4}};
  // The chosen value is an index into this list, and the label found there gives the row through
  // labelMap: 1 gives "B", row 4, and speech 3 in row 5 runs next.
  event.choiceLabels = {"A", "B"};
  struct Case {
    int32_t chosen;
    std::vector<int32_t> markers;
  };
  // With two labels only 0 and 1 are valid. For -1, 2 and INT_MIN the result row does nothing and
  // the script runs on from speech 1.
  for (const Case& c :
       {Case{0, {2, 3}}, Case{1, {3}}, Case{-1, {1, 2, 3}}, Case{2, {1, 2, 3}}, Case{INT_MIN, {1, 2, 3}}}) {
    SetVar(kChosen, c.chosen);
    EXPECT_EQ(Trace(event), c.markers) << c.chosen;
  }
}

TEST_F(ScenarioRuntime, SpeechAndChoicesCallTheGamesCommonEvents) {
  // Opcode 1 calls common event 120 with the row's ints and texts. Opcodes 10, 11 and 12 call 121,
  // whose first int tells them apart: -1, 0 and -2.
  ScenarioEvent event = Event("Talk", {{{1, 3, 1}, {"hello\nthere"}}, {{10}}, {{11, 4}, {"Yes", "extra"}}, {{12}}});
  EXPECT_FALSE(StepScenarioEvent(event));  // the start
  EXPECT_TRUE(TheMainInterpreter->children.empty());
  EXPECT_FALSE(StepScenarioEvent(event));
  EXPECT_EQ(Var(kSpeech), 3);
  EXPECT_EQ(Var(kSpeech + 1), 1);
  // Texts start at slot 5 of the common event, after the five slots for the first ints.
  EXPECT_EQ(Text(kSpeech + 5), "hello\nthere");
  ASSERT_EQ(TheMainInterpreter->children.size(), 1u);
  EXPECT_EQ(TheMainInterpreter->children[0].commonEventId, 120);
  // No interpreter runs in this test, so the finished call is taken away by hand. Left in place,
  // it would take the next call as its own child, and children[0] would still be the speech.
  TheMainInterpreter->children.clear();

  StepScenarioEvent(event);
  EXPECT_EQ(Var(kChoice), -1);
  TheMainInterpreter->children.clear();
  StepScenarioEvent(event);
  EXPECT_EQ(Var(kChoice), 0);
  EXPECT_EQ(Var(kChoice + 1), 4);
  EXPECT_EQ(Text(kChoice + 5), "Yes");
  EXPECT_EQ(Text(kChoice + 6), "extra");
  TheMainInterpreter->children.clear();
  StepScenarioEvent(event);
  EXPECT_EQ(Var(kChoice), -2);
  EXPECT_EQ(Var(kChoice + 1), 4) << "only the ints passed are written";
  EXPECT_EQ(TheMainInterpreter->children[0].commonEventId, 121);
  EXPECT_TRUE(StepScenarioEvent(event));
}

TEST_F(ScenarioRuntime, EmptyRowsAreReportedAndPassed) {
  ScenarioEvent event = Event("Bare", {{{}}, Speech(1), {{}}});
  event.fileName = "Other\\Event_Auto\\bare.txt";
  // Each empty row uses up a step and the event goes on behind it, so the speech between the two
  // still runs.
  EXPECT_EQ(Trace(event), (std::vector<int32_t>{1}));
  ASSERT_EQ(banner_.Banners().size(), 2u);
  for (const auto& banner : banner_.Banners()) {
    EXPECT_EQ(banner.lines[0], kNoCodeList);
    EXPECT_EQ(banner.lines[1], "Other\\Event_Auto\\bare.txt");
    EXPECT_EQ(banner.lines[2], "");
  }
}

TEST_F(ScenarioRuntime, TheFirstStepRecordsTheStartAndTheLastStepEndsTheEvent) {
  SetVar(kDay, 12);
  ScenarioEvent empty = Event("Empty");
  EXPECT_FALSE(StepScenarioEvent(empty));
  // A new event holds -2; -1 means started with no row run yet, so the next step moves on to row
  // 0.
  EXPECT_EQ(empty.currentCommand, -1);
  // Type 17 has rows 0 and 1: a new name takes row 2.
  EXPECT_EQ(TheScenarioNameMaps->eventNameMap.at("Empty"), 2);
  // A row takes 100 variable numbers, so row 2 begins at offset 200. Its contents are the event's
  // name, the number of starts and the day of the last start.
  EXPECT_EQ(Text(kOccurrenceRowBase + 200), "Empty");
  EXPECT_EQ(Var(kOccurrenceRowBase + 201), 1);
  EXPECT_EQ(Var(kOccurrenceRowBase + 202), 12);
  EXPECT_TRUE(StepScenarioEvent(empty));
  EXPECT_TRUE(StepScenarioEvent(empty)) << "an ended event stays ended";

  // A later start of a known name counts on its row; the step state starts at 0.
  SetVar(kDay, 15);
  ScenarioEvent again = Event("Empty", {Speech(1)});
  again.stepState = 1;
  StepScenarioEvent(again);
  EXPECT_EQ(again.stepState, 0);
  EXPECT_EQ(Var(kOccurrenceRowBase + 201), 2);
  EXPECT_EQ(Var(kOccurrenceRowBase + 202), 15);
  // Still rows 0 to 2: the second start found its row through eventNameMap and added none.
  EXPECT_EQ(GetDbDataCount(*TheVariableDatabase, 17), 3);
}

TEST_F(ScenarioRuntime, TheFirstStartInAnEmptyOccurrenceTableTakesRowZero) {
  MakeType(*TheVariableDatabase, 17, {2000, 1000, 1001}, 0);
  // A type without rows counts -1 and not 0. A new row number taken from the count as it stands
  // would be -1 and point before the table, which is why the count of type 16 is compared as well.
  ASSERT_EQ(GetDbDataCount(*TheVariableDatabase, 17), -1);
  const int32_t typeBefore = GetDbDataCount(*TheVariableDatabase, 16);
  SetVar(kDay, 4);
  ScenarioEvent event = Event("First");
  StepScenarioEvent(event);
  EXPECT_EQ(TheScenarioNameMaps->eventNameMap.at("First"), 0);
  EXPECT_EQ(Text(kOccurrenceRowBase), "First");
  EXPECT_EQ(Var(kOccurrenceRowBase + 1), 1);
  EXPECT_EQ(Var(kOccurrenceRowBase + 2), 4);
  EXPECT_EQ(GetDbDataCount(*TheVariableDatabase, 17), 1);
  EXPECT_EQ(GetDbDataCount(*TheVariableDatabase, 16), typeBefore) << "nothing before the table";
  EXPECT_TRUE(BannerLines().empty());
}

TEST_F(ScenarioRuntime, TheRunQueueStepsTheLastEventOfItsFirstGroup) {
  ScenarioManager& manager = *TheScenarioManager;
  const ScenarioEvent talk = Event("Talk", {Speech(7)});
  manager.autoOfficialEvents = {talk};
  // Groups are taken from the front, but the events inside a group from the back, so the order is
  // Talk, Second, Later.
  manager.runQueue = {{Event("Second"), talk}, {Event("Later")}};
  // The result tells whether an event was there to step. It is also true for the step that ends
  // one, so the caller sees false only when the queue was already empty.
  EXPECT_TRUE(StepQueuedScenarioEvent(manager));  // Talk starts
  EXPECT_TRUE(StepQueuedScenarioEvent(manager));  // speech
  EXPECT_EQ(Var(kSpeech), 7);
  EXPECT_EQ(manager.runQueue[0].back().currentCommand, 0);
  // The queue holds copies. If stepping changed the listed event, it could not be queued again
  // from its start.
  EXPECT_EQ(manager.autoOfficialEvents[0].currentCommand, -2) << "the listed event keeps its state";
  EXPECT_TRUE(StepQueuedScenarioEvent(manager));  // Talk ends
  ASSERT_EQ(manager.runQueue[0].size(), 1u);
  EXPECT_EQ(manager.runQueue[0][0].eventName, "Second");
  EXPECT_TRUE(StepQueuedScenarioEvent(manager));  // Second starts
  EXPECT_TRUE(StepQueuedScenarioEvent(manager));  // Second ends: its group goes
  ASSERT_EQ(manager.runQueue.size(), 1u);
  EXPECT_EQ(manager.runQueue[0][0].eventName, "Later");

  ScenarioDungeon& dungeon = *TheScenarioDungeon;
  EXPECT_FALSE(StepQueuedDungeonEvent(dungeon));
  dungeon.runQueue = {{Event("Cave")}};
  // An event without rows needs two steps, one to start and one to end, and the second also
  // removes its group.
  EXPECT_TRUE(StepQueuedDungeonEvent(dungeon));
  EXPECT_TRUE(StepQueuedDungeonEvent(dungeon));
  EXPECT_TRUE(dungeon.runQueue.empty());
  EXPECT_FALSE(StepQueuedDungeonEvent(dungeon));
  // The dungeon has its own queue, so the manager's waiting group must still be there.
  EXPECT_EQ(manager.runQueue.size(), 1u);
}

TEST_F(ScenarioRuntime, ConditionsReadLeftToRightWithShortCuts) {
  SetVar(kOther, -3);
  SetText(3000002, "${x:y}");
  struct Case {
    // From index 2 on, the ints are pairs of variable and operator with a join number between two
    // pairs, and text n belongs to pair n. {30, 1, kNumber, 0, 100, kOther, 0} with "5" and "-3"
    // asks whether kNumber equals 5 and kOther equals -3.
    std::vector<int32_t> ints;
    std::vector<std::string> texts;
    bool holds;
  };
  // kNumber is 5, kOther -3, kWords "abc"; ordering texts would show a banner.
  const Case cases[] = {
      {{30, 1, kNumber, 0}, {"5"}, true},
      {{30, 1, kNumber, 0}, {"6"}, false},
      {{30, 1, kNumber, 0}, {"5th"}, true},  // the leading number
      {{30, 1, kNumber, 0}, {"x5"}, false},  // no number: 0
      {{30, 1, kNumber, 1}, {"4"}, true},
      {{30, 1, kNumber, 1}, {"6"}, false},
      {{30, 1, kNumber, -1}, {"6"}, true},
      {{30, 1, kNumber, -1}, {"4"}, false},
      {{30, 1, kNumber, -5}, {"5"}, false},
      {{30, 1, kNumber, -5}, {"4"}, true},
      {{30, 1, kNumber, 7}, {"5"}, false},
      {{30, 1, kOther, 0}, {"-3"}, true},
      {{30, 1, 2000099, 0}, {""}, true},  // never written: 0 against no number
      {{30, 1, kWords, 0}, {"abc"}, true},
      {{30, 1, kWords, 0}, {"abd"}, false},
      {{30, 1, kWords, -5}, {"abd"}, true},
      {{30, 1, kWords, -5}, {"abc"}, false},
      {{30, 1, kWords, 9}, {"abc"}, false},
      {{30, 1, 3000002, 0}, {"${x:y}"}, true},  // texts compare as written
      // Joins: 100 and, 200 or, strictly from the left.
      {{30, 1, kNumber, 0, 100, kOther, 0}, {"5", "-3"}, true},
      {{30, 1, kNumber, 0, 100, kOther, 0}, {"5", "0"}, false},
      {{30, 1, kNumber, 0, 100, kOther, 0, 200, kWords, 1}, {"4", "-3", "x"}, false},  // a false: c not read
      {{30, 1, kNumber, 0, 200, kWords, 1}, {"5", "x"}, true},                         // a true: b not read
      {{30, 1, kNumber, 0, 200, kOther, 0}, {"4", "-3"}, true},
      {{30, 1, kNumber, 0, 100, kOther, 0, 200, kNumber, 0}, {"5", "-3", "0"}, true},
      {{30, 1, kNumber, 0, 200, kOther, 0, 100, kNumber, 0}, {"5", "-3", "0"}, true},  // no precedence
      {{30, 1, kNumber, 0, 200, kOther, 0, 100, kNumber, 0}, {"4", "-3", "0"}, false},
      {{30, 1, kNumber, 0, 300, kOther, 0}, {"5", "0"}, true},  // no known join: the row ends
      // Rows cut short.
      {{30, 1, kNumber, 0, 100}, {"5"}, false},
      {{30, 1}, {}, false},
      {{30, 1, kNumber, 0}, {}, false},  // a missing text reads as no number
  };
  const ScenarioEvent event = Event("If");
  for (const Case& c : cases) {
    std::string row;
    for (int32_t i : c.ints) row += std::to_string(i) + " ";
    // A join that settles the result ends the whole row, not just its pair. In the row with 200
    // and then 100, "5" makes the first pair true, so the or ends it as true and the failing last
    // pair is never read. With "4" the second pair is read and holds, the and goes on, and the
    // last pair makes the row false.
    EXPECT_EQ(EvaluateScenarioCondition(event, c.ints, c.texts), c.holds) << row;
  }
  // This proves the short cuts: a pair behind a settled join that orders kWords would have left a
  // banner had it been read.
  EXPECT_TRUE(BannerLines().empty());
}

TEST_F(ScenarioRuntime, TextsHaveNoOrder) {
  ScenarioEvent event = Event("Order", {If(kWords, 1, "abc"), Speech(1), Else(), Speech(2), EndIf()});
  event.fileName = "Sub\\Event_Auto\\order.txt";
  // The two texts are equal, yet the ordering counts as false after its report, and the script
  // goes on at the else.
  EXPECT_EQ(Trace(event), (std::vector<int32_t>{2}));
  EXPECT_FALSE(EvaluateScenarioCondition(event, {30, 1, kWords, -1}, {"abd"}));
  ASSERT_EQ(banner_.Banners().size(), 2u);
  EXPECT_EQ(banner_.Banners()[0].lines[0], kTextOrdering);
  EXPECT_EQ(banner_.Banners()[0].lines[2], "");
}

// Adds nothing to the fixture; it only gives the tests of direct calls a suite name of their own.
class ScriptCalls : public ScenarioRuntime {};

TEST_F(ScriptCalls, ArgumentsLandInTheCommonSelfSlots) {
  SetVar(2000005, 44);
  // Three ints and two texts.
  EXPECT_TRUE(CallCommonFromScript(121, {2000005, -10, 999999}, {"x", "y"}));
  EXPECT_EQ(Var(kChoice), 44) << "an int naming a variable is read through the main interpreter";
  // An int that names no variable is passed as it is, negative ones included.
  EXPECT_EQ(Var(kChoice + 1), -10);
  EXPECT_EQ(Var(kChoice + 2), 999999);
  EXPECT_EQ(Text(kChoice + 5), "x");
  EXPECT_EQ(Text(kChoice + 6), "y");
  // Six ints: the sixth goes to slot 10, the texts stay.
  CallCommonFromScript(121, {1, 2, 3, 4, 5, 6}, {});
  for (int32_t slot = 0; slot < 5; ++slot) EXPECT_EQ(Var(kChoice + slot), slot + 1);
  // Slots 5 to 9 belong to the texts, so ints 0 to 4 keep their index and later ones move up by
  // five: index 5 goes to slot 10.
  EXPECT_EQ(Var(kChoice + 10), 6);
  EXPECT_EQ(Text(kChoice + 5), "x");
  EXPECT_TRUE(BannerLines().empty());
}

TEST_F(ScriptCalls, ArgumentsBeyondTheSlotsAreDropped) {
  SetVar(15012200, 77);  // common event 122's first slot, right after 121's last
  std::vector<int32_t> ints;
  // Each value tells its own index, so a slot's content shows which argument reached it.
  for (int32_t j = 0; j < 120; ++j) ints.push_back(1000 + j);
  CallCommonFromScript(121, ints, {"t0", "t1", "t2", "t3", "t4", "t5", "t6"});
  // Index 94 plus five is slot 99, the last of the event's hundred. Index 95 would be slot 100,
  // the first slot of common event 122, which is why the 77 there must survive.
  EXPECT_EQ(Var(kChoice + 99), 1094) << "argument 94 takes the last slot";
  EXPECT_EQ(Var(15012200), 77);
  for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(Text(kChoice + 5 + k), "t" + std::to_string(k));
  // A sixth text would follow in slot 10, which already holds the int of index 5.
  EXPECT_EQ(Var(kChoice + 10), 1005) << "texts past the fifth are dropped, the number slots keep their numbers";
  EXPECT_TRUE(BannerLines().empty());
}

TEST_F(ScriptCalls, AMissingCommonEventIsReportedInTestPlayOnly) {
  EXPECT_TRUE(CallCommonFromScript(500, {1}, {"a"}));
  // A negative id is treated like one that is too high: the call still gives true and shows
  // nothing outside test play.
  EXPECT_TRUE(CallCommonFromScript(-1, {}, {}));
  EXPECT_TRUE(BannerLines().empty());
  TestPlayFlag = true;
  EXPECT_TRUE(CallCommonFromScript(500, {1}, {"a"}));
  ASSERT_EQ(banner_.Banners().size(), 1u);
  EXPECT_EQ(banner_.Banners()[0].lines[0], kScriptTestPlayError);
  EXPECT_EQ(banner_.Banners()[0].lines[1], kNoCommon500);
  EXPECT_EQ(banner_.Banners()[0].lines[2], "");
  // A missing event must leave no child behind, since the interpreter would have no list to run
  // for it.
  EXPECT_TRUE(TheMainInterpreter->children.empty());
}

TEST_F(ScriptCalls, TheCommonEventRunsAsTheChildOfTheInnermostInterpreter) {
  // The main interpreter runs map event 6, held inside a called common
  // event 4; a parallel interpreter steps the script.
  constexpr int32_t kYield = 990, kStep = 991, kGo = 2000052;
  // Gives false while the variable is 0, which keeps the interpreter waiting on this command.
  // Setting kGo to 1 later lets it pass.
  ScopedCommand yield(kYield, CommandKind::kReturns,
                      [](EventInterpreter& in, const EventCommand&) { return GetLocalIntVariable(in, 2000052) != 0; });
  ScopedCommand step(kStep, CommandKind::kReturns, [](EventInterpreter&, const EventCommand&) {
    StepQueuedScenarioEvent(*TheScenarioManager);
    return true;
  });
  Common(4) = {Cmd({kYield})};
  // Copies its own slot 0 and self variable 0 of the map event it runs for into plain variables,
  // so the last checks can read both after the interpreters are gone.
  Common(120) = {Variable(2000100, 1600000, 0, kPlainB), Variable(2000101, 1100000, 0, kPlainB)};
  TheMapState->map.events = {MapEvent(6)};
  SetVar(1000060, 66);  // self variable 0 of map event 6
  const CommandList mainList = {Call(500004)};
  EventInterpreter& main = Run(mainList, 6);
  ASSERT_EQ(main.children.size(), 1u);

  TheScenarioManager->runQueue = {{Event("Talk", {Speech(8)})}};
  // Two steps are needed: the first starts Talk, the second runs its speech row.
  const CommandList parallelList = {Cmd({kStep}), Cmd({kStep})};
  EventInterpreter parallel;
  BeginEventList(parallel, parallelList, 2, 9);
  RunInterpreterFrame(parallel);
  EXPECT_FALSE(IsInterpreterRunning(parallel)) << "the stepping interpreter goes on";
  const EventInterpreter& held = main.children[0];
  // The speech hangs below the waiting common event 4, the innermost running interpreter, and not
  // directly below main or in the parallel one that made the call.
  ASSERT_EQ(held.children.size(), 1u);
  const EventInterpreter& speech = held.children[0];
  EXPECT_EQ(speech.commonEventId, 120);
  EXPECT_EQ(speech.mapEventId, 6) << "in the name of the main interpreter's event";
  EXPECT_EQ(speech.callDepth, 0) << "a fresh interpreter";
  // Comparing addresses shows that the child runs the list of common event 120 itself.
  EXPECT_EQ(RunningCommandList(speech), &Common(120));

  SetVar(kGo, 1);
  // With the gate open, one frame is enough to finish the speech, the held common event and the
  // main list.
  RunInterpreterFrame(main);
  EXPECT_EQ(Var(2000100), 8) << "the speaker in slot 0";
  EXPECT_EQ(Var(2000101), 66);
  EXPECT_FALSE(IsInterpreterRunning(main));
}

TEST_F(ScriptCalls, AQueuedSpeechRunsThroughTheMainInterpreter) {
  constexpr int32_t kStep = 991;
  ScopedCommand step(kStep, CommandKind::kReturns, [](EventInterpreter&, const EventCommand&) {
    // Counted before the step, so a common event called by step n reads n.
    SetVar(2000200, Var(2000200) + 1);
    SetVar(2000201, StepQueuedScenarioEvent(*TheScenarioManager) ? 1 : 0);
    return true;
  });
  // Common event 120 notes how many steps ran before it and its arguments.
  Common(120) = {Variable(2000110, 2000200, 0, kPlainB), Variable(2000111, 1600000, 0, kPlainB),
                 Variable(2000112, 1600001, 0, kPlainB), Variable(3000010, 0, 1600005, Assign(0))};
  TheScenarioManager->runQueue = {{Event("Talk", {{{1, 3, 1}, {"hi"}}})}};
  // The four commands meet the start, the speech, the end of the event and an empty queue.
  const CommandList list = {Cmd({kStep}), Cmd({kStep}), Cmd({kStep}), Cmd({kStep})};
  EventInterpreter& main = Run(list);
  EXPECT_FALSE(IsInterpreterRunning(main));
  // Here the main interpreter steps the script itself, so the called event becomes its child and
  // runs before the third command. Had it waited for the list to end, it would have noted 4.
  EXPECT_EQ(Var(2000110), 2) << "the speech ran right after the second step";
  EXPECT_EQ(Var(2000111), 3);
  EXPECT_EQ(Var(2000112), 1);
  EXPECT_EQ(Text(3000010), "hi");
  EXPECT_TRUE(TheScenarioManager->runQueue.empty()) << "the third step ended the event";
  EXPECT_EQ(Var(2000201), 0) << "the fourth found the queue empty";
}

TEST_F(ScriptCalls, CallsWhileEarlierOnesWaitNestWithoutALimit) {
  // A parallel stepper calls again and again while each speech waits.
  for (int i = 0; i < 150; ++i) CallCommonFromScript(120, {i}, {});
  const EventInterpreter* innermost = &*TheMainInterpreter;
  int depth = 0;
  while (!innermost->children.empty()) {
    innermost = &innermost->children[0];
    // Each level starts at depth 0 although it sits inside the one before, so no count builds up
    // along the chain of 150.
    EXPECT_EQ(innermost->callDepth, 0);
    EXPECT_EQ(innermost->commonEventId, 120);
    ++depth;
  }
  EXPECT_EQ(depth, 150);
  // All the calls write to the same slots of common event 120, so only the argument of the last
  // one is left.
  EXPECT_EQ(Var(kSpeech), 149);
}

}  // namespace
