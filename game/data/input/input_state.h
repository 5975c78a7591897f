// The game's view of its input, sampled once a frame from the keyboard, pad
// 1 and the mouse (game/core/input_sampling.h): held flags and press edges
// of the four game buttons and the four directions, direction values with
// key repeat, the mouse, a few fixed keys and the whole keyboard. The hero,
// the windows, the key-input command and the debug keys read it; the system
// variables 71 and 72 read its mouse position.
#pragma once

#include <cstdint>

enum InputDirection { kUp, kDown, kLeft, kRight };
enum GameButton { kDecide, kCancel, kSub, kFourth };
enum InputMouseButton { kMouseButtonLeft, kMouseButtonRight, kMouseButtonMiddle };

// A key of which the game wants the frame it went down.
struct KeyEdge {
  uint8_t held = 0;
  uint8_t pressed = 0;
  bool operator==(const KeyEdge&) const = default;
};

// What the sampler remembers of the previous frame to find the edges.
// Kept apart from the flags the game reads (and may clear), as the game's
// one set.
struct InputSamplerMemory {
  uint8_t directionsHeld[4] = {};
  uint8_t liveButtons[4] = {};
  uint8_t gameButtons[4] = {};
  uint8_t ctrlHeld = 0, shiftHeld = 0, printScreenHeld = 0;
  uint8_t functionKeysHeld[5] = {};  // F4, F5, F9, F8, F12
  int32_t direction8 = 0;
  int32_t repeatCounter = 0;  // frames a direction has been held
  bool operator==(const InputSamplerMemory&) const = default;
};

struct InputState {
  uint8_t previousMouse[3] = {};   // by InputMouseButton
  uint8_t directionsHeld[4] = {};  // by InputDirection
  uint8_t ctrlHeld = 0, shiftHeld = 0, ctrlPressed = 0, shiftPressed = 0;
  uint8_t directionsPressed[4] = {};
  // Of two opposite directions held, only the one pressed later is active.
  uint8_t directionsActive[4] = {};
  uint8_t mouseHeld[3] = {};
  uint8_t mousePressed[3] = {};
  int32_t mouseX = 0, mouseY = 0;  // screen pixels
  int32_t direction8 = 0;          // numeric-pad value 1-4, 6-9; 0 none
  int32_t direction4 = 0;          // 2, 4, 6, 8; 0 none
  int32_t direction4Pressed = 0;
  int32_t direction4Repeat = 0;
  int32_t direction8Changed = 0;
  int32_t direction8Repeat = 0;
  int32_t wheel = 0;
  int32_t mouseMoveX = 0, mouseMoveY = 0;
  // The buttons as the devices give them, and as the game uses them (the
  // same, or played back from the replay log).
  uint8_t liveButtons[4] = {};  // by GameButton
  uint8_t liveButtonsPressed[4] = {};
  uint8_t gameButtons[4] = {};
  uint8_t gameButtonsPressed[4] = {};
  KeyEdge f4, f5, f9, f8, f12, printScreen;
  int32_t previousMouseX = 0, previousMouseY = 0;
  uint8_t keys[256] = {};  // by scan code, 1 down
  int32_t decideRepeatPulse = 0, cancelRepeatPulse = 0;
  int32_t decideHeldFrames = 0, cancelHeldFrames = 0;
  InputSamplerMemory sampler;
  bool operator==(const InputState&) const = default;
};

// Clears the wheel and movement, the previous mouse position, the repeat
// pulses and held-frame counters, the active directions, the keyboard and
// the Print Screen flags (at every start of the game).
void ResetInputState(InputState& input);
