// Every blend mode, with and without a blend graph, drawn through the
// device into 16- and 32-bit targets and compared with pixels worked out
// from the blend rules: the vertex colour, the stage operations, the alpha
// test and the blend factors of each mode, on texels and target pixels
// widened and written as the device does.
#include "engine/graphics/direct3d/blend_states3d.h"
#include "engine/graphics/direct3d/render_state3d.h"
#include "engine/graphics/graphics_state.h"
#include "tests/engine/graphics/direct3d/device3d_fixture.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

struct Argb {
  int a, r, g, b;
};

// Channel widths and shifts of a pixel format (alpha width 0: no alpha).
struct PixelFormat {
  int bits;
  int aw, rw, gw, bw;
  int as, rs, gs, bs;
  DWORD Mask(int width, int shift) const { return width ? ((1u << width) - 1) << shift : 0; }
  DWORD AlphaMask() const { return Mask(aw, as); }
  DWORD RedMask() const { return Mask(rw, rs); }
  DWORD GreenMask() const { return Mask(gw, gs); }
  DWORD BlueMask() const { return Mask(bw, bs); }
};

constexpr PixelFormat k565{16, 0, 5, 6, 5, 0, 11, 5, 0};
constexpr PixelFormat k4444{16, 4, 4, 4, 4, 12, 8, 4, 0};
constexpr PixelFormat k1555{16, 1, 5, 5, 5, 15, 10, 5, 0};
constexpr PixelFormat kX888{32, 0, 8, 8, 8, 0, 16, 8, 0};
constexpr PixelFormat k8888{32, 8, 8, 8, 8, 24, 16, 8, 0};

// A channel of width bits widened to 8 by repeating its bits.
int Widen(int value, int width) {
  if (width == 0) return 255;
  int out = 0, have = 0;
  while (have < 8) out = out << width | value, have += width;
  return out >> (have - 8);
}

uint32_t Pack(const PixelFormat& f, Argb c) {
  auto field = [](int v, int width, int shift) { return width ? uint32_t(v >> (8 - width)) << shift : 0u; };
  return field(c.a, f.aw, f.as) | field(c.r, f.rw, f.rs) | field(c.g, f.gw, f.gs) | field(c.b, f.bw, f.bs);
}

Argb Unpack(const PixelFormat& f, uint32_t raw) {
  auto field = [raw](int width, int shift) { return Widen(int(raw >> shift) & ((1 << width) - 1), width); };
  return {f.aw ? field(f.aw, f.as) : 255, field(f.rw, f.rs), field(f.gw, f.gs), field(f.bw, f.bs)};
}

enum class Image { Plain, Keyed, Alpha, AlphaTest };
const char* Name(Image image) {
  switch (image) {
    case Image::Plain: return "plain";
    case Image::Keyed: return "keyed";
    case Image::Alpha: return "alpha";
    default: return "alpha test";
  }
}

// The four texels of each image, as 8-bit channels.
constexpr Argb kImageTexels[4][4] = {
    {{255, 0x30, 0x60, 0xA0}, {255, 0xF0, 0xE0, 0xD0}, {255, 0x10, 0x20, 0x30}, {255, 0x80, 0x80, 0x80}},
    {{255, 0x30, 0x60, 0xA0}, {255, 0xF0, 0xE0, 0xD0}, {255, 0x10, 0x20, 0x30}, {255, 0x80, 0x80, 0x80}},
    {{255, 0x30, 0x60, 0xA0}, {0x80, 0xF0, 0xE0, 0xD0}, {0x10, 0x10, 0x20, 0x30}, {0, 0x80, 0x80, 0x80}},
    {{255, 0x30, 0x60, 0xA0}, {0x11, 0xF0, 0xE0, 0xD0}, {0x10, 0x10, 0x20, 0x30}, {0, 0x80, 0x80, 0x80}},
};
constexpr int kKeyedTexel = 1;
// The blend graph's values under the four texels.
constexpr int kGraphValues[4] = {0, 100, 200, 255};
constexpr Argb kDestination{255, 0x40, 0x80, 0xC0};
constexpr uint32_t kBrightOn = 0x80C0FF;

const PixelFormat& TargetFormat(int bits) { return bits == 16 ? k565 : kX888; }
const PixelFormat& ImageFormat(int bits, Image image) {
  if (image == Image::Alpha) return bits == 16 ? k4444 : k8888;
  if (image == Image::AlphaTest) return bits == 16 ? k1555 : k8888;
  return bits == 16 ? k565 : kX888;
}
const PixelFormat& GraphFormat(int bits) { return bits == 16 ? k4444 : k8888; }

