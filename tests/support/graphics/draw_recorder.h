// Records the draw calls of the map drawing, the pictures and the screen's
// effects (world_draw_calls.h) for the lifetime of the object, passing each
// on to the library unless asked not to; the table in force before is put
// back at the end.
#pragma once

#include "game/world/drawing/world_draw_calls.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class DrawCallKind { kAtPoint, kStretched, kPart, kRotated, kBlend, kBright, kFillBox, kBlendGraph, kCopyScreen };

struct RecordedDrawCall {
  DrawCallKind kind;
  // At a point: x, y, graph, transparent. Stretched: x1, y1, x2, y2, graph,
  // transparent. Part: x, y, source x, y, width, height, graph, transparent.
  // Rotated: x, y, graph, transparent, turn, with the scale and angle in
  // reals. Blend: mode, parameter. Bright: r, g, b. Box: x1, y1, x2, y2, r,
  // g, b. Through a blend graph: x, y, graph, transparent, blend graph,
  // border, range. Screen copy: x1, y1, x2, y2, graph, flag.
  std::array<int, 8> args{};
  std::array<double, 2> reals{};
  int graph() const;
  // e.g. "point 10,20", "blend 1,85", "rotated 30,40 x1.5 a0.785398",
  // "box 0,0,640,480 100,0,0", "rule 0,0 border 128,64", "copy 0,0,640,480"
  std::string Text() const;
};

class DrawRecorder {
public:
  explicit DrawRecorder(bool passOn = true);
  ~DrawRecorder();
  DrawRecorder(const DrawRecorder&) = delete;
  DrawRecorder& operator=(const DrawRecorder&) = delete;

  const std::vector<RecordedDrawCall>& Calls() const;
  // The calls of a kind that draw (point, stretched, part, rotated, box,
  // through a blend graph), in order.
  std::vector<RecordedDrawCall> Draws() const;
  void Clear();

private:
  std::optional<Seam<WorldDrawCalls>::Override> override_;
};
