#include "tests/engine/graphics/graphs/graphics_fixture.h"

#include "engine/graphics/images/image_record.h"
#include "engine/graphics/surfaces/surface2d.h"

#include <algorithm>
#include <vector>

namespace {

// A 4 x 2 piece of a palette software image, with magenta as the key colour.
class PaletteKeyTest : public GraphicsTest {
protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    ScreenDevice.softwareImageFlag = 1;
    GraphicsState.transparentColor = 0xFF00FF;
    GraphFormatBytes options{};
    options.systemMemory = 1;
    options.paletteSource = 1;
    options.colorBitDepth = 32;
    piece_ = AddSurface2D(4, 2, 0, 0, 0, nullptr, 0, 0, options);
    ASSERT_GE(piece_, 0);
    SetPaletteColorFormat(&image_.format);
    image_.width = 4;
    image_.height = 2;
    image_.pitch = 4;
    image_.pixels = indices_;
  }
  void TearDown() override {
    FreeSurface2D(piece_);
    GraphicsTest::TearDown();
  }
  // The first transfer of the whole image into the piece.
  const MEMIMG& Transfer() {
    EXPECT_EQ(TransferImageToSurface2DRect(image_, nullptr, IntRect{0, 0, 4, 2}, 0, 0, piece_, 0), 0);
    return LookupImageRecord(LookupSurface2D(piece_)->image)->softImage;
  }

  int piece_ = -1;
  uint8_t indices_[8] = {};
  GraphImage image_{};
};

// A palette image whose palette lacks the transparent colour keeps every
// pixel visible: its transparent index is one that no pixel uses.
TEST_F(PaletteKeyTest, APaletteWithoutTheKeyColourGetsAnUnusedIndexAsKey) {
  const uint8_t indices[8] = {0, 1, 3, 0, 1, 1, 0, 3};  // index 2 is unused
  std::copy(indices, indices + 8, indices_);
  for (int i = 0; i < 256; ++i) {
    image_.format.palette[i][0] = static_cast<uint8_t>(i);  // grey ramp: no magenta
    image_.format.palette[i][1] = static_cast<uint8_t>(i);
    image_.format.palette[i][2] = static_cast<uint8_t>(i);
  }
  const MEMIMG& soft = Transfer();
  ASSERT_EQ(soft.paletteFlag, 1);
  EXPECT_EQ(soft.transparentColor, 2u);
}

// The first transfer builds the run table before the transparent index is
// chosen; the table must follow the index, or key-coloured pixels draw.
TEST_F(PaletteKeyTest, TheRunTableFollowsTheTransparentIndex) {
  const uint8_t indices[8] = {0, 1, 3, 3, 3, 0, 0, 1};
  std::copy(indices, indices + 8, indices_);
  image_.format.palette[3][0] = 0xFF;  // blue, green, red: magenta, the key colour
  image_.format.palette[3][2] = 0xFF;
  const MEMIMG& soft = Transfer();
  ASSERT_EQ(soft.transparentColor, 3u);
  ASSERT_EQ(soft.runTableValid, 1);
  // Row 0: two opaque, two transparent; row 1: one transparent, three opaque.
  const std::vector<uint8_t> expected{0x41, 0x01, 0xC0, 0x00, 0x42, 0xC0};
  EXPECT_EQ(std::vector<uint8_t>(soft.runTable, soft.runTable + 6), expected);
}

}  // namespace
