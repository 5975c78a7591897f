#include "engine/core/input/text_entry.h"
#include "engine/core/api.h"
#include "engine/core/input/text_entry_draw.h"
#include "engine/core/input/typed_char_ring.h"
#include "platform/input/ime.h"
#include "platform/sjis.h"
#include "platform/window/window_injection.h"
#include "tests/engine/core/window/window_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Drawing links that record what an entry draws, in a draw area whose right
// and bottom edges are at areaRight and areaBottom (and clears what was
// recorded).
TextEntryGraphics RecordingDrawing(int areaRight, int areaBottom = 480);

class TextEntryTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    OpenWindow();
    InitTextEntry();
  }
  void TearDown() override {
    DeleteAllTextEntries();
    drawing_.reset();
    MainWindowTest::TearDown();
  }

  // Records the drawing from now on, in place of what recorded before.
  void RecordDrawing(int areaRight, int areaBottom = 480) {
    drawing_.reset();
    drawing_.emplace(TextEntryDrawLinks, RecordingDrawing(areaRight, areaBottom));
  }

  static void Type(const char* utf8) { ASSERT_TRUE(InjectText(Window(), utf8)); }
  static void Press(WPARAM key) { ASSERT_TRUE(InjectKeyDown(Window(), key)); }
  static std::string Text(int handle) {
    char text[kTextEntryCopySize];
    EXPECT_EQ(ApiCopyTextEntryString(text, handle), 0);
    return text;
  }
  static int Cursor(int handle) { return FindTextEntry(handle)->cursor; }

  std::optional<Seam<TextEntryGraphics>::Override> drawing_;
};

// One step of typing: text (UTF-8) or a key.
struct Step {
  const char* text;
  WPARAM key;
};
Step T(const char* utf8) { return {utf8, 0}; }
Step K(WPARAM key) { return {nullptr, key}; }

