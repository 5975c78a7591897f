// The library's graph management started over a device object in CPU
// memory for the lifetime of the object, so that the game can load, derive
// and free graphs; every graph is gone again afterwards.
#pragma once

class RunningGraphics {
public:
  RunningGraphics();
  ~RunningGraphics();
  RunningGraphics(const RunningGraphics&) = delete;
  RunningGraphics& operator=(const RunningGraphics&) = delete;
};
