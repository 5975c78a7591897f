// The panorama and the fog: offsets over frames (speeds, the frame step,
// follow ratios, the shake), the four pieces of the wrapped image, the
// fog's blend, the zoomed pieces, and numbers without an image.
#include "game/world/drawing/panorama_fog.h"
#include "tests/game/world/drawing/map_drawing_fixture.h"
#include "tests/support/graphics/draw_recorder.h"

namespace {

constexpr int kWidth = 64, kHeight = 48;

uint32_t PanoramaPixel(int x, int y, int) {
  return 0x010101u | static_cast<uint32_t>(x) << 18 | static_cast<uint32_t>(y) << 10;
}

class PanoramaFog : public MapDrawingTest {
protected:
  void SetUp() override {
    MapDrawingTest::SetUp();
    LoadDrawMap(20, 15);
    PutPicture("Pano\\view.bmp", CellPicture(kWidth, kHeight, 1, 1, PanoramaPixel, 0));
  }
  // Row n of type 13: the image, speeds and follow ratio.
  void SetImageRow(int32_t n, const std::string& name, int32_t speedX, int32_t speedY, int32_t ratio) {
    Database& db = *TheSystemDatabase;
    if (db.contents.size() < 14) db.contents.resize(14);
    DbTypeContents& images = db.contents[13];
    images.itemCodes = {2000, 1000, 1001, 1002};
    if (images.rows.size() <= static_cast<size_t>(n)) images.rows.resize(static_cast<size_t>(n) + 1);
    images.rows[static_cast<size_t>(n)].texts = {name};
    images.rows[static_cast<size_t>(n)].numbers = {speedX, speedY, ratio};
  }
};

TEST_F(PanoramaFog, OffsetsOverFrames) {
  const struct {
    bool fog;
    int frameStep, speedX, speedY, ratio, scrollX, scrollY, shakeX, scrolls;
    int32_t drawX, drawY;
  } cases[] = {
      {false, 1, 3, -5, 0, 0, 0, 0, 10, 30, 384 - 50},
      {false, 2, 3, -5, 0, 0, 0, 0, 10, 60, 384 - 100},  // twice as far at 30 frames a second
      {true, 2, 3, -5, 0, 0, 0, 0, 10, 10, 384 - 20},    // the fog half as far (3/2, -5/2)
      {true, 1, 3, -5, 0, 0, 0, 0, 10, 30, 384 - 50},
      {false, 1, -1000, 0, 0, 0, 0, 0, 1, 512 - 1000 % 512, 0},    // never negative
      {false, 1, 0, 0, 1, 400, 100, 0, 1, 1024 - 800, 384 - 200},  // with the map: 100 px left
      {false, 1, 0, 0, 2, 400, 100, 0, 1, 512 - 400, 384 - 100},   // at half its speed
      {true, 1, 0, 0, 2, 400, 100, 0, 1, 512 - 400, 384 - 100},
      {false, 1, 0, 0, 0, 400, 100, 0, 1, 0, 0},  // ratio 0: not at all
      {false, 1, 0, 0, -1, 400, 100, 0, 1, 800 - 512, 200},
      {false, 1, 8, 0, 0, 0, 0, 3, 1, 8 + 3, 0},  // the shake as eighth pixels
      {true, 1, 8, 0, 0, 0, 0, -5, 1, 8 - 5, 0},
  };
  for (const auto& c : cases) {
    FrameStep = c.frameStep;
    TheMapState->scrollX = c.scrollX;
    TheMapState->scrollY = c.scrollY;
    TheMapState->shakeOffsetX = c.shakeX;
    SetImageRow(2, "Pano\\view.bmp", c.speedX, c.speedY, c.ratio);
    PanoramaLayer layer;
    if (c.fog) {
      TheMainInterpreter->fogNumber = 2;
      FogLayer fog;
      DrawFog(fog);  // loads the layer: one scroll
      for (int i = 1; i < c.scrolls; ++i) ScrollFog(fog);
      layer = fog;
    } else {
      TheMainInterpreter->panoramaNumber = 2;
      DrawPanorama(layer);  // loads the layer: one scroll
      for (int i = 1; i < c.scrolls; ++i) ScrollPanorama(layer);
    }
    EXPECT_EQ(layer.width, kWidth);
    EXPECT_EQ(layer.drawX, c.drawX) << (c.fog ? "fog" : "panorama") << " speed " << c.speedX << " ratio " << c.ratio;
    EXPECT_EQ(layer.drawY, c.drawY) << (c.fog ? "fog" : "panorama") << " speed " << c.speedY << " ratio " << c.ratio;
  }
}

TEST_F(PanoramaFog, TheImageShiftedAndWrappedInFourPieces) {
  SetImageRow(0, "Pano\\view.bmp", 0, 0, 0);
  TheMainInterpreter->panoramaNumber = 0;
  part_.panorama = PanoramaLayer();
  DrawPanorama(part_.panorama);       // loads the layer
  part_.panorama.drawX = 8 * 20 + 5;  // 20 whole pixels
  part_.panorama.drawY = 8 * 10;
  screen_->Fill(0x808080);
  DrawRecorder recorder;
  DrawPanorama(part_.panorama);
  std::vector<std::string> draws;
  for (const RecordedDrawCall& draw : recorder.Draws()) draws.push_back(draw.Text());
  EXPECT_EQ(draws, (std::vector<std::string>{"part 20,10,0,0,44,38", "part 0,0,44,38,20,10", "part 0,10,44,0,20,38",
                                             "part 20,0,0,38,44,10"}));
  EXPECT_EQ(recorder.Calls().front().Text(), "blend 0,255");
  for (int y : {0, 9, 10, 47})
    for (int x : {0, 19, 20, 63}) {
      const int sx = (x - 20 + kWidth) % kWidth, sy = (y - 10 + kHeight) % kHeight;
      EXPECT_EQ(Pixel(x, y), PanoramaPixel(sx, sy, 0)) << x << "," << y;
    }
  EXPECT_EQ(Pixel(kWidth, 0), 0x808080u);  // not repeated beyond its size
  EXPECT_EQ(Pixel(0, kHeight), 0x808080u);
}

TEST_F(PanoramaFog, TheFogsBlendAndOpacity) {
  SetImageRow(0, "Pano\\view.bmp", 0, 0, 0);
  TheMainInterpreter->fogNumber = 0;
  const struct {
    int32_t kind, opacity;
    std::string blend;
  } cases[] = {{-1, 128, "blend 1,128"}, {0, 300, "blend 1,255"}, {1, -5, "blend 2,0"},
               {2, 90, "blend 3,90"},    {3, 90, "blend 4,90"},   {9, 90, "blend 4,90"}};
  for (const auto& c : cases) {
    TheMainInterpreter->fogValue4 = c.kind;
    TheMainInterpreter->fogOpacity = c.opacity;
    FogLayer fog;
    DrawRecorder recorder(false);
    DrawFog(fog);
    ASSERT_FALSE(recorder.Calls().empty());
    EXPECT_EQ(recorder.Calls().front().Text(), c.blend) << c.kind;
    for (const RecordedDrawCall& draw : recorder.Draws()) EXPECT_EQ(draw.args[7], 1) << "transparent";
  }
}

// Zoomed, the pieces are cut as graphs of their own and stretched between
// the edges about the zoom centre; the panorama's half pixels round up.
TEST_F(PanoramaFog, ZoomedPiecesAndTheirEdges) {
  SetImageRow(0, "Pano\\view.bmp", 0, 0, 0);
  TheMainInterpreter->panoramaNumber = 0;
  PanoramaLayer layer;
  DrawPanorama(layer);  // loads the layer
  TheMapState->zoom.percent = 200;
  TheMapState->zoom.centreX = 10;
  TheMapState->zoom.centreY = 0;
  layer.drawX = 8 * 20;
  layer.drawY = 5;
  DrawRecorder recorder(false);
  DrawPanorama(layer);
  EXPECT_EQ(layer.drawY, 8);
  // x: -10, 20 + 10 = 30, 64 + 54 = 118; y: 0, 1 + 1 = 2, 48 + 48 = 96.
  std::vector<std::string> draws;
  for (const RecordedDrawCall& draw : recorder.Draws()) draws.push_back(draw.Text());
  EXPECT_EQ(draws, (std::vector<std::string>{"stretched 30,2,118,96", "stretched -10,0,30,2", "stretched -10,2,30,96",
                                             "stretched 30,0,118,2"}));
}

TEST_F(PanoramaFog, NumbersWithoutAnImage) {
  SetImageRow(0, "Pano\\gone.bmp", 0, 0, 0);
  SetImageRow(1, "", 0, 0, 0);
  PanoramaLayer layer;
  DrawRecorder recorder;
  TheMainInterpreter->panoramaNumber = -1;
  DrawPanorama(layer);
  EXPECT_EQ(layer.imageIndex, -1);
  TheMainInterpreter->panoramaNumber = 0;
  DrawPanorama(layer);
  DrawPanorama(layer);  // the banner once per change of the number
  TheMainInterpreter->panoramaNumber = 1;
  DrawPanorama(layer);
  EXPECT_TRUE(recorder.Draws().empty());
  ASSERT_EQ(banner_.Banners().size(), 1u);
  // "遠景画像0番に変更されましたが、画像がありません！"
  EXPECT_EQ(banner_.Banners()[0].lines[0],
            "\x89\x93\x8Ci\x89\xE6\x91\x9C"
            "0\x94\xD4\x82\xC9\x95\xCF\x8DX\x82\xB3\x82\xEA\x82\xDC\x82\xB5\x82\xBD\x82"
            "\xAA\x81"
            "A\x89\xE6\x91\x9C\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81I");
  EXPECT_EQ(banner_.Banners()[0].lines[1], "Pano\\gone.bmp");
  EXPECT_EQ(hooks_.MessageBoxes().size(), 1u);  // the cache's own report of the file
}

}  // namespace
