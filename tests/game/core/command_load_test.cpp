// Loads run by the save command inside the running game, played headless on
// the demo game: a load that goes through from each kind of interpreter (the
// main one, a called common event, a parallel map event, a parallel common
// event), and every damaged or refused save, loaded from a loop of a called
// common event while a parallel event waits mid-list, leaving the game
// exactly as the same command with mode 3 (nothing) does, frame by frame.
#include "game/core/frame_steps.h"
#include "game/data/state/data_objects.h"
#include "game/data/variables/variable_store.h"
#include "platform/display/display_output.h"
#include "tests/game/core/game_run_fixture.h"
#include "tests/support/game_files/event_commands.h"
#include "tests/support/game_files/event_writer.h"
#include "tools/demo_game/demo_game.h"
#include "tools/demo_game/demo_map.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

using namespace commands;

namespace {

constexpr int32_t kSaved = 2000100;      // 1 once the save was made
constexpr int32_t kValue = 2000101;      // 11 when saved, 22 when loaded
constexpr int32_t kAfterLoad = 2000102;  // set by the command after a load
constexpr int32_t kRunsAfter = 2000103;  // the loader's list run again after the load
constexpr int32_t kDone = 2000104;       // the automatic common event ran through
constexpr int32_t kTicks = 2000105;      // the waiting parallel event's two steps
constexpr int32_t kTocks = 2000106;
constexpr int32_t kPasses = 2000107;    // passes of the loop that loads
constexpr int32_t kSaveName = 3000100;  // a string variable naming a save
constexpr int32_t kSlot = 7;
constexpr int32_t kEqual = 2, kAtLeast = 1;
constexpr int32_t kSaveMode = 0, kLoadMode = 1, kNothing = 3;
constexpr int32_t kParallelMapEvent = 5;  // the demo map's parallel event

EventCommand Add(int32_t target, int32_t amount, int8_t indent = 0) {
  return Variable(target, 0, amount, kPlainA | kPlainB | Assign(1), indent);
}
EventCommand WaitTicks(int32_t ticks, int8_t indent = 0) { return Cmd({kCmdWait, ticks}, {}, indent); }
EventCommand SaveLoad(int32_t mode, int32_t chooser, int8_t indent = 0) {
  return Cmd({kCmdSaveLoad, mode, chooser}, {}, indent);
}

// Saves the game once with kValue 11, sets it to 22 and loads the save:
// after the load the list begins again at its top, where kSaved is 1 now,
// and counts kRunsAfter.
CommandList SaveThenLoad() {
  return {BranchOnVariables({{kSaved, 0, kEqual}}),
          CaseMarker(1),
          SetTo(kSaved, 1, 1),
          SetTo(kValue, 11, 1),
          SaveLoad(kSaveMode, kSlot, 1),
          SetTo(kValue, 22, 1),
          SaveLoad(kLoadMode, kSlot, 1),
          SetTo(kAfterLoad, 1, 1),
          BranchEnd(),
          Add(kRunsAfter, 1),
          Cmd({kCmdBlank})};
}

// Every pass of the loop adds 1 to kPasses; the third runs the command, the
// fifth leaves the loop. Each pass waits a tick.
CommandList LoopThatLoads(int32_t mode, int32_t chooser) {
  return {LoopStart(),
          Add(kPasses, 1, 1),
          BranchOnVariables({{kPasses, 3, kEqual}}, 1),
          CaseMarker(1, 1),
          SaveLoad(mode, chooser, 2),
          BranchEnd(1),
          BranchOnVariables({{kPasses, 5, kAtLeast}}, 1),
          CaseMarker(1, 1),
          LoopBreak(2),
          BranchEnd(1),
          WaitTicks(1, 1),
          LoopEnd(),
          Cmd({kCmdBlank})};
}

CommonEventFixture Common(int32_t number, uint8_t trigger, CommandList list) {
  CommonEventFixture fixture;
  fixture.event.number = number;
  fixture.event.name = "Load test " + std::to_string(number);
  fixture.event.trigger = trigger;
  fixture.event.commands = std::move(list);
  if (trigger == 0x21) {  // automatic while kDone is 0
    fixture.event.conditionVariable = kDone;
    fixture.event.conditionValue = 0;
  }
  return fixture;
}
constexpr uint8_t kCalled = 0x00, kParallel = 0x03, kAutomatic = 0x21;

// The numeric variables and the presented frame at the start of each pass
// of the game loop.
struct Trace {
  std::vector<std::vector<std::vector<int32_t>>> variables;
  std::vector<uint64_t> frames;
};
Trace* trace = nullptr;
void (*passBeginsOfGame)() = nullptr;

uint64_t HashOf(const PresentedFrame& frame) {
  uint64_t hash = 1469598103934665603u;
  for (uint8_t byte : frame.bytes) hash = (hash ^ byte) * 1099511628211u;
  return hash;
}

void TracePass() {
  trace->variables.push_back(TheVariableStore.IsBuilt() ? TheVariableStore->numericGroups
                                                        : std::vector<std::vector<int32_t>>());
  trace->frames.push_back(HashOf(LastPresentedFrame()));
  passBeginsOfGame();
}

class CommandLoad : public GameRunTest {
protected:
  void WriteCommons(const std::vector<CommonEventFixture>& events) {
    game_.Write("Data/BasicData/CommonEvent.dat", WriteCommonEventFile(events));
  }
  // The demo's start map with the list on its parallel event.
  void SetParallelMapEvent(const CommandList& list) {
    MapFileFixture map = DemoStartMap("Start");
    for (MapEvent& event : map.events) {
      if (event.id == kParallelMapEvent) event.pages[0].commands = list;
    }
    game_.Write("Data/MapData/Start.mps", WriteMapFileFixture(map));
  }
  // Plays the frames, the variables written at the end; the exit code.
  int PlayFor(int frames) {
    HeadlessOptions options;
    options.frames = frames;
    options.variablesOut = game_.Path() + "/variables.txt";
    return Play(options);
  }
  // The same, the trace of each pass kept.
  int PlayTraced(int frames, Trace& into) {
    FrameSteps steps = FrameStepsSeam.Get();
    passBeginsOfGame = steps.passBegins;
    steps.passBegins = TracePass;
    Seam<FrameSteps>::Override traced(FrameStepsSeam, steps);
    trace = &into;
    const int code = PlayFor(frames);
    trace = nullptr;
    return code;
  }
  std::map<int32_t, int32_t> Values() const { return NumericVariables(GameFile("variables.txt")); }
};

}  // namespace

