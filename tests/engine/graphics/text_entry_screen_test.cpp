// A text entry drawn on the back screen through the library's own draws:
// the entry's cursor, and the composition of the input method with its
// background, the selected clause, its text and its cursor, in the default
// colours.
#include "draw_fixture.h"

#include "engine/core/api.h"
#include "engine/core/message_pump.h"
#include "engine/core/text_entry.h"
#include "engine/graphics/default_font.h"
#include "engine/graphics/font_record.h"
#include "engine/graphics/text_render.h"
#include "platform/sjis.h"
#include "platform/window_injection.h"

#include <string>

namespace {

class TextEntryOnScreen : public InMainWindow<DrawTest> {
protected:
  void TearDown() override {
    DeleteAllTextEntries();
    InMainWindow::TearDown();
  }

  // Drawing in the mode, the text entries started after the graphics (as
  // the library starts them) and an active entry holding "ab".
  int StartEntry(const DrawMode& mode) {
    if (StartDrawing(mode) != 0) return -1;
    InitTextEntry();
    const int handle = ApiCreateTextEntry(20, 0, 0, 0);
    ApiActivateTextEntry(handle);
    if (!InjectText(window_, "ab")) return -1;
    ProcessMessage();
    return handle;
  }

  struct Area {
    int left, top, right, bottom;
  };
  // Pixels of the area whose colour is rgb.
  int Count(const Area& a, uint32_t rgb) {
    int count = 0;
    for (int y = a.top; y < a.bottom; ++y)
      for (int x = a.left; x < a.right; ++x) count += BackScreenRgb(x, y) == rgb;
    return count;
  }
  static int Pixels(const Area& a) { return (a.right - a.left) * (a.bottom - a.top); }
  static int Width(const std::string& sjis) { return MeasureTextDefaultFont(sjis.c_str(), -1, 0); }
  static int FontSize() { return QueryFontSize(QueryDefaultFontHandle()); }
};

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0, kYellow = 0xFFFF00, kCyan = 0x00FFFF, kRed = 0xFF0000;
const DrawMode kEntryModes[] = {kDrawModes[0], kDrawModes[3]};  // DirectDraw and software images, 32-bit

TEST_F(TextEntryOnScreen, TheCursorStandsAfterTheText) {
  for (const DrawMode& mode : kEntryModes) {
    SCOPED_TRACE(mode.name);
    const int handle = StartEntry(mode);
    ASSERT_GE(handle, 0);
    ASSERT_EQ(ApiDrawTextEntry(100, 50, handle), 0);
    const int cursorX = 100 + Width("ab"), height = FontSize();
    const Area cursor{cursorX, 50, cursorX + 2, 50 + height};
    EXPECT_EQ(Count(cursor, kWhite), Pixels(cursor));
    // Two pixels wide and the font's height: the seeded background around it.
    EXPECT_LT(Count(Area{cursorX + 2, 50, cursorX + 3, 50 + height}, kWhite), height / 2);
    EXPECT_LT(Count(Area{cursorX, 50 + height, cursorX + 2, 51 + height}, kWhite), 2);
    DeleteAllTextEntries();
    StopDrawing();
  }
}

// "漢字を" composed with the cursor after "漢" and "字を" selected: black text
// on the composition's yellow, the selected clause red, the composition's
// cursor cyan, all at the entry's cursor.
TEST_F(TextEntryOnScreen, TheCompositionShowsItsBackgroundClauseAndCursor) {
  const std::string kanji = Utf8ToSjis("漢"), composed = Utf8ToSjis("漢字を");
  for (const DrawMode& mode : kEntryModes) {
    SCOPED_TRACE(mode.name);
    const int handle = StartEntry(mode);
    ASSERT_GE(handle, 0);
    ASSERT_TRUE(InjectTextEditing(window_, "漢字を", 1, 2));
    ProcessMessage();
    ASSERT_EQ(GetTextEntrySettings().ime.composition, composed);
    ASSERT_EQ(ApiDrawTextEntry(100, 50, handle), 0);
    const int left = 100 + Width("ab"), height = FontSize();
    const int cursorX = left + Width(kanji), right = left + Width(composed);

    const Area unselected{left, 50, cursorX, 50 + height};
    const int yellow = Count(unselected, kYellow), black = Count(unselected, kBlack);
    EXPECT_GT(yellow, Pixels(unselected) / 3);
    EXPECT_GT(black, 0) << "the text shows on its background";
    EXPECT_EQ(yellow + black, Pixels(unselected));

    const Area cursor{cursorX, 50, cursorX + 2, 50 + height};
    EXPECT_EQ(Count(cursor, kCyan), Pixels(cursor));

    const Area selected{cursorX + 2, 50, right, 50 + height};
    const int red = Count(selected, kRed), blackOnRed = Count(selected, kBlack);
    EXPECT_GT(red, Pixels(selected) / 3);
    EXPECT_GT(blackOnRed, 0);
    EXPECT_EQ(red + blackOnRed, Pixels(selected));
    DeleteAllTextEntries();
    StopDrawing();
  }
}

}  // namespace
