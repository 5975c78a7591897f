// The fixed texture-stage blocks of the blend modes and the blend factors of
// each mode.
#pragma once

#include <cstdint>

// One stage's operations and arguments; -1 = that state is not sent.
struct StageEntry {
  int16_t alphaArg1, alphaArg2, alphaOp, colorArg1, colorArg2, colorOp;
};

// The stages a draw uses; the entry after the last counted one disables
// the chain.
struct StageBlock {
  int count;
  StageEntry stages[4];
};

// Blend factors of a mode, -1 = not sent, and whether it blends at all.
struct BlendFactorPair {
  int destBlend, srcBlend;
  bool alphaBlend;
};

constexpr int kBlendModes = 10;
// The factors of a blend mode; a mode outside 0..9 copies like mode 0.
const BlendFactorPair& BlendFactorsOf(int blendMode);

// The block of untextured draws: the diffuse colour and alpha alone.
const StageBlock& UntexturedStageBlock();
// Alpha kind of a textured draw: 1 texture alpha, 2 alpha test, 0 neither.
int StageAlphaKind(int textureAlpha, int alphaTest);
// The block of a textured draw, by vertex colour flag, vertex alpha flag
// and alpha kind.
const StageBlock& PlainStageBlock(int vertexColor, int vertexAlpha, int alphaKind);
// The block of a textured draw with texture alpha in mode 4 (multiply),
// whose factors read no alpha: the image's colour turned toward white where
// the texture is transparent, white x (1 - alpha) + colour x alpha, so the
// multiply leaves the target alone there. The vertex alpha is left out, as
// the mode's factors leave it out.
const StageBlock& MultiplyStageBlock(int vertexColor);
// The same with a blend graph on stage 0 (the image on stage 1, or 2 with
// texture alpha).
const StageBlock& BlendGraphStageBlock(int vertexColor, int vertexAlpha, int alphaKind);
