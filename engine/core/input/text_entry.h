// Text entry: up to 20 single-line entries the game puts on screen. Typed
// characters reach the typed-character ring through the window procedure;
// once per pump round the active entry takes them and edits its string.
// Japanese goes through the IME: the library draws the composition inside
// the game screen at the entry's cursor, and the result arrives as typed
// characters. Text is Shift-JIS. Everything here runs under ApiLock.
#pragma once

#include "platform/window/window_types.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int kTextEntrySlots = 20;
constexpr int kTextEntryCopySize = 512;  // the caller's buffer of CopyTextEntryString
constexpr int kTextEntryColors = 12;
constexpr int kCompositionLimit = 1024;  // bytes of the composition kept
constexpr int kNoTextEntry = -1;

struct TextEntry {
  int ended = 0;  // Return, or Escape where Escape cancels
  int cancelled = 0;
  int maxLength = 0;  // bytes, never negative
  int cursor = 0;     // bytes, always at a character's start
  std::string text;   // whole characters only
  int escapeCancels = 0;
  int singleByteOnly = 0;
  int digitsOnly = 0;
};

struct ImeState {
  int enabled = 0;          // the window's IME switched on
  int open = 0;             // the IME's last open status
  std::string composition;  // up to kCompositionLimit bytes
  int compositionStarted = 0;
  int compositionCursor = 0;   // in characters
  std::vector<DWORD> clauses;  // byte offsets, from 0 to the length
  // The input method's candidate list as it gave it (a CANDIDATELIST
  // block, platform/input/ime.h); empty: none.
  std::vector<unsigned char> candidateList;
  int reopenStep = 0;   // 1: reopen the IME at the next input step
  int notifyGuard = 0;  // an open-status notice is being handled
};

struct TextEntrySettings {
  int active = kNoTextEntry;
  // Packed screen colours: 1 text, 2 cursor, 3 composition background and
  // text edge, 4 composition cursor, 5 clause underline, 6 selected clause,
  // 7 unused, 8 text edge, 9 selected candidate edge, 10 unused,
  // 11 candidate frame, 12 candidate background.
  int64_t colors[kTextEntryColors] = {};
  int blinkOn = 0;  // never switched on: the cursor is always drawn
  DWORD blinkPeriod = 500;
  DWORD blinkTime = 0;
  int cursorShown = 1;
  ImeState ime;
};

TextEntrySettings& GetTextEntrySettings();
// The entry of a valid handle, else null.
TextEntry* FindTextEntry(int handle);

// Library start: the ring, the entries, the IME state (the IME switched
// off) and the default colours; fills the pump's text-entry step, the IME
// messages and the IME reopen on activation.
int InitTextEntry();
// A new entry (not active until ActivateTextEntry): maxLength in bytes (a
// negative one is 0). Switches the IME on and drains the typed characters.
// The handle, or -1 when all 20 slots are taken.
int CreateTextEntry(int maxLength, int escapeCancels, int singleByteOnly, int digitsOnly);
// 0, or -1 for a bad handle. The last entry gone switches the IME off.
int DeleteTextEntry(int handle);
// The entry takes typed characters from now on; its ended and cancelled
// flags are cleared. 0 or -1.
int ActivateTextEntry(int handle);
// 0 typing, 1 ended, 2 cancelled, -1 bad handle.
int GetTextEntryState(int handle);
// The string, NUL-terminated, into the caller's kTextEntryCopySize bytes:
// cut to 511 bytes at a character's start. 0 or -1.
int CopyTextEntryString(char* destination, int handle);
// Each colour replaces its own unless it is -1; colour 11 follows a new
// colour 3 when it is -1 itself; colour 12 given as -1 becomes black. 0.
int SetTextEntryColors(int64_t color1, int64_t color2, int64_t color3, int64_t color4, int64_t color5, int64_t color6,
                       int64_t color7, int64_t color8, int64_t color9, int64_t color10, int64_t color11,
                       int64_t color12);
// Draws the entry at (x, y) (text_entry_draw.h); 0, or -1 for a bad or
// ended handle.
int DrawTextEntry(int x, int y, int handle);
// Window end: every entry deleted, none active.
void DeleteAllTextEntries();

// The pump's step: the IME reopen after an activation, then the active
// entry's typed characters (text_entry_editing.cpp).
void ProcessTextEntryInput();
// The window procedure's IME messages (text_entry_ime.cpp).
LRESULT HandleImeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Switches the window's IME on (1) or off (0); nothing when it already is.
// Off also drops the composition. 0.
int SetImeEnabled(int flag);
// On activation: an IME that was on and open is reopened at the next step.
void RequestImeReopen();
void RunImeReopen();
