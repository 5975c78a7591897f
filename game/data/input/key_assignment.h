// The key configuration: each of the three configurable game buttons
// (decide, cancel, sub) takes one keyboard key and one pad button, kept in
// the main interpreter and saved with it. A keyboard key is named by its
// code 100 + scan code; pad button n (1-15) is kept as the mask
// 0x10 << (n - 1) and named by the code 300 + n.
#pragma once

#include <cstdint>
#include <string>

struct MainInterpreter;

constexpr int32_t kKeyCodeBase = 100;
constexpr int32_t kPadCodeBase = 300;
constexpr int kConfigurableButtons = 3;

// Sets the keyboard code (keyboard) or the pad button (a code 301-315 is
// kept as its mask, any other value as it is) of button 0-2. Should another
// button hold the new value already, it takes this button's old value: the
// two swap. Other buttons are ignored.
void SetKeyAssignment(MainInterpreter& interpreter, int32_t value, int button, bool keyboard);
// The keyboard code, or the pad code 301-315 of the mask (0 when the mask is
// no single button 1-15). 0 for other buttons.
int32_t GetKeyAssignment(const MainInterpreter& interpreter, int button, bool keyboard);
// The keyboard key's display name, "ボタン1" to "ボタン15" for a pad button,
// else "".
std::string GetKeyAssignmentName(const MainInterpreter& interpreter, int button, bool keyboard);
// The name shown for a scan code ("Z", "Enter", "左Shift", ...); "" for a key
// without one.
std::string GetKeyDisplayName(int32_t scanCode);

// Whether the key of a keyboard code is down in a keyboard snapshot (256
// bytes by scan code). A code outside 100-355 names no key and is never down.
bool IsKeyCodeDown(const uint8_t* keys, int32_t code);
