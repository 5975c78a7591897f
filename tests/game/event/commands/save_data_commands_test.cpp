// The save-data commands run from command lists against recorded save
// slots: which slot and file each command asks for, what it reads and
// writes, and what a load or a replay start does to the running game.
#include "game/data/state/system_state.h"
#include "game/event/commands/save_slot_links.h"
#include "tests/game/event/event_test.h"
#include "tests/support/graphics/draw_recorder.h"

#include <optional>
#include <string>
#include <vector>

using namespace commands;

namespace {

constexpr int32_t kVar = 2000001, kIdVar = 2000002, kDone = 2000010;
constexpr int32_t kText = 3000001;
constexpr int32_t kSave = 0, kLoad = 1, kReplay = 2;
const std::string kSaveData = "Save\\SaveData";

// Every call to the save slots, spelled out, with the answers the test
// chooses. Made after the game state is built, which fills the link.
class RecordingSlots {
public:
  RecordingSlots() : override_(SaveSlotLinks, kCalls) { current_ = this; }
  ~RecordingSlots() { current_ = nullptr; }
  RecordingSlots(const RecordingSlots&) = delete;
  RecordingSlots& operator=(const RecordingSlots&) = delete;

  std::vector<std::string> calls;
  bool loadAnswer = false;
  int32_t intAnswer = 0;
  std::string textAnswer;

private:
  static std::string Args(int32_t slot, const std::string& name) { return std::to_string(slot) + " [" + name + "]"; }
  static void Note(const std::string& call) { current_->calls.push_back(call); }
  static bool Save(int32_t slot, bool copyLive, const std::string& name) {
    Note("save " + Args(slot, name) + (copyLive ? " live" : ""));
    return true;
  }
  static bool Load(int32_t slot, bool intoLive, bool replay, const std::string& name) {
    Note("load " + Args(slot, name) + (intoLive ? " live" : "") + (replay ? " replay" : ""));
    return current_->loadAnswer;
  }
  static int32_t ReadInt(int32_t slot, int32_t id, const std::string& name) {
    Note("read number " + std::to_string(id) + " of " + Args(slot, name));
    return current_->intAnswer;
  }
  static std::string ReadText(int32_t slot, int32_t id, const std::string& name) {
    Note("read text " + std::to_string(id) + " of " + Args(slot, name));
    return current_->textAnswer;
  }
  static void WriteInt(int32_t slot, int32_t id, int32_t value, const std::string& name) {
    Note("write " + std::to_string(value) + " to " + std::to_string(id) + " of " + Args(slot, name));
  }
  static void WriteText(int32_t slot, int32_t id, const std::string& text, const std::string& name) {
    Note("write '" + text + "' to " + std::to_string(id) + " of " + Args(slot, name));
  }
  static constexpr SaveSlotCalls kCalls = {
      .saveGameSlot = Save,
      .loadGameSlot = Load,
      .readSlotIntVariable = ReadInt,
      .readSlotTextVariable = ReadText,
      .writeSlotIntVariable = WriteInt,
      .writeSlotTextVariable = WriteText,
  };
  static inline RecordingSlots* current_ = nullptr;
  Seam<SaveSlotCalls>::Override override_;
};

class SaveDataCommands : public EventTest {
protected:
  void SetUp() override {
    EventTest::SetUp();
    recording_.emplace();
    TheSystemState->transitionFrames = 15;
  }
  void TearDown() override {
    recording_.reset();
    EventTest::TearDown();
  }
  // Runs the command and a last one that marks the list as run through in
  // the same frame.
  EventInterpreter& RunThrough(const EventCommand& command) {
    list_ = {command, SetTo(kDone, 1)};
    SetVar(kDone, 0);
    return Run(list_);
  }

  CommandList list_;
  RecordingSlots& Slots() { return *recording_; }
  std::optional<RecordingSlots> recording_;
  DrawRecorder recorder_{false};
};

}  // namespace

