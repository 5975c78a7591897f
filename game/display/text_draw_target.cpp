/*
 * Routes glyph and icon draws to the library through one program-wide current target, which starts
 * as the base object kept here and can be swapped.
 */
#include "game/display/text_draw_target.h"

#include "engine/core/api.h"

namespace {
TextDrawTarget baseTarget;
TextDrawTarget* current = &baseTarget;
}  // namespace

void TextDrawTarget::DrawGlyph(const GlyphDraw& glyph) {
  if (glyph.scaleX == 1.0 && glyph.scaleY == 1.0) {
    ApiDrawTextWithFont(glyph.x, glyph.y, glyph.text.c_str(), glyph.colour, glyph.font, 0, 0);
  } else {
    ApiDrawTextWithFontScaled(glyph.x, glyph.y, glyph.scaleX, glyph.scaleY, glyph.text.c_str(), glyph.colour,
                              glyph.font, 0, 0);
  }
}

void TextDrawTarget::DrawIcon(const IconDraw& icon) {
  ApiDrawGraphStretched(icon.x1, icon.y1, icon.x2, icon.y2, icon.graph, 1);
}

TextDrawTarget& CurrentTextDrawTarget() { return *current; }

TextDrawTarget* SetTextDrawTarget(TextDrawTarget* target) {
  // The base target is reported as null, so passing the result back to this function restores
  // either kind of target.
  TextDrawTarget* previous = current == &baseTarget ? nullptr : current;
  current = target != nullptr ? target : &baseTarget;
  return previous;
}
