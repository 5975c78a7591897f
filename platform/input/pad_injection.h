// Test input for the joystick stand-ins: SDL virtual joysticks, which SDL
// reports exactly as it reports pads plugged into the machine. Callable from
// any thread; a pad's changes reach its readers at SDL's next joystick update.
#pragma once

enum class VirtualPadKind {
  kGameController,  // SDL's controller layout: the buttons and axes below
  kPlainJoystick,   // 4 axes, 16 buttons and one hat, in its own order
};

// A game controller's buttons and axes, numbered as SDL numbers them.
enum VirtualPadButton {
  kPadSouth,
  kPadEast,
  kPadWest,
  kPadNorth,
  kPadBack,
  kPadGuide,
  kPadStart,
  kPadLeftStick,
  kPadRightStick,
  kPadLeftShoulder,
  kPadRightShoulder,
  kPadDpadUp,
  kPadDpadDown,
  kPadDpadLeft,
  kPadDpadRight,
};
enum VirtualPadAxis { kPadLeftX, kPadLeftY, kPadRightX, kPadRightY, kPadLeftTrigger, kPadRightTrigger };

// Hat directions (bits).
constexpr int kHatUp = 1, kHatRight = 2, kHatDown = 4, kHatLeft = 8;

// Plugs a pad in: a handle, or -1 when SDL refused.
int PlugVirtualPad(VirtualPadKind kind);
// False for a handle that is not plugged in.
bool UnplugVirtualPad(int pad);
bool SetVirtualPadButton(int pad, int button, bool down);
bool SetVirtualPadAxis(int pad, int axis, int value);  // -32768..32767
bool SetVirtualPadHat(int pad, int hat, int directions);
