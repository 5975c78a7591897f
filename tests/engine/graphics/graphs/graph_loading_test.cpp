// Image files and memory blocks loaded into graphs: alpha companions, the
// mirror flag, archives, memory, files that are no image.
#include "engine/graphics/graphs/graph_loading.h"
#include "engine/core/api.h"
#include "engine/core/library/heap.h"
#include "engine/core/library/log.h"
#include "engine/core/library/system_record.h"
#include "engine/graphics/graphs/graph_loading_texts.h"
#include "engine/graphics/images/image_record.h"
#include "engine/graphics/surfaces/surface2d.h"
#include "platform/files/files.h"
#include "tests/engine/graphics/graphs/graph_pixels.h"
#include "tests/engine/graphics/graphs/graphics_fixture.h"
#include "tests/support/environment/log_folder.h"
#include "tests/support/game_files/archive_writer.h"
#include "tests/support/game_files/game_archives.h"
#include "tests/support/game_files/temp_game_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Graphs over a 32-bit screen, so that colours come back exactly, with a
// game folder as the current folder.
class GraphLoading : public GraphicsTest {
protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    ScreenDevice.colorBits = ScreenDevice.requestedColorBits = 32;
    // Called after both depths are set, so the colour format follows them and not what the base
    // setup left.
    UpdateScreenColorFormat();
  }

  TempGameFolder folder_;
  const RgbaPicture picture_ = SamplePicture(8, 6, 1);
  // Has the same 8 by 6 size as picture_, because a companion of another size makes the load fail.
  const RgbaPicture alpha_ = SamplePicture(8, 6, 2, false, true);
  // The files are encoded from the pictures above, and members are initialised in declaration
  // order, so the pictures must stay declared first.
  const std::string png_ = PngFile(picture_, {});
  const std::string alphaPng_ = PngFile(alpha_, {.kind = PngKind::kGrey});
};

TEST(AlphaCompanionName, GoesBeforeTheExtensionOfTheLastComponent) {
  // Only a dot after the last separator starts an extension: Data.v2\pic has its dot in the
  // folder, so _a is appended at the end. In the case that starts with x. the final 0x5C belongs
  // to a character, so the dot still counts and the suffix lands right after the x.
  const struct {
    const char* name;
    const char* companion;
  } cases[] = {
      {"pic.png", "pic_a.png"},
      {"pic", "pic_a"},
      {"Data\\pic.v2.bmp", "Data\\pic.v2_a.bmp"},
      {"Data.v2\\pic", "Data.v2\\pic_a"},
      {"Data.v2/pic", "Data.v2/pic_a"},
      // The second byte of the first character (0x95 0x5C) is no separator.
      {"a.b\\\x95\x5C.png", "a.b\\\x95\x5C_a.png"},
      {"x.\x95\x5C", "x_a.\x95\x5C"},
      {"\x95\x5C\\pic", "\x95\x5C\\pic_a"},
  };
  for (const auto& c : cases) EXPECT_EQ(AlphaCompanionName(c.name), c.companion) << c.name;
}

