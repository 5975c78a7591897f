// Fonts, faces and icons of coded text: faces from the game information,
// the font table made on demand and cleared past 30 fonts, the fall-back
// face with its banner, the icon list file (short lines, repeated numbers,
// its end), the folder scan without chdir, and the reload after a device
// loss.
#include "game/display/text_resources.h"
#include "engine/core/api.h"
#include "game/data/records/game_info.h"
#include "game/display/graphics_restore.h"
#include "platform/files/files.h"
#include "tests/game/display/text_fixture.h"

#include <string>

namespace {

// "ＭＳ ゴシック"
const std::string kFallbackFace =
    "\x82l\x82r \x83S\x83V\x83"
    "b\x83N";

using TextResourcesTest = TextTest;

}  // namespace

TEST_F(TextResourcesTest, FacesComeFromTheGameInformation) {
  TextResources& resources = *TheTextResources;
  TheGameInfo->texts[4] = "NoSuchFace";
  InitFontFaces(resources);
  EXPECT_EQ(resources.faceNames[0], testFace_);
  EXPECT_EQ(resources.faceCharSets[0], -1) << "an installed face";
  EXPECT_EQ(resources.faceNames[1], "NoSuchFace");
  EXPECT_EQ(resources.faceCharSets[1], 0) << "not installed";
  for (int face = 2; face < 4; ++face) {
    EXPECT_EQ(resources.faceNames[face], kFallbackFace) << "an empty name";
    EXPECT_EQ(resources.faceCharSets[face], -1) << "the font layer lists this name";
  }
  EXPECT_EQ(resources.fontTypes[0], 0);
  EXPECT_EQ(resources.fontTypes[1], 1);
  TheGameInfo->settings[14] = 0;
  InitFontFaces(resources);
  EXPECT_EQ(resources.fontTypes[0], 2) << "antialiased";
  EXPECT_EQ(resources.fontTypes[1], 3);

  // A face not installed still draws: the font layer's matching finds one.
  const int font = GetFontHandle(resources, 1, 20, 5, 0);
  EXPECT_GT(font, 0);
  EXPECT_GT(ApiMeasureTextWithFont("\x8A\xBF", 2, font, 0), 0);
}

// Fonts are made once per face, boldness and size; after more than 30 the
// next request clears the table and makes only what it asks for.
TEST_F(TextResourcesTest, TheFontTableIsClearedPastThirtyFonts) {
  TextResources& resources = *TheTextResources;
  const int first = GetFontHandle(resources, 0, 10, 5, 0);
  EXPECT_EQ(GetFontHandle(resources, 0, 10, 5, 0), first);
  EXPECT_NE(GetFontHandle(resources, 0, 10, 5, 1), first);
  for (int size = 11; size < 40; ++size) GetFontHandle(resources, 0, size, 5, 0);
  EXPECT_EQ(resources.createdFonts, 31);
  EXPECT_EQ(resources.fontHandles[0][10], first) << "the 31st font clears nothing";
  const int next = GetFontHandle(resources, 1, 12, 5, 0);
  EXPECT_GT(next, 0);
  EXPECT_EQ(resources.createdFonts, 1);
  EXPECT_EQ(resources.fontHandles[0][10], 0);
  EXPECT_EQ(resources.fontHandles[2][12], next);
}

// A face the library cannot make (here: every font slot is taken) shows one
// banner and falls back to "ＭＳ ゴシック" for the rest of the run.
TEST_F(TextResourcesTest, AFaceThatCannotBeMadeFallsBack) {
  TextResources& resources = *TheTextResources;
  std::vector<int> taken;
  for (int font; (font = ApiCreateFontToHandle(nullptr, 12, -1, 0, -1, -1, 0, -1, -1)) != -1;) taken.push_back(font);
  ASSERT_FALSE(taken.empty());
  EXPECT_EQ(GetFontHandle(resources, 0, 20, 5, 0), -1);
  ASSERT_EQ(banner_.Banners().size(), 1u);
  EXPECT_EQ(banner_.Banners()[0].lines[0], testFace_);
  EXPECT_EQ(banner_.Banners()[0].lines[1],
            "\x82\xCC\x83t\x83H\x83\x93\x83g\x82\xAA\x82\xA0\x82\xE8\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD");
  EXPECT_EQ(resources.faceNames[0], kFallbackFace);
  ApiResetFontSystem();
}

// The list file's lines name the images; characters 4 to 6 give the number.
// A line of 4 characters is number 0, a shorter one names nothing and is
// passed over; a later line of the same number wins; an empty line ends
// the list; an image that does not load is skipped.
TEST_F(TextResourcesTest, TheIconListFileNamesTheIcons) {
  WriteIcon("icon007.png", 8, 6, 0xFF0000);
  WriteIcon("big_007.bmp", 12, 10, 0x0000FF);
  WriteIcon("zero", 4, 4, 0x00FF00);
  WriteIcon("icon009.png", 9, 9, 0x00FF00);
  folder_.Write("Data\\BasicData\\EncodedIconList.xxxxx",
                "icon007.png\r\nab\r\nzero\r\nmiss005.png\r\nbig_007.bmp\r\n\r\nicon009.png\r\n");
  const int graphs = ApiCountGraphs();
  TextResources& resources = *TheTextResources;
  LoadIconList(resources);
  const IconTable& icons = resources.icons;
  ASSERT_EQ(icons.handles.size(), 8u);
  EXPECT_GT(icons.handles[0], 0);
  EXPECT_EQ(icons.widths[0], 4);
  EXPECT_EQ(icons.handles[5], 0);
  EXPECT_GT(icons.handles[7], 0);
  EXPECT_EQ(icons.widths[7], 12);
  EXPECT_EQ(icons.heights[7], 10);
  EXPECT_EQ(ApiCountGraphs(), graphs + 2) << "the replaced icon 7 is freed";
  EXPECT_TRUE(hooks_.MessageBoxes().empty());

  LoadIconList(resources);
  EXPECT_EQ(ApiCountGraphs(), graphs + 2);
}

// Without the list file the folder's "icon???.png" files are the icons,
// found through the file layer; the current folder stays where it was.
TEST_F(TextResourcesTest, WithoutAListTheFolderIsScanned) {
  WriteIcon("icon001.png", 8, 8, 0xFF0000);
  WriteIcon("ICON010.PNG", 10, 4, 0xFF0000);
  WriteIcon("icon002.bmp", 8, 8, 0xFF0000);
  const std::string folder = CurrentFolderName();
  TextResources& resources = *TheTextResources;
  LoadIconList(resources);
  EXPECT_EQ(CurrentFolderName(), folder);
  const IconTable& icons = resources.icons;
  ASSERT_EQ(icons.handles.size(), 11u);
  EXPECT_GT(icons.handles[1], 0);
  EXPECT_EQ(icons.handles[2], 0);
  EXPECT_GT(icons.handles[10], 0);
  EXPECT_EQ(icons.widths[10], 10);

  // After a device loss the icons are loaded again.
  const std::vector<int32_t> before = icons.handles;
  const int graphs = ApiCountGraphs();
  RestoreGameGraphics(0);
  EXPECT_NE(icons.handles, before);
  EXPECT_GT(icons.handles[10], 0);
  EXPECT_EQ(ApiCountGraphs(), graphs);
}
