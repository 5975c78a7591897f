/*
 * Both scans run from the lowest code up and stop at the first match, so a held lower key hides a
 * higher one.
 */
#include "game/event/commands/key_detect.h"

#include "engine/core/api.h"
#include "game/data/input/input_state.h"
#include "game/data/input/key_assignment.h"

namespace {

constexpr int kFirstScanCode = 2, kLastScanCode = 124;
constexpr int kScanBackspace = 14, kScanEnter = 28, kScanLeftShift = 42, kScanRightShift = 54, kScanSpace = 57;
constexpr int kScanRightCtrl = 157;
constexpr int kPadOne = 1;
constexpr int kFirstPadMask = 0x10, kPadButtons = 15;

// Keys that confirm or cancel the entry rather than being chosen.
bool IsReservedKey(int scanCode) {
  return scanCode == kScanEnter || scanCode == kScanLeftShift || scanCode == kScanRightShift ||
         scanCode == kScanBackspace || scanCode == kScanSpace;
}

}  // namespace

int32_t DetectPressedKey(const InputState& input, bool start, bool keep, int32_t& last) {
  // No scan code in the loop is 0, so a key held at the start passes the check below and is
  // remembered.
  if (start) last = 0;
  for (int scanCode = kFirstScanCode; scanCode <= kLastScanCode; ++scanCode) {
    if (input.keys[scanCode] != 1 || IsReservedKey(scanCode)) continue;
    // Returning with last unchanged keeps a held key ignored on later waiting calls.
    if ((start || keep) && last == scanCode) return 0;
    last = start ? scanCode : 0;
    return kKeyCodeBase + scanCode;
  }
  if (input.keys[kScanRightCtrl] == 1) return kScanRightCtrl;
  last = 0;
  return 0;
}

int32_t DetectPressedPadButton(bool start, bool keep, int32_t& last) {
  // A plain sample forgets the remembered button, so a held one is reported each time.
  if (!start && !keep) last = 0;
  const int buttons = ApiReadPadButtons(kPadOne);
  for (int button = 1; button <= kPadButtons; ++button) {
    // Button 5 tests 0x10 << 4 = 0x100 and gives 305.
    if (!(buttons & (kFirstPadMask << (button - 1)))) continue;
    const int32_t code = kPadCodeBase + button;
    if (last == code) return 0;
    last = start ? code : 0;
    return code;
  }
  last = 0;
  return 0;
}
