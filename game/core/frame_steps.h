// The services a frame of the game scene calls, in a replaceable table:
// the map and the hero of the world, the main interpreter, the windows,
// pictures, sound and screen effects of the display, and the drawing of the
// frame (erasing and presenting it go through the game's drawing entries,
// draw_links.h). The frame calls them in its fixed order (game_frame.h);
// FrameStepsSeam holds the real services (frame_step_services.h), and tests
// put recorders in their place to see that order call by call.
#pragma once

#include "platform/seam.h"

#include <cstdint>

struct CommonEventRunner;
struct GameScene;

struct FrameSteps {
  // The transfer.
  bool (*loadMap)(int32_t map);  // false when the map cannot be read
  void (*releaseSounds)();
  void (*playMapSounds)();
  void (*placeHero)(int32_t x, int32_t y);
  void (*resetHeroAnimation)();
  void (*gatherFollowers)();
  void (*sampleInput)();
  // The rebuild after a load into the running game.
  void (*releaseAllGraphics)();
  void (*loadChoiceWindowGraphics)(GameScene& scene);
  void (*loadMessageCursorGraphic)(GameScene& scene);
  void (*playGameSound)(int32_t kind, int32_t number, int32_t fadeFrames, int32_t position);
  // The updates.
  void (*rebuildChipDrawPasses)(GameScene& scene);
  void (*updateMap)();
  void (*runMainInterpreter)();
  void (*updateHero)();
  void (*updateChoiceWindow)(GameScene& scene);
  void (*updateMessageWindow)(GameScene& scene);
  void (*updatePictures)();
  void (*updateSound)();
  void (*stepTransitionCounter)();
  void (*updateScreenTone)();
  void (*scrollPanoramaAndFog)(GameScene& scene);
  void (*stepDownload)();
  // The drawing.
  void (*chooseDrawFilter)(int mode);
  void (*applyScreenTone)(bool overlay, bool reset);
  void (*drawMap)(GameScene& scene);
  void (*drawScreenBuffer)();
  void (*drawPictureLayer)(int layer);
  void (*drawMessageWindow)(GameScene& scene);
  void (*drawChoiceWindow)(GameScene& scene);
  void (*drawScreenFlash)();
  void (*drawTransition)();
  void (*drawTextEntryField)();
  void (*drawParallelTextEntry)(CommonEventRunner& runner);
  void (*updateTitleAndDebugInfo)(float drawRatio);
  // The start of each pass of the game loop, before its input is sampled:
  // nothing in the game; the seam where tools and tests count frames.
  void (*passBegins)();
};

extern constinit Seam<FrameSteps> FrameStepsSeam;
