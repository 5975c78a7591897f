// The draw area narrowed for one draw and put back afterwards.
#pragma once

#include "engine/graphics/draw/rect.h"
#include "engine/graphics/graphics_state.h"

#include <cstring>

// Narrows the draw area to a rectangle clipped to it for one scope; the
// area (ints, floats and its empty flag) is put back on every path.
class NarrowedDrawArea {
public:
  explicit NarrowedDrawArea(IntRect rect) : saved_(GraphicsState) {
    GraphicsStateRecord& s = GraphicsState;
    ClipRectToArea(&rect, s.drawArea);
    s.drawArea = rect;
    s.drawAreaF[0] = static_cast<float>(rect.left);
    s.drawAreaF[1] = static_cast<float>(rect.top);
    s.drawAreaF[2] = static_cast<float>(rect.right);
    s.drawAreaF[3] = static_cast<float>(rect.bottom);
    s.drawAreaEmpty = rect.left == rect.right || rect.top == rect.bottom ? 1 : 0;
  }
  NarrowedDrawArea(const NarrowedDrawArea&) = delete;
  NarrowedDrawArea& operator=(const NarrowedDrawArea&) = delete;
  ~NarrowedDrawArea() {
    GraphicsStateRecord& s = GraphicsState;
    s.drawArea = saved_.area;
    std::memcpy(s.drawAreaF, saved_.areaF, sizeof(s.drawAreaF));
    s.drawAreaEmpty = saved_.empty;
  }

private:
  struct Saved {
    explicit Saved(const GraphicsStateRecord& s) : area(s.drawArea), empty(s.drawAreaEmpty) {
      std::memcpy(areaF, s.drawAreaF, sizeof(areaF));
    }
    IntRect area;
    float areaF[4];
    int32_t empty;
  } saved_;
};
