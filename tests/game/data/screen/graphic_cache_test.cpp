// The graphic cache: images read once per name and cut into cells, the
// degenerate cuts, files that are missing or no image, the reload after a
// device loss, the release, and the uncached loader.
#include "game/data/screen/graphic_cache.h"
#include "engine/core/api.h"
#include "engine/graphics/graphs/graph_record.h"
#include "tests/support/game_state/game_state_fixture.h"
#include "tests/support/graphics/running_graphics.h"
#include "tests/support/media/image_writers.h"

#include <vector>

namespace {

// "ファイル読み込みエラー"
const std::string kCaption =
    "\x83t\x83@\x83"
    "C\x83\x8B\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x83G\x83\x89\x81[";
// " が見つかりません\n"
const std::string kNotFound = " \x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n";
// "■LoadGraphic error:ファイル "
const std::string kLoadLead =
    "\x81\xA1LoadGraphic error:\x83t\x83@\x83"
    "C\x83\x8B ";

struct Rect {
  int x, y, width, height;
  bool operator==(const Rect&) const = default;
};

// Where a graph's pixels lie in its file's image.
Rect GraphRect(int graph) {
  const GraphRecord* record = LookupGraph(graph);
  if (record == nullptr) return {-1, -1, -1, -1};
  return {record->sourceX, record->sourceY, record->width, record->height};
}

class GraphicCacheTest : public GameState {
protected:
  void PutImage(const std::string& name, int width, int height) {
    folder_.Write("Data\\" + name, BmpFile(SamplePicture(width, height, 7), 24, false));
  }
  // The rectangles of the slot's cells, row by row.
  std::vector<Rect> Cells(const GraphicCache& cache, int slot) {
    std::vector<Rect> cells;
    for (int n = 0; GraphicCell(cache, slot, n) != -1; ++n) cells.push_back(GraphRect(GraphicCell(cache, slot, n)));
    return cells;
  }

  RunningGraphics graphics_;
  GraphicCache cache_;
};

}  // namespace

TEST_F(GraphicCacheTest, ASheetIsCutRowByRowAndLoadedOnce) {
  PutImage("Sheet.bmp", 96, 128);
  ASSERT_TRUE(LoadGraphic(cache_, "Sheet.bmp", 32, 32, 1));
  const int slot = GraphicSlot(cache_, "Sheet.bmp");
  ASSERT_EQ(slot, 0);
  EXPECT_EQ(cache_.splitX[0], 3);
  EXPECT_EQ(cache_.splitY[0], 4);
  EXPECT_EQ(GraphRect(GraphicCell(cache_, slot, -1)), (Rect{0, 0, 96, 128}));
  const std::vector<Rect> cells = Cells(cache_, slot);
  ASSERT_EQ(cells.size(), 12u);
  EXPECT_EQ(cells[4], (Rect{32, 32, 32, 32}));  // second cell of the second row
  EXPECT_EQ(cells[11], (Rect{64, 96, 32, 32}));

  // Again with other splits: the first cut stays and nothing is loaded.
  const int graphs = ApiCountGraphs();
  EXPECT_TRUE(LoadGraphic(cache_, "Sheet.bmp", 2, 2, 0));
  EXPECT_EQ(ApiCountGraphs(), graphs);
  EXPECT_EQ(Cells(cache_, slot).size(), 12u);

  // Counts cut the same image into a second slot.
  PutImage("Other.bmp", 96, 128);
  ASSERT_TRUE(LoadGraphic(cache_, "Other.bmp", 3, 4, 0));
  EXPECT_EQ(GraphicSlot(cache_, "Other.bmp"), 1);
  EXPECT_EQ(Cells(cache_, 1), cells);

  EXPECT_TRUE(LoadGraphic(cache_, "", 1, 1, 0));
  EXPECT_EQ(cache_.slots.size(), 2u);
  EXPECT_TRUE(hooks_.MessageBoxes().empty());
}

