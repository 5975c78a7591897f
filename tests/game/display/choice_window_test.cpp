// The choice window under scripted input: a table of key sequences with
// the branch result they give the waiting event and system variable 20;
// its place by style; and the faults it must survive: no rows, a text
// without lines, indents outside the branch results.
#include "engine/core/api.h"
#include "game/data/state/system_state.h"
#include "game/event/interpreter_frame.h"
#include "tests/game/display/window_fixture.h"
#include "tests/support/game_files/event_writer.h"

#include <vector>

namespace {

// One frame of input. A close request is a command run by another event, not a key, so it is held
// apart from the keys.
struct KeyStep {
  Keys keys;
  bool closeRequest = false;  // the close-choice command runs before the frame
};

class ChoiceWindowTest : public WindowTest {
protected:
  // Begins a choices command and runs the frames until it takes input.
  void Open(int32_t options, std::vector<std::string> rows, int8_t indent = 0) {
    list_ = {Cmd({kCmdChoices, options}, std::move(rows), indent)};
    BeginEventList(*TheMainInterpreter, list_, -1, -1);
    Frames(6);
  }
  void Play(const KeyStep& step) {
    if (step.closeRequest) {
      const CommandList closing = {Cmd({kCmdCloseChoiceWindow})};
      // The main interpreter is paused by its open choice, so the closing command runs on another
      // one. It runs before the frame, so that the window's update in that frame already meets the
      // request.
      EventInterpreter other;
      BeginEventList(other, closing, -1, -1);
      RunInterpreterFrame(other);
    }
    Frame(step.keys);
  }
  static int32_t Variable20() { return GetSystemVariable(*TheVariableStore, 20); }

  CommandList list_;
};

// Rows take the low four bits, the cancel code the next four, the option bits start at bit 8:
// Options(3, 0, 4) is 3 + 1024 = 1027. Rows and cancel code must stay below 16 or they run into
// the next field.
constexpr int32_t Options(int32_t rows, int32_t cancelCode, int32_t bits) { return rows | cancelCode << 4 | bits << 8; }

const KeyStep kDecide{{.decide = true}}, kCancel{{.cancel = true}}, kUpKey{{.repeat = 8}}, kDownKey{{.repeat = 2}},
    kLeftKey{{.left = true}}, kRightKey{{.right = true}}, kClose{{}, true};

}  // namespace