struct Graph {
  bool on;
  int threshold, range;
};

struct DrawCase {
  int bits;
  int mode, param;
  bool bright;
  Image image;
  Graph graph;
  std::string Describe() const {
    std::string s = std::to_string(bits) + "-bit mode " + std::to_string(mode) + " param " + std::to_string(param) +
                    (bright ? " bright" : "") + " " + Name(image);
    if (graph.on) s += " graph " + std::to_string(graph.threshold) + "/" + std::to_string(graph.range);
    return s;
  }
};

int Mul(int a, int b) { return a * b / 255; }

int Factor(DWORD factor, int srcChannel, int srcAlpha, int destChannel) {
  switch (factor) {
    case D3DBLEND_ZERO: return 0;
    case D3DBLEND_ONE: return 255;
    case D3DBLEND_SRCCOLOR: return srcChannel;
    case D3DBLEND_SRCALPHA: return srcAlpha;
    case D3DBLEND_INVSRCALPHA: return 255 - srcAlpha;
    case D3DBLEND_INVDESTCOLOR: return 255 - destChannel;
    default: ADD_FAILURE() << "factor " << factor; return 0;
  }
}

// The blend factors (source, destination) of a mode, or none for modes
// that do not blend. Mode 7 keeps the factors of the draw before it, which
// the test makes a mode 2 draw.
bool ModeFactors(int mode, DWORD* src, DWORD* dest) {
  switch (mode) {
    case 1: *src = D3DBLEND_SRCALPHA, *dest = D3DBLEND_INVSRCALPHA; return true;
    case 2:
    case 5:
    case 7: *src = D3DBLEND_SRCALPHA, *dest = D3DBLEND_ONE; return true;
    case 3:
    case 9: *src = D3DBLEND_INVDESTCOLOR, *dest = D3DBLEND_ZERO; return true;
    case 4: *src = D3DBLEND_ZERO, *dest = D3DBLEND_SRCCOLOR; return true;
    case 8: *src = D3DBLEND_ZERO, *dest = D3DBLEND_ONE; return true;
    default: return false;
  }
}

// The target pixel a draw leaves at texel column i, by the rules.
Argb Expected(const DrawCase& c, int i) {
  const Argb d = Unpack(TargetFormat(c.bits), Pack(TargetFormat(c.bits), kDestination));
  const Argb t =
      Unpack(ImageFormat(c.bits, c.image), Pack(ImageFormat(c.bits, c.image), kImageTexels[int(c.image)][i]));
  const bool alphaChannel = c.image == Image::Alpha, alphaTestImage = c.image == Image::AlphaTest;
  if (c.image == Image::Keyed && i == kKeyedTexel) return d;  // the colour key removes the pixel
  // Alpha images blend by their alpha; alpha-test images are tested, or
  // blended when the mode blends.
  const bool modeTests = c.mode == 0 || c.mode == 8;
  const int textureAlpha = alphaChannel || (alphaTestImage && !modeTests);
  const int alphaTest = alphaTestImage && modeTests;
  const int kind = textureAlpha ? 1 : alphaTest ? 2 : 0;
  const Argb diffuse{c.mode ? c.param : 255, c.bright ? 0x80 : 255, c.bright ? 0xC0 : 255, 255};
  const bool vertexAlpha = c.mode != 0;
  Argb s{0, t.r, t.g, t.b};
  if (c.bright) s = {0, Mul(t.r, diffuse.r), Mul(t.g, diffuse.g), Mul(t.b, diffuse.b)};
  DWORD src = 0, dest = 0;
  bool blend = ModeFactors(c.mode, &src, &dest);
  if (!c.graph.on) {
    s.a = kind == 0 ? diffuse.a : vertexAlpha ? Mul(t.a, diffuse.a) : t.a;
    if (c.mode == 4 && kind == 1) {
      // Multiply turns the colour toward white where the texture is
      // transparent: 255 - (255 - colour) x alpha, the vertex alpha left out.
      const auto whitened = [&](int channel) { return 255 - Mul(255 - channel, t.a); };
      s = {t.a, whitened(s.r), whitened(s.g), whitened(s.b)};
    }
    if (alphaTest && s.a <= 16) return d;
    if (textureAlpha && !blend) src = D3DBLEND_SRCALPHA, dest = D3DBLEND_INVSRCALPHA, blend = true;
  } else {
    if (c.graph.threshold == 255) return d;  // the whole draw is dropped
    const int g = Unpack(GraphFormat(c.bits), Pack(GraphFormat(c.bits), {kGraphValues[i], 0, 0, 0})).a;
    const int range = c.graph.range;
    // Stage 0: the graph's alpha shifted by the threshold; then steepened.
    int alpha = g, steep = 1;
    if (range > 1) {
      const int span = range <= 64 ? 1280 : range <= 128 ? 768 : 512;
      const int factor = range <= 64 ? 64 : range <= 128 ? 128 : 255;
      steep = range <= 64 ? 4 : range <= 128 ? 2 : 1;
      const int a = c.graph.threshold * span / 255;
      if (a <= 256) {
        alpha = std::min(255, g + (256 - a) * factor / 256);
      } else {
        alpha = std::max(0, g - (255 - (span - a) * 255 / (span - 256)));
      }
    }
    auto steepened = [steep](int x, int y) { return std::min(255, steep * x * y / 255); };
    if (kind == 0) {
      alpha = vertexAlpha ? steepened(diffuse.a, alpha) : steepened(alpha, 255);
    } else if (kind == 1) {
      alpha = Mul(t.a, steepened(255, alpha));
      if (vertexAlpha) alpha = Mul(diffuse.a, alpha);
    } else {
      alpha = steepened(t.a, alpha);
      if (vertexAlpha) alpha = Mul(diffuse.a, alpha);
    }
    s.a = alpha;
    if (range <= 1) {
      const int ref = c.graph.threshold == 0 && (textureAlpha || alphaTest) ? 1 : c.graph.threshold;
      return alpha >= ref ? s : d;
    }
    if (!blend) src = D3DBLEND_SRCALPHA, dest = D3DBLEND_INVSRCALPHA, blend = true;
  }
  if (!blend) return s;
  auto channel = [&](int sc, int dc) {
    return std::min(255, (sc * Factor(src, sc, s.a, dc) + dc * Factor(dest, sc, s.a, dc)) / 255);
  };
  return {255, channel(s.r, d.r), channel(s.g, d.g), channel(s.b, d.b)};
}