// Splits or cell sizes of 0 or less, and images smaller than a cell or
// than the count, still make at least one cell of at least one pixel.
TEST_F(GraphicCacheTest, DegenerateCutsMakeAtLeastOneCell) {
  const struct {
    int width, height, splitX, splitY, mode;
    int across, down;
    Rect firstCell;
  } cases[] = {
      {40, 30, 0, 0, 0, 1, 1, {0, 0, 40, 30}},    // no cells asked for
      {40, 30, -3, 2, 0, 1, 2, {0, 0, 40, 15}},   // a negative count
      {40, 30, 0, 0, 1, 1, 1, {0, 0, 40, 30}},    // a cell size of 0
      {40, 30, -8, 10, 1, 1, 3, {0, 0, 40, 10}},  // a negative cell size
      {20, 20, 32, 32, 1, 1, 1, {0, 0, 20, 20}},  // smaller than one cell
      {4, 2, 8, 8, 0, 4, 2, {0, 0, 1, 1}},        // more cells than pixels
      {50, 30, 32, 16, 1, 1, 1, {0, 0, 50, 30}},  // a size that does not divide the image: image / count
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "Cut" + std::to_string(n++) + ".bmp";
    PutImage(name, c.width, c.height);
    ASSERT_TRUE(LoadGraphic(cache_, name, c.splitX, c.splitY, c.mode)) << name;
    const int slot = GraphicSlot(cache_, name);
    EXPECT_EQ(cache_.splitX[slot], c.across) << name;
    EXPECT_EQ(cache_.splitY[slot], c.down) << name;
    const std::vector<Rect> cells = Cells(cache_, slot);
    ASSERT_EQ(cells.size(), size_t(c.across * c.down)) << name;
    EXPECT_EQ(cells[0], c.firstCell) << name;
  }
}

// A missing file, an empty one and one that is no image fail alike: one
// message box, false, the name not entered, so a later call tries again.
TEST_F(GraphicCacheTest, FilesThatDoNotLoadAreReportedAndNotEntered) {
  folder_.Write("Data\\Empty.png", "");
  folder_.Write("Data\\Garbage.png", std::string(300, 'x'));
  const int graphs = ApiCountGraphs();
  for (const char* name : {"Gone.png", "Empty.png", "Garbage.png"}) {
    EXPECT_FALSE(LoadGraphic(cache_, name, 32, 32, 1)) << name;
    EXPECT_EQ(GraphicSlot(cache_, name), -1) << name;
  }
  EXPECT_EQ(ApiCountGraphs(), graphs);
  const auto boxes = hooks_.MessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, kLoadLead + "Data\\Gone.png" + kNotFound);
  EXPECT_EQ(boxes[2].text, kLoadLead + "Data\\Garbage.png" + kNotFound);
  EXPECT_EQ(boxes[0].caption, kCaption);
  EXPECT_EQ(boxes[0].type, MB_OKCANCEL);

  PutImage("Gone.png", 32, 32);
  EXPECT_TRUE(LoadGraphic(cache_, "Gone.png", 32, 32, 1));
  EXPECT_EQ(GraphicSlot(cache_, "Gone.png"), 0);
}

TEST_F(GraphicCacheTest, CellsOutsideTheCutReadMinusOne) {
  PutImage("Sheet.bmp", 64, 64);
  ASSERT_TRUE(LoadGraphic(cache_, "Sheet.bmp", 2, 2, 0));
  EXPECT_NE(GraphicCell(cache_, 0, 3), -1);
  for (auto [slot, n] : {std::pair{0, 4}, {0, -2}, {1, 0}, {-1, 0}, {0, 2147483647}}) {
    EXPECT_EQ(GraphicCell(cache_, slot, n), -1) << slot << " " << n;
  }
}

