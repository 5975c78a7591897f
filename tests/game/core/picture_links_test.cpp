// The game's picture list in the frame: purged at every start, drawn under
// the characters through the map drawing's link for layer -1.
#include "game/core/start_block.h"
#include "game/display/display_objects.h"
#include "game/display/picture_list.h"
#include "game/display/picture_operations.h"
#include "game/world/world_up_links.h"
#include "tests/support/game_files/database_writer.h"
#include "tests/support/game_state/game_state_fixture.h"
#include "tests/support/graphics/draw_recorder.h"
#include "tests/support/graphics/running_graphics.h"
#include "tests/support/media/image_writers.h"

namespace {

class PictureLinks : public GameState {
protected:
  RunningGraphics graphics_;
};

TEST_F(PictureLinks, EveryStartBeginsWithNoPicturesAndNoImages) {
  folder_.Write("Data\\Pic.bmp", BmpFile(SamplePicture(16, 16, 1), 24, false));
  ShowPicture(*ThePictureList, 3, "Pic.bmp", 1, 1, PictureValues{}, false);
  ASSERT_EQ(ThePictureImageCache->entries.size(), 1u);
  // The start block reads the variable database afresh.
  PutDatabaseFiles(folder_, "BasicData\\CDataBase", SmallDbFixture(1));
  RunStartBlock(true);
  EXPECT_TRUE(ThePictureList->pictures.empty());
  EXPECT_TRUE(ThePictureImageCache->entries.empty());
}

TEST_F(PictureLinks, TheMapDrawsLayerMinusOneOfTheGamesList) {
  for (int32_t number : {-2, 0}) {
    Picture& p = FindOrInsertPicture(*ThePictureList, number);
    p.hidden = 0;
    p.remaining = -1;
    p.opacity = {255, 255};
    p.cells = {500 + number};
  }
  DrawRecorder recorder(false);
  WorldDrawLinks->drawPictureLayer(-1);
  ASSERT_EQ(recorder.Draws().size(), 1u);
  EXPECT_EQ(recorder.Draws()[0].graph(), 498);
}

}  // namespace
