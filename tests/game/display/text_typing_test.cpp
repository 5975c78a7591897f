// Typing: text bytes shown per update at the speed and frame step, codes
// typed for free, icons as two bytes, short and key waits stopping the
// typing once, the speed code, instant display, ruby groups shown whole,
// auto-close, and the fully-shown test.
#include "game/data/state/game_values.h"
#include "game/display/text_resources.h"
#include "tests/game/display/text_fixture.h"

#include <string>
#include <vector>

namespace {

class TextTyping : public TextTest {
protected:
  void Start(const std::string& internal, double speed) {
    InitTextRenderState(state_, 0, 0);
    state_.sourceText = internal;
    DrawCodedText(state_, false, 1.0, 1.0);
    state_.speed = speed;
  }
  // One update (typing step, drawing pass): the text of the glyphs drawn.
  std::string Update() {
    StepTextTyping(state_);
    recorder_.Clear();
    DrawCodedText(state_, true, 1.0, 1.0);
    std::string drawn;
    for (const GlyphDraw& glyph : recorder_.glyphs) drawn += glyph.text;
    return drawn + std::string(recorder_.icons.size(), '#');
  }
  std::vector<std::string> Updates(int count) {
    std::vector<std::string> drawn;
    for (int i = 0; i < count; ++i) drawn.push_back(Update());
    return drawn;
  }

  TextRenderState state_;
};

}  // namespace

TEST_F(TextTyping, BytesPerUpdateAtTheFrameStep) {
  // Speed 60: two bytes an update at frame step 1, four at step 2; a code
  // costs nothing, a double-byte character two, a line feed one.
  const std::string kan = "\x8A\xBF";
  Start("AB" + kan +
            "\x01\x02\x0F"
            "C\nD",
        60);
  EXPECT_EQ(Updates(4), (std::vector<std::string>{"AB", "AB" + kan, "AB" + kan + "C", "AB" + kan + "CD"}));
  EXPECT_TRUE(IsMessageFullyShown(state_));

  FrameStep = 2;
  Start("AB" + kan +
            "\x01\x02\x0F"
            "C\nD",
        60);
  EXPECT_EQ(Updates(2), (std::vector<std::string>{"AB" + kan, "AB" + kan + "CD"}));

  // An icon is typed as two bytes (drawn when typing reaches its code, it
  // holds back what follows), a literal backslash as none.
  FrameStep = 1;
  WriteIcon("icon001.png", 8, 8, 0xFF0000);
  LoadIconList(*TheTextResources);
  Start(
      "A\x01\x16\x0E\x0F"
      "B\x01\x01"
      "C",
      60);
  EXPECT_EQ(Updates(3), (std::vector<std::string>{"A#", "AB#", "AB\\C#"}));
}

// A short wait holds the typing for 16 ticks and a key wait until the owner
// clears it; a single-byte character right after a wait is still drawn;
// each wait acts once.
TEST_F(TextTyping, WaitsStopTheTypingOnce) {
  Start(
      "AB\x01\x0E"
      "CDEF",
      60);
  // The wait is met in the second update; the D it held back shows 16
  // updates later, and the typing goes on from there.
  std::vector<std::string> expected{"AB"};
  expected.insert(expected.end(), 16, "ABC");
  expected.push_back("ABCD");
  expected.push_back("ABCDEF");
  EXPECT_EQ(Updates(19), expected);

  Start(
      "A\x01\x0F"
      "BC\x8A\xBF",
      60);
  EXPECT_EQ(Updates(3), (std::vector<std::string>{"AB", "AB", "AB"}));
  EXPECT_TRUE(state_.keyWait);
  EXPECT_FALSE(IsMessageFullyShown(state_));
  state_.keyWait = false;
  EXPECT_EQ(Updates(2), (std::vector<std::string>{"ABC", "ABC\x8A\xBF"}));
  EXPECT_FALSE(state_.keyWait);

  // A choice list does not wait for keys.
  Start(
      "A\x01\x0F"
      "BC",
      60);
  state_.listMode = true;
  state_.listRows = 1;
  EXPECT_EQ(Updates(2), (std::vector<std::string>{"AB", "ABC"}));
  EXPECT_FALSE(state_.keyWait);
}

// The speed code at the start of a fast text restarts the typing at its own
// speed; default (0) takes system variable 11.
TEST_F(TextTyping, TheSpeedCodeSetsTheTypingSpeed) {
  Start(
      "\x01\x0C\x0E\x18"
      "ABCDEF",
      240);
  Update();
  EXPECT_DOUBLE_EQ(state_.shown, 10.0 / 30);
  EXPECT_EQ(state_.speed, 10);
  StepTextTyping(state_);
  EXPECT_DOUBLE_EQ(state_.shown, 20.0 / 30);

  TheMainInterpreter->textPictureSpeed = 90;
  Start(
      "A\x01\x0C\x0E\x0E"
      "B",
      60);
  Updates(2);
  EXPECT_EQ(state_.speed, 90);
}

// Instant display shows what lies between its codes in the update typing
// reaches it; a ruby group shows whole.
TEST_F(TextTyping, InstantTextAndRubyShowWhole) {
  Start(
      "A\x01\x0A"
      "BCD\x01\x0B"
      "EFG",
      60);
  EXPECT_EQ(Update(), "ABCDE");
  Start(
      "\x01\x09"
      "AA,aa]BC",
      60);
  EXPECT_EQ(Update(), "AAaa");
}

TEST_F(TextTyping, AutoCloseIsAskedByTheDrawingPass) {
  Start("A\x01\x10", 60);
  EXPECT_FALSE(state_.autoClose);
  Update();
  EXPECT_TRUE(state_.autoClose);
  EXPECT_TRUE(IsMessageFullyShown(state_));
}
