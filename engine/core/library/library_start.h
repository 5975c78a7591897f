// The library as a whole: its start-up in a fixed order, its end in the
// order that keeps every part's dependencies alive, and its fatal end.
// InitLibrary and EndLibrary run on the main thread under ApiLock (their API
// entries take it).
//
// Start-up order: files and log; the desktop's colour depth; system
// information; COM; system record, timers and main window, with the pump
// thread; input devices; sound; graphics device; text entry; the screens
// blackened. Steps of parts not built yet are seams that succeed
// (library_pending_parts.h); the graphics steps come through
// LibraryGraphicsLinks (library_links.h).
#pragma once

// 0, or -1 after the failure's log line (what was started is ended again).
// A graphics device that fails in software images ends the program.
int InitLibrary();
// 1 when the last InitLibrary ended at the double-start check (a window of
// the same class lives: another game of this player is open), else 0.
int DoubleStartRefused();
// Ends every part, then the window; the current folder is the one of the
// start again and every archive is closed. 0.
int EndLibrary();
// The library's fatal end: the reason to the log, the library ended, the
// lock torn down, the process ended with -1 (through the hooks table).
[[noreturn]] void EndWithError(const char* text);
// Formats into 1024 bytes and ends with that text.
[[noreturn]] void EndWithErrorFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
