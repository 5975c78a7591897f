// The picture images: read once per file and split, cut into cells that
// share the image, freed with their last user, and made again after a
// device loss so that every picture draws as before.
#include "engine/core/api.h"
#include "engine/graphics/graphics_system.h"
#include "engine/graphics/graphs/graph_record.h"
#include "game/display/graphics_restore.h"
#include "platform/movie/dshow.h"
#include "tests/game/display/picture_fixture.h"
#include "tests/support/graphics/started_screen.h"
#include "tests/support/media/movie_writer.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class PictureImages : public PictureTest {
protected:
  PictureImageCache& Cache() { return *ThePictureImageCache; }
  void ShowFile(int32_t number, const std::string& file, int32_t splitX, int32_t splitY) {
    ShowPicture(List(), number, file, splitX, splitY, PictureValues{}, false);
  }
};

TEST_F(PictureImages, EntriesAreSharedBySplitAndFreedWithTheirLastUser) {
  ShowFile(1, "Pic.bmp", 2, 1);
  ShowFile(2, "Pic.bmp", 2, 1);
  ASSERT_EQ(Cache().entries.size(), 1u);
  EXPECT_EQ(FindPicture(List(), 1)->cells, FindPicture(List(), 2)->cells);
  ShowFile(3, "Pic.bmp", 1, 2);
  EXPECT_EQ(Cache().entries.size(), 2u);
  const int graphs = ApiCountGraphs();

  // Picture 1 lets go of the file while 2 and 3 still show it: nothing freed.
  ReleasePictureImage(Cache(), List(), "Pic.bmp", false, 1);
  EXPECT_EQ(Cache().entries.size(), 2u);
  // With every picture gone, each split of the file is freed.
  PictureList none;
  ReleasePictureImage(Cache(), none, "Pic.bmp", false, -1);
  EXPECT_TRUE(Cache().entries.empty());
  EXPECT_EQ(ApiCountGraphs(), graphs - 6);

  // A show of another file releases the old one unless another picture
  // shows it.
  ClearPictureList(List(), true);
  ShowFile(1, "Pic.bmp", 1, 1);
  ShowFile(2, "Pic.bmp", 1, 1);
  ShowFile(1, "Other.bmp", 1, 1);
  EXPECT_EQ(Cache().entries.size(), 2u);
  ShowFile(2, "Other.bmp", 1, 1);
  ASSERT_EQ(Cache().entries.size(), 1u);
  EXPECT_EQ(Cache().entries[0].fileName, "Other.bmp");
}

TEST_F(PictureImages, CellsAreCutByWholeNumberDivision) {
  folder_.Write("Data\\Wide.bmp", BmpFile(SamplePicture(100, 10, 3), 24, false));
  ShowFile(1, "Wide.bmp", 3, 1);
  const Picture& p = *FindPicture(List(), 1);
  ASSERT_EQ(p.cells.size(), 3u);
  EXPECT_EQ(p.cellWidth, 33);
  for (size_t i = 0; i < 3; ++i) {
    const GraphRecord* cell = LookupGraph(p.cells[i]);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->sourceX, static_cast<int32_t>(33 * i));
    EXPECT_EQ(cell->width, 33);
  }
  EXPECT_TRUE(BannerLines().empty());
}

TEST_F(PictureImages, ASplitLargerThanTheImageCutsItWholeOnce) {
  folder_.Write("Data\\Tiny.bmp", BmpFile(SamplePicture(2, 2, 4), 24, false));
  ShowFile(1, "Tiny.bmp", 4, 4);
  ASSERT_EQ(BannerLines().size(), 1u);
  const Picture first = *FindPicture(List(), 1);
  EXPECT_EQ(first.cells.size(), 1u);
  EXPECT_EQ(first.cellWidth, 2);
  EXPECT_EQ(first.sizeX, 1);
  ShowFile(2, "Tiny.bmp", 4, 4);
  EXPECT_EQ(FindPicture(List(), 2)->cells, first.cells);
  EXPECT_EQ(BannerLines().size(), 1u) << "the entry is found, not cut again";
  EXPECT_EQ(Cache().entries.size(), 1u);
}

