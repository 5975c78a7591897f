// A running game's input, headless: a fresh game state, the main window with
// the input devices set up, and the game's debug tools and links back at
// their start. Input goes through SDL's queue: a key, button or pad change
// is taken by the frame's pump round, then sampled.
#pragma once

#include "game/data/input/input_state.h"
#include "game/data/state/data_objects.h"
#include "tests/engine/core/window/window_fixture.h"
#include "tests/support/environment/recording_banner.h"
#include "tests/support/environment/recording_hooks.h"
#include "tests/support/game_files/temp_game_folder.h"

#include <cstdint>
#include <string>
#include <vector>

// SDL's scancodes are the USB HID keyboard usages; the keys the tests press.
enum Key {
  kKeyA = 4,
  kKeyC = 6,
  kKeyX = 27,
  kKeyZ = 29,
  kKeyReturn = 40,
  kKeyEscape = 41,
  kKeySpace = 44,
  kKeyEquals = 46,
  kKeyLeftBracket = 47,
  kKeyApostrophe = 52,
  kKeyCapsLock = 57,
  kKeyF4 = 61,
  kKeyF5 = 62,
  kKeyF8 = 65,
  kKeyF9 = 66,
  kKeyF12 = 69,
  kKeyPrintScreen = 70,
  kKeyInsert = 73,
  kKeyRight = 79,
  kKeyLeft = 80,
  kKeyDown = 81,
  kKeyUp = 82,
  kKeyPadEnter = 88,
  kKeyPad2 = 90,
  kKeyPad4 = 92,
  kKeyPad6 = 94,
  kKeyPad8 = 96,
  kKeyInternational3 = 137,
  kKeyLeftCtrl = 224,
  kKeyLeftShift = 225,
  kKeyRightShift = 229,
};

class GameInputTest : public MainWindowTest {
protected:
  void SetUp() override;
  void TearDown() override;

  int Plug(bool gameController);
  void Press(int scancode) { ASSERT_TRUE(InjectKeyEvent(scancode, true)); }
  void Release(int scancode) { ASSERT_TRUE(InjectKeyEvent(scancode, false)); }
  // One frame's input: the pump round, then SampleInput.
  void Frame();
  // A key pressed for one frame and released in the next.
  void Tap(int scancode);

  static InputState& Input() { return *TheInputState; }
  // The directions and game buttons held, as the replay log's flags byte.
  static uint8_t HeldFlags();
  static std::vector<int> KeysDown();

  RecordingHooks hooks_;
  RecordingBanner banner_;
  TempGameFolder folder_;
  std::vector<int> pads_;

private:
  bool InjectKeyEvent(int scancode, bool down);
};
