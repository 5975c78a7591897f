// The demo's scene of pictures and screen effects, started by stepping on a
// tile two above the hero's start (a place the demo's other walks never
// reach). In order, with waits between the steps:
//   pictures of images, coded texts and window frames in every blend kind,
//   with anchors, a zoom, a mirror, a turn, a delayed show, effects, one
//   under the characters; a turn and an erase running; a tone (the map
//   darkened, layer-0 pictures not); a white flash; every picture erased
//   and the tone undone; the map frozen while it scrolls two chips right and
//   tiles are rewritten, then shown again; screen-out, a transfer to the
//   second map and screen-in through a rule graphic made here.
// The scene writes values of its pictures and the frame it reached into
// variables from kDemoSceneVariable on, for the end-to-end checks.
#pragma once

#include "tests/support/game_files/map_file_writer.h"

#include <string>
#include <utility>
#include <vector>

// The scene's trigger: a hero-touch event on this tile of the start map.
inline constexpr int kDemoSceneX = 9, kDemoSceneY = 5;
inline constexpr int kDemoSceneEvent = 8;  // its event id
// The image files the scene shows: four cells of 32 x 32 in a 2 x 2 split,
// a window skin of nine 8 x 8 cells, and the rule graphic of the wipe
// (system database type 11, row 0).
inline constexpr char kDemoCellsImage[] = "Picture\\cells.png";
inline constexpr char kDemoFrameImage[] = "Picture\\frame.png";
inline constexpr char kDemoRuleImage[] = "Picture\\wipe.png";
inline constexpr int kDemoCellSize = 32, kDemoFrameCell = 8;
// The text of the scene's string pictures.
inline constexpr char kDemoSceneText[] = "\\c[2]KARU";

// How long the pictures stand before anything else happens, and the
// lengths of the white flash and of the wipe, in frames.
inline constexpr int kDemoScenePicturesFrames = 120, kDemoSceneFlashFrames = 20, kDemoSceneWipeFrames = 20;

// Variables the scene writes (kDemoSceneVariable + the step below).
inline constexpr int kDemoSceneVariable = 2000030;
enum DemoSceneValue : int {
  kSceneStartFrame,     // the frame counter when the scene began
  kSceneTurnHalfway,    // picture 6's angle halfway through its turn back to 0
  kSceneEraseHalfway,   // picture 3's x while it is erasing
  kSceneTurnEnded,      // picture 6's angle after the turn
  kSceneErasedWidth,    // picture 3's width once erased (-1: gone)
  kSceneDelayedBefore,  // picture 12's x before its delay has run (-1: not shown)
  kSceneDelayedAfter,   // and after
  kSceneToneFrame,      // the frame counter at the tone
  kSceneFreezeFrame,    // at the freeze
  kSceneScreenInFrame,  // at the screen-in
  kSceneEndFrame,       // after the transition (every interpreter waits for it)
  kSceneValueCount
};

// The scene's event: hero touch, on (kDemoSceneX, kDemoSceneY).
MapEvent DemoSceneEvent();
// The scene's images as PNG files: name and bytes.
std::vector<std::pair<std::string, std::string>> DemoSceneImages();

// The colour of pixel (x, y) of cell `cell` (0-3) of the cells image, and of
// the window skin (24 x 24), as 0xRRGGBB.
uint32_t DemoCellPixel(int cell, int x, int y);
uint32_t DemoFramePixel(int x, int y);
// The rule graphic's level at screen column x (the same down each column).
int DemoRuleLevel(int x);
