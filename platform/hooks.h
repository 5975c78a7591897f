// Everything that would block or end the process goes through this table, so
// tests install recording versions and nothing ever waits for a person.
#pragma once

#include "platform/seam.h"

#include <cstdint>

struct PlatformHooks {
  // Shows a message box; text and caption are Shift-JIS. Returns the button
  // pressed (IDOK, IDYES, IDNO, ...).
  int (*messageBox)(const char* text, const char* caption, unsigned type);
  // Ends the process with the exit code; must not return. A test version
  // throws instead.
  void (*exitProcess)(int code);
  // Receives debugger output text (Shift-JIS).
  void (*debugOutput)(const char* text);
  // Waits for a key: the real version runs wait (the library's loop that
  // pumps until a key, pad button or mouse button is pressed) and returns its
  // result; a test version answers at once.
  int (*waitForKey)(int (*wait)());
};

// The real versions: message boxes written to stderr as one line
// "[caption] text" (UTF-8) and, when a display exists, shown through SDL;
// exit() and silence for debugger output unless KARU_DEBUG_OUTPUT is set in
// the environment.
extern constinit Seam<PlatformHooks> PlatformHooksSeam;

// Buttons in the low four bits of the type, the icon in the next four.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// A box can be shown only on a real display: not under the offscreen or
// dummy video drivers of headless runs, where the real box only writes its
// line to stderr and answers with its first button.
bool MessageBoxesOnDisplay();

// Through the hooks table. The window is accepted and ignored.
int MessageBoxA(void* window, const char* text, const char* caption, unsigned type);
// Through the hooks table; aborts should the hook return.
[[noreturn]] void ExitProcess(int code);

// Writes the text (Shift-JIS) and a line end to stderr, in UTF-8: a line for
// the terminal the game was started from, beside what a box says.
void WriteTerminalLine(const char* text);
