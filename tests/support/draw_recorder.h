// Records the map drawing's and the pictures' draw calls (world_draw_calls.h) for the
// lifetime of the object, passing each on to the library unless asked not
// to; the table in force before is put back at the end.
#pragma once

#include "game/world/world_draw_calls.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class DrawCallKind { kAtPoint, kStretched, kPart, kRotated, kBlend, kBright };

struct RecordedDrawCall {
  DrawCallKind kind;
  // At a point: x, y, graph, transparent. Stretched: x1, y1, x2, y2, graph,
  // transparent. Part: x, y, source x, y, width, height, graph, transparent.
  // Rotated: x, y, graph, transparent, turn, with the scale and angle in
  // reals. Blend: mode, parameter. Bright: r, g, b.
  std::array<int, 8> args{};
  std::array<double, 2> reals{};
  int graph() const;
  // e.g. "point 10,20", "blend 1,85", "rotated 30,40 x1.5 a0.785398"
  std::string Text() const;
};

class DrawRecorder {
public:
  explicit DrawRecorder(bool passOn = true);
  ~DrawRecorder();
  DrawRecorder(const DrawRecorder&) = delete;
  DrawRecorder& operator=(const DrawRecorder&) = delete;

  const std::vector<RecordedDrawCall>& Calls() const;
  // The calls of a kind that draw (point, stretched, part, rotated), in order.
  std::vector<RecordedDrawCall> Draws() const;
  void Clear();

private:
  std::optional<Seam<WorldDrawCalls>::Override> override_;
};
