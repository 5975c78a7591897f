// The engine library's public API layer. The game reaches the engine only
// through these entries: each takes the library lock (ApiLock), runs one
// internal operation with the arguments it was given and returns its result.
#pragma once

#include <cstddef>
#include <cstdint>

// --- Library lock ---------------------------------------------------------
void EnterApiLock();
void LeaveApiLock();

// --- Log ------------------------------------------------------------------
// flag 0 switches the log file and debugger output off (EnableLogOutput).
int ApiEnableLogOutput(int flag);

// --- Files ----------------------------------------------------------------

// --- Misc -----------------------------------------------------------------
