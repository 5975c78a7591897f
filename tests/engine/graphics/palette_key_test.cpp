#include "graphics_fixture.h"

#include "engine/graphics/image_record.h"
#include "engine/graphics/surface2d.h"

namespace {

// A palette image whose palette lacks the transparent colour keeps every
// pixel visible: its transparent index is one that no pixel uses.
TEST_F(GraphicsTest, PaletteImageWithoutTheKeyColourGetsAnUnusedIndexAsKey) {
  ScreenDevice.softwareImageFlag = 1;
  GraphicsState.transparentColor = 0xFF00FF;
  GraphFormatBytes options{};
  options.systemMemory = 1;
  options.paletteSource = 1;
  options.colorBitDepth = 32;
  const int piece = AddSurface2D(4, 2, 0, 0, 0, nullptr, 0, 0, options);
  ASSERT_GE(piece, 0);

  uint8_t indices[8] = {0, 1, 3, 0, 1, 1, 0, 3};  // index 2 is unused
  GraphImage image{};
  SetPaletteColorFormat(&image.format);
  for (int i = 0; i < 256; ++i) {
    image.format.palette[i][0] = static_cast<uint8_t>(i);  // grey ramp: no magenta
    image.format.palette[i][1] = static_cast<uint8_t>(i);
    image.format.palette[i][2] = static_cast<uint8_t>(i);
  }
  image.width = 4;
  image.height = 2;
  image.pitch = 4;
  image.pixels = indices;
  ASSERT_EQ(TransferImageToSurface2DRect(image, nullptr, IntRect{0, 0, 4, 2}, 0, 0, piece, 0), 0);
  const ImageRecord* record = LookupImageRecord(LookupSurface2D(piece)->image);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->softImage.paletteFlag, 1);
  EXPECT_EQ(record->softImage.transparentColor, 2u);
  FreeSurface2D(piece);
}

}  // namespace
