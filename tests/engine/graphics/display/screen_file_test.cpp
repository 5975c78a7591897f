// Saving a rectangle of the draw screen: BMP and PNG files read back equal to
// the rectangle in every drawing path, and a screenshot after the present
// holds the presented frame; a failure to lock, to get memory, to
// open the file, an unknown format or an empty rectangle gives -1.
#include "tests/engine/graphics/draw/draw_fixture.h"

#include "engine/core/api.h"
#include "engine/core/files/streams.h"
#include "engine/core/library/heap.h"
#include "engine/graphics/display/screen_file.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphs/graph_image.h"
#include "engine/graphics/images/image_codecs.h"
#include "platform/display/display_output.h"
#include "tests/support/temp_folder.h"

#include <string>

namespace {

uint32_t Little(const std::string& bytes, size_t at, int count) {
  uint32_t v = 0;
  for (int i = count - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
  return v;
}

class ScreenFile : public DrawTest, public ::testing::WithParamInterface<DrawMode> {
protected:
  // The back screen's pixel as a 24-bit file keeps it: channels of a 16-bit
  // pixel moved to the top of their byte.
  uint32_t SavedRgb(int x, int y) {
    const int bytes = MemImgBytesPerPixel(expected_);
    const uint32_t v = ReadPixelValue(expected_.pixels + y * expected_.pitch + x * bytes, bytes);
    if (expected_.pixelType == 1) return v & 0xFFFFFF;
    return (v >> 11 & 0x1F) << 19 | (v >> 5 & 0x3F) << 10 | (v & 0x1F) << 3;
  }

  TempFolder folder_;
};

// The rectangle (13, 7)-(130, 64): 117 pixels a row, so the 24-bit rows are
// padded to 352 bytes.
TEST_P(ScreenFile, SavedFilesHoldTheRectangle) {
  ASSERT_EQ(StartDrawing(GetParam()), 0);
  const IntRect r{13, 7, 130, 64};
  const int width = r.right - r.left, height = r.bottom - r.top;

  const std::string bmp = folder_.PathOf("shot.bmp");
  ASSERT_EQ(WriteScreenBmp(r.left, r.top, r.right, r.bottom, bmp.c_str(), 0, 80, 0, -1), 0);
  const std::string file = folder_.Read("shot.bmp");
  const uint32_t rowBytes = (width * 3 + 3) / 4 * 4;
  ASSERT_EQ(file.size(), 54 + rowBytes * height);
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(Little(file, 2, 4), file.size());
  EXPECT_EQ(Little(file, 10, 4), 54u);
  EXPECT_EQ(Little(file, 18, 4), static_cast<uint32_t>(width));
  EXPECT_EQ(Little(file, 22, 4), static_cast<uint32_t>(height));
  EXPECT_EQ(Little(file, 28, 2), 24u);
  int wrong = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      wrong += Little(file, 54 + (height - 1 - y) * rowBytes + x * 3, 3) != SavedRgb(r.left + x, r.top + y);
  EXPECT_EQ(wrong, 0);

  // The API entry writes PNG.
  const std::string png = folder_.PathOf("shot.png");
  ASSERT_EQ(ApiWriteScreenBmp(r.left, r.top, r.right, r.bottom, png.c_str(), 0), 0);
  const std::string pngBytes = folder_.Read("shot.png");
  MemoryStream* stream = OpenMemoryStream(pngBytes.data(), pngBytes.size());
  GraphImage image{};
  ASSERT_EQ(LoadPngImage(GetMemoryStreamOps(), stream, &image), 0);
  CloseMemoryStream(stream);
  ASSERT_EQ(image.width, width);
  ASSERT_EQ(image.height, height);
  wrong = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int red, green, blue;
      GetGraphImagePixel(image, x, y, &red, &green, &blue, nullptr);
      wrong += static_cast<uint32_t>(red << 16 | green << 8 | blue) != BackScreenRgb(r.left + x, r.top + y);
    }
  EXPECT_EQ(wrong, 0);
  FreeGraphImage(&image);

  // JPEG: a file of the rectangle's size.
  const std::string jpeg = folder_.PathOf("shot.jpg");
  ASSERT_EQ(WriteScreenBmp(r.left, r.top, r.right, r.bottom, jpeg.c_str(), 1, 90, 0, -1), 0);
  const std::string jpegBytes = folder_.Read("shot.jpg");
  stream = OpenMemoryStream(jpegBytes.data(), jpegBytes.size());
  ASSERT_EQ(LoadJpegImage(GetMemoryStreamOps(), stream, &image), 0);
  CloseMemoryStream(stream);
  EXPECT_EQ(image.width, width);
  EXPECT_EQ(image.height, height);
  FreeGraphImage(&image);
}

// A screenshot as the game takes one, between frames the game draws alike
// each time: the frame presented (and the software front screen shown),
// then the whole draw screen written as PNG. The file equals the frame the
// window shows, pixel for pixel. (In full screen the second present flips
// once more and copies the shown picture back, so both show the frame drawn
// before the last: the same picture here.)
TEST_P(ScreenFile, AScreenshotAfterThePresentHoldsThePresentedFrame) {
  ASSERT_EQ(StartDrawing(GetParam()), 0);
  const int graph = MakeGraph(37, 23, 5, false);
  ASSERT_GE(graph, 0);
  for (int frame = 0; frame < 2; ++frame) {
    ASSERT_EQ(ApiDrawGraphStretched(100, 80, 400, 300, graph, 1), 0);
    ASSERT_EQ(ApiDrawRectangleShape(500, 400, 640, 480, ApiPackScreenColor(0, 200, 90), 1), 0);
    ASSERT_EQ(ApiPresentFrame(), 0);
  }
  ASSERT_EQ(ApiPresentSoftScreen(), 0);
  const PresentedFrame frame = LastPresentedFrame();
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 480);
  EXPECT_GE(frame.Rgb(600, 450) >> 8 & 0xFF, 0xC0u) << "the green box is in the frame";
  const std::string png = folder_.PathOf("ScreenShot.png");
  ASSERT_EQ(ApiWriteScreenBmp(0, 0, 640, 480, png.c_str(), 0), 0);
  const std::string bytes = folder_.Read("ScreenShot.png");
  MemoryStream* stream = OpenMemoryStream(bytes.data(), bytes.size());
  GraphImage image{};
  ASSERT_EQ(LoadPngImage(GetMemoryStreamOps(), stream, &image), 0);
  CloseMemoryStream(stream);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  int wrong = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      int red, green, blue;
      GetGraphImagePixel(image, x, y, &red, &green, &blue, nullptr);
      wrong += static_cast<uint32_t>(red << 16 | green << 8 | blue) != frame.Rgb(x, y);
    }
  EXPECT_EQ(wrong, 0);
  FreeGraphImage(&image);
}

