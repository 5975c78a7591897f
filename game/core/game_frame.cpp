#include "game/core/game_frame.h"

#include "engine/core/api.h"
#include "game/core/draw_links.h"
#include "game/core/frame_steps.h"
#include "game/core/game_scene.h"
#include "game/core/save_slot_manager.h"
#include "game/data/input/input_state.h"
#include "game/data/sound/sound_manager.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/state/system_state.h"
#include "game/world/characters/hero.h"
#include "game/world/map_state.h"
#include "game/world/world_objects.h"

#include <cstdint>

namespace {

constexpr int32_t kFrameCounterWrap = 10000000;
constexpr int32_t kSoundChanged = -100;  // no number: the same number counts as a change
constexpr int32_t kRestartFade = 20;

uint32_t Now() { return static_cast<uint32_t>(ApiReadMillisecondClock(0)); }

// The frame loop put the frame's start time into the history's first entry;
// it becomes the milliseconds the frame's updates took.
void EndFrameTime(SystemState& system) {
  system.frameTimeHistory[0] = static_cast<int32_t>(Now() - static_cast<uint32_t>(system.frameTimeHistory[0]));
}

// A load replaced the game: its graphics and music come back.
void RebuildAfterLoad(GameScene& scene) {
  const FrameSteps& steps = FrameStepsSeam.Get();
  steps.releaseAllGraphics();
  RebuildSceneSprites(scene);
  steps.loadChoiceWindowGraphics(scene);
  steps.loadMessageCursorGraphic(scene);
  TheSystemState->restartFlag = 0;
  InterpreterAbort = false;
  MainInterpreter& main = *TheMainInterpreter;
  const int32_t bgm = main.currentBgm, bgs = main.currentBgs;
  main.currentBgm = main.currentBgs = kSoundChanged;
  steps.playGameSound(kSoundBgm, bgm, kRestartFade, 0);
  steps.playGameSound(kSoundBgs, bgs, kRestartFade, 0);
}

void UpdateWindowsAndEffects(GameScene& scene) {
  const FrameSteps& steps = FrameStepsSeam.Get();
  steps.updateChoiceWindow(scene);
  steps.updateMessageWindow(scene);
  steps.updatePictures();
  steps.updateSound();
  steps.stepTransitionCounter();
  steps.updateScreenTone();
  steps.scrollPanoramaAndFog(scene);
  steps.stepDownload();
}

// The main interpreter's draw ratio; a replay played back fast forward
// draws a third as often, a fifth of that faster still.
float FrameDrawRatio() {
  float ratio = TheMainInterpreter->drawRatio;
  const InputState& input = *TheInputState;
  if (ReplayPlayback && input.liveButtons[kDecide]) {
    ratio /= 3;
    if (input.liveButtons[kSub]) ratio /= 5;
  }
  return ratio;
}

void DrawFrame(GameScene& scene, float drawRatio) {
  const FrameSteps& steps = FrameStepsSeam.Get();
  MainInterpreter& main = *TheMainInterpreter;
  EraseGameScreen();
  scene.drawAccumulator -= 1.0f;
  steps.chooseDrawFilter(0);
  steps.applyScreenTone(false, false);  // the bright colour darkened by the tone
  if (main.screenUpdatesOn) {
    steps.drawMap(scene);
  } else {
    steps.drawScreenBuffer();
  }
  steps.applyScreenTone(true, false);  // the additive box over the map
  steps.applyScreenTone(false, true);  // the bright colour back to white
  steps.chooseDrawFilter(0);
  steps.drawPictureLayer(0);
  steps.drawMessageWindow(scene);
  steps.drawChoiceWindow(scene);
  steps.drawPictureLayer(1);
  steps.chooseDrawFilter(0);
  steps.drawScreenFlash();
  steps.drawTransition();
  steps.drawTextEntryField();
  for (CommonEventRunner& runner : TheMapState->commonEventRunners) steps.drawParallelTextEntry(runner);
  steps.updateTitleAndDebugInfo(drawRatio);
  PresentGameFrame();
  TheSystemState->spriteChange = 0;
}

}  // namespace

void RunFrame(GameScene& scene) {
  const FrameSteps& steps = FrameStepsSeam.Get();
  SystemState& system = *TheSystemState;
  MainInterpreter& main = *TheMainInterpreter;
  if (TheMapState->mapId == -1) PerformTransfer(scene);
  if (system.sceneNumber == kSceneQuit) return;
  if (system.restartFlag) RebuildAfterLoad(scene);
  // A negative counter (a system-variable write) counts on toward 0.
  main.frameCounter = static_cast<int32_t>((int64_t{main.frameCounter} + 1) % kFrameCounterWrap);
  if (system.chipPassRefresh) {
    system.chipPassRefresh = 0;
    steps.rebuildChipDrawPasses(scene);
  }
  steps.updateMap();
  steps.runMainInterpreter();
  // The interpreters have returned: what a load replaced under them goes.
  ReleaseReplacedLiveParts();
  if (InterpreterAbort || system.restartFlag) {
    EndFrameTime(system);  // a frame cut short keeps a time too, never a clock reading
    return;
  }
  steps.updateHero();
  EndFrameTime(system);
  if (system.transferPending) PerformTransfer(scene);
  UpdateWindowsAndEffects(scene);
  scene.pixelScrollX = TheMapState->scrollX / 4;
  scene.pixelScrollY = TheMapState->scrollY / 4;
  const float drawRatio = FrameDrawRatio();
  scene.drawAccumulator += drawRatio;
  if (!scene.drawPermission || !(scene.drawAccumulator > 1.0f) || system.hidden) return;
  DrawFrame(scene, drawRatio);
}

void PerformTransfer(GameScene& scene) {
  const FrameSteps& steps = FrameStepsSeam.Get();
  SystemState& system = *TheSystemState;
  system.transferPending = 0;
  bool changed = false;
  if (system.transferMap != TheMapState->mapId) {
    if (!steps.loadMap(system.transferMap)) system.sceneNumber = kSceneQuit;
    if (system.sceneNumber == kSceneQuit) return;
    steps.releaseSounds();
    changed = true;
    steps.playMapSounds();
  }
  steps.placeHero(system.transferX, system.transferY);
  steps.resetHeroAnimation();
  TheHero->loadedShadowNumber = -1;
  TheMapState->pageRefresh = 1;
  steps.updateMap();
  if (changed) {
    steps.releaseAllGraphics();
    RebuildSceneSprites(scene);
  }
  steps.gatherFollowers();
  steps.sampleInput();
}

void RebuildSceneSprites(GameScene& scene) {
  SceneMapPart& part = scene.mapPart;
  Hero& hero = *TheHero;
  part.heroSprite = MakeCharacterSprite(&hero);
  part.followerSprites.resize(hero.followers.size());
  for (size_t i = 0; i < hero.followers.size(); ++i) part.followerSprites[i] = MakeCharacterSprite(&hero.followers[i]);
  part.eventSprites.clear();
  for (EventCharacter& event : TheMapState->eventCharacters) part.eventSprites.push_back(MakeCharacterSprite(&event));
  part.tileRenderer = MakeTileLayerRenderer(*TheMapState);
  ResetPanoramaLayer(part.panorama);
  ResetFogLayer(part.fog);
}
