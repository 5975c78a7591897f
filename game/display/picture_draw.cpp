// Drawing one picture: its place (picture_geometry.h), then one or two
// passes of the same draw: the first under the picture's blend with the
// bright colour darkening its negative tone, the second additive with the
// bright colour of its positive tone.
#include "game/data/state/game_values.h"
#include "game/display/picture_effects.h"
#include "game/display/picture_geometry.h"
#include "game/display/picture_list.h"
#include "game/display/text_renderer.h"
#include "game/world/drawing/world_draw_calls.h"
#include "game/world/world_arithmetic.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kNoBlend = 0, kAdditive = 2;
constexpr size_t kWindowCells = 9;

using Tone = std::array<int32_t, 3>;

struct Pass {
  int mode = kNoBlend;
  int param = 255;
};

// The two passes of a picture: the first always, the second when tone is
// left to add.
struct Passes {
  Pass first;
  bool second = false;
  int secondParam = 0;
};

bool AnyAboveZero(const Tone& tone) { return tone[0] > 0 || tone[1] > 0 || tone[2] > 0; }

Tone Plus(const std::array<int32_t, 3>& colour, const Tone& extra) {
  Tone sum;
  for (size_t c = 0; c < 3; ++c) sum[c] = WrapAdd(colour[c], extra[c]);
  return sum;
}

int BlendMode(const Picture& picture) { return WrapAdd(picture.blend.target, 1); }

// The tone of the picture now: its colour between start and target while a
// transition or an erase runs, plus the effects' tone.
Tone ToneNow(const Picture& picture, const Tone& effectTone) {
  if (picture.remaining == -1 && !picture.erasing) return Plus(picture.colourTarget, effectTone);
  Tone colour;
  for (size_t c = 0; c < 3; ++c) colour[c] = ValueNow(picture, {picture.colourTarget[c], picture.colourStart[c]});
  return Plus(colour, effectTone);
}

// The opacity of an erase: the target opacity fading with the countdown.
int FadedOpacity(const Picture& picture) {
  return WrapInt32(int64_t{picture.opacity.target} * picture.remaining / std::max(picture.total, 1));
}

// The passes by the picture's state; false when nothing is drawn.
bool ChoosePasses(const Picture& picture, const Tone& effectTone, Passes& passes) {
  if (picture.erasing && !picture.remove && !picture.windowPicture) {
    passes.first = {BlendMode(picture), FadedOpacity(picture)};
    passes.second = AnyAboveZero(picture.colourTarget) || AnyAboveZero(picture.colourStart);
    passes.secondParam = passes.first.param;
    return true;
  }
  if (picture.remaining == -1) {
    const int opacity = picture.opacity.target;
    if (opacity == 0) return false;
    passes.first =
        opacity == 255 && picture.blend.target == 0 ? Pass{kNoBlend, 255} : Pass{BlendMode(picture), opacity};
    passes.second = AnyAboveZero(Plus(picture.colourTarget, effectTone));
    passes.secondParam = opacity;
    return true;
  }
  const int opacity = picture.erasing ? FadedOpacity(picture) : ValueNow(picture, picture.opacity);
  passes.first = {BlendMode(picture), opacity};
  passes.second =
      AnyAboveZero(Plus(picture.colourTarget, effectTone)) || AnyAboveZero(Plus(picture.colourStart, effectTone));
  passes.secondParam = opacity;
  return true;
}

// The cell of the target pattern (1 the first); -1 when the picture has no
// such cell.
int32_t PatternCell(const Picture& picture) {
  const int64_t index = int64_t{picture.pattern.target} - 1;
  if (index < 0 || index >= static_cast<int64_t>(picture.cells.size())) return -1;
  return picture.cells[static_cast<size_t>(index)];
}

int Scaled(int64_t value) { return WrapInt32(value * DisplayScale); }

void DrawBox(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t graph) {
  WorldDrawSeam->drawStretched(Scaled(x1), Scaled(y1), Scaled(x2), Scaled(y2), graph, DrawTransparentFlag);
}

// The nine cells of a window frame over the box: corners at their cell
// size, edges and centre stretched.
void DrawWindowFrame(const Picture& picture, const PictureGeometry& g) {
  const std::vector<int32_t>& cell = picture.cells;
  const int64_t cw = picture.cellWidth, ch = picture.cellHeight;
  const int64_t x1 = g.x1, y1 = g.y1, x2 = g.x2, y2 = g.y2;
  DrawBox(x1, y1, x1 + cw, y1 + ch, cell[0]);
  DrawBox(x2 - cw, y1, x2, y1 + ch, cell[2]);
  DrawBox(x1 + cw, y1, x2 - cw, y1 + ch, cell[1]);
  DrawBox(x1, y1 + ch, x1 + cw, y2 - ch, cell[3]);
  DrawBox(x2 - cw, y1 + ch, x2, y2 - ch, cell[5]);
  DrawBox(x1 + cw, y1 + ch, x2 - cw, y2 - ch, cell[4]);
  DrawBox(x1, y2 - ch, x1 + cw, y2, cell[6]);
  DrawBox(x2 - cw, y2 - ch, x2, y2, cell[8]);
  DrawBox(x1 + cw, y2 - ch, x2 - cw, y2, cell[7]);
}

// One pass of the picture's draw.
void DrawShape(Picture& picture, const PictureGeometry& g) {
  if (picture.stringPicture) {
    picture.textState.originX = g.originX;
    picture.textState.originY = g.originY;
    DrawCodedText(picture.textState, true, g.textScaleX, g.textScaleY);
  } else if (picture.windowPicture) {
    DrawWindowFrame(picture, g);
  } else if (g.rotated) {
    WorldDrawSeam->drawRotated(Scaled(g.x1), Scaled(g.y1), g.scale, g.angle, PatternCell(picture), DrawTransparentFlag,
                               0);
  } else {
    DrawBox(g.x1, g.y1, g.x2, g.y2, PatternCell(picture));
  }
}

// Whether the picture has what its draw reads: a text, nine window cells,
// or the cell of its pattern.
bool HasShape(const Picture& picture) {
  if (picture.stringPicture) return true;
  if (picture.windowPicture) return picture.cells.size() >= kWindowCells;
  return PatternCell(picture) != -1;
}

int Channel(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, 0, 255)); }

}  // namespace

void DrawPicture(Picture& picture) {
  if (picture.hidden) return;
  if (picture.total == 0) picture.total = 1;
  if (!HasShape(picture)) return;
  const PictureEffectsNow effects = EffectsNow(picture);
  Passes passes;
  if (!ChoosePasses(picture, effects.tone, passes)) return;
  const PictureGeometry g = PlacePicture(picture, effects);
  const Tone tone = ToneNow(picture, effects.tone);
  const WorldDrawCalls& draw = WorldDrawSeam.Get();

  draw.setBlendModeAndParam(passes.first.mode, passes.first.param);
  draw.setBrightColor(Channel(255 + int64_t{tone[0]}), Channel(255 + int64_t{tone[1]}),
                      Channel(255 + int64_t{tone[2]}));
  DrawShape(picture, g);
  if (passes.second) {
    draw.setBlendModeAndParam(kAdditive, passes.secondParam);
    draw.setBrightColor(Channel(tone[0]), Channel(tone[1]), Channel(tone[2]));
    DrawShape(picture, g);
  }
  draw.setBlendModeAndParam(kNoBlend, 255);
  draw.setBrightColor(255, 255, 255);
}
