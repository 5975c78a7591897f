/*
 * Wraps the game's frame steps and two of its drawing entries so that each still does its real
 * work and then leaves a line in a recorder. RecordFrameSteps installs the wrappers as overrides
 * of two seams, and they reach the recorder and the wrapped functions through the variables below,
 * so one recorder is active at a time. PassCalls later cuts the recorded list into passes at its
 * "pass N" lines.
 */
#include "tests/game/core/step_recorder.h"

#include "game/core/draw_links.h"
#include "game/core/frame_steps.h"

#include <optional>

namespace {

// Not owned: the recorder must outlive the recording, which lasts until the next RecordFrameSteps
// call.
StepRecorder* recorder = nullptr;
FrameSteps real;
GameDrawing realDrawing;
std::optional<Seam<FrameSteps>::Override> recordingSteps;
std::optional<Seam<GameDrawing>::Override> recordingDrawing;

// Wrappers call this after the real function, so the hook sees the step's effects. The list gets
// the call with its arguments, the hook the bare step name.
void Note(const std::string& call, const std::string& step) {
  recorder->calls.push_back(call);
  if (recorder->after) recorder->after(step);
}

}  // namespace

#define KARU_STEP0(name) \
  steps.name = [] {      \
    real.name();         \
    Note(#name, #name);  \
  }
#define KARU_STEP_SCENE(name)         \
  steps.name = [](GameScene& scene) { \
    real.name(scene);                 \
    recorder->scenes.insert(&scene);  \
    Note(#name, #name);               \
  }

void RecordFrameSteps(StepRecorder* newRecorder) {
  // Old overrides go before the seams are read again. Otherwise `real` would receive the wrappers
  // themselves, and each would call itself without end.
  recordingDrawing.reset();
  recordingSteps.reset();
  recorder = newRecorder;
  if (!newRecorder) return;
  real = FrameStepsSeam.Get();
  FrameSteps steps = real;
  steps.loadMap = [](int32_t map) {
    const bool loaded = real.loadMap(map);
    Note("loadMap(" + std::to_string(map) + ")", "loadMap");
    return loaded;
  };
  KARU_STEP0(releaseSounds);
  KARU_STEP0(playMapSounds);
  steps.placeHero = [](int32_t x, int32_t y) {
    real.placeHero(x, y);
    Note("placeHero(" + std::to_string(x) + "," + std::to_string(y) + ")", "placeHero");
  };
  KARU_STEP0(resetHeroAnimation);
  KARU_STEP0(gatherFollowers);
  KARU_STEP0(sampleInput);
  KARU_STEP0(releaseAllGraphics);
  KARU_STEP_SCENE(loadChoiceWindowGraphics);
  KARU_STEP_SCENE(loadMessageCursorGraphic);
  steps.playGameSound = [](int32_t kind, int32_t number, int32_t fade, int32_t position) {
    real.playGameSound(kind, number, fade, position);
    // The position reaches the real step but not the record: kind 1, number 5, fade 0, position 30
    // is noted as "playGameSound(1,5,0)".
    Note("playGameSound(" + std::to_string(kind) + "," + std::to_string(number) + "," + std::to_string(fade) + ")",
         "playGameSound");
  };
  KARU_STEP_SCENE(rebuildChipDrawPasses);
  KARU_STEP0(updateMap);
  KARU_STEP0(runMainInterpreter);
  KARU_STEP0(updateHero);
  KARU_STEP_SCENE(updateChoiceWindow);
  KARU_STEP_SCENE(updateMessageWindow);
  KARU_STEP0(updatePictures);
  KARU_STEP0(updateSound);
  KARU_STEP0(stepTransitionCounter);
  KARU_STEP0(updateScreenTone);
  KARU_STEP_SCENE(scrollPanoramaAndFog);
  KARU_STEP0(stepDownload);
  steps.chooseDrawFilter = [](int mode) {
    real.chooseDrawFilter(mode);
    Note("chooseDrawFilter(" + std::to_string(mode) + ")", "chooseDrawFilter");
  };
  steps.applyScreenTone = [](bool overlay, bool reset) {
    real.applyScreenTone(overlay, reset);
    Note("applyScreenTone(" + std::to_string(int{overlay}) + "," + std::to_string(int{reset}) + ")", "applyScreenTone");
  };
  KARU_STEP_SCENE(drawMap);
  KARU_STEP0(drawScreenBuffer);
  steps.drawPictureLayer = [](int layer) {
    real.drawPictureLayer(layer);
    Note("drawPictureLayer(" + std::to_string(layer) + ")", "drawPictureLayer");
  };
  KARU_STEP_SCENE(drawMessageWindow);
  KARU_STEP_SCENE(drawChoiceWindow);
  KARU_STEP0(drawScreenFlash);
  KARU_STEP0(drawTransition);
  KARU_STEP0(drawTextEntryField);
  steps.drawParallelTextEntry = [](CommonEventRunner& runner) {
    real.drawParallelTextEntry(runner);
    Note("drawParallelTextEntry", "drawParallelTextEntry");
  };
  steps.updateTitleAndDebugInfo = [](float ratio) {
    real.updateTitleAndDebugInfo(ratio);
    Note("updateTitleAndDebugInfo", "updateTitleAndDebugInfo");
  };
  steps.passBegins = [] {
    real.passBegins();
    // Counted before the note, so the line bears the number of the pass now beginning: a count of
    // 0 gives "pass 1".
    ++recorder->passes;
    Note("pass " + std::to_string(recorder->passes), "passBegins");
  };
  recordingSteps.emplace(FrameStepsSeam, steps);
  // Erasing and presenting the frame go through the game's drawing entries.
  realDrawing = GameDrawSeam.Get();
  GameDrawing drawing = realDrawing;
  drawing.eraseDrawScreen = [] {
    const int result = realDrawing.eraseDrawScreen();
    Note("eraseDrawScreen", "eraseDrawScreen");
    return result;
  };
  drawing.presentFrame = [] {
    const int result = realDrawing.presentFrame();
    Note("presentFrame", "presentFrame");
    return result;
  };
  recordingDrawing.emplace(GameDrawSeam, drawing);
}

// Whole lines are compared, so "pass 1" does not match "pass 10". The last pass runs to the end of
// the list, and a pass that was not recorded gives an empty result.
std::vector<std::string> PassCalls(const StepRecorder& recorder, int pass) {
  const std::string begin = "pass " + std::to_string(pass), end = "pass " + std::to_string(pass + 1);
  std::vector<std::string> calls;
  bool inside = false;
  bool sampled = false;
  for (const std::string& call : recorder.calls) {
    if (call == begin) {
      inside = true;
      continue;
    }
    if (call == end) break;
    if (!inside) continue;
    // Only the first sampling is dropped: "pass 1", "sampleInput", "updateMap", "sampleInput",
    // "pass 2" gives "updateMap", "sampleInput" for pass 1.
    if (call == "sampleInput" && !sampled) {
      sampled = true;  // the pass's own sampling
      continue;
    }
    calls.push_back(call);
  }
  return calls;
}
