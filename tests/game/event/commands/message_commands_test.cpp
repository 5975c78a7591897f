// The message family: the show-message and choices commands hand their
// expanded texts to the windows through the system state and pause until
// released; system strings 26 and 27 wrap every message, 25 reads the
// last and a save keeps 26 and 27; a window's owner that goes is
// forgotten; the key-input command samples or waits.
#include "game/data/files/save_buffer.h"
#include "game/data/input/input_state.h"
#include "game/data/state/common_event_runner.h"
#include "game/data/state/system_state.h"
#include "game/event/local_variables.h"
#include "tests/game/event/event_test.h"

namespace {

constexpr int32_t kTarget = 2000010;

class MessageCommands : public EventTest {
protected:
  static SystemState& State() { return *TheSystemState; }
  // The windows take the texts and close, releasing their owners.
  static void CloseWindows() {
    SystemState& state = State();
    ReleaseMessageOwner(state);
    ReleaseChoiceOwner(state, 2);
    state.pendingMessageText.clear();
    state.pendingChoiceText.clear();
    SetMessageOwner(state, -1, nullptr);
    SetChoiceOwner(state, -1, nullptr);
  }
};

}  // namespace

TEST_F(MessageCommands, AMessageIsExpandedWrappedAndHandedOverWhileTheEventWaits) {
  SetSystemString(*TheVariableStore, 26, "<\\v[3]");
  SetSystemString(*TheVariableStore, 27, ">");
  SetVar(2000003, 42);
  SetSystemString(*TheVariableStore, 25, "ignored");
  const CommandList list = {Cmd({kCmdShowMessage}, {"@7\nHi \\E"}), Cmd({kCmdShowMessage}, {""}),
                            commands::SetTo(kTarget, 1)};
  EventInterpreter& main = Run(list);
  EXPECT_TRUE(main.paused);
  EXPECT_EQ(State().pendingMessageText, "<42Hi \x01\x05>") << "the affixes are expanded with the text";
  EXPECT_EQ(State().messageOwner, &main);
  EXPECT_EQ(State().messageOwnerMode, kMessageOwnerPaused);
  EXPECT_EQ(GetSystemVariable(*TheVariableStore, 0), 7) << "the number line";
  EXPECT_EQ(GetSystemString(*TheVariableStore, 25), State().pendingMessageText) << "the last message";

  // The window has taken the text but not closed: the next message waits
  // for the pending text to be taken.
  State().pendingChoiceText = "x";
  ReleaseMessageOwner(State());
  RunInterpreterFrame(main);
  EXPECT_EQ(main.line, 1) << "it waits while a text is pending";
  CloseWindows();
  RunInterpreterFrame(main);
  EXPECT_EQ(State().pendingMessageText, "<42>") << "an empty message still opens the window";
  SetSystemString(*TheVariableStore, 26, "");
  SetSystemString(*TheVariableStore, 27, "");
  CloseWindows();
  RunInterpreterFrame(main);
  EXPECT_EQ(Var(kTarget), 1);
}

TEST_F(MessageCommands, AnEmptyMessageShowsASpace) {
  const CommandList list = {Cmd({kCmdShowMessage}, {""})};
  Run(list);
  EXPECT_EQ(State().pendingMessageText, " ");
}

TEST_F(MessageCommands, TheSaveKeepsThePrefixAndSuffix) {
  SetSystemString(*TheVariableStore, 26, "before");
  SetSystemString(*TheVariableStore, 27, "after");
  SaveBuffer save;
  WriteMainInterpreterState(*TheMainInterpreter, save);
  MainInterpreter loaded(*TheCommonEventList);
  SaveVersion = kCurrentSaveVersion;
  save.cursor = 0;
  ASSERT_TRUE(ReadMainInterpreterState(loaded, save));
  *TheMainInterpreter = loaded;
  EXPECT_EQ(GetSystemString(*TheVariableStore, 26), "before");
  EXPECT_EQ(GetSystemString(*TheVariableStore, 27), "after");
}

TEST_F(MessageCommands, ChoicesTakeTheirRowsCancelAndOptions) {
  SetVar(2000004, 9);
  const CommandList list = {Cmd({kCmdChoices, 3 | 3 << 4 | 5 << 8}, {"A\\v[4]", "", "@1\nC"}, 2)};
  EventInterpreter& main = Run(list);
  EXPECT_TRUE(main.paused);
  EXPECT_EQ(State().pendingChoiceText, "A9\n\nC\n");
  EXPECT_EQ(State().choiceCount, 3);
  EXPECT_EQ(State().choiceCancelNumber, 1);
  EXPECT_EQ(State().choiceFlags, 5);
  EXPECT_EQ(State().choiceOwnerIndent, 2);
  EXPECT_EQ(State().choiceOwner, &main);
  EXPECT_FALSE(State().messageHeld);
  ReleaseChoiceOwner(State(), 4);
  EXPECT_EQ(GetBranchResult(main, 2), 4);
  EXPECT_FALSE(main.paused);
}

