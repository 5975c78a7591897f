// Texts given as command arguments are expanded in the running event's
// name: self-variable codes read the map event, common event and map the
// list began with, the variable operation takes a leading number line off
// (the string operation keeps it), and labels match by their expanded names.
#include "tests/game/event/event_test.h"

using namespace commands;

namespace {

constexpr int32_t kTarget = 3000001, kSource = 3000002, kSystemZero = 9000000;
constexpr int32_t kEvent = 7, kCommon = 2, kEventSelf3 = 1000000 + kEvent * 10 + 3,
                  kCommonSelf1 = 15000000 + kCommon * 100 + 1;

class CommandTexts : public EventTest {
protected:
  // Begins the list as map event 7 of common event 2 on map 1, then moves
  // the current map to 2 before the frame runs.
  void RunOnAnotherMap(const CommandList& list) {
    BeginMain(list, kEvent, kCommon);
    TheMapState->mapId = 2;
    RunInterpreterFrame(*TheMainInterpreter);
  }
};

}  // namespace

TEST_F(CommandTexts, AreExpandedInTheRunningEventsName) {
  SetVar(kEventSelf3, 44);  // on map 1
  TheMapState->mapId = 2;
  SetVar(kEventSelf3, 55);
  TheMapState->mapId = 1;
  SetVar(kCommonSelf1, 9);
  struct Case {
    const char* what;
    EventCommand command;
    std::string source, text;
    int32_t systemZero;
  };
  // clang-format off
  const Case cases[] = {
      {"self codes, string operation", Cmd({kCmdStringOperation, kTarget, 0, 0}, {"e\\self[3] c\\cself[1]"}), "",
       "e44 c9", -1},
      {"the string operation keeps the number line", Cmd({kCmdStringOperation, kTarget, 0, 0}, {"@12\nHi"}), "",
       "@12\nHi", -1},
      {"carriage returns go", Cmd({kCmdStringOperation, kTarget, 0, 0}, {"a\r\nb"}), "", "a\nb", -1},
      {"self codes, variable operation", Variable(kTarget, 0, kSource, Assign(0)), "\\self[3]", "44", -1},
      {"the variable operation takes the number line", Variable(kTarget, 0, kSource, Assign(0)), "@12\nHi", "Hi",
       12},
  };
  // clang-format on
  for (const Case& c : cases) {
    TheMapState->mapId = 1;
    SetVar(kSystemZero, -1);
    SetText(kSource, c.source);
    RunOnAnotherMap({c.command});
    EXPECT_EQ(Text(kTarget), c.text) << c.what;
    EXPECT_EQ(Var(kSystemZero), c.systemZero) << c.what;
  }
}

TEST_F(CommandTexts, LabelsMatchByTheirExpandedNames) {
  constexpr int32_t kHits = 2000001, kSkipped = 2000002;
  SetVar(kEventSelf3, 44);
  const CommandList list = {JumpTo("L\\self[3]"), SetTo(kSkipped, 1), Label("L4\\self[9]"), SetTo(kSkipped, 2),
                            Label("L\\v[3]"),     SetTo(kHits, 1),    Cmd({kCmdBlank})};
  SetVar(2000003, 44);
  SetVar(kEventSelf3 + 6, 0);
  RunOnAnotherMap(list);
  EXPECT_EQ(Var(kSkipped), 0) << "\"L40\" is passed over";
  EXPECT_EQ(Var(kHits), 1) << "\"L44\" is the label";
}
