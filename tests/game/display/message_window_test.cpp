// The message window under scripted input, run as the game's frame runs
// it: the show-message command hands the text over and waits; the window
// types it at the message speed per frame step, waits out its open delay,
// stops at a key wait with the page cursor until decide, closes on decide,
// by the auto-close code or the close-message command, and stays open for
// a choice that came with it; the event goes on in the frame after the
// close.
#include "engine/core/api.h"
#include "game/data/state/game_values.h"
#include "game/data/state/system_state.h"
#include "game/event/interpreter_frame.h"
#include "tests/game/display/window_fixture.h"
#include "tests/support/game_files/event_commands.h"
#include "tests/support/game_files/event_writer.h"

namespace {

constexpr int32_t kAfter = 2000001;  // set by the command after the message

class MessageWindowTest : public WindowTest {
protected:
  // Begins the list on the main interpreter.
  void Begin(CommandList list) {
    list_ = std::move(list);
    BeginEventList(*TheMainInterpreter, list_, -1, -1);
  }
  static int32_t After() { return ReadIntVariable(*TheVariableStore, kAfter); }

  CommandList list_;
};

}  // namespace

TEST_F(MessageWindowTest, TypesAtTheMessageSpeedTimesTheFrameStep) {
  // Speed 120: 4 bytes an update at frame step 1, 8 at frame step 2.
  for (int step : {1, 2}) {
    SCOPED_TRACE(step);
    FrameStep = step;
    Begin({Cmd({kCmdShowMessage}, {"ABCDEFGHIJKLMNOP"})});
    Frame();
    EXPECT_TRUE(message_->open);
    EXPECT_EQ(Typed(), "") << "opened, nothing typed yet";
    Frame();
    EXPECT_EQ(Typed(), std::string("ABCDEFGHIJKLMNOP").substr(0, 4 * step));
    EXPECT_EQ(recorder_.glyphs[0].x, 16) << "half a chip from the left";
    EXPECT_EQ(recorder_.glyphs[0].y, 304) << "9.5 chips down";
    Frame();
    EXPECT_EQ(Typed(), std::string("ABCDEFGHIJKLMNOP").substr(0, 8 * step));
    ResetMessageWindow(*message_);
  }
  FrameStep = 1;
}

TEST_F(MessageWindowTest, TheOpenDelayHoldsTheTextAndTheWindowIsPlacedWhenItEnds) {
  TheMainInterpreter->messageOpenDelay = 3;
  Begin({Cmd({kCmdShowMessage}, {"ABCD"})});
  Frame();
  EXPECT_EQ(message_->openDelay, 3);
  Frames(2);
  EXPECT_EQ(Typed(), "");
  TheMainInterpreter->messageX = 100;  // taken when the delay ends
  Frame();
  EXPECT_EQ(message_->openDelay, 0);
  EXPECT_EQ(Typed(), "") << "nothing typed in the update the delay ends";
  Frame();
  EXPECT_EQ(Typed(), "ABCD");
  EXPECT_EQ(recorder_.glyphs[0].x, 100);
}

TEST_F(MessageWindowTest, AKeyWaitShowsTheCursorUntilDecideAndDecideClosesTheShownText) {
  TheMainInterpreter->messageSpeed = 3000;
  Begin({Cmd({kCmdShowMessage}, {"AB\\!CD"}), commands::SetTo(kAfter, 7)});
  Frames(2);
  EXPECT_TRUE(message_->textState.keyWait);
  EXPECT_EQ(Typed().find('D'), std::string::npos) << "typing stops at the wait";
  Frames(3);
  EXPECT_TRUE(message_->cursorShown);
  EXPECT_EQ(Typed().find('D'), std::string::npos) << "it waits for a key";

  // The cursor's second frame shows after 5 updates: 16 x 10 at the centre,
  // 14.2 chips down.
  const int screen = ApiCreateBlankGraph(640, 480, 1);
  ApiSelectDrawScreen(screen);
  DrawMessageWindow(*message_);
  ApiSelectDrawScreen(-2);
  EXPECT_EQ(GraphRgb(screen, 312, 454), 0x00FFFFu);
  EXPECT_EQ(GraphRgb(screen, 327, 463), 0x00FFFFu);
  EXPECT_EQ(GraphRgb(screen, 311, 454), 0u);
  EXPECT_EQ(GraphRgb(screen, 312, 464), 0u);

  Frame({.decide = true});
  EXPECT_FALSE(message_->textState.keyWait);
  EXPECT_EQ(Typed(), "ABCD") << "typing goes on; the wait does not stop it again";
  Frame();
  EXPECT_TRUE(message_->open) << "all shown, waiting for decide";
  EXPECT_TRUE(TheSystemState->allShown);
  EXPECT_TRUE(TheMainInterpreter->paused);

  Frame({.decide = true});
  EXPECT_FALSE(message_->open);
  EXPECT_FALSE(TheMainInterpreter->paused);
  EXPECT_EQ(After(), 0) << "the event ran before the window in this frame";
  EXPECT_EQ(TheSystemState->messageOwner, nullptr);
  Frame();
  EXPECT_EQ(After(), 7) << "it goes on in the next frame";
  EXPECT_EQ(Typed(), "");
}

