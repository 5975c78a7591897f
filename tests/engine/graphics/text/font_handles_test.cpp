// Font handles: the 40 slots, what creation makes of its arguments, cell
// sizes, the default font and its settings, the reset and the re-creation
// that keeps handles, and the list of installed names.
#include "engine/core/library/log.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/text/default_font.h"
#include "engine/graphics/text/font_record.h"
#include "engine/graphics/text/font_texts.h"
#include "engine/graphics/text/glyph_cache.h"
#include "engine/graphics/text/text_render.h"
#include "tests/engine/graphics/text/font_fixture.h"
#include "tests/support/environment/log_folder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using FontHandles = FontTest;

TEST_F(FontHandles, FortyFontsAtMostAndFreedHandlesGoStale) {
  LogFolder log;
  CreateLogFile();
  std::vector<int> handles;
  while (CountFonts() < kFontTableSize) handles.push_back(MakeFont(12));
  for (const int handle : handles) ASSERT_TRUE(IsFontHandleValid(handle));
  EXPECT_EQ(MakeFont(12), -1);
  char limit[128];
  std::snprintf(limit, sizeof(limit), kMsgFontLimit, kFontTableSize);
  EXPECT_NE(log.Read().find(std::string(limit) + "\r\n"), std::string::npos) << log.Read();

  // A freed slot is taken again under a new check value; the old handle is
  // refused and its watcher told.
  int32_t lost = 7;
  const int freed = handles[5];
  EXPECT_EQ(SetFontLostFlagPointer(freed, &lost), 0);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(FreeFontHandle(freed), 0);
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(FreeFontHandle(freed), -1);
  EXPECT_EQ(QueryFontSize(freed), -1);
  const int again = MakeFont(12);
  EXPECT_EQ(again & 0xFFFF, freed & 0xFFFF);
  EXPECT_NE(again, freed);
  EXPECT_FALSE(IsFontHandleValid(freed));
  // Handles of another type or slot are refused.
  for (const int bad : {-1, (again & ~(4 << 27)) | (1 << 27), (again & ~0xFFFF) | 40})
    EXPECT_FALSE(IsFontHandleValid(bad));
  for (const int handle : handles)
    if (handle != freed) FreeFontHandle(handle);
  FreeFontHandle(again);
}

TEST_F(FontHandles, CreationNormalisesItsArguments) {
  struct Case {
    const char* name;
    int type, charSet, edgeSize;
    int wantType, wantCharSet, wantEdge;
  };
  const Case cases[] = {
      {"defaults", -1, -1, -1, 0, 1, 1},
      {"edge above 1 adds the edge bit", 2, 0, 3, 3, 0, 3},
      {"a negative edge is none", 1, 2, -5, 1, 2, 0},
      {"type bits only", 0x7D, 1, 1, 1, 1, 1},
      {"unknown char set", 0, 9, 1, 0, 1, 1},
  };
  for (const Case& c : cases) {
    const int handle = CreateFontToHandle(nullptr, -1, -1, c.type, c.charSet, c.edgeSize, 0, -1, -1);
    const FontRecord* font = LookupFontRecord(handle);
    ASSERT_NE(font, nullptr) << c.name;
    EXPECT_EQ(font->type, c.wantType) << c.name;
    EXPECT_EQ(font->charSet, c.wantCharSet) << c.name;
    EXPECT_EQ(font->edgeSize, c.wantEdge) << c.name;
    EXPECT_EQ(font->size, 16) << c.name;
    EXPECT_EQ(font->thickness, 6) << c.name;
    FreeFontHandle(handle);
  }
  // An 8-bit screen has no antialiasing.
  ScreenDevice.colorBits = 8;
  const int handle = MakeFont(16, 3, 2);
  EXPECT_EQ(LookupFontRecord(handle)->type, 1);
  FreeFontHandle(handle);
}

TEST_F(FontHandles, CellsHoldTheWidestCharacterAndTheEdge) {
  for (const int size : {12, 16, 24, 40})
    for (const int edge : {0, 2}) {
      const int handle = edge ? MakeFont(size, 1, edge) : MakeFont(size);
      const FontRecord& font = *LookupFontRecord(handle);
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ before = SelectObject(dc, font.font);
      TEXTMETRICA metrics{};
      GetTextMetricsA(dc, &metrics);
      SelectObject(dc, before);
      DeleteDC(dc);
      SCOPED_TRACE(testing::Message() << "size " << size << " edge " << edge);
      EXPECT_EQ(font.cellHeight % 2, 0);
      EXPECT_TRUE(font.cellHeight == metrics.tmHeight + 2 * edge || font.cellHeight == metrics.tmHeight + 2 * edge + 1);
      EXPECT_EQ(font.cellWidth % 8, 0);
      EXPECT_GE(font.cellWidth, font.cellHeight);
      EXPECT_GE(font.cellWidth, metrics.tmMaxCharWidth + 2 + 2 * edge);
      EXPECT_LT(font.cellWidth, std::max<int>(metrics.tmMaxCharWidth + 2 + 2 * edge + 8, font.cellHeight + 8));
      // The strip: as many cells as fit 0x50000 bytes of one-byte pixels, 20 to 2024.
      EXPECT_EQ(font.cellCount, std::clamp(0x50000 / (font.cellWidth * font.cellWidth), 20, 2024));
      FreeFontHandle(handle);
    }
}