TEST_F(MessageCommands, AnOwnerThatMovesStaysTheOwnerAndOneThatGoesIsForgotten) {
  const CommandList list = {Cmd({kCmdShowMessage}, {"Hi"}), Cmd({kCmdChoices, 1}, {"Yes"})};
  // A parallel runner's interpreter waits for both windows.
  std::vector<EventInterpreter> runners(1);
  BeginEventList(runners[0], list, -1, -1);
  RunInterpreterFrame(runners[0]);
  ASSERT_EQ(State().messageOwner, &runners[0]);
  ASSERT_EQ(State().choiceOwner, &runners[0]);

  runners.resize(runners.capacity() + 1);  // the list grows: the interpreters move
  EXPECT_EQ(State().messageOwner, &runners[0]);
  EXPECT_EQ(State().choiceOwner, &runners[0]);
  ReleaseChoiceOwner(State(), 2);
  EXPECT_EQ(GetBranchResult(runners[0], 0), 2);

  runners.clear();  // dropped, as by a map change or a page that stops
  EXPECT_EQ(State().messageOwner, nullptr);
  EXPECT_EQ(State().choiceOwner, nullptr);
  ReleaseMessageOwner(State());  // writes nothing
  ReleaseChoiceOwner(State(), 2);

  // A load overwrites the main interpreter: it waits for nothing any more.
  CloseWindows();
  EventInterpreter& main = Run(list);
  ASSERT_EQ(State().messageOwner, &main);
  *TheMainInterpreter = MainInterpreter(*TheCommonEventList);
  EXPECT_EQ(State().messageOwner, nullptr);
  EXPECT_EQ(State().choiceOwner, nullptr);

  // A copy (a save slot's) owns nothing; the original still does.
  EventInterpreter waiting;
  BeginEventList(waiting, list, -1, -1);
  CloseWindows();
  RunInterpreterFrame(waiting);
  { const EventInterpreter copy = waiting; }
  EXPECT_EQ(State().messageOwner, &waiting);
}

TEST_F(MessageCommands, KeyInputSamplesOrWaits) {
  InputState& input = *TheInputState;
  struct Case {
    const char* name;
    int32_t mode;
    void (*press)(InputState&);
    int32_t value;
  };
  const auto none = [](InputState&) {};
  // clang-format off
  const Case cases[] = {
      {"sampling, nothing held", 0x1F, none, 0},
      {"sampling, decide held", 0x10, [](InputState& in) { in.gameButtons[kDecide] = 1; }, 10},
      {"sampling, cancel held", 0x20, [](InputState& in) { in.gameButtons[kCancel] = 1; }, 11},
      {"sampling, four ways", 0x01, [](InputState& in) { in.direction4 = 6; }, 6},
      {"sampling, up or down", 0x07,
       [](InputState& in) { in.directionsHeld[kUp] = in.directionsHeld[kDown] = 1; }, 8},
      {"sampling, left or right", 0x08,
       [](InputState& in) { in.directionsHeld[kLeft] = in.directionsHeld[kRight] = 1; }, 6},
      {"waiting, decide held only", 0x90, [](InputState& in) { in.gameButtons[kDecide] = 1; }, -1},
      {"waiting, decide pressed", 0x90, [](InputState& in) { in.gameButtonsPressed[kDecide] = 1; }, 10},
      {"waiting, sub pressed", 0xC0, [](InputState& in) { in.gameButtonsPressed[kSub] = 1; }, 12},
      {"waiting, the repeat of eight ways", 0x82, [](InputState& in) { in.direction8Repeat = 9; }, 9},
      {"waiting, down held off its repeat", 0x84, [](InputState& in) { in.directionsHeld[kDown] = 1; }, -1},
      {"waiting, down on a repeat tick", 0x84,
       [](InputState& in) { in.directionsHeld[kDown] = 1, in.direction4Repeat = 2; }, 2},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input = InputState{};
    SetVar(kTarget, -1);
    const CommandList list = {Cmd({kCmdKeyInput, kTarget, c.mode}), commands::SetTo(2000011, 1)};
    EventInterpreter& main = BeginMain(list);
    c.press(input);
    RunInterpreterFrame(main);
    EXPECT_EQ(Var(kTarget), c.value);
    EXPECT_EQ(main.waitingForKey, c.value == -1);
  }

  // A wait with the decide repeat (system variable 59 at 1) takes a held
  // button on its repeat tick, and the event goes on in that frame.
  input = InputState{};
  TheMainInterpreter->keyInputSetting1 = 1;
  const CommandList list = {Cmd({kCmdKeyInput, kTarget, 0x90}), commands::SetTo(2000011, 5)};
  EventInterpreter& main = Run(list);
  EXPECT_TRUE(main.waitingForKey);
  input.gameButtons[kDecide] = 1;
  input.decideRepeatPulse = 1;
  RunInterpreterFrame(main);
  EXPECT_EQ(Var(kTarget), 10);
  RunInterpreterFrame(main);
  EXPECT_EQ(Var(2000011), 5);
}
