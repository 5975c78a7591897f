// Records the map drawing's draw calls (world_draw_calls.h) for the
// lifetime of the object, passing each on to the library unless asked not
// to; the table in force before is put back at the end.
#pragma once

#include "game/world/world_draw_calls.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class DrawCallKind { kAtPoint, kStretched, kPart, kBlend, kBright };

struct RecordedDrawCall {
  DrawCallKind kind;
  // At a point: x, y, graph, transparent. Stretched: x1, y1, x2, y2, graph,
  // transparent. Part: x, y, source x, y, width, height, graph, transparent.
  // Blend: mode, parameter. Bright: r, g, b.
  std::array<int, 8> args{};
  int graph() const;
  std::string Text() const;  // e.g. "point 10,20 g5", "blend 1,85"
};

class DrawRecorder {
public:
  explicit DrawRecorder(bool passOn = true);
  ~DrawRecorder();
  DrawRecorder(const DrawRecorder&) = delete;
  DrawRecorder& operator=(const DrawRecorder&) = delete;

  const std::vector<RecordedDrawCall>& Calls() const;
  // The calls of a kind that draw (point, stretched, part), in order.
  std::vector<RecordedDrawCall> Draws() const;
  void Clear();

private:
  std::optional<Seam<WorldDrawCalls>::Override> override_;
};
