// The message and choice windows run frame by frame as the game's frame
// runs them (the main interpreter, the choice window, the message window,
// then their drawing), over the coded-text fixture; the window graphics
// from system database type 10 (a message cursor of two frames, a skin
// and a choice cursor) and the input of each frame given by the test.
#pragma once

#include "game/display/choice_window.h"
#include "game/display/message_window.h"
#include "tests/game/display/text_fixture.h"

#include <memory>
#include <string>

// The input of one frame: the buttons pressed in it, the four-direction
// code with key repeat, the left and right keys pressed in it.
struct Keys {
  bool decide = false, cancel = false;
  int repeat = 0;
  bool left = false, right = false;
};

class WindowTest : public TextTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // One frame with the keys.
  void Frame(const Keys& keys = {});
  void Frames(int count, const Keys& keys = {}) {
    for (int i = 0; i < count; ++i) Frame(keys);
  }
  // The glyphs drawn in the last frame, as one text.
  std::string Typed() const;

  std::unique_ptr<MessageWindow> message_;
  std::unique_ptr<ChoiceWindow> choice_;
};
