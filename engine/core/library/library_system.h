// The pieces of the library start-up that learn about the system and set up
// the main window, and the window's end (the order is in library_start.h).
#pragma once

#include "platform/kernel/system_info.h"

// Logs the library's version, the operating system, and the processor
// (vendor, name, the MMX instructions and its clock measured over 100 ms of
// sleep against the millisecond clock), indented one step; sets the
// multimedia timer period. What it learns goes to SystemRecord::system.
void LogSystemInformation();
// The operating-system code of a version record (264: the newer Windows
// family) and its name after "Windows"; 0 and "" for one the table lacks.
int WindowsVersionCode(const OSVERSIONINFOA& version, const char** name);

// The performance-counter flag: 1 when the counter has a frequency.
void QueryPerformanceCounterFlag();

// 0, or -1 after its log line when COM is initialised already or refuses.
int InitComSystem();

// The system record cleared for the run (keeping what the caller set),
// memory, desktop and timers recorded, the timers' resolution tested, the
// random generator seeded, the screen saver kept away; then, unless the
// library runs without a window, the double-start check and the main
// window; last the pump thread. 0, or -1 after the failure's log line.
int InitSystemAndWindow();
// The window's end: IME and cursor given back, the window closed through
// its procedure and its class unregistered, text entries and dropped files
// freed, the pump thread waited for. 0.
int EndWindow();
