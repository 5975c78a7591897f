// The draw state every draw reads: draw area, blend mode and parameter, blend
// graph, bright colour, mask flag. The software renderer reads it directly.
// Only the fields the renderers read are here so far; the draw-state code
// adds the others (screens, filter, creation options, matrices) in place.
#pragma once

#include "engine/graphics/rect.h"

#include <cstdint>

struct GraphicsStateRecord {
  IntRect drawArea;        // clip of every draw; right and bottom exclusive
  int32_t blendMode;       // 0 copy, 1 blend, 2 add, 3 subtract, 4 multiply; 5+ Direct3D only
  int32_t blendParam;      // 0..255
  int32_t blendGraph;      // graph handle or -1
  int32_t blendBorder;     // 0..255
  int32_t blendRange;      // 0..255
  uint32_t brightColor;    // 0x00RRGGBB; low 24 bits 0xFFFFFF = off
  int32_t maskActive;      // 1 while draws wrap the mask
};

extern GraphicsStateRecord GraphicsState;

// 1 when the processor's packed saturating byte operations may be used by the
// blits (the MMX loops); copied once at DirectDraw start-up.
extern int32_t SoftMmxFlag;

// True unless the low 24 bits of the bright colour word are 0xFFFFFF.
inline bool IsBrightColorOn(uint32_t brightColor) {
  return (brightColor & 0xFFFFFFu) != 0xFFFFFFu;
}
