/*
 * Assigns keys and pad buttons to the configurable game buttons and turns the stored values into
 * codes and display names. Keyboard codes are stored unchanged, while pad codes are turned into
 * masks on the way in and back into codes on the way out. Names are built from the code that
 * GetKeyAssignment returns, so both lookups share its checks.
 */
#include "game/data/input/key_assignment.h"

#include "game/data/state/main_interpreter.h"

#include <bit>
#include <cstdio>

namespace {

constexpr int32_t kFirstPadMask = 0x10;
constexpr int kPadButtons = 15;

// Rows of keys named by their letters, from the row's first scan code.
struct KeyRow {
  // Scan codes run on without gaps inside a row: 16 is Q and 25 is P.
  int32_t first;
  const char* letters;
};
constexpr KeyRow kLetterRows[] = {{16, "QWERTYUIOP"}, {30, "ASDFGHJKL"}, {44, "ZXCVBNM"}};

// Names are Shift-JIS bytes. A literal is split where the next letter is a hex digit, as with C
// after \x81, or the compiler would read it as part of the escape.
struct NamedKey {
  int32_t scanCode;
  const char* name;
};
// clang-format off
constexpr NamedKey kNamedKeys[] = {
    {1, "ESC"},
    {11, "0"},
    {12, "-"},
    {14, "BS"},
    {15, "TAB"},
    {26, "["},
    {27, "]"},
    {28, "Enter"},
    {29, "\x8D\xB6" "Ctrl"},  // "左Ctrl"
    {39, "\x81G"},            // "；"
    {42, "\x8D\xB6Shift"},    // "左Shift"
    {43, "\\"},
    {51, "\x81" "C"},         // "，"
    {52, "."},
    {53, "/"},
    {54, "\x89" "EShift"},    // "右Shift"
    {56, "\x8D\xB6" "Alt"},   // "左Alt"
    {57, "SPACE"},
    {58, "Caps"},
    {59, "F1"}, {60, "F2"}, {61, "F3"}, {62, "F4"}, {63, "F5"},
    {64, "F6"}, {65, "F7"}, {66, "F8"}, {67, "F9"}, {68, "F10"},
    {70, "Scroll"},
    {87, "F11"},
    {88, "F12"},
    {125, "\\"},
    {144, "^"},
    {145, "@"},
    {146, "\x81" "F"},        // "："
    {157, "\x89" "ECtrl"},    // "右Ctrl"
    {184, "\x89" "EAlt"},     // "右Alt"
    {197, "Pause"},
    {199, "HOME"},
    {200, "\x81\xAA"},        // "↑"
    {201, "PageUp"},
    {203, "\x81\xA9"},        // "←"
    {205, "\x81\xA8"},        // "→"
    {207, "END"},
    {208, "\x81\xAB"},        // "↓"
    {209, "PageDown"},
    {211, "DEL"},
};
// clang-format on

// The mask of a pad code 301-315; any other value stays as it is.
int32_t PadMaskOfValue(int32_t value) {
  // 303 becomes 0x10 << 2, which is 0x40.
  if (value > kPadCodeBase && value <= kPadCodeBase + kPadButtons) {
    return kFirstPadMask << (value - kPadCodeBase - 1);
  }
  return value;
}

// The button number 1-15 of a mask holding exactly one of them, else 0.
int PadButtonOfMask(int32_t mask) {
  const auto bits = static_cast<uint32_t>(mask);
  // Zero and masks with several bits give 0. For 0x40 the sum below is 6 - 4 + 1 = 3; for 0x08 it
  // is 0, which the range check also turns into 0.
  if (!std::has_single_bit(bits)) return 0;
  const int button = std::countr_zero(bits) - std::countr_zero(static_cast<uint32_t>(kFirstPadMask)) + 1;
  return button >= 1 && button <= kPadButtons ? button : 0;
}

int32_t* Slots(MainInterpreter& interpreter, bool keyboard) {
  return keyboard ? interpreter.keyboardKeys : interpreter.padButtons;
}

bool IsConfigurable(int button) { return button >= 0 && button < kConfigurableButtons; }

}  // namespace

void SetKeyAssignment(MainInterpreter& interpreter, int32_t value, int button, bool keyboard) {
  if (!IsConfigurable(button)) return;
  int32_t* slots = Slots(interpreter, keyboard);
  // The value is converted before the comparison because the slots hold masks, not pad codes.
  const int32_t stored = keyboard ? value : PadMaskOfValue(value);
  const int32_t old = slots[button];
  for (int other = 0; other < kConfigurableButtons; ++other) {
    // With slots A, B, C, giving button 0 the value B leaves B, A, C. Setting a button to its own
    // value changes nothing unless another slot holds the same value, which is rewritten
    // unchanged.
    if (other != button && slots[other] == stored) slots[other] = old;
  }
  slots[button] = stored;
}

int32_t GetKeyAssignment(const MainInterpreter& interpreter, int button, bool keyboard) {
  if (!IsConfigurable(button)) return 0;
  if (keyboard) return interpreter.keyboardKeys[button];
  const int pad = PadButtonOfMask(interpreter.padButtons[button]);
  return pad ? kPadCodeBase + pad : 0;
}

std::string GetKeyAssignmentName(const MainInterpreter& interpreter, int button, bool keyboard) {
  const int32_t code = GetKeyAssignment(interpreter, button, keyboard);
  if (keyboard) {
    // The subtraction is done in 64 bits so that a code near the lowest int32 value cannot
    // overflow.
    const int64_t scanCode = int64_t{code} - kKeyCodeBase;
    return scanCode >= 0 && scanCode < 256 ? GetKeyDisplayName(static_cast<int32_t>(scanCode)) : "";
  }
  if (code == 0) return {};
  char name[32];
  std::snprintf(name, sizeof name, "\x83{\x83^\x83\x93%d", code - kPadCodeBase);  // "ボタン%d"
  return name;
}

std::string GetKeyDisplayName(int32_t scanCode) {
  // Scan codes 2 to 10 are the digits 1 to 9: 2 + 47 is 49, the character 1. The 0 key is in the
  // named table.
  if (scanCode >= 2 && scanCode <= 10) return std::string(1, static_cast<char>(scanCode + 47));
  for (const KeyRow& row : kLetterRows) {
    const std::string letters = row.letters;
    if (scanCode >= row.first && scanCode < row.first + static_cast<int32_t>(letters.size())) {
      return letters.substr(static_cast<size_t>(scanCode - row.first), 1);
    }
  }
  for (const NamedKey& key : kNamedKeys) {
    if (key.scanCode == scanCode) return key.name;
  }
  return {};
}

bool IsKeyCodeDown(const uint8_t* keys, int32_t code) {
  const int64_t scanCode = int64_t{code} - kKeyCodeBase;
  // Only the value 1 counts as down. The range check comes first, so keys is never indexed outside
  // its 256 bytes.
  return scanCode >= 0 && scanCode < 256 && keys[scanCode] == 1;
}
