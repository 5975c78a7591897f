// The keyboard text entry that the string command opens and the runner
// finishes: the library's text-entry calls, as a replaceable table so tests
// type into a fake one.
#pragma once

#include "platform/seam.h"

struct KeyboardEntry {
  // The size of the library's default font, which entry fields are drawn in.
  void (*setDefaultFontSize)(int size);
  // An entry of at most maxLength bytes; Escape cancels it with the flag.
  // The handle, or -1.
  int (*create)(int maxLength, int escapeCancels);
  int (*activate)(int handle);
  // 0 while typing, 1 ended, 2 cancelled, -1 for a handle that is no entry.
  int (*state)(int handle);
  // The typed text with its terminating zero into 512 bytes; -1 for a
  // handle that is no entry.
  int (*copyText)(char* destination, int handle);
  int (*destroy)(int handle);
};

extern constinit Seam<KeyboardEntry> KeyboardEntrySeam;