// A movie is no picture: pictures decode from memory, and no image decoder
// takes it.
TEST_F(PictureImages, FilesThatCannotBeShownRemoveThePictureWithoutAnEntry) {
  struct Case {
    std::string file;
    std::string contents;  // none: the file does not exist
    bool reported;
  };
  ASSERT_TRUE(WriteFfv1Movie(folder_.PathOf("written.avi"), {.width = 16, .height = 16, .frames = 2}));
  const std::vector<Case> cases = {
      {"Missing.bmp", "", true},
      {"<<ERROR>>", "", false},
      {"", "", false},
      {"Garbage.bmp", "not an image at all", true},
      {"Cut.bmp", BmpFile(SamplePicture(8, 8, 5), 24, false).substr(0, 60), true},
      {"Movie.avi", folder_.Read("written.avi"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ClearPictureList(List(), true);
    if (!c.contents.empty()) folder_.Write("Data\\" + c.file, c.contents);
    const size_t boxes = hooks_.MessageBoxes().size();
    ShowFile(1, c.file, 1, 1);
    EXPECT_TRUE(Cache().entries.empty());
    EXPECT_EQ(hooks_.MessageBoxes().size(), boxes + (c.reported ? 1 : 0));
    Updates(1);
    EXPECT_EQ(FindPicture(List(), 1), nullptr);
    EXPECT_EQ(CountLiveMultiMediaStreams(), 0);
  }
}

TEST_F(PictureImages, ARestoreStopsAtAFileThatIsGone) {
  ShowFile(1, "Pic.bmp", 1, 1);
  ShowFile(2, "Other.bmp", 1, 1);
  const std::vector<int32_t> otherCells = FindPicture(List(), 2)->cells;
  const int32_t otherImage = Cache().entries[1].image;
  std::filesystem::remove(folder_.PathOf("Data/Pic.bmp"));
  RePictureControl(Cache(), List());
  ASSERT_EQ(hooks_.MessageBoxes().size(), 1u);
  EXPECT_NE(hooks_.MessageBoxes()[0].text.find("RePictureControl error"), std::string::npos);
  // The entries after it are not made again, and no picture is attached again.
  EXPECT_EQ(Cache().entries[1].image, otherImage);
  EXPECT_EQ(FindPicture(List(), 2)->cells, otherCells);
  EXPECT_NE(LookupGraph(otherImage), nullptr);
}

// Pictures of every kind on a software screen, drawn before and after the
// library loses its surfaces and the game restores its images.
class PicturesAfterADeviceLoss : public PictureScene, public testing::WithParamInterface<int> {};

TEST_P(PicturesAfterADeviceLoss, EveryPictureIsBackPixelForPixel) {
  StartedScreen screen(GetParam());
  ASSERT_TRUE(screen.Started());
  folder_.Write("Data\\Skin.bmp", BmpFile(SamplePicture(24, 24, 6), 24, false));
  PictureValues v;
  v.x = 20;
  v.y = 30;
  ShowPicture(List(), 1, "Pic.bmp", 2, 1, v, false);
  v.x = 200;
  v.angle = 450;
  v.pattern = 2;
  ShowPicture(List(), 2, "Pic.bmp", 2, 1, v, false);
  v.x = 300;
  v.angle = 0;
  v.pattern = 1;
  ShowPicture(List(), 3, "Skin.bmp", 120, 60, v, true);
  v.x = 20;
  v.y = 200;
  v.blend = 1;
  ShowPicture(List(), 4, "Other.bmp", 1, 1, v, false);
  const auto frame = [&] {
    screen.Fill(0x203040);
    DrawPictureLayer(List(), 0);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) pixels.push_back(screen.Rgb(x, y));
    return pixels;
  };
  const std::vector<uint32_t> before = frame();
  ASSERT_GT(std::count_if(before.begin(), before.end(), [&](uint32_t c) { return c != before[0]; }), 4 * 64 * 32);
  const std::vector<int32_t> cellsBefore = FindPicture(List(), 1)->cells;
  const int graphs = ApiCountGraphs();

  RegisterGameGraphicsRestore();
  MarkAllGraphsForRestore();
  EXPECT_NE(FindPicture(List(), 1)->cells, cellsBefore) << "the images were made again";
  EXPECT_EQ(ApiCountGraphs(), graphs);
  EXPECT_EQ(FindPicture(List(), 3)->sizeX, 120) << "the window keeps its width";
  EXPECT_TRUE(frame() == before);
  EXPECT_TRUE(hooks_.MessageBoxes().empty());
  ClearPictureList(List(), true);
}

INSTANTIATE_TEST_SUITE_P(Bits, PicturesAfterADeviceLoss, testing::Values(16, 32));

}  // namespace