class BlendModes3D : public Device3DTest {
protected:
  void Start(int bits) {
    StartDevice(bits, 8, 2);
    SetZEnable3D(0, 0);
    for (int image = 0; image < 4; ++image) {
      const PixelFormat& f = ImageFormat(bits, Image(image));
      std::vector<uint32_t> raw;
      for (const Argb& texel : kImageTexels[image]) raw.push_back(Pack(f, texel));
      textures[image] = Texture(f.bits, f.AlphaMask(), f.RedMask(), f.GreenMask(), f.BlueMask(), raw);
    }
    const uint32_t key = Pack(ImageFormat(bits, Image::Keyed), kImageTexels[int(Image::Keyed)][kKeyedTexel]);
    DDCOLORKEY colorKey{key, key};
    textures[int(Image::Keyed)]->SetColorKey(DDCKEY_SRCBLT, &colorKey);
    const PixelFormat& g = GraphFormat(bits);
    std::vector<uint32_t> raw;
    for (int value : kGraphValues) raw.push_back(Pack(g, {value, 0, 0, 0}));
    graph = Texture(g.bits, g.AlphaMask(), g.RedMask(), g.GreenMask(), g.BlueMask(), raw);
  }

  void Apply(const DrawCase& c, int mode) {
    GraphicsState.blendMode = mode;
    GraphicsState.blendParam = c.param;
    GraphicsState.brightColor = c.bright ? kBrightOn : 0xFFFFFF;
    UpdateDiffuseColor3D();
    const GraphFormatBytes format{
        1, uint8_t(c.image == Image::Alpha), 0, 0, uint8_t(c.image == Image::AlphaTest), uint8_t(c.bits), 0, 0};
    ApplyTextureDrawState3D(textures[int(c.image)], &format, kDraw3DTransparent);
  }

  // Draws the case over the first row of the target; the raw pixels.
  std::array<uint32_t, 4> Draw(const DrawCase& c) {
    if (c.graph.on) {
      SetBlendGraphTexture3D(0, c.graph.threshold, graph, c.graph.range);
    } else {
      ApplyBlendGraph3D(nullptr, -1, -1);
    }
    if (c.mode == 7) Apply(c, 2);
    Apply(c, c.mode);
    FillTarget(Pack(TargetFormat(c.bits), kDestination));
    QueueQuad(0, 0, 4, 1, Direct3DState.vertexColor);
    FlushVertexBatch(0);
    std::array<uint32_t, 4> out{};
    for (int i = 0; i < 4; ++i) out[i] = TargetPixel(i, 0);
    EXPECT_EQ(TargetPixel(0, 1), Pack(TargetFormat(c.bits), kDestination)) << c.Describe();
    return out;
  }

