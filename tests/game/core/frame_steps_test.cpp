// The real frame steps: every entry reaches its own service, so that an
// entry given another's service (two entries of one type swapped) fails
// here, where the frame's order of calls, recorded by entry name, cannot see
// it. Entries whose type no other entry shares cannot be swapped unseen:
// the build refuses.
#include "game/core/frame_steps.h"
#include "engine/core/api.h"
#include "game/core/frame_step_services.h"
#include "game/core/input_sampling.h"
#include "game/data/download/downloader.h"
#include "game/data/input/input_state.h"
#include "game/data/screen/graphic_cache.h"
#include "game/data/sound/sound_manager.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/state/system_state.h"
#include "game/display/display_objects.h"
#include "game/display/game_windows.h"
#include "game/display/picture_list.h"
#include "game/display/screen_effects.h"
#include "game/display/text_entry_field.h"
#include "game/event/interpreter_frame.h"
#include "game/world/characters/character_movement.h"
#include "game/world/characters/hero.h"
#include "game/world/characters/hero_update.h"
#include "game/world/map_sounds.h"
#include "game/world/map_state.h"
#include "game/world/map_update.h"
#include "game/world/world_objects.h"

#include <gtest/gtest.h>

namespace {

template <typename Entry>
struct Wiring {
  const char* name;
  Entry FrameSteps::*entry;
  Entry service;
};

template <typename Entry, size_t count>
void ExpectWiring(const Wiring<Entry> (&wirings)[count]) {
  const FrameSteps& real = FrameStepsSeam.Real();
  for (const Wiring<Entry>& w : wirings) EXPECT_EQ(real.*w.entry, w.service) << w.name;
}

TEST(FrameSteps, EveryRealEntryReachesItsOwnService) {
  using Plain = void (*)();
  const Wiring<Plain> plain[] = {
      {"releaseSounds", &FrameSteps::releaseSounds, WithArguments<ReleaseSounds, 0>},
      {"playMapSounds", &FrameSteps::playMapSounds, OnObject<PlayMapSounds, TheMapState>},
      {"resetHeroAnimation", &FrameSteps::resetHeroAnimation, OnObject<ResetCharacterAnimation, TheHero>},
      {"gatherFollowers", &FrameSteps::gatherFollowers, OnObject<GatherFollowers, TheHero>},
      {"sampleInput", &FrameSteps::sampleInput, OnObject<SampleInput, TheInputState>},
      {"releaseAllGraphics", &FrameSteps::releaseAllGraphics, OnObject<ReleaseAllGraphics, TheGraphicCache>},
      {"updateMap", &FrameSteps::updateMap, UpdateMap},
      {"runMainInterpreter", &FrameSteps::runMainInterpreter, OnObject<RunInterpreterFrame, TheMainInterpreter>},
      {"updateHero", &FrameSteps::updateHero, OnObject<UpdateHero, TheHero>},
      {"updatePictures", &FrameSteps::updatePictures, OnObject<UpdatePictures, ThePictureList>},
      {"updateSound", &FrameSteps::updateSound, UpdateSound},
      {"stepTransitionCounter", &FrameSteps::stepTransitionCounter, OnObject<StepTransitionCounter, TheSystemState>},
      {"updateScreenTone", &FrameSteps::updateScreenTone, OnObject<UpdateScreenTone, TheMainInterpreter>},
      {"stepDownload", &FrameSteps::stepDownload, OnObject<StepDownload, TheDownloader>},
      {"drawScreenBuffer", &FrameSteps::drawScreenBuffer, OnObject<DrawScreenBuffer, TheSystemState>},
      {"drawScreenFlash", &FrameSteps::drawScreenFlash, OnObject<DrawScreenFlash, TheMainInterpreter>},
      {"drawTransition", &FrameSteps::drawTransition, OnObject<DrawTransition, TheSystemState>},
      {"drawTextEntryField", &FrameSteps::drawTextEntryField, OnObject<DrawTextEntryField, TheMainInterpreter>},
      {"passBegins", &FrameSteps::passBegins, NothingAtPassStart},
  };
  ExpectWiring(plain);

  using OnScene = void (*)(GameScene&);
  // clang-format off
  const Wiring<OnScene> onScene[] = {
      {"loadChoiceWindowGraphics", &FrameSteps::loadChoiceWindowGraphics,
       OnScenePart<LoadChoiceWindowGraphics, &GameScene::choiceWindow>},
      {"loadMessageCursorGraphic", &FrameSteps::loadMessageCursorGraphic,
       OnScenePart<LoadMessageCursorGraphic, &GameScene::messageWindow>},
      {"rebuildChipDrawPasses", &FrameSteps::rebuildChipDrawPasses,
       OnScenePart<RebuildChipDrawPasses, &GameScene::mapPart, &SceneMapPart::tileRenderer>},
      {"updateChoiceWindow", &FrameSteps::updateChoiceWindow,
       OnScenePart<UpdateChoiceWindow, &GameScene::choiceWindow>},
      {"updateMessageWindow", &FrameSteps::updateMessageWindow,
       OnScenePart<UpdateMessageWindow, &GameScene::messageWindow>},
      {"scrollPanoramaAndFog", &FrameSteps::scrollPanoramaAndFog, OnScenePart<ScrollPanoramaAndFog, &GameScene::mapPart>},
      {"drawMap", &FrameSteps::drawMap, DrawSceneMap},
      {"drawMessageWindow", &FrameSteps::drawMessageWindow, OnScenePart<DrawMessageWindow, &GameScene::messageWindow>},
      {"drawChoiceWindow", &FrameSteps::drawChoiceWindow, OnScenePart<DrawChoiceWindow, &GameScene::choiceWindow>},
  };
  // clang-format on
  ExpectWiring(onScene);

  using WithInt = void (*)(int);
  const Wiring<WithInt> withInt[] = {
      {"chooseDrawFilter", &FrameSteps::chooseDrawFilter, ResultDropped<ApiChooseDrawFilter>},
      {"drawPictureLayer", &FrameSteps::drawPictureLayer, OnObject<DrawPictureLayer, ThePictureList>},
  };
  ExpectWiring(withInt);
}

}  // namespace
