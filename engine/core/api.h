// The engine library's public API layer. The game reaches the engine only
// through these entries: each takes the library lock (ApiLock), runs one
// internal operation with the arguments it was given and returns its result.
#pragma once

#include <cstddef>
#include <cstdint>

// --- Library lock ---------------------------------------------------------
// Takes the library lock for the calling thread (recursive; waiters are
// served first come, first served). Each EnterApiLock is paired with exactly
// one LeaveApiLock on the same thread.
void EnterApiLock();
void LeaveApiLock();
// Locked; does nothing and returns 0.
int ApiNoOperation();
// Locked; returns timeGetTime(). The argument is ignored.
int ApiReadMillisecondClock(int ignored);

// --- Log ------------------------------------------------------------------

// --- Files ----------------------------------------------------------------

// --- Misc -----------------------------------------------------------------
