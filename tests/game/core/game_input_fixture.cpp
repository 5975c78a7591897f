/*
 * Feeds injected keys and pads through one path: Press, Release and Plug change the devices, Pump
 * takes the changes in, and SampleInput writes them to TheInputState, which HeldFlags and KeysDown
 * read. A press or release therefore shows there only after a Frame. SetUp builds the state that
 * Frame writes to, and the debug tools are reset on both sides of a test so that nothing carries
 * over.
 */
#include "tests/game/core/game_input_fixture.h"

#include "engine/core/files/file_table.h"
#include "engine/core/input/input_devices.h"
#include "game/core/debug_keys.h"
#include "game/core/frame_rate.h"
#include "game/core/game_state.h"
#include "game/core/input_sampling.h"
#include "game/core/replay_log.h"
#include "game/core/title_line.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "platform/input/pad_injection.h"
#include "platform/window/window_injection.h"

#include <algorithm>

namespace {
void ResetGameTools() {
  ResetDebugKeys();
  ResetFrameRateCounter();
  ResetTitleLine();
}
}  // namespace

void GameInputTest::SetUp() {
  InputDevicesTest::SetUp();
  InstallFileFunctionTable(nullptr);
  BuildGameState();
  // Set after the build, which puts GameFolder back to its starting value.
  GameFolder = folder_.Path() + "/";  // where the screenshots go
  ResetGameTools();
  ASSERT_EQ(InitInputDevices(), 0);
}

void GameInputTest::TearDown() {
  TearDownGameState();
  ResetGameTools();
  InputDevicesTest::TearDown();
}

int GameInputTest::Plug(bool gameController) {
  const int pad =
      InputDevicesTest::Plug(gameController ? VirtualPadKind::kGameController : VirtualPadKind::kPlainJoystick);
  Pump();  // the pump's joypad step gives it a slot
  return pad;
}

void GameInputTest::Frame() {
  Pump();
  SampleInput(*TheInputState);
}

void GameInputTest::Tap(int scancode) {
  Press(scancode);
  Frame();
  Release(scancode);
  Frame();
}

uint8_t GameInputTest::HeldFlags() {
  const uint8_t directions[4] = {kReplayUp, kReplayDown, kReplayLeft, kReplayRight};
  const uint8_t buttons[4] = {kReplayDecide, kReplayCancel, kReplaySub, kReplayFourth};
  uint8_t flags = 0;
  // Entry i of the state pairs with entry i of each table: directionsHeld[0] and gameButtons[1]
  // together give kReplayUp | kReplayCancel.
  for (int i = 0; i < 4; ++i) {
    if (Input().directionsHeld[i]) flags |= directions[i];
    if (Input().gameButtons[i]) flags |= buttons[i];
  }
  return flags;
}

std::vector<int> GameInputTest::KeysDown() {
  std::vector<int> down;
  for (int i = 0; i < 256; ++i) {
    if (Input().keys[i]) down.push_back(i);
  }
  return down;
}

bool GameInputTest::InjectKeyEvent(int scancode, bool down) { return InjectKey(Window(), scancode, down); }
