// The map drawn on a 32-bit screen of software images: a tileset whose base
// image and autotile images are generated with a distinct colour in every
// cell and quarter cell, a map of plain floor loaded as the current map,
// the hero and events as the world's tests make them, and the scene's map
// part built as the game builds it, drawn with DrawMap.
#pragma once

#include "game/data/screen/graphic_cache.h"
#include "game/world/drawing/scene_map_part.h"
#include "tests/game/world/world_play.h"
#include "tests/support/graphics/started_screen.h"
#include "tests/support/media/image_writers.h"

#include <array>
#include <memory>
#include <string>

// Plain chips of the drawing tileset (chip index = number + 8), by the
// pass they are drawn in.
enum DrawChip : int32_t {
  kGround = 0,     // below the characters
  kLevelChip = 1,  // 0x100: the characters' level
  kAboveChip = 2,  // 0x10: above the characters
  kBushChip = 3,   // 0x40
  kGroundB = 4,    // below, another colour
};
// Autotile images: 2 (image 0) below, 3 (image 1) above; image 0 has 3
// frames and 5 digit rows, image 1 one frame and 2 digit rows.
constexpr int32_t kAutotileFrames = 3, kAutotileRows = 5;

constexpr int kChip = 32;
constexpr uint32_t kBlack = 0;

// Colours: never black (the transparent colour), each its own.
uint32_t ChipColour(int32_t n);
uint32_t QuarterColour(int image, int32_t quarterColumn, int32_t quarterRow);
// The colour of a 1-based quarter cell of autotile image `image`.
uint32_t QuarterCellColour(int image, int32_t cell);
// A picture of columns x rows cells of the size, cell (c, r) in colour(c, r).
RgbaPicture CellPicture(int columns, int rows, int cellWidth, int cellHeight,
                        uint32_t (*colour)(int column, int row, int seed), int seed);

class MapDrawingTest : public WorldPlay {
protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the picture under Data\: a PNG for a name ending in ".png" or
  // ".PNG", else a 24-bit BMP.
  void PutPicture(const std::string& name, const RgbaPicture& picture);
  // Loads map 1 of width x height tiles: kGround on layer 0, empty above;
  // loop 1 horizontal, 2 vertical, 3 both.
  void LoadDrawMap(int32_t width, int32_t height, std::vector<MapEvent> events = {}, int32_t loop = 0);
  // The scene's map part as the game builds it after a map load.
  void BuildPart();
  // Clears the screen to black and draws the map at the map state's scroll.
  void DrawFrame();
  uint32_t Pixel(int x, int y) { return screen_->Rgb(x, y); }
  // The colour near the top-left of quarter (qx, qy) of map cell (tx, ty)
  // on a screen at scroll 0.
  uint32_t QuarterAt(int tx, int ty, int qx, int qy) {
    return Pixel(tx * kChip + qx * kChip / 2 + 4, ty * kChip + qy * kChip / 2 + 4);
  }

  std::unique_ptr<StartedScreen> screen_;
  SceneMapPart part_;
};
