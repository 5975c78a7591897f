#include "tools/headless_runner/headless_run.h"

#include "game/core/core_objects.h"
#include "game/core/frame_steps.h"
#include "game/core/game_folder.h"
#include "game/core/game_state.h"
#include "game/core/program_start.h"
#include "game/core/replay_log.h"
#include "game/data/data_objects.h"
#include "game/data/game_values.h"
#include "game/data/input_state.h"
#include "game/data/system_state.h"
#include "game/data/variable_store.h"
#include "platform/hooks.h"
#include "platform/window_injection.h"
#include "tests/support/fake_clock.h"
#include "tools/headless_runner/event_script.h"
#include "tools/headless_runner/frame_files.h"

#include <stdexcept>

namespace {

// The run in progress: the frame-steps table and the wait for a key reach
// it through this pointer.
struct Run {
  const HeadlessOptions* options;
  EventScript script;
  int frame = 0;  // frames begun
  bool finished = false;
  int (*realWaitForKey)(int (*)()) = nullptr;
};
Run* run = nullptr;

void WriteChosenFrame(int frame) {
  const auto found = run->options->pngFrames.find(frame);
  if (found != run->options->pngFrames.end()) WritePresentedFramePng(found->second);
}

// The end of the run: the last frame's picture, the variable store, the
// recorded log; the game quits without another frame.
void Finish() {
  run->finished = true;
  WriteChosenFrame(run->frame);
  const HeadlessOptions& options = *run->options;
  if (!options.variablesOut.empty()) WriteWholeFile(options.variablesOut, FormatVariableStore(*TheVariableStore));
  if (options.replayIn.empty() && !options.replayOut.empty()) WriteReplayLogFile(options.replayOut, *TheReplayLog);
  ReplayPlayback = ReplayStopRequest = false;
  // The quitting pass must not take the last frame's keys again.
  ResetInputState(*TheInputState);
  TheSystemState->sceneNumber = kSceneQuit;
}

// Each pass of the game loop begins by sampling the input: the place to
// count frames, write the picture of the frame before, feed the script and
// end the run.
void SampleInputOfRun() {
  if (run->finished) return;
  if (run->frame >= run->options->frames) return Finish();
  WriteChosenFrame(run->frame);
  ++run->frame;
  RealFrameSteps().sampleInput();
  if (ReplayPlayback && ReplayStopRequest) return Finish();
  // The next frame's events, pumped at its start.
  run->script.Inject(run->frame + 1);
}

int WaitForScriptKey(int (*)()) { return run->script.TakeNextKey(run->frame); }

// The events of frame 1 wait in SDL's queue from the window's first pump.
void StartUpReached(const char* step) {
  if (std::string(step) == "start block" && run->frame == 0) run->script.Inject(1);
}

void LoadReplay(const HeadlessOptions& options) {
  if (options.replayIn.empty()) return;
  if (!ReadReplayLogFile(options.replayIn, *TheReplayLog)) {
    throw std::runtime_error("cannot read the replay log " + options.replayIn);
  }
  ReplayPlayback = true;
}

}  // namespace

int RunHeadless(const HeadlessOptions& options) {
  Run state{&options, ReadEventScript(options.script)};
  run = &state;
  FakeClock clock(1'000'000'000);
  clock.HoldSleepsOfOtherThreads();
  FocusWindowsWhenShown(true);
  state.realWaitForKey = GetPlatformHooks().waitForKey;
  GetPlatformHooks().waitForKey = WaitForScriptKey;
  FrameSteps steps = RealFrameSteps();
  steps.sampleInput = SampleInputOfRun;
  SetFrameSteps(steps);
  GetStartUpWatch().reached = StartUpReached;

  const std::string folder = AbsoluteGameFolder(options.folder);
  int code = 2;
  if (const std::string problem = GameFolderProblem(folder); !problem.empty()) {
    MessageBoxA(nullptr, problem.c_str(), "karu-headless", MB_OK);
  } else {
    BuildGameState();
    LoadReplay(options);
    code = RunGame(GameFolderForFiles(folder), options.commandLine);
    if (!state.finished && TheSystemState.IsBuilt()) Finish();
    TearDownGameState();
  }
  GetStartUpWatch().reached = nullptr;
  ResetFrameSteps();
  GetPlatformHooks().waitForKey = state.realWaitForKey;
  FocusWindowsWhenShown(false);
  run = nullptr;
  return code;
}
