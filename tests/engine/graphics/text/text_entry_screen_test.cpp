// A text entry drawn on the back screen through the library's own draws:
// the entry's cursor, and the composition of the input method with its
// background, the selected clause, its text and its cursor, in the default
// colours; and the whole IME over an IBus daemon of the test's own, clauses
// and candidates compared pixel for pixel with the drawing worked out here.
#include "tests/engine/graphics/draw/draw_fixture.h"

#include "engine/core/api.h"
#include "engine/core/input/text_entry.h"
#include "engine/core/library/system_record.h"
#include "engine/core/window/message_pump.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/draw/draw_entries.h"
#include "engine/graphics/text/default_font.h"
#include "engine/graphics/text/font_record.h"
#include "engine/graphics/text/text_draw.h"
#include "engine/graphics/text/text_render.h"
#include "platform/sjis.h"
#include "platform/window/window_injection.h"
#include "tests/support/environment/scoped_environment.h"
#include "tests/support/servers/ime_bus_daemon.h"
#include "tests/support/servers/ime_test_engine.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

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

// The IME's drawing worked out from the text entry's rules with the
// library's own box and text draws: the entry "b" at (x, y), the
// composition "今日は良い天気" at its cursor in three clauses with "良い"
// being converted, and the candidate window of pages of 5 below it.
class ExpectedImeDrawing {
public:
  ExpectedImeDrawing(int x, int y, int selection) : x_(x), y_(y), selection_(selection) {}

  void Draw() const {
    const int h = Height(), cursorX = x_ + Width("b");
    const uint32_t white = PackScreenColor(255, 255, 255), black = PackScreenColor(0, 0, 0);
    const uint32_t yellow = PackScreenColor(255, 255, 0), red = PackScreenColor(255, 0, 0);
    FillRectangle(cursorX, y_, cursorX + 2, y_ + h, white);
    Text(x_, y_, "b", white, black);
    const std::string clauses[] = {"", "今日は", "今日は良い", "今日は良い天気"};
    const auto at = [&](int i) { return cursorX + Width(clauses[i]); };
    FillRectangle(cursorX, y_, at(3), y_ + h, yellow);
    FillRectangle(at(1), y_, at(2), y_ + h, red);
    Text(cursorX, y_, clauses[3], black, yellow);
    for (int i = 0; i < 3; ++i)
      FillRectangle(at(i) + 2 * (h / 10), y_ + h + h / 10, at(i + 1) - 2 * (h / 10), y_ + h + 2 * (h / 10), white);

    const char* const candidates[] = {"良い", "好い", "善い", "佳い", "宜い", "酔い", "余意"};
    const int pageStart = selection_ / 5 * 5, count = std::min(7 - pageStart, 5);
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.push_back(std::to_string(i + 1) + ":" + candidates[pageStart + i]);
    const std::string counter = std::to_string(selection_ + 1) + "/7";
    int widest = Width(counter);
    for (const std::string& line : lines) widest = std::max(widest, Width(line));
    const int margin = h / 3, left = at(1), top = y_ + h + h / 2;
    const int width = widest + 2 * margin, height = (count + 1) * h + 2 * margin;
    FillRectangle(left, top, left + width, top + height, black);
    FillRectangle(left, top, left + width, top + 1, yellow);
    FillRectangle(left, top + height - 1, left + width, top + height, yellow);
    FillRectangle(left, top, left + 1, top + height, yellow);
    FillRectangle(left + width - 1, top, left + width, top + height, yellow);
    for (int i = 0; i < count; ++i) {
      const bool selected = pageStart + i == selection_;
      Text(left + margin, top + margin + i * h, lines[i], selected ? red : white, black);
    }
    Text(left + width - margin - Width(counter), top + margin + count * h, counter, white, black);
  }

private:
  static int Height() { return QueryFontSize(QueryDefaultFontHandle()); }
  static int Width(const std::string& utf8) { return MeasureTextDefaultFont(Utf8ToSjis(utf8).c_str(), -1, 0); }
  static void Text(int x, int y, const std::string& utf8, uint32_t colour, uint32_t edge) {
    DrawTextWithFont(x, y, Utf8ToSjis(utf8).c_str(), colour, QueryDefaultFontHandle(), edge, 0);
  }
  int x_, y_, selection_;
};

