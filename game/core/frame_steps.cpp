#include "game/core/frame_steps.h"

#include "engine/core/api.h"
#include "game/core/draw_links.h"
#include "game/core/game_scene.h"
#include "game/core/input_sampling.h"
#include "game/core/title_line.h"
#include "game/data/data_objects.h"
#include "game/data/downloader.h"
#include "game/data/graphic_cache.h"
#include "game/data/input_state.h"
#include "game/data/main_interpreter.h"
#include "game/data/sound_manager.h"
#include "game/data/system_state.h"
#include "game/display/display_objects.h"
#include "game/display/game_windows.h"
#include "game/display/parallel_text_entry.h"
#include "game/display/picture_list.h"
#include "game/display/screen_effects.h"
#include "game/display/text_entry_field.h"
#include "game/event/interpreter_frame.h"
#include "game/world/character_movement.h"
#include "game/world/hero.h"
#include "game/world/hero_update.h"
#include "game/world/map_sounds.h"
#include "game/world/map_state.h"
#include "game/world/map_update.h"
#include "game/world/world_objects.h"

namespace {

constexpr FrameSteps kRealSteps{
    [](int32_t map) { return LoadMap(*TheMapState, map); },
    [] { ReleaseSounds(0); },
    [] { PlayMapSounds(*TheMapState); },
    [](int32_t x, int32_t y) { PlaceCharacterAndCenter(*TheHero, x, y); },
    [] { ResetCharacterAnimation(*TheHero); },
    [] { GatherFollowers(*TheHero); },
    [] { SampleInput(*TheInputState); },
    [] { ReleaseAllGraphics(*TheGraphicCache); },
    [](GameScene& scene) { LoadChoiceWindowGraphics(scene.choiceWindow); },
    [](GameScene& scene) { LoadMessageCursorGraphic(scene.messageWindow); },
    PlayGameSound,
    [](GameScene& scene) { RebuildChipDrawPasses(scene.mapPart.tileRenderer); },
    UpdateMap,
    [] { RunInterpreterFrame(*TheMainInterpreter); },
    [] { UpdateHero(*TheHero); },
    [](GameScene& scene) { UpdateChoiceWindow(scene.choiceWindow); },
    [](GameScene& scene) { UpdateMessageWindow(scene.messageWindow); },
    [] { UpdatePictures(*ThePictureList); },
    UpdateSound,
    [] { StepTransitionCounter(*TheSystemState); },
    [] { UpdateScreenTone(*TheMainInterpreter); },
    [](GameScene& scene) { ScrollPanoramaAndFog(scene.mapPart); },
    StepDownload,
    EraseGameScreen,
    [](int mode) { ApiChooseDrawFilter(mode); },
    [](int brightPart, int reset) { ApplyScreenTone(*TheMainInterpreter, brightPart, reset); },
    [](GameScene& scene) { DrawMap(scene.mapPart, scene.pixelScrollX, scene.pixelScrollY); },
    [] { DrawScreenBuffer(*TheSystemState); },
    [](int layer) { DrawPictureLayer(*ThePictureList, layer); },
    [](GameScene& scene) { DrawMessageWindow(scene.messageWindow); },
    [](GameScene& scene) { DrawChoiceWindow(scene.choiceWindow); },
    [] { DrawScreenFlash(*TheMainInterpreter); },
    [] { DrawTransition(*TheSystemState); },
    [] { DrawTextEntryField(*TheMainInterpreter); },
    DrawParallelTextEntry,
    UpdateTitleAndDebugInfo,
    PresentGameFrame,
    [] {},
};

FrameSteps steps = kRealSteps;

}  // namespace

const FrameSteps& GetFrameSteps() { return steps; }
void SetFrameSteps(const FrameSteps& newSteps) { steps = newSteps; }
void ResetFrameSteps() { steps = kRealSteps; }
const FrameSteps& RealFrameSteps() { return kRealSteps; }
