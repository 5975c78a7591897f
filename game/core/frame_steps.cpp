/*
 * Binds the frame's service table to the real services, using small adapters to turn differing
 * signatures into the plain function pointers the table holds. An entry on a game-wide object
 * takes the variable by reference and looks through it at each call, so it reaches whatever object
 * is current then, and that object must exist by the time of the call. An entry on the scene works
 * on the scene the frame passes in, so the table itself keeps no state.
 */
#include "game/core/frame_steps.h"

#include "engine/core/api.h"
#include "game/core/frame_step_services.h"
#include "game/core/input_sampling.h"
#include "game/core/title_line.h"
#include "game/data/download/downloader.h"
#include "game/data/input/input_state.h"
#include "game/data/screen/graphic_cache.h"
#include "game/data/sound/sound_manager.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/state/system_state.h"
#include "game/display/display_objects.h"
#include "game/display/game_windows.h"
#include "game/display/parallel_text_entry.h"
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

// The initialisers must stand in the order of the struct's members, and one left out would be a
// null pointer, which the frame calls without a check. For example, drawPictureLayer(1) becomes
// DrawPictureLayer(*ThePictureList, 1), and rebuildChipDrawPasses(scene) becomes
// RebuildChipDrawPasses(scene.mapPart.tileRenderer). loadMap has a lambda of its own because its
// result must reach the transfer, while OnObject returns nothing. Services whose signature already
// fits stand in the table directly.
constinit Seam<FrameSteps> FrameStepsSeam{{
    .loadMap = [](int32_t map) { return LoadMap(*TheMapState, map); },
    .releaseSounds = WithArguments<ReleaseSounds, 0>,
    .playMapSounds = OnObject<PlayMapSounds, TheMapState>,
    .placeHero = OnObject<PlaceCharacterAndCenter, TheHero>,
    .resetHeroAnimation = OnObject<ResetCharacterAnimation, TheHero>,
    .gatherFollowers = OnObject<GatherFollowers, TheHero>,
    .sampleInput = OnObject<SampleInput, TheInputState>,
    .releaseAllGraphics = OnObject<ReleaseAllGraphics, TheGraphicCache>,
    .loadChoiceWindowGraphics = OnScenePart<LoadChoiceWindowGraphics, &GameScene::choiceWindow>,
    .loadMessageCursorGraphic = OnScenePart<LoadMessageCursorGraphic, &GameScene::messageWindow>,
    .playGameSound = PlayGameSound,
    .rebuildChipDrawPasses = OnScenePart<RebuildChipDrawPasses, &GameScene::mapPart, &SceneMapPart::tileRenderer>,
    .updateMap = UpdateMap,
    .runMainInterpreter = OnObject<RunInterpreterFrame, TheMainInterpreter>,
    .updateHero = OnObject<UpdateHero, TheHero>,
    .updateChoiceWindow = OnScenePart<UpdateChoiceWindow, &GameScene::choiceWindow>,
    .updateMessageWindow = OnScenePart<UpdateMessageWindow, &GameScene::messageWindow>,
    .updatePictures = OnObject<UpdatePictures, ThePictureList>,
    .updateSound = UpdateSound,
    .stepTransitionCounter = OnObject<StepTransitionCounter, TheSystemState>,
    .updateScreenTone = OnObject<UpdateScreenTone, TheMainInterpreter>,
    .scrollPanoramaAndFog = OnScenePart<ScrollPanoramaAndFog, &GameScene::mapPart>,
    .stepDownload = OnObject<StepDownload, TheDownloader>,
    .chooseDrawFilter = ResultDropped<ApiChooseDrawFilter>,
    .applyScreenTone = OnObject<ApplyScreenTone, TheMainInterpreter>,
    .drawMap = DrawSceneMap,
    .drawScreenBuffer = OnObject<DrawScreenBuffer, TheSystemState>,
    .drawPictureLayer = OnObject<DrawPictureLayer, ThePictureList>,
    .drawMessageWindow = OnScenePart<DrawMessageWindow, &GameScene::messageWindow>,
    .drawChoiceWindow = OnScenePart<DrawChoiceWindow, &GameScene::choiceWindow>,
    .drawScreenFlash = OnObject<DrawScreenFlash, TheMainInterpreter>,
    .drawTransition = OnObject<DrawTransition, TheSystemState>,
    .drawTextEntryField = OnObject<DrawTextEntryField, TheMainInterpreter>,
    .drawParallelTextEntry = DrawParallelTextEntry,
    .updateTitleAndDebugInfo = UpdateTitleAndDebugInfo,
    .passBegins = NothingAtPassStart,
}};
