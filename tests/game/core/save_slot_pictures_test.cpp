// The pictures on the screen through the slot operations that make a slot's
// snapshot afresh: a save or a read that grows the slot list, and a damaged
// file read into its slot. The images belong to the pictures on the screen,
// so each picture still draws what it drew before.
#include "tests/game/core/save_fixture.h"

#include "engine/core/api.h"
#include "game/core/core_objects.h"
#include "game/display/display_objects.h"
#include "game/display/picture_list.h"
#include "game/display/picture_operations.h"
#include "tests/support/graphics/started_screen.h"
#include "tools/demo_game/demo_scene.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

const std::string kSaveData = "Save\\SaveData";
constexpr uint32_t kGround = 0x406080;

class SlotPictures : public SaveGame {
protected:
  // Pictures in each layer from two files, one of them split: three
  // entries of the picture image cache.
  static void ShowPictures() {
    ClearPictureList(*ThePictureList, true);
    PictureValues at;
    at.x = at.y = 40;
    ShowPicture(*ThePictureList, -1, kDemoCellsImage, 2, 2, at, false);
    at.x = 200;
    ShowPicture(*ThePictureList, 1, kDemoCellsImage, 1, 1, at, false);
    at.x = 400;
    ShowPicture(*ThePictureList, 100001, kDemoFrameImage, 1, 1, at, false);
    UpdatePictures(*ThePictureList);
  }

  // The cells of the pictures that no longer name a graph.
  static int FreedCells() {
    int freed = 0;
    int width = 0, height = 0;
    for (const Picture& picture : ThePictureList->pictures)
      for (int32_t cell : picture.cells) freed += ApiQueryGraphSize(cell, &width, &height) != 0;
    return freed;
  }

  // The pictures of every layer drawn over a plain screen.
  static std::vector<uint32_t> Frame(StartedScreen& screen) {
    screen.Fill(kGround);
    for (int layer : {-1, 0, 1}) DrawPictureLayer(*ThePictureList, layer);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) pixels.push_back(screen.Rgb(x, y));
    return pixels;
  }
};

TEST_F(SlotPictures, PicturesOnTheScreenStillDrawWhenASlotIsMadeAfresh) {
  StartedScreen screen;
  ASSERT_TRUE(screen.Started());
  ASSERT_TRUE(SaveGameSlot(3, true, kSaveData));
  const std::string whole = SlotFile(3);
  folder_.Write(SlotFileName(30), whole);
  folder_.Write(SlotFileName(35), whole);
  folder_.Write(SlotFileName(4), whole.substr(0, whole.size() - 1));

  const struct {
    const char* what;
    std::function<void()> step;
    size_t slots;  // the slot list after it
  } cases[] = {
      {"a save into slot 25", [] { EXPECT_TRUE(SaveGameSlot(25, true, kSaveData)); }, 26},
      {"a load of slot 30 into its slot", [] { EXPECT_TRUE(LoadGameSlot(30, false, false, kSaveData)); }, 31},
      {"a variable read of slot 35", [] { ReadSlotIntVariable(35, 2000007, kSaveData); }, 36},
      {"a damaged file read into slot 4",
       [] {
         EXPECT_FALSE(LoadGameSlot(4, false, false, kSaveData));
         EXPECT_TRUE(TheSaveSlotManager->slotDamaged[4]);
       },
       20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    *TheSaveSlotManager = SaveSlotManager(*TheCommonEventList);
    ShowPictures();
    const std::vector<uint32_t> before = Frame(screen);
    ASSERT_GT(std::count_if(before.begin(), before.end(), [](uint32_t pixel) { return pixel != kGround; }),
              3 * 24 * 24);
    const int graphs = ApiCountGraphs();

    c.step();
    EXPECT_EQ(TheSaveSlotManager->snapshots.size(), c.slots);
    EXPECT_EQ(FreedCells(), 0);
    EXPECT_EQ(ApiCountGraphs(), graphs);
    EXPECT_TRUE(Frame(screen) == before) << "a picture no longer draws";
  }
  ClearPictureList(*ThePictureList, true);
}

}  // namespace
