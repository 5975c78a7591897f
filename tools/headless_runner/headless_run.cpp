#include "tools/headless_runner/headless_run.h"

#include "game/core/core_objects.h"
#include "game/core/frame_steps.h"
#include "game/core/game_folder.h"
#include "game/core/game_state.h"
#include "game/core/program_start.h"
#include "game/core/replay_log.h"
#include "game/data/input/input_state.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/system_state.h"
#include "game/data/variables/variable_store.h"
#include "platform/hooks.h"
#include "platform/sound/sound_output.h"
#include "platform/window/window.h"
#include "platform/window/window_injection.h"
#include "tests/support/environment/fake_clock.h"
#include "tests/support/temp_folder.h"
#include "tools/headless_runner/event_script.h"
#include "tools/headless_runner/frame_files.h"
#include "tools/headless_runner/sound_trace.h"
#include "tools/headless_runner/variable_dump.h"

#include <optional>
#include <stdexcept>

namespace {

// The run in progress: the frame-steps table and the wait for a key reach
// it through this pointer.
struct Run {
  const HeadlessOptions* options;
  EventScript script;
  int frame = 0;  // frames begun
  bool finished = false;
  void (*sampleInput)() = nullptr;  // of the steps the run found
  void (*passBegins)() = nullptr;
  std::vector<uint64_t> soundBegins;  // output frames mixed as each frame began
};
Run* run = nullptr;

void WriteChosenFrame(int frame) {
  const auto found = run->options->pngFrames.find(frame);
  if (found != run->options->pngFrames.end()) WritePresentedFramePng(found->second);
}

// The kept sound output up to now, and its frames' trace.
void WriteSound(const HeadlessOptions& options) {
  if (!options.soundOut.empty() && !SaveKeptSoundOutputWav(options.soundOut)) {
    throw std::runtime_error("cannot write the sound " + options.soundOut);
  }
  if (options.soundTraceOut.empty()) return;
  const KeptSound kept = KeptSoundOutput();
  WriteWholeFile(options.soundTraceOut,
                 FormatSoundTrace(TraceSoundFrames(run->soundBegins, kept.firstFrame, kept.samples)));
}

// The end of the run: the last frame's picture, the variable store, the
// recorded log; the game quits without another frame.
void Finish() {
  run->finished = true;
  WriteChosenFrame(run->frame);
  const HeadlessOptions& options = *run->options;
  if (!options.variablesOut.empty()) WriteWholeFile(options.variablesOut, FormatVariableStore(*TheVariableStore));
  if (options.replayIn.empty() && !options.replayOut.empty()) WriteReplayLogFile(options.replayOut, *TheReplayLog);
  WriteSound(options);
  ReplayPlayback = ReplayStopRequest = false;
  // The quitting pass must not take the last frame's keys again.
  ResetInputState(*TheInputState);
  TheSystemState->sceneNumber = kSceneQuit;
}

// Each pass of the game loop: the place to count frames, write the picture
// of the frame before, feed the script and end the run.
void PassBeginsOfRun() {
  run->passBegins();
  if (run->finished) return;
  if (run->frame >= run->options->frames) return Finish();
  WriteChosenFrame(run->frame);
  ++run->frame;
  run->soundBegins.push_back(SoundOutputFramesMixed());
  // The frame's events; its sampling pumps them.
  run->script.Inject(run->frame);
}

// A played-back log that ran out ends the run before the start block
// resets the game.
void SampleInputOfRun() {
  if (run->finished) return;
  run->sampleInput();
  if (ReplayPlayback && ReplayStopRequest) Finish();
}

int WaitForScriptKey(int (*)()) { return run->script.TakeNextKey(run->frame); }

FrameSteps StepsOfRun(Run& state) {
  FrameSteps steps = FrameStepsSeam.Get();
  state.sampleInput = steps.sampleInput;
  state.passBegins = steps.passBegins;
  steps.sampleInput = SampleInputOfRun;
  steps.passBegins = PassBeginsOfRun;
  return steps;
}

PlatformHooks HooksOfRun() {
  PlatformHooks hooks = PlatformHooksSeam.Get();
  hooks.waitForKey = WaitForScriptKey;
  return hooks;
}

void LoadReplay(const HeadlessOptions& options) {
  if (options.replayIn.empty()) return;
  if (!ReadReplayLogFile(options.replayIn, *TheReplayLog)) {
    throw std::runtime_error("cannot read the replay log " + options.replayIn);
  }
  ReplayPlayback = true;
}

// The window locks of the run in its own folder: the one given, else a fresh
// one removed at the end. The folder in force before comes back.
class RunTimeFolder {
public:
  explicit RunTimeFolder(const std::string& given) : previous_(WindowLockFolder()) {
    if (given.empty()) fresh_.emplace("karu-headless-");
    SetWindowLockFolder(given.empty() ? fresh_->Path().c_str() : given.c_str());
  }
  ~RunTimeFolder() { SetWindowLockFolder(previous_.empty() ? nullptr : previous_.c_str()); }
  RunTimeFolder(const RunTimeFolder&) = delete;
  RunTimeFolder& operator=(const RunTimeFolder&) = delete;

private:
  std::string previous_;
  std::optional<TempFolder> fresh_;
};

// Installs the run's hooks for its lifetime and puts back what was there,
// however the run ends (a test's process exit is an exception).
class RunScope {
public:
  explicit RunScope(Run& state)
      : runTimeFolder_(state.options->runTimeFolder),
        steps_(FrameStepsSeam, StepsOfRun(state)),
        hooks_(PlatformHooksSeam, HooksOfRun()) {
    run = &state;
    FocusWindowsWhenShown(true);
    clock_.HoldSleepsOfOtherThreads();
  }
  ~RunScope() {
    FocusWindowsWhenShown(false);
    TearDownGameState();
    run = nullptr;
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

private:
  RunTimeFolder runTimeFolder_;
  FakeClock clock_{1'000'000'000};
  Seam<FrameSteps>::Override steps_;
  Seam<PlatformHooks>::Override hooks_;
};

}  // namespace

int RunHeadless(const HeadlessOptions& options) {
  Run state{.options = &options, .script = ReadEventScript(options.script), .soundBegins = {}};
  const std::string folder = AbsoluteGameFolder(options.folder);
  if (!SayGameFolderProblem(folder).empty()) return 2;
  RunScope scope(state);
  BuildGameState();
  LoadReplay(options);
  const int code = RunGame(GameFolderForFiles(folder), options.commandLine);
  if (!state.finished && TheSystemState.IsBuilt()) Finish();
  return code;
}
