// A MEMIMG that is released when the test scope ends.
#pragma once

#include "engine/graphics/graphs/memimg.h"

struct ImageGuard {
  MEMIMG image{};
  ~ImageGuard() { ReleaseMemImg(&image); }
};
