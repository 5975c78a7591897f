/*
 * Builds a small set of window graphics, steps both windows through a frame and reads back the
 * text drawn. SetUp must run before Frame, which uses both windows and the base fixture's globals.
 * Typed reads the recorder as the last Frame left it.
 */
#include "tests/game/display/window_fixture.h"

#include "game/data/input/input_state.h"
#include "game/event/interpreter_frame.h"
#include "tests/support/media/image_writers.h"

namespace {

// A picture of one colour, the key colour (black) left out.
std::string SolidBmp(int width, int height, uint32_t rgb) {
  RgbaPicture picture{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, 0xFF000000u | rgb)};
  return BmpFile(picture, 24, false);
}

}  // namespace

void WindowTest::SetUp() {
  TextTest::SetUp();
  Database& db = *TheSystemDatabase;
  db.contents.resize(13);
  db.definitions.resize(13);
  DbTypeContents& graphics = db.contents[10];
  graphics.itemCodes = {2000, 1000};  // the file, the frame count
  db.definitions[10].contentDefaults = {0, 0};
  graphics.rows.assign(3, DbDataRow{});
  graphics.rows[0] = {{2}, {"cursor.bmp"}};
  graphics.rows[1] = {{1}, {"skin.bmp"}};
  graphics.rows[2] = {{1}, {"pick.bmp"}};
  folder_.Write("Data\\cursor.bmp", SolidBmp(16, 20, 0x00FFFF));  // two frames of 16 x 10
  folder_.Write("Data\\skin.bmp", SolidBmp(24, 24, 0x0000FF));
  folder_.Write("Data\\pick.bmp", SolidBmp(12, 12, 0xFF00FF));
  TheMainInterpreter->messageOpenDelay = 0;
  message_ = std::make_unique<MessageWindow>();
  choice_ = std::make_unique<ChoiceWindow>();
  // The database rows and picture files have to be in place before these two loads.
  LoadMessageCursorGraphic(*message_);
  LoadChoiceWindowGraphics(*choice_);
}

void WindowTest::TearDown() {
  // The windows go before the base fixture they were built on.
  message_.reset();
  choice_.reset();
  TextTest::TearDown();
}

void WindowTest::Frame(const Keys& keys) {
  InputState& input = *TheInputState;
  // These inputs are overwritten on every call, so a press lasts one frame unless passed again.
  input.gameButtonsPressed[kDecide] = keys.decide;
  input.gameButtonsPressed[kCancel] = keys.cancel;
  input.direction4Repeat = keys.repeat;
  input.directionsPressed[kLeft] = keys.left;
  input.directionsPressed[kRight] = keys.right;
  RunInterpreterFrame(*TheMainInterpreter);
  UpdateChoiceWindow(*choice_);
  UpdateMessageWindow(*message_);
  // Cleared just before drawing, so glyphs of earlier frames do not pile up.
  recorder_.Clear();
  DrawMessageWindow(*message_);
  DrawChoiceWindow(*choice_);
}

std::string WindowTest::Typed() const {
  std::string text;
  for (const GlyphDraw& glyph : recorder_.glyphs) {
    // A shadow glyph would repeat its character in the result.
    if (!glyph.shadow) text += glyph.text;
  }
  return text;
}
