// The real frame steps on a built game state: each entry, called once, leaves
// the mark of its own service (a counter stepped, a character moved, a draw
// made). An entry given another's service (two entries of one type swapped)
// misses its mark, where the frame's order of calls, recorded by entry name,
// cannot see it. Entries whose type no other entry shares cannot be swapped
// unseen: the build refuses.
#include "game/core/frame_steps.h"
#include "engine/core/input/input_devices.h"
#include "game/core/frame_step_services.h"
#include "game/core/game_scene.h"
#include "game/data/download/downloader.h"
#include "game/data/input/input_state.h"
#include "game/data/screen/graphic_cache.h"
#include "game/data/sound/sound_manager.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/state/system_state.h"
#include "game/display/display_objects.h"
#include "game/display/picture_list.h"
#include "game/display/screen_effects.h"
#include "game/display/text_entry_field.h"
#include "game/world/characters/hero.h"
#include "game/world/drawing/world_draw_calls.h"
#include "game/world/map_state.h"
#include "game/world/world_objects.h"
#include "tests/support/game_state/game_state_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// The draws the world's draw entries were asked for, "fillBox" or
// "drawAtPoint <graph>", each passed on to the library.
std::vector<std::string> draws;

int RecordFillBox(int x1, int y1, int x2, int y2, int red, int green, int blue) {
  draws.push_back("fillBox");
  return WorldDrawSeam.Real().fillBox(x1, y1, x2, y2, red, green, blue);
}

int RecordDrawAtPoint(int x, int y, int graph, int transparent) {
  draws.push_back("drawAtPoint " + std::to_string(graph));
  return WorldDrawSeam.Real().drawAtPoint(x, y, graph, transparent);
}

// The game sounds asked to play, by kind, each passed on.
std::vector<int32_t> soundsPlayed;

void RecordGameSound(int32_t kind, int32_t number, int32_t ticks, int32_t startMs) {
  soundsPlayed.push_back(kind);
  SoundRequestSeam.Real().playGameSound(kind, number, ticks, startMs);
}

bool Drew(const std::string& draw) { return std::find(draws.begin(), draws.end(), draw) != draws.end(); }

// An entry of the table, the game readied for its service, and the mark the
// service leaves.
template <typename Entry>
struct Mark {
  const char* name;
  Entry FrameSteps::*entry;
  std::function<void()> ready;
  std::function<bool()> left;
};

class FrameStepsOnAGame : public GameState {
protected:
  void SetUp() override {
    GameState::SetUp();
    draws.clear();
    WorldDrawCalls recording = WorldDrawSeam.Get();
    recording.fillBox = RecordFillBox;
    recording.drawAtPoint = RecordDrawAtPoint;
    drawing_.emplace(WorldDrawSeam, recording);
    SoundRequests sounds = SoundRequestSeam.Get();
    sounds.playGameSound = RecordGameSound;
    sounds_.emplace(SoundRequestSeam, sounds);
  }
  void TearDown() override {
    scene_.reset();
    sounds_.reset();
    drawing_.reset();
    EndInputDevices();  // the input entry set the devices up on its first read
    GameState::TearDown();
  }

  // Each entry called once on a game readied for it alone.
  template <typename Entry>
  void ExpectMarks(const std::vector<Mark<Entry>>& marks) {
    for (const Mark<Entry>& mark : marks) {
      SCOPED_TRACE(mark.name);
      scene_.reset();
      TearDownGameState();
      BuildGameState();
      TheSystemState->sceneNumber = kSceneGame;
      scene_.emplace();
      draws.clear();
      soundsPlayed.clear();
      mark.ready();
      if constexpr (std::is_invocable_v<Entry, GameScene&>) {
        (FrameStepsSeam.Real().*mark.entry)(*scene_);
      } else if constexpr (std::is_invocable_v<Entry, int>) {
        (FrameStepsSeam.Real().*mark.entry)(0);
      } else {
        (FrameStepsSeam.Real().*mark.entry)();
      }
      EXPECT_TRUE(mark.left()) << mark.name << " left no mark of its own service";
    }
  }

