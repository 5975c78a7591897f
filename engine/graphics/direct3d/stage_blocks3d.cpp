#include "engine/graphics/direct3d/stage_blocks3d.h"

#include "platform/d3d/d3d_types.h"

namespace {

// An operation with its two arguments, for the alpha or the colour half.
struct Operation {
  int16_t arg1, arg2, op;
};

constexpr int16_t kNone = -1;
constexpr int16_t kTexture = D3DTA_TEXTURE, kDiffuse = D3DTA_DIFFUSE, kCurrent = D3DTA_CURRENT;
constexpr int16_t kSpecular = D3DTA_SPECULAR, kFactor = D3DTA_TFACTOR;
// The current colour's complement (1 - colour), and its alpha in every channel.
constexpr int16_t kCurrentComplement = D3DTA_CURRENT | D3DTA_COMPLEMENT;
constexpr int16_t kCurrentAlpha = D3DTA_CURRENT | D3DTA_ALPHAREPLICATE;

constexpr Operation Select1(int16_t arg) { return {arg, kNone, D3DTOP_SELECTARG1}; }
constexpr Operation Select2(int16_t arg) { return {kNone, arg, D3DTOP_SELECTARG2}; }
constexpr Operation Modulate(int16_t a, int16_t b) { return {a, b, D3DTOP_MODULATE}; }
constexpr Operation Add(int16_t a, int16_t b) { return {a, b, D3DTOP_ADD}; }

constexpr StageEntry Stage(Operation colour, Operation alpha) {
  return {alpha.arg1, alpha.arg2, alpha.op, colour.arg1, colour.arg2, colour.op};
}
constexpr StageEntry kDisabled{kNone, kNone, D3DTOP_DISABLE, kNone, kNone, D3DTOP_DISABLE};

constexpr StageBlock Block(int count, StageEntry s0, StageEntry s1 = kDisabled, StageEntry s2 = kDisabled,
                           StageEntry s3 = kDisabled) {
  return {count, {s0, s1, s2, s3}};
}

// The image's colour: its own, or modulated by the vertex colour.
constexpr Operation ImageColour(int c) { return c ? Modulate(kTexture, kDiffuse) : Select1(kTexture); }

constexpr StageBlock MakePlainBlock(int c, int d, int u) {
  const Operation alpha = u == 0 ? Select2(kDiffuse) : d ? Modulate(kTexture, kDiffuse) : Select1(kTexture);
  return Block(1, Stage(ImageColour(c), alpha));
}

// 1 - (1 - colour) x alpha, which is white x (1 - alpha) + colour x alpha:
// stage 0 the image's colour with the texture's alpha, stage 1 the
// complement times the alpha, stage 2 the complement of that.
constexpr StageBlock MakeMultiplyBlock(int c) {
  return Block(3, Stage(ImageColour(c), Select1(kTexture)),
               Stage(Modulate(kCurrentComplement, kCurrentAlpha), Select1(kCurrent)),
               Stage(Select1(kCurrentComplement), Select1(kCurrent)));
}

// Stage 0 adds the texture factor's alpha to the blend graph's; the later
// stages bring in the image, and the vertex alpha when d is set.
constexpr StageBlock MakeBlendGraphBlock(int c, int d, int u) {
  const StageEntry graph = Stage(Select2(kDiffuse), Add(kTexture, kFactor));
  const StageEntry vertexAlpha = Stage(Select1(kCurrent), Modulate(kDiffuse, kCurrent));
  if (u == 0) {
    return Block(2, graph, Stage(ImageColour(c), d ? Modulate(kDiffuse, kCurrent) : Select1(kCurrent)));
  }
  const StageEntry image = Stage(ImageColour(c), Modulate(kTexture, kCurrent));
  if (u == 2) return d ? Block(3, graph, image, vertexAlpha) : Block(2, graph, image);
  const StageEntry edge = Stage(Select1(kCurrent), Modulate(kSpecular, kCurrent));
  return d ? Block(4, graph, edge, image, vertexAlpha) : Block(3, graph, edge, image);
}

template <StageBlock (*Make)(int, int, int)>
struct BlockTable {
  StageBlock blocks[2][2][3];
  constexpr BlockTable() : blocks{} {
    for (int c = 0; c < 2; ++c)
      for (int d = 0; d < 2; ++d)
        for (int u = 0; u < 3; ++u) blocks[c][d][u] = Make(c, d, u);
  }
  const StageBlock& At(int c, int d, int u) const { return blocks[c ? 1 : 0][d ? 1 : 0][u >= 0 && u < 3 ? u : 0]; }
};

constexpr BlockTable<MakePlainBlock> kPlainBlocks;
constexpr BlockTable<MakeBlendGraphBlock> kBlendGraphBlocks;
constexpr StageBlock kMultiplyBlocks[2] = {MakeMultiplyBlock(0), MakeMultiplyBlock(1)};
constexpr StageBlock kUntexturedStages = Block(1, Stage(Select1(kDiffuse), Select2(kDiffuse)));

constexpr BlendFactorPair kBlendFactorPairs[kBlendModes] = {
    {-1, -1, false},
    {D3DBLEND_INVSRCALPHA, D3DBLEND_SRCALPHA, true},
    {D3DBLEND_ONE, D3DBLEND_SRCALPHA, true},
    {D3DBLEND_ZERO, D3DBLEND_INVDESTCOLOR, true},
    {D3DBLEND_SRCCOLOR, D3DBLEND_ZERO, true},
    {D3DBLEND_ONE, D3DBLEND_SRCALPHA, true},
    {-1, -1, false},
    {-1, -1, true},
    {D3DBLEND_ONE, D3DBLEND_ZERO, true},
    {D3DBLEND_ZERO, D3DBLEND_INVDESTCOLOR, true},
};

}  // namespace

const BlendFactorPair& BlendFactorsOf(int blendMode) {
  return kBlendFactorPairs[blendMode >= 0 && blendMode < kBlendModes ? blendMode : 0];
}

const StageBlock& UntexturedStageBlock() { return kUntexturedStages; }

int StageAlphaKind(int textureAlpha, int alphaTest) { return textureAlpha ? 1 : alphaTest ? 2 : 0; }

const StageBlock& PlainStageBlock(int c, int d, int u) { return kPlainBlocks.At(c, d, u); }

const StageBlock& MultiplyStageBlock(int c) { return kMultiplyBlocks[c ? 1 : 0]; }

const StageBlock& BlendGraphStageBlock(int c, int d, int u) { return kBlendGraphBlocks.At(c, d, u); }
