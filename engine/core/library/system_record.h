// The library's one record of window, state, options, log settings, system
// information, heap and lock state. Groups are added as the parts of the
// library that own them are built.
#pragma once

#include "engine/core/library/heap.h"
#include "platform/win_types.h"
#include "platform/window/window_types.h"

#include <cstdint>
#include <string>
#include <vector>

// Log settings and state. Kept whole across ResetSystemRecord, so the log
// file made before the reset goes on being written to.
struct LogRecord {
  int logOff = 0;          // 1: no log file and no output
  int datedName = 0;       // 1: file named after the start time, not "Log.txt"
  int noTimeStamp = 0;     // 1: lines carry no "%d:" stamp
  std::string folder;      // folder of the log file: current folder at start-up, any length
  char fileName[64] = {};  // "Log.txt" or the dated name
  uint32_t startTime = 0;  // timeGetTime() when the log file was created
  int indentLevel = 0;     // TABs in front of each new line
  int midLine = 0;         // 1 when the last text did not end with LF
  // Set only when the library runs inside a window made by its host: text
  // then goes to the debugger output only. Never set by this program.
  int hostWindowMode = 0;
};

// Tracked-heap state (see heap.h). Kept whole across ResetSystemRecord.
struct HeapState {
  uint32_t head = kNoMemoryLink;                            // newest block; kNoMemoryLink while the list was never made
  MemoryBlockHeader sentinel{};                             // ends the list; link number kSentinelMemoryLink
  std::vector<MemoryBlockHeader*> links{nullptr, nullptr};  // link number -> header
  std::vector<uint32_t> freeLinks;                          // link numbers given back by FreeMemory
  uint16_t serialCounter = 0;
  uint32_t totalSize = 0;  // modulo 2^32, like the 32-bit size fields
  int blockCount = 0;
  // Settings, all 0 at start.
  int traceAll = 0;     // 1: log every allocation and free
  int printTotals = 0;  // 1: log the totals after each allocation and free
  int checkGuards = 0;  // 1: check every guard on each allocation and free
  int traceSize = 0;    // log allocations of this size; negative: all of them
};

// Timer results of library start-up, read by ReadMicrosecondCounter.
struct TimerState {
  int performanceCounterFlag = 0;    // 1: the performance counter is used
  int64_t performanceFrequency = 0;  // its counts per second
};

// Window settings: what the caller sets, before or after the window exists.
// Kept whole across ResetSystemRecord.
struct WindowSettings {
  HWND handle = nullptr;      // the main window
  char className[256] = {};   // empty: the window text, else "D123987X"
  char windowText[256] = {};  // caption, Shift-JIS; empty: "QzLib"
  int iconResourceId = 0;     // 0: the default application icon
  int windowMode = 0;         // 1 window, 0 full screen
  int styleIndex = 0;         // row of the window style table
  int sizingFrame = 0;        // option: the frame can be dragged
  int hiddenWindow = 0;       // option: the window is never shown
  int positionSet = 0;        // option: x and y place the window instead of centring it
  int x = 0, y = 0;
  double extendRate = 1.0;   // client size = screen size x this, in window mode
  int runWhileInactive = 0;  // 1: the game goes on while the window is inactive
  int noWindow = 0;          // component switch: the library runs without window (never set here)
};

// The window's state. Cleared by ResetSystemRecord.
struct WindowState {
  HINSTANCE module = nullptr;
  DWORD mainThreadId = 0;  // the thread that made the window: the game's thread
  RECT clientRect{};       // client area in screen coordinates (window mode)
  int desktopWidth = 0, desktopHeight = 0, desktopBits = 0;
  int restyledOnce = 0;         // set by ChangeWindowMode and the first FitWindowToScreen in window mode
  HANDLE pumpThread = nullptr;  // ProcessMessageThread
  DWORD pumpThreadId = 0;
  int pumpThreadFinished = 0;  // read and written atomically (std::atomic_ref)
  int endRequest = 0;          // 1 for good once the end is requested; atomic as above
  int closeRequested = 0;      // the library posted WM_CLOSE
  int destroyed = 0;
  int active = 0;
  int painting = 0;  // inside WM_PAINT
  int paintedOnce = 0;
  int creatingWindow = 0;
  int modeChangeInProgress = 0;
  int pendingModeToggle = 0;    // Alt+Enter or the maximise box asked for a mode toggle
  int modeTogglePermitted = 0;  // 0 in this program
  void (*modeChangeCallback)(void* argument) = nullptr;
  void* modeChangeArgument = nullptr;
  int cursorShown = 0;
  int cursorWanted = 0;
  int wheelTotal = 0;  // notches since TakeMouseWheelDelta
  int displayChanged = 0;
  DWORD inactiveSince = 0;
  int inactiveNoted = 0;
  int pumpGuard = 0;  // the text-entry step of ProcessMessage runs
};

// Library life-cycle flags (start-up and end set them). Kept across
// ResetSystemRecord, which runs inside the start-up.
struct LibraryRunState {
  int starting = 0;
  int running = 0;  // from the end of the device start-up to the start of the library end
  int ending = 0;   // non-zero while the library ends; 4: closed through the window
  int comInitialised = 0;
  int textCharSet = 0;         // 1 Shift-JIS, 2 Korean (by the OEM code page)
  int doubleStartRefused = 0;  // 1: the last start-up ended at the double-start check
};

// Component switches and start options the caller sets before start-up.
// Kept across ResetSystemRecord.
struct LibrarySettings {
  int noInput = 0;  // component switches: skip that part of the start-up (never set here)
  int noSound = 0;
  int noGraphics = 0;
  int doubleStartAllowed = 0;  // 1: a second start of the same window class goes on
};

// What the start-up learnt of the system. Kept across ResetSystemRecord.
struct SystemInformation {
  int osCode = 0;         // 264 and above: the NT family
  char osText[256] = {};  // "Windows<name> ( Build <n> <service text> )"
  int directXVersion = 0;
  double processorMhz = 0;  // from the time-stamp counter over 100 ms
  int64_t timeStampFrequency = 0;
  int mmx = 0;
  int timeStampCounter = 0;
  char processorName[49] = {};
  double totalMemoryMb = 0, availableMemoryMb = 0;
};

struct SystemRecord {
  LogRecord log;
  HeapState heap;
  TimerState timer;
  WindowSettings windowSettings;
  WindowState window;
  LibraryRunState run;
  LibrarySettings settings;
  SystemInformation system;
  RECT requestedDrawArea{};  // the draw area last asked of the graphics, before ordering and clamping
};

SystemRecord& GetSystemRecord();

// Clears the record for a new start, keeping what the caller and the earlier
// start-up steps set: the log settings and state, the heap state, the window
// settings, the life-cycle flags, the library settings and the system
// information.
void ResetSystemRecord();
