// A running game's input, headless: a fresh game state, the main window with
// the input devices set up, and the game's debug tools and links back at
// their start. Input goes through SDL's queue: a key, button or pad change
// is taken by the frame's pump round, then sampled.
#pragma once

#include "game/data/input/input_state.h"
#include "game/data/state/data_objects.h"
#include "tests/engine/core/input/input_fixture.h"
#include "tests/support/environment/recording_banner.h"
#include "tests/support/environment/recording_hooks.h"
#include "tests/support/game_files/temp_game_folder.h"

#include <cstdint>
#include <string>
#include <vector>

class GameInputTest : public InputDevicesTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // A game controller or a plain joystick plugged in and given its slot.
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

private:
  bool InjectKeyEvent(int scancode, bool down);
};