TEST_F(TextEntryTest, TypingAndEditing) {
  struct Case {
    const char* name;
    int maxLength, escapeCancels, singleByteOnly, digitsOnly;
    std::vector<Step> steps;
    const char* text;  // UTF-8 (converted for the comparison), or raw Shift-JIS below
    int cursor;        // bytes
    int state;
  };
  const Case cases[] = {
      {"digits only: '-' first only, letters and two-byte characters refused",
       10,
       0,
       0,
       1,
       {T("-1-2a3"), T("あ4")},
       "-1234",
       5,
       0},
      {"single-byte only: half-width kana kept, あ refused", 10, 0, 1, 0, {T("aあｱb")}, "aｱb", 3, 0},
      {"Backspace after a two-byte character removes both bytes", 10, 0, 0, 0, {T("aあ"), K(VK_BACK)}, "a", 1, 0},
      {"Backspace after ぁa removes the a alone", 10, 0, 0, 0, {T("ぁa"), K(VK_BACK)}, "ぁ", 2, 0},
      {"Backspace twice after ぁa empties it", 10, 0, 0, 0, {T("ぁa"), K(VK_BACK), K(VK_BACK)}, "", 0, 0},
      {"Left over ぁa steps one character", 10, 0, 0, 0, {T("ぁa"), K(VK_LEFT), T("b")}, "ぁba", 3, 0},
      {"Left over two-byte characters, Backspace there", 10, 0, 0, 0, {T("あい"), K(VK_LEFT), K(VK_BACK)}, "い", 0, 0},
      {"Left, Right and Delete by whole characters",
       10,
       0,
       0,
       0,
       {T("あいう"), K(VK_LEFT), K(VK_LEFT), K(VK_LEFT), K(VK_RIGHT), K(VK_DELETE), T("x")},
       "あxう",
       3,
       0},
      {"a full entry drops its last character first", 4, 0, 0, 0, {T("abcd"), T("e")}, "abce", 4, 0},
      {"a full entry drops as many characters as the new one needs",
       4,
       0,
       0,
       0,
       {T("abce"), K(VK_LEFT), K(VK_LEFT), T("あ")},
       "abあ",
       4,
       0},
      {"maximum 1 refuses あ", 1, 0, 0, 0, {T("あ"), T("b"), T("い")}, "b", 1, 0},
      {"a negative maximum is 0", -5, 0, 0, 0, {T("a")}, "", 0, 0},
      {"Escape without cancelling does nothing", 10, 0, 0, 0, {T("ab"), K(VK_ESCAPE), T("c")}, "abc", 3, 0},
      {"Escape cancels", 10, 1, 0, 0, {T("ab"), K(VK_ESCAPE), T("c")}, "ab", 2, 2},
      {"Return ends", 10, 0, 0, 0, {T("ab"), K(VK_RETURN), T("cd")}, "ab", 2, 1},
      {"Tab, Up and Down do nothing", 10, 0, 0, 0, {T("a"), K(VK_TAB), K(VK_UP), K(VK_DOWN), T("b")}, "ab", 2, 0},
      {"an emoji is dropped", 10, 0, 0, 0, {T("a😀b")}, "ab", 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int handle = ApiCreateTextEntry(c.maxLength, c.escapeCancels, c.singleByteOnly, c.digitsOnly);
    ASSERT_GE(handle, 0);
    ASSERT_EQ(ApiActivateTextEntry(handle), 0);
    for (const Step& step : c.steps) {
      if (step.text) {
        Type(step.text);
      } else {
        Press(step.key);
      }
    }
    Pump();
    EXPECT_EQ(Text(handle), Utf8ToSjis(c.text));
    EXPECT_EQ(Cursor(handle), c.cursor);
    EXPECT_EQ(ApiGetTextEntryState(handle), c.state);
    ASSERT_EQ(ApiDeleteTextEntry(handle), 0);
    ClearTypedChars();
  }
}

// The characters after Return stay queued: activated again, the entry goes
// on with them.
TEST_F(TextEntryTest, CharactersAfterReturnWaitForTheNextActivation) {
  const int handle = ApiCreateTextEntry(10, 0, 0, 0);
  ApiActivateTextEntry(handle);
  Type("ab");
  Press(VK_RETURN);
  Type("cd");
  Pump();
  EXPECT_EQ(ApiGetTextEntryState(handle), 1);
  EXPECT_EQ(ApiDrawTextEntry(0, 0, handle), -1);  // an ended entry is not drawn
  ApiActivateTextEntry(handle);
  EXPECT_EQ(ApiGetTextEntryState(handle), 0);
  Pump();
  EXPECT_EQ(Text(handle), "abcd");
}

TEST_F(TextEntryTest, LeadByteWaitsForItsTrailByte) {
  const int handle = ApiCreateTextEntry(10, 0, 0, 0);
  ApiActivateTextEntry(handle);
  PushTypedChar(0x82);
  ProcessTextEntryInput();
  EXPECT_EQ(Text(handle), "");
  PushTypedChar(0xA0);
  ProcessTextEntryInput();
  EXPECT_EQ(Text(handle), "\x82\xA0");  // "あ"
}

// The copy fits the caller's 512 bytes, never cutting a character.
TEST_F(TextEntryTest, CopyIsBoundedAtACharacterStart) {
  const int handle = ApiCreateTextEntry(2000, 0, 0, 0);
  TextEntry& entry = *FindTextEntry(handle);
  struct Case {
    std::string text;
    size_t copied;
  };
  const Case cases[] = {{"short", 5},
                        {std::string(511, 'a') + "b", 511},
                        {std::string(510, 'a') + "\x82\xA0"
                                                 "b",
                         510},
                        {std::string(509, 'a') + "\x82\xA0"
                                                 "b",
                         511}};
  for (const Case& c : cases) {
    entry.text = c.text;
    std::string buffer(kTextEntryCopySize + 8, '\x7F');
    ASSERT_EQ(ApiCopyTextEntryString(buffer.data(), handle), 0);
    EXPECT_EQ(buffer.substr(0, c.copied), c.text.substr(0, c.copied));
    EXPECT_EQ(buffer[c.copied], '\0');
    EXPECT_EQ(buffer[kTextEntryCopySize], '\x7F');  // nothing written past the 512 bytes
  }
}

TEST_F(TextEntryTest, HandlesSlotsAndTheImeSwitch) {
  HIMC context = ImmGetContext(Window());
  EXPECT_FALSE(ImmGetOpenStatus(context));  // switched off at start
  std::vector<int> handles;
  for (int i = 0; i < kTextEntrySlots; ++i) handles.push_back(ApiCreateTextEntry(10, 0, 0, 0));
  for (int handle : handles) EXPECT_GE(handle, 0);
  EXPECT_EQ(ApiCreateTextEntry(10, 0, 0, 0), -1);
  EXPECT_TRUE(ImmGetOpenStatus(context));
  EXPECT_EQ(GetTextEntrySettings().ime.open, 1);

  ASSERT_EQ(ApiActivateTextEntry(handles[3]), 0);
  ASSERT_EQ(ApiDeleteTextEntry(handles[3]), 0);
  EXPECT_EQ(GetTextEntrySettings().active, kNoTextEntry);
  const int reused = ApiCreateTextEntry(10, 0, 0, 0);  // the first free slot, with a new check value
  EXPECT_NE(reused, handles[3]);
  char text[kTextEntryCopySize];
  for (int bad : {-1, handles[3], 0x7FFFFFFF}) {
    EXPECT_EQ(ApiDeleteTextEntry(bad), -1);
    EXPECT_EQ(ApiActivateTextEntry(bad), -1);
    EXPECT_EQ(ApiGetTextEntryState(bad), -1);
    EXPECT_EQ(ApiCopyTextEntryString(text, bad), -1);
    EXPECT_EQ(ApiDrawTextEntry(0, 0, bad), -1);
  }
  handles[3] = reused;
  for (int handle : handles) ASSERT_EQ(ApiDeleteTextEntry(handle), 0);
  EXPECT_FALSE(ImmGetOpenStatus(context));  // no entry left: switched off
  ImmReleaseContext(Window(), context);
}

// Typed before the entry exists: not taken by it.
TEST_F(TextEntryTest, NewEntryStartsEmpty) {
  const int first = ApiCreateTextEntry(10, 0, 0, 0);
  Type("old");
  const int second = ApiCreateTextEntry(10, 0, 0, 0);
  ApiActivateTextEntry(second);
  Type("new");
  Pump();
  EXPECT_EQ(Text(second), "new");
  EXPECT_EQ(Text(first), "");
}

TEST_F(TextEntryTest, ColorsKeepMinusOneAndTheirFollowers) {
  const TextEntrySettings& settings = GetTextEntrySettings();
  EXPECT_EQ(settings.colors[0], 0xFFFFFF);
  EXPECT_EQ(settings.colors[2], 0xFFFF00);
  EXPECT_EQ(settings.colors[5], 0xFF0000);
  EXPECT_EQ(settings.colors[6], 0xFFFF14);
  ApiSetTextEntryColors(-1, 0x123456, 0x00FF00, -1, -1, -1, -1, -1, -1, -1, -1, 0x0000FF);
  EXPECT_EQ(settings.colors[0], 0xFFFFFF);
  EXPECT_EQ(settings.colors[1], 0x123456);
  EXPECT_EQ(settings.colors[10], 0x00FF00);  // the frame follows colour 3
  EXPECT_EQ(settings.colors[11], 0x0000FF);
  ApiSetTextEntryColors(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0x111111, -1);
  EXPECT_EQ(settings.colors[10], 0x111111);
  EXPECT_EQ(settings.colors[11], 0);  // omitted: black
}

// What the draw links were asked to draw.
struct Drawn {
  bool box;
  int x1, y1, x2, y2;  // a text: its position, x2 y2 unused
  int64_t color, edge;
  std::string text;
  bool operator==(const Drawn&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Drawn& d) {
  return out << (d.box ? "box " : "text ") << d.x1 << "," << d.y1 << "-" << d.x2 << "," << d.y2 << " " << std::hex
             << d.color << "/" << d.edge << std::dec << " " << d.text.size() << " bytes";
}
std::vector<Drawn> g_drawn;

TextEntryGraphics RecordingDrawing(int areaRight, int areaBottom) {
  static int right, bottom;
  right = areaRight;
  bottom = areaBottom;
  g_drawn.clear();
  TextEntryGraphics links = TextEntryDrawLinks.Get();
  links.fontSize = [] { return 16; };
  links.measureText = [](const char*, int bytes) { return bytes * 8; };
  links.drawText = [](int x, int y, const char* text, int bytes, int64_t color, int64_t edge) {
    g_drawn.push_back({false, x, y, 0, 0, color, edge, std::string(text, static_cast<size_t>(bytes))});
  };
  links.drawBox = [](int x1, int y1, int x2, int y2, int64_t color) {
    g_drawn.push_back({true, x1, y1, x2, y2, color, 0, ""});
  };
  links.drawArea = [](int* l, int* t, int* r, int* b) {
    *l = 0;
    *t = 0;
    *r = right;
    *b = bottom;
  };
  return links;
}

// The composition is drawn in its colour-3 box at the entry's cursor, the
// input method's candidate window placed below it; the result is inserted.
TEST_F(TextEntryTest, CompositionAtTheCursorAndItsResultInserted) {
  RecordDrawing(640);
  const int handle = ApiCreateTextEntry(20, 0, 0, 0);
  ApiActivateTextEntry(handle);
  Type("ab");
  Press(VK_LEFT);
  ASSERT_TRUE(InjectTextEditing(Window(), "かんじ", 3));
  Pump();
  ASSERT_EQ(ApiDrawTextEntry(100, 50, handle), 0);
  const std::string kanji = Utf8ToSjis("かんじ");
  const std::vector<Drawn> expected = {
      {true, 108, 50, 110, 66, 0xFFFFFF, 0, ""},   // entry cursor, colour 2
      {false, 100, 50, 0, 0, 0xFFFFFF, 0, "ab"},   // the string, colour 1, edge 8
      {true, 108, 50, 156, 66, 0xFFFF00, 0, ""},   // composition box, colour 3
      {false, 108, 50, 0, 0, 0, 0xFFFF00, kanji},  // composition in black, edge colour 3
      {true, 156, 50, 158, 66, 0x00FFFF, 0, ""},   // composition cursor, colour 4
      {true, 110, 67, 154, 68, 0xFFFFFF, 0, ""},   // the one clause underlined, colour 5
  };
  EXPECT_EQ(g_drawn, expected);
  CANDIDATEFORM form{};
  ASSERT_TRUE(ImmGetCandidateWindow(ImmGetContext(Window()), 0, &form));
  EXPECT_EQ(form.rcArea.left, 108);
  EXPECT_EQ(form.rcArea.top, 50);
  EXPECT_EQ(form.rcArea.right, 156);
  EXPECT_EQ(form.rcArea.bottom, 66);
  EXPECT_EQ(Text(handle), "ab");  // nothing inserted while composing

  Type("漢字");
  Pump();
  EXPECT_EQ(Text(handle), "a" + Utf8ToSjis("漢字") + "b");
  EXPECT_TRUE(GetTextEntrySettings().ime.composition.empty());
  RecordDrawing(640);
  ApiDrawTextEntry(100, 50, handle);
  EXPECT_EQ(g_drawn.size(), 2u);  // cursor and string only
}

// The span the input method selected is the clause being converted: marked
// in colour 6 when the composition has more than one clause.
TEST_F(TextEntryTest, SelectedClauseMarked) {
  RecordDrawing(640);
  const int handle = ApiCreateTextEntry(20, 0, 0, 0);
  ApiActivateTextEntry(handle);
  ASSERT_TRUE(InjectTextEditing(Window(), "漢字を", 1, 2));
  Pump();
  ApiDrawTextEntry(0, 0, handle);
  const std::vector<Drawn> expected = {
      {true, 0, 0, 2, 16, 0xFFFFFF, 0, ""},    // the entry's cursor
      {true, 0, 0, 48, 16, 0xFFFF00, 0, ""},   // whole composition
      {true, 16, 0, 48, 16, 0xFF0000, 0, ""},  // "字を", colour 6
      {false, 0, 0, 0, 0, 0, 0xFFFF00, Utf8ToSjis("漢字を")},
      {true, 16, 0, 18, 16, 0x00FFFF, 0, ""},   // cursor before "字"
      {true, 2, 17, 14, 18, 0xFFFFFF, 0, ""},   // "漢" underlined
      {true, 18, 17, 46, 18, 0xFFFFFF, 0, ""},  // "字を" underlined
  };
  EXPECT_EQ(g_drawn, expected);
}

// Text past the draw area's right edge is drawn again a line lower, an area
// width to the left; a start past the edge moves down at once.
TEST_F(TextEntryTest, DrawingWrapsAtTheDrawAreasRightEdge) {
  RecordDrawing(100);
  const int handle = ApiCreateTextEntry(20, 0, 0, 0);
  FindTextEntry(handle)->text = "abcdef";  // 48 pixels
  FindTextEntry(handle)->cursor = 6;
  ApiDrawTextEntry(80, 10, handle);
  const std::vector<Drawn> expected = {
      {true, 28, 29, 30, 45, 0xFFFFFF, 0, ""},  // the cursor at x 128: a line (16 + 3) down
      {false, 80, 10, 0, 0, 0xFFFFFF, 0, "abcdef"},
      {false, -20, 29, 0, 0, 0xFFFFFF, 0, "abcdef"},
  };
  EXPECT_EQ(g_drawn, expected);
}

// Positions at the ends of the int range and a draw area one pixel wide
// (game values) wrap at once, without overflow, and stop below the area:
// a handful of draws, every one inside the int range.
TEST_F(TextEntryTest, ExtremePositionsWrapAtOnceWithoutOverflow) {
  const int handle = ApiCreateTextEntry(20, 0, 0, 0);
  ApiActivateTextEntry(handle);
  Type("abcdef");
  ASSERT_TRUE(InjectTextEditing(Window(), "かんじ", 3));
  Pump();
  for (const int right : {1, 640}) {
    for (const int x : {std::numeric_limits<int>::min(), -5, 2000000000, std::numeric_limits<int>::max()}) {
      for (const int y : {std::numeric_limits<int>::min(), 7, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(std::to_string(right) + ": " + std::to_string(x) + ", " + std::to_string(y));
        RecordDrawing(right);
        ASSERT_EQ(ApiDrawTextEntry(x, y, handle), 0);
        EXPECT_LE(g_drawn.size(), 200u);
        for (const Drawn& d : g_drawn) EXPECT_GE(d.y1, 0);
      }
    }
  }
}

// After the window comes back, an open IME is reopened: the composition
// left from before is dropped.
TEST_F(TextEntryTest, ImeReopenedAfterActivation) {
  const int handle = ApiCreateTextEntry(20, 0, 0, 0);
  ApiActivateTextEntry(handle);
  ASSERT_TRUE(InjectTextEditing(Window(), "かな", 2));
  Pump();
  ASSERT_FALSE(GetTextEntrySettings().ime.composition.empty());
  InjectFocus(Window(), false);
  InjectFocus(Window(), true);
  Pump();
  Pump();
  EXPECT_TRUE(GetTextEntrySettings().ime.composition.empty());
  EXPECT_EQ(GetTextEntrySettings().ime.reopenStep, 0);
  EXPECT_EQ(GetTextEntrySettings().ime.open, 1);
  EXPECT_TRUE(ImmGetOpenStatus(ImmGetContext(Window())));
}

// "今日は良い天気" in three clauses, the middle one being converted, and
// seven candidates for it, as an input method over the bus reports them.
class ImeCandidatesTest : public TextEntryTest {
protected:
  static constexpr int64_t kBackground = 0x000080;  // colour 12, told apart from the text edges
  void SetUp() override {
    TextEntryTest::SetUp();
    ApiSetTextEntryColors(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, kBackground);
    handle_ = ApiCreateTextEntry(40, 0, 0, 0);
    ApiActivateTextEntry(handle_);
    ASSERT_TRUE(ScriptComposition(Window(), "今日は良い天気", 3, {3, 5}));
    Pump();
  }
  void Candidates(int selection) {
    ASSERT_TRUE(ScriptCandidates(Window(), kCandidates, selection, 9));
    Pump();
  }
  // The candidate window's background box, from what was drawn.
  static std::optional<Drawn> WindowBox() {
    for (const Drawn& d : g_drawn) {
      if (d.box && d.color == kBackground) return d;
    }
    return std::nullopt;
  }
  static std::string Sjis(const char* utf8) { return Utf8ToSjis(utf8); }

  const std::vector<std::string> kCandidates = {"良い", "好い", "善い", "佳い", "宜い", "酔い", "余意"};
  int handle_ = -1;
};

// Composition box, the converted clause in colour 6, the text, no cursor
// while candidates show, three underlines, then the window: page 1 of 5,
// numbered "%d:%s", the selection in colour 6 with edge 9, the counter
// "%d/%d" right-aligned below, framed in colour 11 on colour 12.
TEST_F(ImeCandidatesTest, ThreeClausesAndAPageOfCandidates) {
  Candidates(1);
  RecordDrawing(640);
  ASSERT_EQ(ApiDrawTextEntry(100, 50, handle_), 0);
  // 16-pixel font, 8 pixels a byte; clauses at bytes 0, 6, 10, 14.
  const int64_t white = 0xFFFFFF, yellow = 0xFFFF00, red = 0xFF0000;
  const std::vector<Drawn> expected = {
      {true, 100, 50, 102, 66, white, 0, ""},   // the entry's cursor
      {true, 100, 50, 212, 66, yellow, 0, ""},  // composition
      {true, 148, 50, 180, 66, red, 0, ""},     // "良い", at the composition's cursor
      {false, 100, 50, 0, 0, 0, yellow, Sjis("今日は良い天気")},
      {true, 102, 67, 146, 68, white, 0, ""},  // underlines, 2 in from each end
      {true, 150, 67, 178, 68, white, 0, ""},
      {true, 182, 67, 210, 68, white, 0, ""},
      // The window at the cursor, 16 + 8 below the line: 6 bytes widest
      // (48) + 2 x 5 wide, (5 + 1) x 16 + 2 x 5 high.
      {true, 148, 74, 206, 180, kBackground, 0, ""},
      {true, 148, 74, 206, 75, yellow, 0, ""},
      {true, 148, 179, 206, 180, yellow, 0, ""},
      {true, 148, 74, 149, 180, yellow, 0, ""},
      {true, 205, 74, 206, 180, yellow, 0, ""},
      {false, 153, 79, 0, 0, white, 0, Sjis("1:良い")},
      {false, 153, 95, 0, 0, red, 0, Sjis("2:好い")},
      {false, 153, 111, 0, 0, white, 0, Sjis("3:善い")},
      {false, 153, 127, 0, 0, white, 0, Sjis("4:佳い")},
      {false, 153, 143, 0, 0, white, 0, Sjis("5:宜い")},
      {false, 177, 159, 0, 0, white, 0, "2/7"},
  };
  EXPECT_EQ(g_drawn, expected);
}

// The selection on the second page: its two candidates numbered from 1, the
// counter past 5, and the input method told the page shown.
TEST_F(ImeCandidatesTest, TheSecondPageAndThePageToldToTheInputMethod) {
  Candidates(5);
  RecordDrawing(640);
  ApiDrawTextEntry(100, 50, handle_);
  std::vector<Drawn> texts;
  for (const Drawn& d : g_drawn) {
    if (!d.box && d.y1 > 66) texts.push_back(d);
  }
  const std::vector<Drawn> expected = {
      {false, 153, 79, 0, 0, 0xFF0000, 0, Sjis("1:酔い")},
      {false, 153, 95, 0, 0, 0xFFFFFF, 0, Sjis("2:余意")},
      {false, 177, 111, 0, 0, 0xFFFFFF, 0, "6/7"},
  };
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(WindowBox(), (Drawn{true, 148, 74, 206, 132, kBackground, 0, ""}));  // 3 lines high
  HIMC context = ImmGetContext(Window());
  std::vector<unsigned char> block(ImmGetCandidateListA(context, 0, nullptr, 0));
  ASSERT_GT(block.size(), sizeof(CANDIDATELIST));
  auto* list = reinterpret_cast<CANDIDATELIST*>(block.data());
  ASSERT_EQ(ImmGetCandidateListA(context, 0, list, static_cast<DWORD>(block.size())), block.size());
  EXPECT_EQ(list->dwPageSize, 5u);
  EXPECT_EQ(list->dwPageStart, 5u);
  EXPECT_EQ(list->dwSelection, 5u);
}

// Kept inside the draw area: above the composition when it would pass the
// bottom, up by the excess where there is no room above either, moved left
// at the right edge.
TEST_F(ImeCandidatesTest, TheWindowStaysInsideTheDrawArea) {
  Candidates(1);
  struct Case {
    const char* name;
    int x, y, right, bottom;
    Drawn box;
  };
  const Case cases[] = {
      {"below", 100, 50, 640, 480, {true, 148, 74, 206, 180, kBackground, 0, ""}},
      {"above", 100, 400, 640, 480, {true, 148, 294, 206, 400, kBackground, 0, ""}},
      {"no room above: up by the excess", 100, 50, 640, 150, {true, 148, 44, 206, 150, kBackground, 0, ""}},
      {"moved left", 400, 50, 500, 480, {true, 442, 74, 500, 180, kBackground, 0, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordDrawing(c.right, c.bottom);
    ApiDrawTextEntry(c.x, c.y, handle_);
    EXPECT_EQ(WindowBox(), c.box);
  }
}

// Closing the list brings the composition's cursor back; the result goes
// into the entry through the typed characters, once.
TEST_F(ImeCandidatesTest, ClosedListAndTheResult) {
  Candidates(1);
  ASSERT_TRUE(ScriptCandidates(Window(), {}, 0, 5));
  Pump();
  EXPECT_TRUE(GetTextEntrySettings().ime.candidateList.empty());
  RecordDrawing(640);
  ApiDrawTextEntry(100, 50, handle_);
  EXPECT_FALSE(WindowBox());
  EXPECT_NE(std::find(g_drawn.begin(), g_drawn.end(), Drawn{true, 148, 50, 150, 66, 0x00FFFF, 0, ""}), g_drawn.end());

  ASSERT_TRUE(ScriptImeResult(Window(), "今日は"));
  ASSERT_TRUE(ScriptImeResult(Window(), "好い"));
  Pump();
  EXPECT_EQ(Text(handle_), Sjis("今日は好い"));
}

// A candidate list block is the input method's: a count past the block's
// end draws no window, an offset outside it an empty candidate, a text
// without its NUL stops at the block's end.
TEST_F(ImeCandidatesTest, DamagedCandidateBlocksAreReadWithinBounds) {
  const auto block = [](DWORD count, DWORD selection, std::vector<DWORD> offsets, const std::string& texts) {
    std::vector<unsigned char> bytes;
    for (DWORD value : std::vector<DWORD>{0, 1, count, selection, 0, 5}) {
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
    for (DWORD value : offsets) {
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
    bytes.insert(bytes.end(), texts.begin(), texts.end());
    return bytes;
  };
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    std::vector<std::string> lines;  // empty: no window
  };
  const Case cases[] = {
      {"a whole block", block(2, 0, {32, 34}, "a\0b\0"s), {"1:a", "2:b", "1/2"}},
      {"a count past the end", block(0x40000000, 0, {32}, "a\0"s), {}},
      {"a short header", std::vector<unsigned char>(10, 0), {}},
      {"an offset outside", block(2, 1, {32, 0xFFFFFFF0}, "a\0"s), {"1:a", "2:", "2/2"}},
      {"no NUL at the end", block(1, 7, {28}, "abc"s), {"1:abc", "1/1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetTextEntrySettings().ime.candidateList = c.bytes;
    RecordDrawing(640);
    ASSERT_EQ(ApiDrawTextEntry(100, 50, handle_), 0);
    std::vector<std::string> lines;
    for (const Drawn& d : g_drawn) {
      if (!d.box && d.y1 > 66) lines.push_back(d.text);
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(WindowBox().has_value(), !c.lines.empty());
  }
}

}  // namespace