TEST_F(ChoiceWindowTest, KeySequencesGiveTheBranchResultAndSystemVariable20) {
  // Choosing row r gives branch result r + 2, so row 2 gives 4. Where variable 20 is checked after
  // a result it is 2 less, as 98 for the 100 of left. Cancel code 3 gives 3 although the cursor
  // stands on row 2.
  struct Case {
    const char* name;
    int32_t cancelCode, bits, startRow;
    std::vector<KeyStep> steps;
    int32_t result;      // branch result; 0 while the choice stays open
    int32_t variable20;  // after the last step
  };
  // Three rows, the middle one empty.
  const Case cases[] = {
      {"decide", 0, 0, 0, {kDecide}, 2, 0},
      {"down skips the empty row", 0, 0, 0, {kDownKey, kDecide}, 4, 2},
      {"up wraps round", 0, 0, 0, {kUpKey, kDecide}, 4, 2},
      {"down wraps round", 0, 0, 0, {kDownKey, kDownKey, kDecide}, 2, 0},
      {"a start on the empty row moves on", 0, 0, 1, {kDecide}, 4, 2},
      {"cancel code 1 does not cancel", 1, 0, 0, {kCancel}, 0, 0},
      {"cancel code 3", 3, 0, 0, {kDownKey, kCancel}, 3, 1},
      {"left without its option", 0, 0, 0, {kLeftKey, kRightKey}, 0, 0},
      {"left", 0, 1, 0, {kLeftKey}, 100, 98},
      {"right", 0, 2, 0, {kRightKey}, 101, 99},
      {"a close request with option 4", 0, 4, 0, {kDownKey, kClose}, 102, 2},
      {"a close request takes the row", 0, 0, 0, {kDownKey, kClose}, 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before Open, because the opening window takes the start row and puts it back to 0.
    TheMainInterpreter->choiceStartRow = c.startRow;
    Open(Options(3, c.cancelCode, c.bits), {"A", "", "C"});
    ASSERT_TRUE(choice_->open);
    EXPECT_EQ(TheMainInterpreter->choiceStartRow, 0) << "taken";
    for (const KeyStep& step : c.steps) Play(step);
    EXPECT_EQ(GetBranchResult(*TheMainInterpreter, 0), c.result);
    EXPECT_EQ(TheMainInterpreter->paused, c.result == 0);
    EXPECT_EQ(choice_->open, c.result == 0);
    if (c.result != 0) {
      // A close request ends the update before the variable is set.
      if (!c.steps.back().closeRequest) {
        EXPECT_EQ(Variable20(), c.variable20);
      }
      Frame();
      EXPECT_EQ(Variable20(), -1) << "the next update";
    } else {
      EXPECT_EQ(Variable20(), c.variable20);
    }
    // Cases with result 0 leave the choice open, so it is reset before the next case opens its
    // own.
    ResetChoiceWindow(*choice_);
    Frame();
  }
}

TEST_F(ChoiceWindowTest, StylesPlaceTheWindow) {
  struct Case {
    uint8_t style;
    int32_t centreY;
  };
  for (const Case c : {Case{0, 240}, Case{1, 170}}) {
    SCOPED_TRACE(c.style);
    TheMainInterpreter->choicePlacementFlag = c.style;
    Open(Options(2, 0, 0), {"Yes", "No"});
    EXPECT_EQ(choice_->style, c.style);
    // 320 and 240 are the middle of 640 x 480, and 170 lies 70 above it. Halving an odd size drops
    // half a pixel, hence the tolerance.
    EXPECT_NEAR(choice_->x + choice_->width / 2, 320, 1);
    EXPECT_NEAR(choice_->y + choice_->height / 2, c.centreY, 1);
    Frame();
    EXPECT_EQ(choice_->alpha, c.style == 0 ? 0 : 255) << "only style 1 fades the skin in, 44 an update";
    EXPECT_EQ(choice_->textState.originX, choice_->x + 12 + 2);
    ResetChoiceWindow(*choice_);
    Frame();
  }
}

TEST_F(ChoiceWindowTest, NoRowsAndATextWithoutLinesNeitherMoveNorReadBeforeTheLines) {
  // The row count comes from the options, not from the texts: two are given, yet there are 0 rows
  // to move among. Deciding still gives row 0's result, 2.
  Open(Options(0, 0, 0), {"A", "B"});
  ASSERT_TRUE(choice_->open);
  Play(kDownKey);
  Play(kUpKey);
  EXPECT_EQ(choice_->row, 0) << "no rows, no move";
  Play(kDecide);
  EXPECT_EQ(GetBranchResult(*TheMainInterpreter, 0), 2);
  Frame();

  // This text yields no lines, so there is no first entry of lineTops to place the window or
  // cursor by.
  Open(Options(1, 0, 0), {"\\E"});
  ASSERT_TRUE(choice_->open);
  EXPECT_TRUE(choice_->textState.lineTops.empty());
  EXPECT_EQ(choice_->height, 26);
  EXPECT_EQ(choice_->row, 0);
  Play(kDecide);
  EXPECT_EQ(GetBranchResult(*TheMainInterpreter, 0), 2);
}

TEST_F(ChoiceWindowTest, IndentsOutsideTheBranchResultsTakeNoResultButReleaseTheEvent) {
  for (int8_t indent : {int8_t{50}, int8_t{-1}, int8_t{-100}}) {
    SCOPED_TRACE(indent);
    Open(Options(2, 0, 0), {"A", "B"}, indent);
    Play(kDecide);
    EXPECT_FALSE(TheMainInterpreter->paused);
    // The indent is the index into these results, so no entry may change for 50, -1 or -100.
    for (int32_t result : TheMainInterpreter->branchResults) EXPECT_EQ(result, 0);
    Frame();
  }
}

TEST_F(ChoiceWindowTest, TheSkinFadesInAndTheCursorFramesTheRowOnceItIsOpaque) {
  Open(Options(2, 0, 0), {"Yes", "No"});
  const int screen = ApiCreateBlankGraph(640, 480, 1);
  // Clearing to black first keeps each draw independent of the last, so a fading skin pixel is its
  // colour times alpha / 255.
  const auto draw = [&] {
    ApiSelectDrawScreen(screen);
    ApiDrawRectangleShape(0, 0, 640, 480, ApiPackScreenColor(0, 0, 0), 1);
    DrawChoiceWindow(*choice_);
    ApiSelectDrawScreen(-2);
  };
  const ChoiceWindow& w = *choice_;
  // The static cursor's frame: from 0.2 chip + q - 8 right of the window's
  // left to q - 3 short of its right, from q below the row's top to q + 3
  // below its bottom.
  const int32_t left = w.x + 6 + 12 - 8, top = w.y + w.textState.lineTops[0] + 12;
  const int32_t right = w.x + w.width - 12 + 3, bottom = top + w.textState.lineHeights[0] + 3;
  ASSERT_LT(w.alpha, 255);
  draw();
  const uint32_t fading = GraphRgb(screen, left + 1, top + 1);
  EXPECT_NEAR(fading, 0x0000FFu * w.alpha / 255, 1) << "the skin blended, no cursor while it fades in";
  // At 44 an update, five updates give 220 and the sixth, 264, is held at 255.
  Frame();
  ASSERT_EQ(w.alpha, 255);
  draw();
  EXPECT_EQ(GraphRgb(screen, w.x + 1, w.y + 1), 0x0000FFu) << "the skin";
  EXPECT_EQ(GraphRgb(screen, w.x + w.width + 2, w.y + w.height + 1), 0x0000FFu) << "3 and 2 beyond the window";
  EXPECT_EQ(GraphRgb(screen, w.x + w.width + 3, w.y + 1), 0u);
  const uint32_t cursor = GraphRgb(screen, left, top);
  // The shift leaves the red byte, which is 0 in the blue skin, so red here comes from the cursor.
  EXPECT_GT(cursor >> 16, 0x80u) << "the cursor blends over the skin";
  EXPECT_EQ(GraphRgb(screen, right - 1, bottom - 1), cursor);
  EXPECT_EQ(GraphRgb(screen, left - 1, top), 0x0000FFu);
  EXPECT_EQ(GraphRgb(screen, right, top), 0x0000FFu);
  ApiFreeGraph(screen, 0);
}