TEST_F(FontHandles, TheDefaultFontIsMadeAgainOnlyWhenItsSettingsChange) {
  const int first = QueryDefaultFontHandle();
  ASSERT_TRUE(IsFontHandleValid(first));
  EXPECT_EQ(QueryFontSize(first), 16);
  // The same settings again: the font stays.
  EXPECT_EQ(ChangeDefaultFontSize(16), 0);
  EXPECT_EQ(ChangeDefaultFontThickness(-1), 0);
  EXPECT_EQ(QueryDefaultFontHandle(), first);
  EXPECT_EQ(ChangeDefaultFontSize(20), 0);
  const int twenty = QueryDefaultFontHandle();
  EXPECT_NE(twenty, first);
  EXPECT_FALSE(IsFontHandleValid(first));
  EXPECT_EQ(QueryFontSize(twenty), 20);
  EXPECT_EQ(ChangeDefaultFontSize(20), 0);
  EXPECT_EQ(QueryDefaultFontHandle(), twenty);
  EXPECT_EQ(ChangeDefaultFontSize(-1), 0);
  EXPECT_EQ(QueryFontSize(QueryDefaultFontHandle()), 16);
  // Type, face and spacing reach the font; -1 gives the start values back.
  EXPECT_EQ(ChangeDefaultFontType(1), 0);
  EXPECT_EQ(LookupFontRecord(QueryDefaultFontHandle())->type, 1);
  EXPECT_EQ(ChangeDefaultFontFace(kMsMinchoName.c_str(), -1), 0);
  char face[kFontFaceBytes];
  int size = 0, thickness = 0;
  EXPECT_EQ(GetFontSettings(face, &size, &thickness, QueryDefaultFontHandle()), 0);
  EXPECT_EQ(face, kMsMinchoName);
  EXPECT_EQ(size, 16);
  EXPECT_EQ(thickness, 6);
  EXPECT_EQ(LookupFontRecord(QueryDefaultFontHandle())->charSet, 1);
  DefaultFontSettings.spacing = 2;
  EXPECT_EQ(ChangeDefaultFontType(-1), 0);
  EXPECT_EQ(LookupFontRecord(QueryDefaultFontHandle())->spacing, 2);
  EXPECT_EQ(SetDefaultFontSizeThickness(nullptr, 30, 9), 0);
  EXPECT_EQ(QueryFontSize(QueryDefaultFontHandle()), 30);
  EXPECT_EQ(MeasureTextDefaultFont("A", -1, 0), MeasureTextWithFont("A", -1, QueryDefaultFontHandle(), 0));
}

TEST_F(FontHandles, TheResetFreesEveryFontButKeepsTheDefaultFontsSettings) {
  LogFolder log;
  CreateLogFile();
  ChangeDefaultFontSize(22);
  ChangeDefaultFontType(1);
  const int other = MakeFont(12);
  int32_t lost = 0;
  SetFontLostFlagPointer(other, &lost);
  const int before = QueryDefaultFontHandle();
  EXPECT_EQ(ResetFontSystem(), 0);
  EXPECT_EQ(lost, 1);
  EXPECT_FALSE(IsFontHandleValid(other));
  EXPECT_FALSE(IsFontHandleValid(before));
  const FontRecord* font = LookupFontRecord(QueryDefaultFontHandle());
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->size, 22);
  EXPECT_EQ(font->type, 1);
  EXPECT_EQ(CountFonts(), 1);
  // The two lines, with the default font made between them.
  const std::string start(kMsgFontResetStart, std::strlen(kMsgFontResetStart) - 1);
  const std::string done(kMsgFontResetDone, std::strlen(kMsgFontResetDone) - 1);
  EXPECT_NE(log.Read().find(start + "\r\n"), std::string::npos) << log.Read();
  EXPECT_NE(log.Read().find(done + "\r\n"), std::string::npos);
  // Without a device nothing is reset.
  ScreenDevice.objectCreated = 0;
  EXPECT_EQ(ResetFontSystem(), -1);
  EXPECT_EQ(CreateFontToHandle(nullptr, 16, 6, 0, 1, 1, 0, -1, -1), -1);
  ScreenDevice.objectCreated = 1;
}

