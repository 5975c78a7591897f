// The main window with fresh input devices for one test: the devices'
// record cleared and the window open before it; afterwards the devices
// ended, the virtual pads it plugged in unplugged, and the device start and
// joystick folder back at their defaults.
#pragma once

#include "platform/input/pad_injection.h"
#include "tests/engine/core/window/window_fixture.h"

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
  kKeyRightBracket = 48,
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
  kKeyInternational1 = 135,
  kKeyInternational3 = 137,
  kKeyLeftCtrl = 224,
  kKeyLeftShift = 225,
  kKeyRightShift = 229,
};

class InputDevicesTest : public MainWindowTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // Plugs in a virtual pad of the kind, unplugged again after the test;
  // returns its number.
  int Plug(VirtualPadKind kind);
  void Unplug(int pad);

private:
  std::vector<int> pads_;
};