// Int 2 chooses the save: a text it names is the file (slot 0, the name as
// it is), anything else is the slot number with the command's default name:
// "Save\SaveData" (one backslash) for 220, none for 221 and 222.
TEST_F(SaveDataCommands, Int2ChoosesTheSlotOrTheFile) {
  struct Case {
    const char* what;
    int32_t chooser;
    std::string slotAndName220, slotAndName221;
  };
  const Case cases[] = {
      {"a plain number", 3, "3 [" + kSaveData + "]", "3 []"},
      {"slot 0", 0, "0 [" + kSaveData + "]", "0 []"},
      {"a numeric variable", kVar, "12 [" + kSaveData + "]", "12 []"},
      {"a negative slot is passed on", kIdVar, "-4 [" + kSaveData + "]", "-4 []"},
      {"a string variable: its text is the file", kText, "0 [my save]", "0 [my save]"},
      {"an empty string variable: an empty name", kText + 1, "0 []", "0 []"},
  };
  SetVar(kVar, 12);
  SetVar(kIdVar, -4);
  SetText(kText, "my save");
  SetText(kText + 1, "");
  ASSERT_EQ(std::string(kSaveData).size(), 13u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Slots().calls.clear();
    RunThrough(Cmd({kCmdSaveLoad, kSave, c.chooser}));
    RunThrough(Cmd({kCmdReadSaveValue, kVar + 5, c.chooser, 2000009}));
    RunThrough(Cmd({kCmdWriteSaveValue, 7, c.chooser, 2000009}));
    EXPECT_EQ(Slots().calls, (std::vector<std::string>{"save " + c.slotAndName220 + " live",
                                                       "read number 2000009 of " + c.slotAndName221,
                                                       "write 7 to 2000009 of " + c.slotAndName221}));
  }
}

