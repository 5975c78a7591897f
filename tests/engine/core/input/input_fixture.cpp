/*
 * Gives each input test an open window and devices that are not yet set up, and afterwards undoes
 * what the test changed. Plug records each pad, so TearDown can remove those still plugged in.
 */
#include "tests/engine/core/input/input_fixture.h"

#include "engine/core/input/input_devices.h"
#include "platform/input/dinput.h"
#include "platform/input/mm_joystick.h"

#include <gtest/gtest.h>

void InputDevicesTest::SetUp() {
  MainWindowTest::SetUp();
  EndInputDevices();  // what an earlier case in this process left set up
  GetInputDevices() = InputDeviceRecord{};
  OpenWindow();
}

void InputDevicesTest::TearDown() {
  EndInputDevices();
  for (int pad : pads_) UnplugVirtualPad(pad);
  FailDirectInputStart(false);
  SetJoystickDeviceFolder(nullptr);
  GetInputDevices() = InputDeviceRecord{};
  MainWindowTest::TearDown();
}

int InputDevicesTest::Plug(VirtualPadKind kind) {
  const int pad = PlugVirtualPad(kind);
  EXPECT_GE(pad, 0);
  pads_.push_back(pad);
  return pad;
}

void InputDevicesTest::Unplug(int pad) {
  EXPECT_TRUE(UnplugVirtualPad(pad));
  // Taken off the list, so that TearDown does not unplug the same number a second time.
  std::erase(pads_, pad);
}
