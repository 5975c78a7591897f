// A load into the running game made by a command of a running interpreter:
// the main interpreter, a child of it, a map event's parallel interpreter
// and a common event's runner. The load replaces the objects these
// interpreters live in; the command, its list and its interpreter stay in
// place until the interpreter step has returned, and are let go of then.
#include "tests/game/core/save_fixture.h"

#include "game/core/core_objects.h"
#include "game/core/frame_steps.h"
#include "game/core/game_frame.h"
#include "game/core/game_scene.h"
#include "game/data/records/event_command_codes.h"
#include "game/data/state/common_event_runner.h"
#include "game/data/state/game_values.h"
#include "game/event/command_table.h"
#include "game/event/interpreter_frame.h"
#include "tests/support/game_files/event_writer.h"

#include <functional>

namespace {

const std::string kSaveData = "Save\\SaveData";
constexpr int32_t kArgument = 4321;

// What the stand-in load command saw.
bool loaded = false;
int32_t argumentAfterLoad = 0;

// Loads slot 3 into the game and, as a command may, reads its own
// arguments and writes its interpreter afterwards.
bool StandInLoadCommand(EventInterpreter& interpreter, const EventCommand& command) {
  loaded = LoadGameSlot(3, true, false, kSaveData);
  InterpreterAbort = true;
  argumentAfterLoad = command.ints.back();
  interpreter.waitTicks = 0;
  return false;
}

// A list that runs the stand-in after a few other commands.
void RunsTheLoad(EventInterpreter& interpreter) {
  interpreter.ownCommandList = {Cmd({kCmdBlank}), Cmd({kCmdBlank}), Cmd({kCmdSaveLoad, kArgument})};
  interpreter.runsOwnList = true;
  interpreter.line = 0;
}

class SaveLiveLoad : public SaveGame {
protected:
  void SetUp() override {
    SaveGame::SetUp();
    ShapeLiveGame(5);
    saved_ = LiveFields();
    ASSERT_TRUE(SaveGameSlot(3, true, kSaveData));
    ShapeLiveGame(9);
    previous_ = TheCommandTable().Swap(kCmdSaveLoad, {"StandInLoad", CommandKind::kReturns, StandInLoadCommand});
    loaded = false;
    argumentAfterLoad = 0;
  }
  void TearDown() override {
    TheCommandTable().Swap(kCmdSaveLoad, previous_);
    InterpreterAbort = false;
    SaveGame::TearDown();
  }

  std::string saved_;
  CommandEntry previous_;
};

TEST_F(SaveLiveLoad, TheInterpreterThatRanTheLoadStaysUntilItsStepReturns) {
  struct Case {
    const char* who;
    std::function<void()> run;
  };
  const std::vector<Case> cases{
      {"the main interpreter",
       [] {
         RunsTheLoad(*TheMainInterpreter);
         RunInterpreterFrame(*TheMainInterpreter);
       }},
      {"a child of the main interpreter",
       [] {
         MainInterpreter& main = *TheMainInterpreter;
         RunsTheLoad(main);
         main.children.emplace_back();
         RunsTheLoad(main.children[0]);
         main.children[0].loopIndents = {0};
         main.children[0].loopCounters = {3};
         RunInterpreterFrame(main);
       }},
      {"a map event's parallel interpreter",
       [] {
         EventCharacter& event = TheMapState->eventCharacters.at(0);
         event.parallelInterpreters.emplace_back();
         RunsTheLoad(event.parallelInterpreters[0]);
         RunInterpreterFrame(event.parallelInterpreters[0]);
       }},
      {"a common event's runner",
       [] {
         CommonEventRunner& runner = TheMapState->commonEventRunners.emplace_back();
         runner.interpreters.emplace_back();
         RunsTheLoad(runner.interpreters[0]);
         RunCommonEventRunner(runner);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    ShapeLiveGame(9);
    loaded = false;
    argumentAfterLoad = 0;
    c.run();
    EXPECT_TRUE(loaded);
    EXPECT_EQ(argumentAfterLoad, kArgument);
    EXPECT_FALSE(TheSaveSlotManager->replacedMaps.empty());
    // The frame's interpreter step has returned.
    ReleaseReplacedLiveParts();
    EXPECT_TRUE(TheSaveSlotManager->replacedMaps.empty());
    EXPECT_TRUE(TheSaveSlotManager->replacedInterpreters.empty());
    EXPECT_EQ(LiveFields(), saved_);
    InterpreterAbort = false;
    TheSystemState->restartFlag = 0;
  }
}

}  // namespace

namespace {

bool replacedDuringTheStep = false;

TEST_F(SaveLiveLoad, TheFrameLetsTheReplacedPartsGoOnceTheInterpreterStepHasReturned) {
  GameScene scene;
  FrameSteps steps = FrameStepsSeam.Get();
  steps.updateMap = [] {};
  steps.runMainInterpreter = [] {
    RunsTheLoad(*TheMainInterpreter);
    RunInterpreterFrame(*TheMainInterpreter);
    replacedDuringTheStep = !TheSaveSlotManager->replacedMaps.empty();
  };
  Seam<FrameSteps>::Override override(FrameStepsSeam, steps);
  RunFrame(scene);
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(replacedDuringTheStep);
  EXPECT_TRUE(TheSaveSlotManager->replacedMaps.empty());
  EXPECT_TRUE(TheSaveSlotManager->replacedInterpreters.empty());
  EXPECT_EQ(LiveFields(), saved_);
}

}  // namespace