// Save, load and replay by mode, with the load answering true or false:
// only a load or replay that went through stops the frame; a load into the
// game also ends the main interpreter's event and starts the screen-in.
TEST_F(SaveDataCommands, ModesAndWhatALoadDoesToTheFrame) {
  struct Case {
    const char* what;
    int32_t mode;
    bool answer;
    std::vector<std::string> calls;
    bool abort, mainRuns, screenIn;
  };
  const std::string slot = "5 [" + kSaveData + "]";
  const Case cases[] = {
      {"mode 0 saves the live game", kSave, true, {"save " + slot + " live"}, false, true, false},
      {"a missing or refused file: the event goes on", kLoad, false, {"load " + slot + " live"}, false, true, false},
      {"a load into the game", kLoad, true, {"load " + slot + " live"}, true, false, true},
      {"a replay that did not start", kReplay, false, {"load " + slot + " replay"}, false, true, false},
      {"a replay start", kReplay, true, {"load " + slot + " replay"}, true, true, false},
      {"mode 3 does nothing", 3, true, {}, false, true, false},
      {"mode -1 does nothing", -1, true, {}, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InterpreterAbort = false;
    SystemState& state = *TheSystemState;
    state.hidden = 0;
    state.transitionActive = 0;
    state.transitionCounter = 0;
    Slots().calls.clear();
    Slots().loadAnswer = c.answer;
    EventInterpreter& main = RunThrough(Cmd({kCmdSaveLoad, c.mode, 5}));
    EXPECT_EQ(Slots().calls, c.calls);
    EXPECT_EQ(InterpreterAbort, c.abort);
    EXPECT_EQ(Var(kDone), c.abort ? 0 : 1) << "the next command runs in the same frame";
    EXPECT_EQ(IsInterpreterRunning(main), c.mainRuns && c.abort);
    if (c.abort) {
      EXPECT_EQ(main.line, 0) << "the command that loaded does not advance";
    }
    EXPECT_EQ(state.transitionActive != 0, c.screenIn);
    EXPECT_EQ(state.transitionCounter, c.screenIn ? 15 : 0);
    EXPECT_EQ(recorder_.Calls().size(), c.screenIn ? 1u : 0u) << "the screen captured for the screen-in";
    recorder_.Clear();
  }
}

// A load into the game from another interpreter (a parallel common event's)
// ends the event of the main interpreter too; while the abort flag stands no
// interpreter runs.
TEST_F(SaveDataCommands, ALoadFromAnotherInterpreterEndsTheMainEvent) {
  Slots().loadAnswer = true;
  const CommandList mainList = {Cmd({kCmdWait, 1}), SetTo(kVar, 1)};
  EventInterpreter& main = BeginMain(mainList);
  RunInterpreterFrame(main);
  ASSERT_TRUE(IsInterpreterRunning(main));

  const CommandList parallelList = {Cmd({kCmdSaveLoad, kLoad, 2}), SetTo(kDone, 1)};
  EventInterpreter parallel;
  StartInterpreter(parallel, 0, false);
  BeginEventList(parallel, parallelList, -1, 0);
  RunInterpreterFrame(parallel);
  EXPECT_TRUE(InterpreterAbort);
  EXPECT_FALSE(IsInterpreterRunning(main));
  EXPECT_TRUE(IsInterpreterRunning(parallel)) << "its own list stays; the load replaces it";
  EXPECT_EQ(parallel.line, 0);
  RunInterpreterFrame(parallel);
  EXPECT_EQ(Var(kDone), 0) << "nothing runs while the flag stands";
  EXPECT_EQ(Slots().calls.size(), 1u);
}

// 221 reads into a text when int 1 names one, else into a number; 222
// writes a text when int 1 names one, else the number it gives (a plain
// number or a variable). The ID is int 3, or the variable int 3 names when
// the command has five ints and int 4 has bit 0.
TEST_F(SaveDataCommands, SingleValuesByDestinationSourceAndId) {
  struct Case {
    const char* what;
    std::vector<int32_t> ints;
    std::string call;
    int32_t number;    // kVar afterwards
    std::string text;  // kText afterwards
  };
  // clang-format off
  const Case cases[] = {
      {"221 into a number", {kCmdReadSaveValue, kVar, 5, 2000010}, "read number 2000010 of 5 []", 77, "old"},
      {"221 into a text", {kCmdReadSaveValue, kText, 5, 3000010}, "read text 3000010 of 5 []", 9, "from the save"},
      {"221: int 4 bit 0 on a four-int command: int 3 itself", {kCmdReadSaveValue, kVar, 5, kIdVar},
       "read number 2000002 of 5 []", 77, "old"},
      {"221: int 4 bit 0 on a five-int command: the variable int 3 names", {kCmdReadSaveValue, kVar, 5, kIdVar, 1},
       "read number 2000020 of 5 []", 77, "old"},
      {"221: int 4 without bit 0", {kCmdReadSaveValue, kVar, 5, kIdVar, 2}, "read number 2000002 of 5 []", 77, "old"},
      {"222 of a plain number", {kCmdWriteSaveValue, 7, 5, 2000010}, "write 7 to 2000010 of 5 []", 9, "old"},
      {"222 of a numeric variable", {kCmdWriteSaveValue, kVar, 5, 2000010}, "write 9 to 2000010 of 5 []", 9, "old"},
      {"222 of a text", {kCmdWriteSaveValue, kText, 5, 3000010}, "write 'old' to 3000010 of 5 []", 9, "old"},
      {"222: indirect ID", {kCmdWriteSaveValue, kText, 5, kIdVar, 3}, "write 'old' to 2000020 of 5 []", 9, "old"},
  };
  // clang-format on
  Slots().intAnswer = 77;
  Slots().textAnswer = "from the save";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetVar(kVar, 9);
    SetVar(kIdVar, 2000020);
    SetText(kText, "old");
    Slots().calls.clear();
    RunThrough(Cmd(c.ints));
    EXPECT_EQ(Slots().calls, std::vector<std::string>{c.call});
    EXPECT_EQ(Var(kVar), c.number);
    EXPECT_EQ(Text(kText), c.text);
    EXPECT_EQ(Var(kDone), 1);
  }
}