// The save, then the load from each kind of interpreter: the loaded value
// comes back, the command after the load never runs, the loader's list
// begins again from its top, and the game goes on (the parallel common
// event keeps counting).
TEST_F(CommandLoad, ALoadGoesThroughFromEachKindOfInterpreter) {
  struct Case {
    const char* what;
    std::vector<CommonEventFixture> commons;
    CommandList parallelMapEvent;
  };
  const CommandList counting = {Add(kTicks, 1), Cmd({kCmdBlank})};
  CommandList autoLoader = SaveThenLoad();
  autoLoader.insert(autoLoader.end() - 1, SetTo(kDone, 1));
  // clang-format off
  const Case cases[] = {
      {"the main interpreter (an automatic common event)",
       {Common(0, kAutomatic, autoLoader), Common(1, kParallel, counting)},
       {Cmd({kCmdBlank})}},
      {"a child (a called common event)",
       {Common(0, kAutomatic, {Call(500002), SetTo(kDone, 1), Cmd({kCmdBlank})}), Common(1, kParallel, counting),
        Common(2, kCalled, SaveThenLoad())},
       {Cmd({kCmdBlank})}},
      {"a parallel map event", {Common(0, kParallel, counting)}, SaveThenLoad()},
      {"a parallel common event", {Common(0, kParallel, counting), Common(1, kParallel, SaveThenLoad())},
       {Cmd({kCmdBlank})}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshDemoGame();
    WriteCommons(c.commons);
    SetParallelMapEvent(c.parallelMapEvent);
    ASSERT_EQ(PlayFor(20), 0);
    std::map<int32_t, int32_t> values = Values();
    EXPECT_EQ(values[kSaved], 1);
    EXPECT_EQ(values[kValue], 11) << "the saved value is back";
    EXPECT_EQ(values[kAfterLoad], 0) << "the command after the load never ran";
    EXPECT_GE(values[kRunsAfter], 1) << "the loader's list began again";
    EXPECT_GT(values[kTicks], 10) << "the game went on";
    EXPECT_FALSE(GameFile("Save/SaveData07.sav").empty());
    EXPECT_TRUE(Banners().empty()) << testing::PrintToString(Banners());
    EXPECT_TRUE(Boxes().empty()) << testing::PrintToString(Boxes());
  }
}

// A save is made first; each case then puts a damaged or refused save in
// its place (or names one), and a run loads it from the third pass of a loop
// in a called common event while a parallel common event waits mid-list.
// Every such run equals the run whose command has mode 3, frame by frame:
// the numeric variables and the presented frames.
TEST_F(CommandLoad, ADamagedSaveLeavesTheGameAsACommandThatDoesNothing) {
  // The valid save of the game.
  WriteCommons({Common(0, kAutomatic, {SaveLoad(kSaveMode, kSlot), SetTo(kDone, 1), Cmd({kCmdBlank})})});
  ASSERT_EQ(Play(5), 0);
  const std::string valid = GameFile("Save/SaveData07.sav");
  ASSERT_GT(valid.size(), 400u);

  const auto truncated = [&](size_t size) { return valid.substr(0, size); };
  const auto flipped = [&](size_t at) {
    std::string bytes = valid;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
    return bytes;
  };
  struct Case {
    const char* what;
    bool present;  // a file in slot 7's place
    std::string file;
    std::string saveName;  // "" slot 7, else the name the string variable holds
    const char* banner;    // the start of the banner the load shows ("" none)
  };
  // The damage banner; another game's names its title, here the bytes a
  // wrong key byte makes of it.
  const char* const kDamaged = "セーブデータ07が破損しています 0秒 |  | ";
  const char* const kOtherGame = "セーブエラー | 異なるゲーム「";
  const Case cases[] = {
      {"no file", false, "", "", ""},
      {"an empty file", true, truncated(0), "", kDamaged},
      {"cut after ten bytes", true, truncated(10), "", kDamaged},
      {"cut in half", true, truncated(valid.size() / 2), "", kDamaged},
      {"the last byte missing", true, truncated(valid.size() - 1), "", kDamaged},
      {"a wrong first (key) byte", true, flipped(0), "", kOtherGame},
      {"a wrong last byte", true, flipped(valid.size() - 1), "", kDamaged},
      {"a flipped byte in the scrambled body", true, flipped(valid.size() / 2), "", kDamaged},
      {"200 bytes after the end", true, valid + std::string(200, '\x01'), "", kDamaged},
  };

  // The automatic common event names the save, waits, and calls the loop;
  // the parallel one waits between its two steps.
  const auto game = [&](int32_t mode, int32_t chooser, const std::string& name) {
    return std::vector<CommonEventFixture>{
        Common(0, kAutomatic,
               {Cmd({kCmdStringOperation, kSaveName, 0, 0}, {name}), WaitTicks(4), Call(500002), SetTo(kDone, 1),
                Cmd({kCmdBlank})}),
        Common(1, kParallel, {Add(kTicks, 1), WaitTicks(3), Add(kTocks, 1), Cmd({kCmdBlank})}),
        Common(2, kCalled, LoopThatLoads(mode, chooser)),
    };
  };
  constexpr int kFrames = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t chooser = c.saveName.empty() ? kSlot : kSaveName;
    std::vector<Trace> runs(2);
    for (int32_t mode : {kNothing, kLoadMode}) {
      FreshDemoGame();
      WriteCommons(game(mode, chooser, c.saveName));
      if (c.present) game_.Write("Save/SaveData07.sav", c.file);
      const size_t banners = Banners().size(), boxes = Boxes().size();
      ASSERT_EQ(PlayTraced(kFrames, runs[mode == kLoadMode ? 1 : 0]), 0);
      const std::vector<std::string> all = Banners();
      const std::vector<std::string> shown(all.begin() + static_cast<ptrdiff_t>(banners), all.end());
      const bool banner = mode == kLoadMode && *c.banner;
      ASSERT_EQ(shown.size(), banner ? 1u : 0u) << testing::PrintToString(shown);
      if (banner) {
        EXPECT_EQ(shown[0].substr(0, std::string(c.banner).size()), c.banner);
      }
      EXPECT_EQ(Boxes().size(), boxes);
      const std::map<int32_t, int32_t> values = Values();
      EXPECT_EQ(values.at(kPasses), 5) << "the loop ran through";
      EXPECT_EQ(values.at(kDone), 1);
    }
    ASSERT_EQ(runs[0].frames.size(), runs[1].frames.size());
    for (size_t pass = 0; pass < runs[0].frames.size(); ++pass) {
      EXPECT_EQ(runs[1].variables[pass], runs[0].variables[pass]) << "pass " << pass;
      EXPECT_EQ(runs[1].frames[pass], runs[0].frames[pass]) << "pass " << pass;
    }
  }
}
