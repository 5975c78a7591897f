// Laying out a Shift-JIS text character by character from a font's glyph
// cache: measuring it, or drawing it pixel by pixel into a memory image.
#pragma once

#include "engine/graphics/draw/rect.h"
#include "engine/graphics/graphs/memimg.h"

#include <cstdint>

enum class TextRenderMode { Measure = 0, Draw = 1 };

struct TextExtent {
  int width, height;
};

// Colours are screen colour values, multiplied by the draw state's bright
// colour. Draw mode writes into target (nothing when null) clipped to the
// clip rectangle and the image; transparent 0 also writes 0 into the
// uncovered pixels of each glyph box. Length -1: the whole text. The
// extent in the writing direction (truncated): each character advances the
// pen by (advance + the font's spacing) x the scale of that direction,
// which is 1 for strip-cache fonts and unscaled draws. extent (may be
// null): horizontal (pen, cell height), vertical (cell height, pen). 0 for
// an empty text; -1 for a bad font, while graphics are inactive or without
// a device.
int RenderTextCore(TextRenderMode mode, int x, int y, int scaled, double scaleX, double scaleY, const char* text,
                   uint32_t colour, MEMIMG* target, const IntRect* clip, int transparent, int font, uint32_t edgeColour,
                   int length, int vertical, TextExtent* extent);

// The pixel a screen colour is written as: multiplied by the draw state's
// bright colour, without the format's constant bits.
uint32_t TextPixelOf(uint32_t colour);

// The width (height when vertical) of the text's first length bytes (-1:
// all) in the font.
int MeasureTextWithFont(const char* text, int length, int font, int vertical);
// The same in the default font, made again first when its settings changed.
int MeasureTextDefaultFont(const char* text, int length, int vertical);