// The reload makes every slot's graphs again from its file with the same
// cut; it goes by name and stops at the first file that fails.
TEST_F(GraphicCacheTest, ReloadCutsEveryFileAgainAndStopsAtAFailure) {
  PutImage("A.bmp", 64, 32);
  PutImage("B.bmp", 64, 32);
  PutImage("C.bmp", 64, 32);
  for (const char* name : {"C.bmp", "A.bmp", "B.bmp"}) ASSERT_TRUE(LoadGraphic(cache_, name, 32, 16, 1));
  const GraphicCache before = cache_;
  const std::vector<Rect> cut = Cells(cache_, 0);
  const int graphs = ApiCountGraphs();

  ASSERT_TRUE(ReLoadGraphic(cache_));
  EXPECT_EQ(ApiCountGraphs(), graphs);  // the old graphs are freed
  for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(Cells(cache_, slot), cut) << slot;
  EXPECT_EQ(cache_.slots, before.slots);

  folder_.Write("Data\\B.bmp", "not an image");
  const GraphicCache reloaded = cache_;
  EXPECT_FALSE(ReLoadGraphic(cache_));
  EXPECT_NE(cache_.handles[1], reloaded.handles[1]);  // A, before B, is made again
  EXPECT_EQ(cache_.handles[2], reloaded.handles[2]);  // B keeps its graphs
  EXPECT_EQ(cache_.handles[0], reloaded.handles[0]);  // and so does C after it
  EXPECT_EQ(Cells(cache_, 2), cut);
  const auto boxes = hooks_.MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // "■ReLoadGraphic error:ファイル %s が見つかりません\n%s"
  EXPECT_EQ(boxes[0].text,
            "\x81\xA1ReLoadGraphic error:\x83t\x83@\x83"
            "C\x83\x8B Data\\B.bmp" +
                kNotFound + "B.bmp");
}

TEST_F(GraphicCacheTest, ReleaseFreesEverythingAndSlotsStartAgain) {
  const int graphs = ApiCountGraphs();
  PutImage("A.bmp", 64, 64);
  PutImage("B.bmp", 64, 64);
  ASSERT_TRUE(LoadGraphic(cache_, "A.bmp", 2, 2, 0));
  ASSERT_TRUE(LoadGraphic(cache_, "B.bmp", 2, 2, 0));
  EXPECT_TRUE(ReleaseAllGraphics(cache_));
  EXPECT_EQ(ApiCountGraphs(), graphs);
  EXPECT_TRUE(cache_.slots.empty());
  EXPECT_TRUE(cache_.handles.empty() && cache_.splitX.empty() && cache_.splitY.empty());
  ASSERT_TRUE(LoadGraphic(cache_, "B.bmp", 2, 2, 0));
  EXPECT_EQ(GraphicSlot(cache_, "B.bmp"), 0);
}

TEST_F(GraphicCacheTest, TheUncachedLoaderCutsOnlyWhenCellsAreAsked) {
  PutImage("Skin.bmp", 96, 64);
  std::vector<int32_t> cells{123};
  const int32_t whole = LoadGraphicSP("Skin.bmp", 1, 1, &cells, false);
  ASSERT_NE(whole, -1);
  EXPECT_EQ(GraphRect(whole), (Rect{0, 0, 96, 64}));
  EXPECT_EQ(cells, std::vector<int32_t>{123});

  const int32_t again = LoadGraphicSP("Skin.bmp", 3, 2, &cells, false);
  ASSERT_EQ(cells.size(), 7u);
  EXPECT_EQ(cells[0], again);
  EXPECT_EQ(GraphRect(cells[5]), (Rect{32, 32, 32, 32}));
  EXPECT_NE(LoadGraphicSP("Skin.bmp", 3, 2, nullptr, false), -1);

  EXPECT_EQ(LoadGraphicSP("", 1, 1, nullptr, false), -1);
  EXPECT_EQ(LoadGraphicSP("Gone.bmp", 2, 5, &cells, true), -1);
  EXPECT_TRUE(hooks_.MessageBoxes().empty());
  EXPECT_EQ(LoadGraphicSP("Gone.bmp", 2, 5, &cells, false), -1);
  EXPECT_EQ(cells.size(), 7u);
  const auto boxes = hooks_.MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // "■LoadGraphicSP error:ファイル %s (分割 %d,%d)が見つかりません\n"
  EXPECT_EQ(boxes[0].text,
            "\x81\xA1LoadGraphicSP error:\x83t\x83@\x83"
            "C\x83\x8B Data\\Gone.bmp (\x95\xAA\x8A\x84 2,5)"
            "\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n");
  EXPECT_EQ(boxes[0].caption, kCaption);
}