class ImeOnAPrivateBus : public TextEntryOnScreen {
protected:
  // Pump rounds until the condition holds; generous, a loaded machine may
  // answer slowly.
  static bool PumpUntil(const std::function<bool()>& condition) {
    return WaitUntil(
        [&] {
          ProcessMessage();
          return condition();
        },
        std::chrono::seconds(60));
  }
  static void Press(WPARAM key) { ASSERT_TRUE(InjectKeyDown(GetSystemRecord().windowSettings.handle, key)); }
  static std::string Text(int handle) {
    char text[kTextEntryCopySize];
    ApiCopyTextEntryString(text, handle);
    return text;
  }
  // The back screen's pixels around the entry.
  std::vector<uint32_t> Pixels() {
    std::vector<uint32_t> pixels;
    for (int y = 40; y < 320; ++y)
      for (int x = 90; x < 400; ++x) pixels.push_back(BackScreenRgb(x, y));
    return pixels;
  }
  // The entry drawn against the drawing worked out for the selection: the
  // pixels that differ (and a drawing that changed the screen at all).
  int DifferencesFromExpected(int handle, int selection) {
    ResetBackground();
    const std::vector<uint32_t> background = Pixels();
    ExpectedImeDrawing(100, 50, selection).Draw();
    const std::vector<uint32_t> expected = Pixels();
    EXPECT_GT(std::count_if(expected.begin(), expected.end(),
                            [&, i = size_t{0}](uint32_t pixel) mutable { return pixel != background[i++]; }),
              2000);
    ResetBackground();
    EXPECT_EQ(ApiDrawTextEntry(100, 50, handle), 0);
    const std::vector<uint32_t> drawn = Pixels();
    int differences = 0;
    for (size_t i = 0; i < drawn.size(); ++i) differences += drawn[i] != expected[i];
    return differences;
  }
};

// An input method of the test's own over a private IBus daemon: keys go to
// it, a key it passes on is typed, its three clauses and its candidates are
// drawn by the library (page 1, then page 2), and the candidate picked
// lands in the entry.
TEST_F(ImeOnAPrivateBus, ClausesAndCandidatesDrawnAndThePickTyped) {
  TempFolder folder("karu_ime_");
  ImeBusDaemon daemon(folder.Path());
  if (!daemon.Running()) GTEST_SKIP() << "no private IBus daemon here: " << daemon.Failure();
  ScopedEnvironment address("IBUS_ADDRESS", daemon.Address().c_str());
  ScopedEnvironment session("DBUS_SESSION_BUS_ADDRESS", nullptr);
  ImeTestEngine engine;
  ASSERT_TRUE(engine.Registered()) << engine.Failure();

  ASSERT_EQ(StartDrawing(kEntryModes[0]), 0);
  InitTextEntry();
  ConnectImeBus();
  ASSERT_TRUE(PumpUntil([] { return ImeBusConnected(); }));
  const int handle = ApiCreateTextEntry(40, 0, 0, 0);
  ApiActivateTextEntry(handle);
  engine.Select();
  ASSERT_TRUE(PumpUntil([&] { return engine.EngineSet(); }));

  Press('B');  // passed on: typed
  ASSERT_TRUE(PumpUntil([&] { return Text(handle) == "b"; }));
  Press('A');
  ASSERT_TRUE(PumpUntil([] { return !GetTextEntrySettings().ime.composition.empty(); }));
  EXPECT_EQ(GetTextEntrySettings().ime.composition, Utf8ToSjis("今日は良い天気"));
  EXPECT_EQ(GetTextEntrySettings().ime.clauses, (std::vector<DWORD>{0, 6, 10, 14}));
  Press(VK_SPACE);
  Press(VK_SPACE);
  ASSERT_TRUE(PumpUntil([] {
    const std::vector<unsigned char>& list = GetTextEntrySettings().ime.candidateList;
    return list.size() > 12 && list[12] == 1;  // the second candidate selected
  }));
  EXPECT_EQ(DifferencesFromExpected(handle, 1), 0);

  for (int i = 0; i < 4; ++i) Press(VK_SPACE);
  ASSERT_TRUE(PumpUntil([] {
    const std::vector<unsigned char>& list = GetTextEntrySettings().ime.candidateList;
    return list.size() > 12 && list[12] == 5;
  }));
  EXPECT_EQ(DifferencesFromExpected(handle, 5), 0);

  Press(VK_RETURN);  // taken by the input method: the entry does not end
  const ImeState& ime = GetTextEntrySettings().ime;
  ASSERT_TRUE(PumpUntil([&] { return Text(handle) != "b" && ime.candidateList.empty() && ime.composition.empty(); }));
  EXPECT_EQ(Text(handle), "b" + Utf8ToSjis("今日は酔い天気"));
  EXPECT_EQ(ApiGetTextEntryState(handle), 0);
  DeleteAllTextEntries();
  StopDrawing();
}

}  // namespace
