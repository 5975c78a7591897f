// Where coded text puts its glyphs and icons. The renderer hands every draw
// to the installed target; the base target issues the library's draw
// entries. Tests install a target that records the draws (and may pass them
// on to the base to check pixels).
#pragma once

#include <cstdint>
#include <string>

// One character (or a ruby text) drawn with a font of the font table.
struct GlyphDraw {
  int32_t x = 0, y = 0;
  std::string text;
  uint32_t colour = 0;
  int32_t font = 0;
  int32_t face = 0, size = 0, bold = 0;  // what the font was asked for; size in screen pixels
  double scaleX = 1.0, scaleY = 1.0;
  bool shadow = false;  // the black copy drawn under it
  bool operator==(const GlyphDraw&) const = default;
};

// One icon drawn stretched and transparent into (x1, y1)-(x2, y2).
struct IconDraw {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int32_t graph = 0;
  int32_t icon = 0;
  bool operator==(const IconDraw&) const = default;
};

class TextDrawTarget {
public:
  virtual ~TextDrawTarget() = default;
  // ApiDrawTextWithFont at scale 1.0 both ways, else ApiDrawTextWithFontScaled.
  virtual void DrawGlyph(const GlyphDraw& glyph);
  // ApiDrawGraphStretched, transparent.
  virtual void DrawIcon(const IconDraw& icon);
};

// The target the renderer draws through.
TextDrawTarget& CurrentTextDrawTarget();
// Installs a target (null: the base target); returns the one it replaces.
TextDrawTarget* SetTextDrawTarget(TextDrawTarget* target);