  void Check(const DrawCase& c) {
    const std::array<uint32_t, 4> drawn = Draw(c);
    const PixelFormat& target = TargetFormat(c.bits);
    for (int i = 0; i < 4; ++i) {
      const uint32_t expected = Pack(target, Expected(c, i));
      EXPECT_EQ(drawn[i] & 0xFFFFFF, expected)
          << c.Describe() << " texel " << i << std::hex << " drawn " << drawn[i] << " expected " << expected;
    }
  }

  // The target pixels a draw leaves, given by hand.
  void ExpectPixels(const DrawCase& c, const std::array<uint32_t, 4>& pixels) {
    const std::array<uint32_t, 4> drawn = Draw(c);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(drawn[i] & 0xFFFFFF, pixels[i]) << c.Describe() << " texel " << i;
  }

  IDirectDrawSurface7* textures[4] = {};
  IDirectDrawSurface7* graph = nullptr;
};

constexpr Graph kNoGraph{false, 0, 0};

struct HandWorked {
  DrawCase c;
  std::array<uint32_t, 4> pixels;
};

// Pixels worked by hand from the rules: they hold the rule model above to
// account too.
TEST_F(BlendModes3D, HandWorkedPixelsOf32BitTargets) {
  Start(32);
  const HandWorked cases[] = {
      {{32, 0, 0, false, Image::Plain, kNoGraph}, {0x3060A0, 0xF0E0D0, 0x102030, 0x808080}},
      {{32, 1, 128, false, Image::Plain, kNoGraph}, {0x376FAF, 0x98B0C8, 0x274F77, 0x60809F}},
      {{32, 2, 128, false, Image::Plain, kNoGraph}, {0x58B0FF, 0xB8F0FF, 0x4890D8, 0x80C0FF}},
      {{32, 3, 255, false, Image::Plain, kNoGraph}, {0x232F27, 0xB36F33, 0x0B0F0B, 0x5F3F1F}},
      {{32, 9, 0, false, Image::Plain, kNoGraph}, {0x232F27, 0xB36F33, 0x0B0F0B, 0x5F3F1F}},
      {{32, 4, 0, false, Image::Plain, kNoGraph}, {0x0C3078, 0x3C709C, 0x041024, 0x204060}},
      // Multiply by an alpha image: untouched at alpha 0, by the whole colour
      // at 255, by the colour turned half way to white at 0x80; the
      // parameter plays no part.
      {{32, 4, 128, false, Image::Alpha, kNoGraph}, {0x0C3078, 0x3E78AE, 0x3C79B6, 0x4080C0}},
      {{32, 8, 128, false, Image::Plain, kNoGraph}, {0x4080C0, 0x4080C0, 0x4080C0, 0x4080C0}},
      {{32, 6, 128, false, Image::Plain, kNoGraph}, {0x3060A0, 0xF0E0D0, 0x102030, 0x808080}},
      {{32, 0, 0, true, Image::Plain, kNoGraph}, {0x1848A0, 0x78A8D0, 0x081830, 0x406080}},
      {{32, 0, 0, false, Image::Keyed, kNoGraph}, {0x3060A0, 0x4080C0, 0x102030, 0x808080}},
      {{32, 0, 0, false, Image::Alpha, kNoGraph}, {0x3060A0, 0x98B0C8, 0x3C79B6, 0x4080C0}},
      {{32, 0, 0, false, Image::AlphaTest, kNoGraph}, {0x3060A0, 0xF0E0D0, 0x4080C0, 0x4080C0}},
      {{32, 1, 255, false, Image::AlphaTest, kNoGraph}, {0x3060A0, 0x4B86C1, 0x3C79B6, 0x4080C0}},
      {{32, 0, 0, false, Image::Plain, {true, 128, 0}}, {0x4080C0, 0x4080C0, 0x102030, 0x808080}},
      {{32, 0, 0, false, Image::Plain, {true, 0, 0}}, {0x3060A0, 0xF0E0D0, 0x102030, 0x808080}},
      {{32, 0, 0, false, Image::Alpha, {true, 0, 0}}, {0x4080C0, 0xF0E0D0, 0x102030, 0x4080C0}},
      // Range 64: the graph's alpha less 97, four times as steep.
      {{32, 0, 0, false, Image::Plain, {true, 128, 64}}, {0x4080C0, 0x4884C0, 0x102030, 0x808080}},
      {{32, 1, 128, false, Image::Plain, {true, 255, 0}}, {0x4080C0, 0x4080C0, 0x4080C0, 0x4080C0}},
  };
  for (const auto& c : cases) ExpectPixels(c.c, c.pixels);
}

