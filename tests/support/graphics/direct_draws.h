// A frame's recorded draw calls (draw_recorder.h) as the software
// renderer's own calls: each draw blits the memory image of its graph (a
// cut piece for a part draw) straight onto a memory image, under the blend
// and bright colour recorded before it. Tests compare the game's frame with
// it pixel for pixel; benchmarks time the game's drawing against it.
#pragma once

#include "tests/support/graphics/draw_recorder.h"

#include <deque>
#include <vector>

struct MEMIMG;

class DirectDraws {
public:
  // Needs the graphs of the calls alive in software images.
  explicit DirectDraws(const std::vector<RecordedDrawCall>& calls);
  DirectDraws(const DirectDraws&) = delete;
  DirectDraws& operator=(const DirectDraws&) = delete;

  void Replay(MEMIMG* target) const;
  size_t DrawCount() const { return draws_; }

private:
  struct Call {
    RecordedDrawCall call;
    const MEMIMG* source = nullptr;
  };
  std::deque<MEMIMG> views_;
  std::vector<Call> calls_;
  size_t draws_ = 0;
};