TEST_F(GraphLoading, FilesLoadWithTheirAlphaCompanions) {
  // Files of earlier cases stay in the folder, so each case uses names of its own; a leftover
  // companion would otherwise give plain.png an alpha.
  const struct {
    const char* onDisk;     // UTF-8
    const char* companion;  // UTF-8; null: none
    const char* name;       // as the game names it, Shift-JIS
  } cases[] = {
      {"pic.png", "pic_a.png", "pic.png"},
      {"plain.png", nullptr, "plain.png"},
      {"noext", "noext_a", "noext"},
      {"Data.v2/pic", "Data.v2/pic_a", "Data.v2\\pic"},
      {"Data.v2/pic.png", "Data.v2/pic_a.png", "data.V2\\PIC.png"},
      {"表.png", "表_a.png", "\x95\x5C.png"},
      {"表/pic.png", "表/pic_a.png", "\x95\x5C\\pic.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.onDisk);
    folder_.Write(c.onDisk, png_);
    if (c.companion != nullptr) folder_.Write(c.companion, alphaPng_);
    const int graph = LoadGraphFromFile(c.name, 0, 0, 0);
    ASSERT_GE(graph, 0);
    const GraphRecord* record = LookupGraph(graph);
    EXPECT_EQ(record->format.alphaChannel, c.companion != nullptr);
    EXPECT_STREQ(GraphFileName(*record), c.name);
    EXPECT_EQ(GraphFolder(*record), CurrentFolderName());
    // Alpha is compared even without a companion: GraphPixelArgb reports 255 when the store has no
    // alpha, which matches an opaque picture_.
    EXPECT_TRUE(GraphShows(graph, c.companion ? WithAlphaFromRed(picture_, alpha_) : picture_, true));
    FreeGraph(graph, 0);
  }
}

TEST_F(GraphLoading, ACompanionOfAnotherSizeRefusesTheLoad) {
  folder_.Write("pic.png", png_);
  // The height matches and only the width differs (6 against 8), so one differing side is enough
  // for the refusal.
  folder_.Write("pic_a.png", PngFile(SamplePicture(6, 6, 3), {}));
  EXPECT_EQ(LoadGraphFromFile("pic.png", 0, 0, 0), -1);
  // The refused load must leave nothing behind, neither a graph nor an image record.
  EXPECT_EQ(CountGraphs(), 0);
  EXPECT_EQ(GraphImageRecords(), 0);
}

TEST_F(GraphLoading, TheMirrorFlagMirrorsImageAndCompanionAndIsRecorded) {
  const IndexedPicture indexed = SampleIndexed(7, 5, 16, 4);
  folder_.Write("pic.png", png_);
  folder_.Write("pic_a.png", alphaPng_);
  folder_.Write("palette.png", PngFile(indexed, {.kind = PngKind::kPalette}));
  for (const int mirror : {0, 1}) {
    SCOPED_TRACE(mirror);
    const int graph = LoadGraphFromFile("pic.png", 0, mirror, 0);
    ASSERT_GE(graph, 0);
    EXPECT_EQ(LookupGraph(graph)->mirroredLoad, mirror);
    const RgbaPicture expected = WithAlphaFromRed(picture_, alpha_);
    // The alpha is merged first and the result mirrored, so a companion left unmirrored beside a
    // mirrored image would fail here.
    EXPECT_TRUE(GraphShows(graph, mirror ? MirrorPicture(expected) : expected, true));
    // Palette images (one byte a pixel) mirror as well.
    const int palette = LoadGraphFromFile("palette.png", 0, mirror, 0);
    ASSERT_GE(palette, 0);
    EXPECT_EQ(LookupGraph(palette)->format.paletteSource, 1);
    const RgbaPicture colours = ExpandIndexed(indexed);
    EXPECT_TRUE(GraphShows(palette, mirror ? MirrorPicture(colours) : colours, false));
  }
}

TEST_F(GraphLoading, FilesComeFromTheGameArchiveFirst) {
  // Data.karu answers for the folder Data, so Data\pic.png is looked up as pic.png inside the
  // archive.
  ArchiveWriter writer({.keyString = std::string(kGameArchiveKey)});
  writer.AddFile("pic.png", png_, true);
  writer.AddFile("pic_a.png", alphaPng_);
  folder_.Write("Data.karu", writer.Build());
  // The loose file differs in its pixels and has no companion, so a read from disk would show in
  // the comparison.
  folder_.Write("Data/pic.png", PngFile(SamplePicture(8, 6, 9), {}));
  SwitchOnGameArchives();
  const int graph = LoadGraphFromFile("Data\\pic.png", 0, 0, 0);
  // Switched off before the assertion, because a failed ASSERT leaves the test at once and would
  // keep the archives on.
  SwitchOffGameArchives();
  ASSERT_GE(graph, 0);
  EXPECT_TRUE(GraphShows(graph, WithAlphaFromRed(picture_, alpha_), true));
}

TEST_F(GraphLoading, MemoryBlocksDecodeWithAnOptionalAlphaBlock) {
  const int withAlpha =
      ApiDecodeGraphFromMemory(png_.data(), int(png_.size()), alphaPng_.data(), int(alphaPng_.size()), 0, 0);
  ASSERT_GE(withAlpha, 0);
  EXPECT_TRUE(GraphShows(withAlpha, WithAlphaFromRed(picture_, alpha_), true));
  const int mirrored = DecodeGraphFromMemory(png_.data(), int(png_.size()), nullptr, 0, 0, 1);
  ASSERT_GE(mirrored, 0);
  EXPECT_EQ(LookupGraph(mirrored)->format.alphaChannel, 0);
  EXPECT_TRUE(GraphShows(mirrored, MirrorPicture(picture_), true));
  // An alpha block that does not decode only means no separate alpha.
  const int noAlpha = DecodeGraphFromMemory(png_.data(), int(png_.size()), "junk", 4, 0, 0);
  ASSERT_GE(noAlpha, 0);
  EXPECT_EQ(LookupGraph(noAlpha)->format.alphaChannel, 0);
  EXPECT_STREQ(GraphFileName(*LookupGraph(noAlpha)), "");

  // The first half keeps the start of the PNG but loses the rest; a partial picture counts as a
  // failure, not as a graph.
  const std::string cut = png_.substr(0, png_.size() / 2);
  EXPECT_EQ(DecodeGraphFromMemory(cut.data(), int(cut.size()), nullptr, 0, 0, 0), -1);
  EXPECT_EQ(DecodeGraphFromMemory(nullptr, 0, nullptr, 0, 0, 0), -1);
  // The three are withAlpha, mirrored and noAlpha; the two failed decodes added none.
  EXPECT_EQ(CountGraphs(), 3);
}

TEST_F(GraphLoading, AFileThatIsNoImageFailsItsMovieAttemptWithItsLogLine) {
  LogFolder log;
  GetSystemRecord().log.noTimeStamp = 1;
  CreateLogFile();
  folder_.Write("notes.png", "not an image at all");
  const struct {
    const char* name;
    const char* line;
  } cases[] = {{"missing.png", kMsgGraphFileMissing}, {"notes.png", kMsgGraphFileLoadFailed}};
  for (const auto& c : cases) {
    EXPECT_EQ(LoadGraphFromFile(c.name, 0, 0, 0), -1) << c.name;
    char line[256];
    std::snprintf(line, sizeof line, c.line, c.name);
    std::string text = log.Read();
    // Carriage returns are dropped so that a line break in the message matches the text read from
    // the log.
    std::erase(text, '\r');
    EXPECT_NE(text.find(line), std::string::npos) << c.name;
  }
  EXPECT_EQ(CountGraphs(), 0);
}

TEST_F(GraphLoading, TheAlphaOptionLoadsABlendGraphForTheCallOnly) {
  folder_.Write("pic.png", png_);
  const int graph = ApiLoadGraphWithAlphaOption("pic.png");
  ASSERT_GE(graph, 0);
  // The option is global state, so it must be back at 0 to leave later loads alone, while the
  // graph's own record keeps the 1.
  EXPECT_EQ(GraphicsState.blendImageOption, 0);
  const GraphRecord* record = LookupGraph(graph);
  EXPECT_EQ(record->format.blendImage, 1);
  EXPECT_EQ(record->blendImageOption, 1);
  EXPECT_TRUE(GraphShows(graph, RedAsGrey(picture_), false));
  EXPECT_EQ(ApiLoadGraphWithAlphaOption("missing.png"), -1);
}

TEST_F(GraphLoading, ADecodedFileCanBeHandedOverAsADib) {
  folder_.Write("pic.png", png_);
  DecodedDib dib{};
  // Here 0 means success, and the fourth argument is the mirror flag, hence the comparison with
  // the mirrored picture below.
  ASSERT_EQ(DecodeImageFile("pic.png", nullptr, 0, 1, nullptr, &dib), 0);
  ASSERT_NE(dib.info, nullptr);
  EXPECT_EQ(dib.info->bmiHeader.biBitCount, 24);
  EXPECT_EQ(dib.info->bmiHeader.biHeight, -6);  // top-down rows
  const RgbaPicture mirrored = MirrorPicture(picture_);
  const auto* rows = static_cast<const uint8_t*>(dib.pixels);
  // A row is 8 pixels of 3 bytes, 24 bytes and already a multiple of four, so no padding follows;
  // pixel (3, 2) starts at byte 2 * 24 + 3 * 3 = 57.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(ReadPixelValue(rows + y * 24 + x * 3, 3), mirrored.At(x, y) & 0xFFFFFF) << x << "," << y;
  // The caller owns the header and the pixels as two separate blocks and frees each.
  FreeMemory(dib.info);
  FreeMemory(dib.pixels);
  EXPECT_EQ(DecodeImageFile("missing.png", nullptr, 0, 0, nullptr, &dib), -1);
}

}  // namespace