TEST_F(MessageWindowTest, SystemVariable12TellsAnOpenMessage) {
  Begin({Cmd({kCmdShowMessage}, {"A"})});
  Frame();
  EXPECT_EQ(GetSystemVariable(*TheVariableStore, 12), 0) << "read at the update's start";
  Frame();
  EXPECT_EQ(GetSystemVariable(*TheVariableStore, 12), 1);
  Frames(2, {.decide = true});
  EXPECT_EQ(GetSystemVariable(*TheVariableStore, 12), 0);
  EXPECT_FALSE(TheSystemState->windowBusy);
}

TEST_F(MessageWindowTest, AnAutoCloseCodeClosesOnceAllIsShown) {
  TheMainInterpreter->messageSpeed = 3000;
  Begin({Cmd({kCmdShowMessage}, {"AB\\^"}), commands::SetTo(kAfter, 7)});
  Frames(3);
  EXPECT_FALSE(message_->open) << "closed without a key";
  EXPECT_EQ(After(), 0);
  Frame();
  EXPECT_EQ(After(), 7);
}

TEST_F(MessageWindowTest, TheCloseMessageCommandClosesWhileTyping) {
  TheMainInterpreter->messageSpeed = 30;  // one byte an update
  Begin({Cmd({kCmdShowMessage}, {"ABCDEFGH"}), commands::SetTo(kAfter, 7)});
  Frames(3);
  ASSERT_FALSE(IsMessageFullyShown(message_->textState));
  const CommandList closing = {Cmd({kCmdCloseMessageWindow})};
  EventInterpreter other;
  BeginEventList(other, closing, -1, -1);
  RunInterpreterFrame(other);
  Frame();
  EXPECT_FALSE(message_->open);
  EXPECT_FALSE(TheMainInterpreter->paused);
  EXPECT_FALSE(TheSystemState->messageCloseRequest);
  Frame();
  EXPECT_EQ(After(), 7);
}

TEST_F(MessageWindowTest, AMessageHeldForAChoiceClosesAfterTheChoice) {
  TheMainInterpreter->messageSpeed = 3000;
  Begin({Cmd({kCmdShowMessage}, {"Hi"}), Cmd({kCmdChoices, 2}, {"Yes", "No"}), commands::SetTo(kAfter, 7)});
  Frame();
  EXPECT_EQ(TheMainInterpreter->line, 2) << "the choices ran with the message";
  EXPECT_TRUE(TheSystemState->messageHeld);
  EXPECT_FALSE(choice_->open) << "the choice waits until the message is all shown";
  Frames(2, {.decide = true});
  EXPECT_TRUE(message_->open) << "decide does not close a held message";
  EXPECT_FALSE(message_->cursorShown) << "nor does it show the cursor";
  EXPECT_TRUE(choice_->open);
  const CommandList closing = {Cmd({kCmdCloseMessageWindow})};
  EventInterpreter other;
  BeginEventList(other, closing, -1, -1);
  RunInterpreterFrame(other);
  Frame();
  EXPECT_TRUE(message_->open) << "nor does the close-message command";
  Frames(6);
  Frame({.repeat = 2});
  EXPECT_EQ(GetSystemVariable(*TheVariableStore, 20), 1);
  Frame({.decide = true});
  EXPECT_FALSE(choice_->open);
  EXPECT_FALSE(message_->open) << "closed in the update after the choice's";
  EXPECT_EQ(GetBranchResult(*TheMainInterpreter, 0), 3);
  Frame();
  EXPECT_EQ(After(), 7);
}
