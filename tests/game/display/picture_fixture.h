// Pictures over a built game state with the library's graphs running: an
// image "Pic.bmp" of 64 x 32 pixels (and "Other.bmp" of 30 x 20) in the
// game folder, the picture list updated frame by frame as the game's frame
// does.
#pragma once

#include "game/display/display_objects.h"
#include "game/display/picture_list.h"
#include "game/display/picture_operations.h"
#include "tests/support/game_state/game_state_fixture.h"
#include "tests/support/graphics/running_graphics.h"
#include "tests/support/media/image_writers.h"

#include <array>

// The folder and the list, without a screen or graphs of their own.
class PictureScene : public GameState {
protected:
  void SetUp() override {
    GameState::SetUp();
    folder_.Write("Data\\Pic.bmp", BmpFile(SamplePicture(64, 32, 1), 24, false));
    folder_.Write("Data\\Other.bmp", BmpFile(SamplePicture(30, 20, 2), 24, false));
  }

  PictureList& List() { return *ThePictureList; }
  void Updates(int count) {
    for (int i = 0; i < count; ++i) UpdatePictures(List());
  }
  // x, y, opacity, angle and zoom of the picture now, as the variable
  // command reads them.
  std::array<int32_t, 5> Values(int32_t number) {
    return {GetPictureInfo(List(), number, 0), GetPictureInfo(List(), number, 1), GetPictureInfo(List(), number, 5),
            GetPictureInfo(List(), number, 6), GetPictureInfo(List(), number, 7)};
  }
  // Shows "Pic.bmp" whole.
  void Show(int32_t number, const PictureValues& values) {
    ShowPicture(List(), number, "Pic.bmp", 1, 1, values, false);
  }
};

// With the library's graphs running in memory.
class PictureTest : public PictureScene {
protected:
  RunningGraphics graphics_;
};