TEST_F(FontHandles, RecreatedFontsKeepTheirHandlesSpacingAndWatchers) {
  const int watched = MakeFont(18, 3, 2);
  const int spaced = MakeFont(14);
  SetFontCharSpacing(5, spaced);
  int32_t lost = 0;
  SetFontLostFlagPointer(watched, &lost);
  CacheTextGlyphs(watched, kKanjiPair.c_str(), -1, nullptr, nullptr);
  const int defaultFont = QueryDefaultFontHandle();

  EXPECT_EQ(RecreateAllFonts(), 0);
  for (const int handle : {watched, spaced, defaultFont}) EXPECT_TRUE(IsFontHandleValid(handle));
  EXPECT_EQ(lost, 0);  // the handle stayed valid: nothing to make again
  EXPECT_EQ(LookupFontRecord(spaced)->spacing, 5);
  EXPECT_EQ(LookupFontRecord(watched)->type, 3);
  EXPECT_EQ(LookupFontRecord(watched)->edgeSize, 2);
  EXPECT_EQ(LookupFontRecord(watched)->ringPosition, 0);  // the cache starts empty
  FreeFontHandle(watched);
  EXPECT_EQ(lost, 1);
  FreeFontHandle(spaced);
}

TEST_F(FontHandles, InstalledNamesAreListedOnceByMode) {
  const int all = ListFontNames(nullptr, 0, 0);
  const int japanese = ListFontNames(nullptr, 0, 1);
  EXPECT_GT(all, japanese);
  EXPECT_GT(japanese, 0);
  EXPECT_EQ(ListFontNames(nullptr, 0, 2), 0);
  auto names = [](int count, int mode) {
    std::vector<char> buffer(static_cast<size_t>(count) * kFontNameBytes, 'x');
    const int listed = ListFontNames(buffer.data(), count, mode);
    std::vector<std::string> result;
    for (int i = 0; i < listed; ++i) result.emplace_back(&buffer[static_cast<size_t>(i) * kFontNameBytes]);
    return result;
  };
  const std::vector<std::string> allNames = names(all, 0), japaneseNames = names(japanese, 1);
  ASSERT_EQ(static_cast<int>(allNames.size()), all);
  for (const std::vector<std::string>* list : {&allNames, &japaneseNames}) {
    EXPECT_NE(std::find(list->begin(), list->end(), kMsGothicName), list->end());
    std::vector<std::string> sorted = *list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a name listed twice";
    for (const std::string& name : *list) EXPECT_NE(name[0], '@');
  }
  EXPECT_NE(std::find(allNames.begin(), allNames.end(), "DejaVu Sans"), allNames.end());
  EXPECT_EQ(std::find(japaneseNames.begin(), japaneseNames.end(), "DejaVu Sans"), japaneseNames.end());
  // A maximum stops the listing.
  EXPECT_EQ(names(3, 0), std::vector<std::string>(allNames.begin(), allNames.begin() + 3));
}

}  // namespace

// Sizes, weights and edges from game values at the ends of the int range:
// each font is made or refused with -1, never overflowing or taking
// minutes (a wide edge marks its square row by row, then column by
// column), and a font that is made measures its text.
TEST_F(FontHandles, ExtremeSizesWeightsAndEdgesAreMadeOrRefused) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  struct Case {
    int size, thickness, edge;
  };
  std::vector<Case> cases;
  for (const int size : {kMin, -2, 0, 1, 400, 100000, kMax}) cases.push_back({size, 6, 3});
  for (const int thickness : {kMin, -1000, 0, 10, kMax}) cases.push_back({16, thickness, 2});
  for (const int edge : {kMin, -2, 0, 5, 300, 20000, kMax}) cases.push_back({16, 6, edge});
  for (const Case& c : cases) {
    for (const int type : {1, 3}) {
      SCOPED_TRACE(std::to_string(c.size) + ", " + std::to_string(c.thickness) + ", " + std::to_string(c.edge) +
                   ", type " + std::to_string(type));
      const int font = CreateFontToHandle(nullptr, c.size, c.thickness, type, -1, c.edge, 0, -1, -1);
      if (font == -1) continue;
      EXPECT_GE(MeasureTextWithFont("A\x82\xA0", -1, font, 0), 0);
      EXPECT_EQ(FreeFontHandle(font), 0);
    }
  }
}

// A spacing from a game value at either end of the int range: the pen moves
// without overflow and the measure holds the extent inside the int range.
TEST_F(FontHandles, ExtremeSpacingMeasuresWithoutOverflow) {
  const int font = CreateFontToHandle(nullptr, 16, -1, 0, -1, -1, 0, -1, -1);
  ASSERT_GE(font, 0);
  for (const int spacing : {std::numeric_limits<int>::min(), -100, std::numeric_limits<int>::max()}) {
    SCOPED_TRACE(spacing);
    ASSERT_EQ(SetFontCharSpacing(spacing, font), 0);
    MeasureTextWithFont("AB\x82\xA0", -1, font, 0);
    MeasureTextWithFont("AB\x82\xA0", -1, font, 1);
  }
  EXPECT_EQ(FreeFontHandle(font), 0);
}
