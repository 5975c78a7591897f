// Grids of vertices drawn as joined triangle strips: lists of at most 1000
// indices, each pixel under the grid drawn once, the pending batch first.
#include "engine/graphics/direct3d/draw3d.h"
#include "engine/graphics/direct3d/render_state3d.h"
#include "tests/engine/graphics/direct3d/device3d_fixture.h"

#include <vector>

namespace {

using Kind = Direct3DCall::Kind;

class GridStrips3D : public Device3DTest {
protected:
  // A grid of one-pixel cells over the pixels [0, columns - 1) x [0, rows - 1).
  static std::vector<TextureVertex> PixelGrid(int columns, int rows, uint32_t diffuse) {
    std::vector<TextureVertex> grid;
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < columns; ++i) grid.push_back(TextureVertex{i - 0.5f, j - 0.5f, 0, 1, diffuse, 0, 0});
    return grid;
  }
};

TEST_F(GridStrips3D, EveryPixelUnderTheGridIsDrawnOnceWhateverTheListsItTakes) {
  StartDevice(32, 64, 32);
  // Added colour shows a pixel drawn twice; joins between strips must draw
  // nothing.
  device_->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  device_->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
  device_->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  struct Case {
    int columns, rows;
    std::vector<size_t> lists;  // the index count of each draw
  } cases[] = {
      {8, 8, {7 * 16 + 6 * 2}},
      {2, 2, {4}},
      // 120 indices a strip and 2 a join: eight strips fill a list.
      {60, 20, {120 + 7 * 122, 120 + 7 * 122, 120 + 2 * 122}},
      // Strips of exactly 1000 indices take a list each.
      {500, 3, {1000, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    FillTarget(0x404040);
    const std::vector<TextureVertex> grid = PixelGrid(c.columns, c.rows, 0xFF102030);
    RecordDirect3DCalls(true);
    ASSERT_EQ(DrawGridStrips3D(Record(), c.columns, grid.data(), c.rows), 0);
    const auto draws = CallsOf(Kind::DrawIndexedPrimitive);
    RecordDirect3DCalls(false);
    ASSERT_EQ(draws.size(), c.lists.size());
    for (size_t d = 0; d < draws.size(); ++d) {
      EXPECT_EQ(draws[d].indices.size(), c.lists[d]);
      EXPECT_EQ(draws[d].state, static_cast<DWORD>(D3DPT_TRIANGLESTRIP));
      EXPECT_EQ(draws[d].value, 0x144u);
      EXPECT_EQ(draws[d].count, static_cast<DWORD>(c.columns * c.rows));
      EXPECT_EQ(draws[d].result, DD_OK);
    }
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 64; ++x) {
        const bool under = x < c.columns - 1 && y < c.rows - 1;
        ASSERT_EQ(TargetPixel(x, y), under ? 0x506070u : 0x404040u) << x << "," << y;
      }
  }
}

TEST_F(GridStrips3D, ThePendingBatchIsDrawnFirstAndAGridNeedsTwoRowsAndColumns) {
  StartDevice(32, 64, 32);
  const std::vector<TextureVertex> grid = PixelGrid(4, 4, 0xFFFFFFFF);
  RecordDirect3DCalls(true);
  QueueQuad(0, 0, 4, 4, 0xFFFFFFFF);
  ASSERT_EQ(DrawGridStrips3D(Record(), 4, grid.data(), 4), 0);
  std::vector<Kind> kinds;
  for (const Direct3DCall& call : RecordedDirect3DCalls())
    if (call.kind == Kind::DrawPrimitive || call.kind == Kind::DrawIndexedPrimitive) kinds.push_back(call.kind);
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::DrawPrimitive, Kind::DrawIndexedPrimitive}));
  EXPECT_EQ(Record().pendingCount, 0);
  RecordDirect3DCalls(false);
  RecordDirect3DCalls(true);
  EXPECT_EQ(DrawGridStrips3D(Record(), 1, grid.data(), 4), -1);
  EXPECT_EQ(DrawGridStrips3D(Record(), 4, grid.data(), 1), -1);
  EXPECT_TRUE(CallsOf(Kind::DrawIndexedPrimitive).empty());
}

}  // namespace