  std::optional<Seam<WorldDrawCalls>::Override> drawing_;
  std::optional<Seam<SoundRequests>::Override> sounds_;
  std::optional<GameScene> scene_;  // made again for each entry, on its game
};

TEST_F(FrameStepsOnAGame, EveryRealEntryLeavesTheMarkOfItsOwnService) {
  using Plain = void (*)();
  const std::vector<Mark<Plain>> plain = {
      {"resetHeroAnimation", &FrameSteps::resetHeroAnimation, [] { TheHero->animationTimer = 5.0; },
       [] { return TheHero->animationTimer == 0.0; }},
      {"gatherFollowers", &FrameSteps::gatherFollowers, [] { TheHero->followers[0].x = TheHero->x + 3; },
       [] { return TheHero->followers[0].x == TheHero->x; }},
      {"updatePictures", &FrameSteps::updatePictures,
       [] {
         Picture& picture = FindOrInsertPicture(*ThePictureList, 1);
         picture.remaining = 10;
         picture.total = 10;
       },
       [] { return FindPicture(*ThePictureList, 1)->remaining == 9; }},
      {"updateSound", &FrameSteps::updateSound, [] { TheSoundManager->bgm.ticksLeft = 10; },
       [] { return TheSoundManager->bgm.ticksLeft != 10; }},
      {"stepTransitionCounter", &FrameSteps::stepTransitionCounter, [] { TheSystemState->transitionCounter = 10; },
       [] { return TheSystemState->transitionCounter == 9; }},
      {"updateScreenTone", &FrameSteps::updateScreenTone,
       [] {
         StartScreenToneChange(*TheMainInterpreter, 200, 0, 0, 10);
         TheMainInterpreter->toneRemaining = 10;
       },
       [] { return TheMainInterpreter->toneRemaining == 9; }},
      {"drawScreenBuffer", &FrameSteps::drawScreenBuffer, [] { TheSystemState->frozenScreen = 7; },
       [] { return Drew("drawAtPoint 7"); }},
      {"drawScreenFlash", &FrameSteps::drawScreenFlash,
       [] { StartScreenFlash(*TheMainInterpreter, 255, 255, 255, 10); }, [] { return Drew("fillBox"); }},
      {"drawTransition", &FrameSteps::drawTransition,
       [] {
         TheSystemState->transitionActive = 1;
         TheSystemState->transitionCounter = -1;
       },
       [] { return TheSystemState->transitionActive == 0; }},
      {"updateMap", &FrameSteps::updateMap,
       [] {
         TheMapState->mapScroll.remainingX = 8;
         TheMapState->mapScroll.stepX = 4;
       },
       [] { return TheMapState->mapScroll.remainingX == 4; }},
      {"stepDownload", &FrameSteps::stepDownload, [] { TheDownloader->busy = true; },
       [] { return !TheDownloader->busy; }},
      {"updateHero", &FrameSteps::updateHero,
       [] {
         TheMainInterpreter->partyShadowNumber = 3;
         TheHero->loadedShadowNumber = 0;
       },
       [] { return !TheHero->byteList.empty() && TheHero->byteList[0] == 3; }},
      {"releaseSounds", &FrameSteps::releaseSounds, [] { TheSoundManager->handleCaches[kSoundSe][5] = 123; },
       [] { return TheSoundManager->handleCaches[kSoundSe].empty(); }},
      {"releaseAllGraphics", &FrameSteps::releaseAllGraphics,
       [] {
         TheGraphicCache->slots["picture.png"] = 0;
         TheGraphicCache->handles.push_back({});
       },
       [] { return TheGraphicCache->slots.empty(); }},
      {"sampleInput", &FrameSteps::sampleInput, [] { TheInputState->directionsHeld[0] = 1; },
       [] { return TheInputState->directionsHeld[0] == 0; }},
      // The demo game's start map names its music.
      {"playMapSounds", &FrameSteps::playMapSounds, [] {}, [] { return !soundsPlayed.empty(); }},
      {"runMainInterpreter", &FrameSteps::runMainInterpreter, [] { TheMainInterpreter->commandsThisFrame = 50; },
       [] { return TheMainInterpreter->commandsThisFrame != 50; }},
  };
  ExpectMarks(plain);

  using OnScene = void (*)(GameScene&);
  const std::vector<Mark<OnScene>> onScene = {
      {"loadChoiceWindowGraphics", &FrameSteps::loadChoiceWindowGraphics,
       [this] { scene_->choiceWindow.cursorFrames = 99; }, [this] { return scene_->choiceWindow.cursorFrames != 99; }},
      {"loadMessageCursorGraphic", &FrameSteps::loadMessageCursorGraphic,
       [this] { scene_->messageWindow.cursorFrames = 99; },
       [this] { return scene_->messageWindow.cursorFrames != 99; }},
      {"rebuildChipDrawPasses", &FrameSteps::rebuildChipDrawPasses,
       [this] {
         scene_->mapPart.tileRenderer.chipDrawPasses = {9, 9, 9};
       },
       [this] {
         return scene_->mapPart.tileRenderer.chipDrawPasses != std::vector<uint8_t>{9, 9, 9};
       }},
      {"updateChoiceWindow", &FrameSteps::updateChoiceWindow, [this] { scene_->choiceWindow.cursorTick = 0; },
       [this] { return scene_->choiceWindow.cursorTick == 1; }},
      {"updateMessageWindow", &FrameSteps::updateMessageWindow, [this] { scene_->messageWindow.cursorTick = 0; },
       [this] { return scene_->messageWindow.cursorTick == 1; }},
      {"scrollPanoramaAndFog", &FrameSteps::scrollPanoramaAndFog,
       [this] {
         TheMainInterpreter->panoramaNumber = 0;
         TheMainInterpreter->panoramaValue2 = 4;
         TheMainInterpreter->panoramaValue3 = 4;
         scene_->mapPart.panorama.imageIndex = 0;
         scene_->mapPart.panorama.width = scene_->mapPart.panorama.height = 100;
       },
       [this] { return scene_->mapPart.panorama.accumulatedX != 0 || scene_->mapPart.panorama.accumulatedY != 0; }},
      {"drawMap", &FrameSteps::drawMap, [this] { scene_->pixelScrollX = 37; },
       [this] { return scene_->mapPart.tileRenderer.pixelScrollX == 37; }},
      {"drawMessageWindow", &FrameSteps::drawMessageWindow,
       [this] { scene_->messageWindow.textState.sourceText = "a"; },
       [this] { return scene_->messageWindow.textState.laidOutText == "a"; }},
      {"drawChoiceWindow", &FrameSteps::drawChoiceWindow,
       [this] {
         scene_->choiceWindow.active = true;
         scene_->choiceWindow.textState.sourceText = "a";
       },
       [this] { return scene_->choiceWindow.textState.laidOutText == "a"; }},
  };
  ExpectMarks(onScene);

  // Called with 0: the picture layer of numbers 0-99,999.
  using WithInt = void (*)(int);
  const std::vector<Mark<WithInt>> withInt = {
      {"drawPictureLayer", &FrameSteps::drawPictureLayer,
       [] {
         Picture& picture = FindOrInsertPicture(*ThePictureList, 1);
         picture.hidden = false;
         picture.total = 0;
       },
       [] { return FindPicture(*ThePictureList, 1)->total == 1; }},
  };
  ExpectMarks(withInt);
}

// The text entry field draws through the library alone, which a built game
// state does not run: its entry is compared with its binding. passBegins
// and chooseDrawFilter leave no mark here either, but each other entry of
// their types has a row above, so a swap with either is seen from there.
TEST(FrameSteps, TheTextEntryFieldEntryReachesItsOwnService) {
  EXPECT_EQ(FrameStepsSeam.Real().drawTextEntryField, (OnObject<DrawTextEntryField, TheMainInterpreter>));
}

}  // namespace