INSTANTIATE_TEST_SUITE_P(Modes, ScreenFile, ::testing::ValuesIn(kDrawModes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawTest, FailedSavesReportMinusOne) {
  ASSERT_EQ(StartDrawing(kDrawModes[1]), 0);
  TempFolder folder;
  const std::string name = folder.PathOf("shot.bmp");
  const std::string nowhere = folder.PathOf("missing/shot.bmp");
  for (const int format : {0, 1, 2}) {
    SCOPED_TRACE(format);
    EXPECT_EQ(WriteScreenBmp(0, 0, 10, 10, nowhere.c_str(), format, 80, 0, -1), -1);  // the file does not open
    FailMemoryAllocationAfter(0);
    EXPECT_EQ(WriteScreenBmp(0, 0, 10, 10, name.c_str(), format, 80, 0, -1), -1);
    FailMemoryAllocationAfter(-1);
    EXPECT_FALSE(folder.Exists("shot.bmp"));
  }
  EXPECT_EQ(WriteScreenBmp(0, 0, 10, 10, name.c_str(), 3, 80, 0, -1), -1);   // no such format
  EXPECT_EQ(WriteScreenBmp(20, 0, 10, 10, name.c_str(), 0, 80, 0, -1), -1);  // empty
  EXPECT_FALSE(folder.Exists("shot.bmp"));
  // A back screen that cannot be locked.
  SimulateSurfaceLoss(GetBackSurface());
  EXPECT_EQ(WriteScreenBmp(0, 0, 10, 10, name.c_str(), 0, 80, 0, -1), -1);
  GetBackSurface()->Restore();
  EXPECT_FALSE(folder.Exists("shot.bmp"));
  EXPECT_EQ(WriteScreenBmp(0, 0, 10, 10, name.c_str(), 0, 80, 0, -1), 0);
  EXPECT_TRUE(folder.Exists("shot.bmp"));
}

}  // namespace
