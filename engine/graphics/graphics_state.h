// The draw state every draw reads: the draw screen and its clip rectangle,
// blend mode and parameter, blend graph, bright colour, filter mode, mask
// flags, the options new graphs are created with, the transparent colour,
// the inactive flags and the 3D transforms. The software renderer reads the
// draw area, blend fields, bright colour and mask flag directly.
#pragma once

#include "engine/graphics/draw/rect.h"

#include <cstdint>

struct Matrix4 {
  float m[4][4];  // [row][column], row vectors
};

struct GraphicsStateRecord {
  int32_t drawScreen = -4;           // -4 front screen, -2 back screen, or a drawable graph
  int32_t drawTargetImage = -1;      // image handle of the current target, or -1
  IntRect screenArea{};              // where the draw screen lies on the surface drawn into
  IntRect drawArea{0, 0, 640, 480};  // clip of every draw; right and bottom exclusive
  float drawAreaF[4] = {0, 0, 640, 480};
  int32_t drawScreenWidth = 640, drawScreenHeight = 480;
  int32_t settings3D[4] = {0, 0, 4, 0};  // render-state and vertex settings
  int32_t settings3DCount = 3;
  float settings3DScale = 0.2f;
  int32_t filterMode = 0;           // texture filter of 3D draws (0 nearest)
  int32_t blendMode = 0;            // 0 copy, 1 blend, 2 add, 3 subtract, 4 multiply; 5+ Direct3D only
  int32_t blendParam = 0;           // 0..255
  int32_t blendGraph = -1;          // graph handle or -1
  int32_t blendBorder = 0;          // 0..255
  int32_t blendRange = 0;           // 0..255
  uint32_t brightColor = 0xFFFFFF;  // 0x00RRGGBB; low 24 bits 0xFFFFFF = off
  int32_t maskEnabled = 0;          // the mask setting as the caller asked; stays 0 (no mask screen is made)
  int32_t maskScreenInVideoMemory = 0;
  int32_t maskActive = 0;          // 1 while draws wrap the mask; stays 0
  int32_t colorDepthOption = 0;    // bit depth of new graphs, 0 = screen depth
  int32_t use3D = 1;               // graphs may be textures; shapes drawn by Direct3D
  int32_t drawableGraphs = 0;      // new graphs get DrawValid
  int32_t drawableAlpha = 0;       // AlphaChFlag of new drawable graphs
  int32_t alphaDefault = 0;        // AlphaChFlag given by CreateBlankGraph
  int32_t alphaTestOption = 1;     // AlphaTestFlag of new non-drawable graphs
  int32_t systemMemoryOption = 0;  // new 2D graphs keep a software image
  int32_t blendImageOption = 0;    // new graphs are blend graphs
  uint32_t transparentColor = 0;   // 0x00RRGGBB colour key of new images
  int32_t inactive = 0;            // graphics suspended: most operations return 0 at once
  int32_t drawAreaEmpty = 0;       // the draw area has no pixels: draws return 0 at once
  Matrix4 world{}, view{}, projection{}, viewport{};
  Matrix4 viewportCopy{};         // as set by SelectDrawScreen
  Matrix4 combined{};             // world x view x projection x viewport
  Matrix4 inverseViewRotation{};  // transpose of the view's 3 x 3 part, zero fourth row and column
};

extern GraphicsStateRecord GraphicsState;
// 1 from the graphics start-up to its end.
extern int32_t GraphicsStarted;

// 1 when the processor's packed saturating byte operations may be used by the
// blits (the MMX loops); copied once at DirectDraw start-up.
extern int32_t SoftMmxFlag;

// True unless the low 24 bits of the bright colour word are 0xFFFFFF.
inline bool IsBrightColorOn(uint32_t brightColor) { return (brightColor & 0xFFFFFFu) != 0xFFFFFFu; }

// The start-up values: every field to its default, the inactive flag kept.
void ResetGraphicsState();
