// What a benchmark of the running game sets before it starts one: no window
// or sound device shown (SDL's offscreen and dummy drivers) and the window
// locks in a folder of the benchmark's own; and how long a freshly written
// game folder is left to settle before the game lists it.
#pragma once

#include "bench/bench_folder.h"

#include <chrono>
#include <cstdlib>

// A folder cache listing read within a clock tick (or the stamp's unit) of
// its folder's last change is not trusted (platform/files/folder_cache.cpp).
inline constexpr auto kFolderSettles = std::chrono::milliseconds(100);

inline void BenchHeadless() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  static BenchFolder locks;
  setenv("XDG_RUNTIME_DIR", locks.Path().c_str(), 1);
}