TEST_F(BlendModes3D, HandWorkedPixelsOf16BitTargets) {
  Start(16);
  const HandWorked cases[] = {
      {{16, 0, 0, false, Image::Plain, kNoGraph}, {0x3314, 0xF71A, 0x1106, 0x8410}},
      // 4:4:4:4: 0x30 is 0x33, alpha 0x80 is 0x88 and 0x10 is 0x11.
      {{16, 0, 0, false, Image::Alpha, kNoGraph}, {0x3335, 0xA5DA, 0x3BD7, 0x4418}},
      // 1:5:5:5: the alpha bit alone passes the test.
      {{16, 0, 0, false, Image::AlphaTest, kNoGraph}, {0x3314, 0x4418, 0x4418, 0x4418}},
  };
  for (const auto& c : cases) ExpectPixels(c.c, c.pixels);
}

// Every mode at parameters 0, 128 and 255 with the bright colour off and
// on, for each kind of image, without a blend graph and with one at each
// threshold and border range.
TEST_F(BlendModes3D, EveryModeParameterImageAndBlendGraphFollowsTheRules) {
  const Graph graphs[] = {
      kNoGraph,         {true, 0, 0},   {true, 0, 1},     {true, 0, 64},   {true, 0, 128},
      {true, 0, 200},   {true, 128, 0}, {true, 128, 1},   {true, 128, 64}, {true, 128, 128},
      {true, 128, 200}, {true, 255, 0}, {true, 255, 200}, {true, 40, 100}, {true, 200, 30},
  };
  for (int bits : {16, 32}) {
    Start(bits);
    for (const Graph& g : graphs)
      for (int image = 0; image < 4; ++image)
        for (int mode = 0; mode < 10; ++mode)
          for (int param : {0, 128, 255})
            for (bool bright : {false, true}) Check({bits, mode, param, bright, Image(image), g});
    TearDownDevice();
  }
}

}  // namespace

namespace {

// Blending switched on by the image's alpha alone blends by that alpha,
// whatever factors the draw before left.
TEST_F(BlendModes3D, AnImageWithAlphaAndAlphaTestBlendsByItsAlphaAfterAnotherMode) {
  Start(32);
  const GraphFormatBytes both{1, 1, 0, 0, 1, 32, 0, 0};
  IDirectDrawSurface7* texture = textures[int(Image::Alpha)];
  GraphicsState.blendMode = 2;
  GraphicsState.blendParam = 255;
  UpdateDiffuseColor3D();
  ApplyTextureDrawState3D(texture, &both, kDraw3DTransparent);
  GraphicsState.blendMode = 0;
  UpdateDiffuseColor3D();
  FillTarget(Pack(kX888, kDestination));
  ApplyTextureDrawState3D(texture, &both, kDraw3DTransparent);
  QueueQuad(0, 0, 4, 1, Direct3DState.vertexColor);
  FlushVertexBatch(0);
  // Alpha 0x80 blends; 0x10 and 0 fail the test.
  const uint32_t expected[4] = {0x3060A0, 0x98B0C8, 0x4080C0, 0x4080C0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(TargetPixel(i, 0) & 0xFFFFFF, expected[i]) << i;
}

// An untextured draw in mode 3 takes the diffuse colour alone, whatever
// stages the textured draw before it left.
TEST_F(BlendModes3D, AnUntexturedDrawInModeThreeInvertsByItsOwnColour) {
  Start(32);
  GraphicsState.blendMode = 0;
  UpdateDiffuseColor3D();
  GraphicsState.brightColor = kBrightOn;
  const GraphFormatBytes plain{1, 0, 0, 0, 0, 32, 0, 0};
  ApplyTextureDrawState3D(textures[int(Image::Plain)], &plain, 0);
  GraphicsState.blendMode = 3;
  GraphicsState.blendParam = 255;
  GraphicsState.brightColor = 0xFFFFFF;
  UpdateDiffuseColor3D();
  FillTarget(Pack(kX888, kDestination));
  ApplyTextureDrawState3D(nullptr, nullptr, 0);
  EXPECT_EQ(Record().pendingVertexType, 0);
  QueueQuad(0, 0, 2, 1, 0xFF204060);
  FlushVertexBatch(0);
  // (0x20, 0x40, 0x60) x (255 - destination) / 255.
  EXPECT_EQ(TargetPixel(0, 0) & 0xFFFFFF, 0x171F17u);
}

}  // namespace
