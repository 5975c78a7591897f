// The game's reload after a device loss, as the library calls it once
// registered: the cache's images are made again from their files.
#include "game/display/graphics_restore.h"
#include "engine/core/api.h"
#include "engine/graphics/graphics_system.h"
#include "engine/graphics/graphs/graph_record.h"
#include "game/data/screen/graphic_cache.h"
#include "tests/support/game_state/game_state_fixture.h"
#include "tests/support/graphics/running_graphics.h"
#include "tests/support/media/image_writers.h"

namespace {

// Loads a sheet split into cells, has every graph marked for restore, and compares the cache's
// handles and the graph count with those from before.
class GraphicsRestore : public GameState {
protected:
  RunningGraphics graphics_;
};

}  // namespace

TEST_F(GraphicsRestore, TheRegisteredHandlerReloadsTheCache) {
  folder_.Write("Data\\Sheet.bmp", BmpFile(SamplePicture(64, 32, 3), 24, false));
  GraphicCache& cache = *TheGraphicCache;
  ASSERT_TRUE(LoadGraphic(cache, "Sheet.bmp", 2, 1, 0));
  // A copy, since a reference would follow the reload and compare equal to itself.
  const std::vector<int32_t> before = cache.handles[0];
  const int graphs = ApiCountGraphs();

  RegisterGameGraphicsRestore();
  // The handler has to be registered by now: the new handles are expected as soon as this call
  // returns.
  EXPECT_EQ(MarkAllGraphsForRestore(), graphs);
  ASSERT_EQ(cache.handles[0].size(), 3u);
  EXPECT_NE(cache.handles[0], before);
  EXPECT_EQ(ApiCountGraphs(), graphs);
  // Cell 1 is the right half: 64 pixels over 2 columns puts it at x 32, 32 wide.
  const GraphRecord* right = LookupGraph(GraphicCell(cache, 0, 1));
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(right->sourceX, 32);
  EXPECT_EQ(right->width, 32);
  EXPECT_TRUE(hooks_.MessageBoxes().empty());
}
