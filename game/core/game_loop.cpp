/*
 * Keeps the passes of the game scene going and in time. The frame step becomes millisecond periods
 * on entry; each pass then samples input, runs the frame, picks the period to measure it by and
 * hands over to the pacing. The pacing rewrites the scene's draw permission, durations and start
 * time, which is how the outcome of one frame reaches the next. A playback stop travels through a
 * global flag and ends the loop one pass after it is asked for.
 */
#include "game/core/game_loop.h"

#include "engine/core/api.h"
#include "game/core/debug_keys.h"
#include "game/core/frame_rate.h"
#include "game/core/frame_steps.h"
#include "game/core/game_frame.h"
#include "game/core/game_scene.h"
#include "game/data/input/input_state.h"
#include "game/data/sound/midi_player.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/state/system_state.h"

#include <algorithm>
#include <cmath>

namespace {

// In milliseconds, against 17 for a normal frame at a frame step of 1.
constexpr int32_t kFastForwardPeriod = 5, kFasterPeriod = 1;

uint32_t Now() { return static_cast<uint32_t>(ApiReadMillisecondClock(0)); }
// The unsigned difference stays right when the clock wraps: 5 minus 4294967290 gives 11.
int32_t Since(uint32_t start) { return static_cast<int32_t>(Now() - start); }

void ResetWindows(GameScene& scene) {
  ResetMessageWindow(scene.messageWindow);
  ResetChoiceWindow(scene.choiceWindow);
}

void PushFrameStartTime(SystemState& system) {
  // Copies from the back because the ranges overlap; the oldest of the five times drops out.
  std::copy_backward(system.frameTimeHistory, system.frameTimeHistory + 4, system.frameTimeHistory + 5);
  system.frameTimeHistory[0] = static_cast<int32_t>(Now());
}

// The period of this pass: during a playback the decide button fast
// forwards (the sub button faster still) and the cancel button stops it.
int32_t PassPeriod(const GameScene& scene) {
  const InputState& input = *TheInputState;
  if (!ReplayPlayback) return scene.baseFramePeriod;
  // Acted on after the next pass has sampled its input, so this frame is still paced.
  if (input.liveButtons[kCancel]) ReplayStopRequest = true;
  if (!input.liveButtons[kDecide]) return scene.baseFramePeriod;
  return input.liveButtons[kSub] ? kFasterPeriod : kFastForwardPeriod;
}

// The frame pacing after a frame: lateness decides whether the next frame
// draws; an on-time frame that drew waits out the three-frame period.
struct Pacing {
  int32_t lateness = 0;
  int32_t skipped = 0;

  void AfterFrame(GameScene& scene) {
    const int32_t elapsed = Since(scene.frameStart);
    const int32_t over = elapsed - scene.framePeriod;
    // Drawn frames add up their overrun, while a skipped frame replaces the sum with its own
    // result, which may be negative: after -8, a drawn frame that runs 5 over still counts as on
    // time.
    lateness = scene.drawPermission ? lateness + std::max(over, 0) : over;
    scene.durations[2] = scene.durations[1];
    scene.durations[1] = scene.durations[0];
    scene.durations[0] = elapsed;
    if (lateness > 0) {
      scene.drawPermission = false;
      if (++skipped > 1) {
        scene.drawPermission = true;
        skipped = 0;
        lateness = 0;
      }
    } else {
      if (scene.drawPermission) {
        // With 17 and 17 before it, a frame that took 5 waits 50 - 39 = 11. The wait joins its
        // duration so that the next sum counts it. A skipped frame that is on time does not wait,
        // which wins time back.
        const int32_t spent = scene.durations[0] + scene.durations[1] + scene.durations[2];
        const int32_t wait = std::max(scene.threeFramePeriod - spent, 0);
        ApiWaitMilliseconds(wait);
        scene.durations[0] += wait;
      }
      skipped = 0;
      scene.drawPermission = true;
    }
    scene.frameStart = Now();
  }
};

}  // namespace

int32_t FramePeriodOf(int32_t frameStep) { return static_cast<int32_t>(std::floor(frameStep * 16.6 + 0.5)); }
// Rounded once over three frames: a step of 2 gives 33 ms for one frame but 100 for three, not 99.
int32_t ThreeFramePeriodOf(int32_t frameStep) { return static_cast<int32_t>(std::floor(frameStep * 16.6 * 3 + 0.5)); }

void RunGameLoop(GameScene& scene) {
  SystemState& system = *TheSystemState;
  scene.drawAccumulator = TheMainInterpreter->drawRatio;
  scene.frameStart = Now();
  RebuildSceneSprites(scene);
  scene.framePeriod = scene.baseFramePeriod = FramePeriodOf(FrameStep);
  scene.threeFramePeriod = ThreeFramePeriodOf(FrameStep);
  // Starting from zeros, the first on-time frame would wait out nearly the whole three-frame
  // period.
  std::fill(scene.durations, scene.durations + 3, scene.framePeriod);
  Pacing pacing;
  bool firstPass = true;
  while (ApiProcessMessage() == 0) {
    FrameStepsSeam->passBegins();
    FrameStepsSeam->sampleInput();
    if (ReplayPlayback && ReplayStopRequest) {
      ReplayPlayback = ReplayStopRequest = false;
      system.sceneNumber = kSceneStartBlock;
      ResetWindows(scene);
      return;
    }
    PushFrameStartTime(system);
    RunFrame(scene);
    HandleDebugKeys(0);
    CountFrameRate(true);
    if (system.sceneNumber != kSceneGame) {
      ResetWindows(scene);
      return;
    }
    if (firstPass) {
      // The start-up is over: the MIDI synthesiser's load no longer
      // competes with it.
      firstPass = false;
      StartMidiSynthesiser();
    }
    scene.framePeriod = PassPeriod(scene);
    pacing.AfterFrame(scene);
  }
}
