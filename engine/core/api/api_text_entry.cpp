// API entries of text entry.
#include "engine/core/api.h"
#include "engine/core/api/api_lock.h"
#include "engine/core/input/text_entry.h"

int ApiCreateTextEntry(int maxLength, int escapeCancels, int singleByteOnly, int digitsOnly) {
  ApiLockScope lock;
  return CreateTextEntry(maxLength, escapeCancels, singleByteOnly, digitsOnly);
}

int ApiDeleteTextEntry(int handle) {
  ApiLockScope lock;
  return DeleteTextEntry(handle);
}

int ApiActivateTextEntry(int handle) {
  ApiLockScope lock;
  return ActivateTextEntry(handle);
}

int ApiGetTextEntryState(int handle) {
  ApiLockScope lock;
  return GetTextEntryState(handle);
}

// No buffer size is passed, so the caller must supply enough room at destination. The copy runs
// under the lock, and no other locked entry can change the text halfway through it.
int ApiCopyTextEntryString(char* destination, int handle) {
  ApiLockScope lock;
  return CopyTextEntryString(destination, handle);
}

int ApiDrawTextEntry(int x, int y, int handle) {
  ApiLockScope lock;
  return DrawTextEntry(x, y, handle);
}

// The twelve colours go on strictly by position. They share one type, so a swapped pair compiles
// unnoticed; keep the order equal to that of SetTextEntryColors.
int ApiSetTextEntryColors(int64_t color1, int64_t color2, int64_t color3, int64_t color4, int64_t color5,
                          int64_t color6, int64_t color7, int64_t color8, int64_t color9, int64_t color10,
                          int64_t color11, int64_t color12) {
  ApiLockScope lock;
  return SetTextEntryColors(color1, color2, color3, color4, color5, color6, color7, color8, color9, color10, color11,
                            color12);
}
