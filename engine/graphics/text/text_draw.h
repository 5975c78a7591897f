// Drawing text onto the draw screen: the draw entries (checks, the wait
// while inactive, the front screen of software-image mode) and the 2D
// paths behind them. Texts are Shift-JIS, colours screen colour values.
#pragma once

#include <cstdint>

// The text through the 2D path: straight into the target's memory image
// (software-image mode, plain blend, no antialiasing), through the font's
// drawing screen (antialiased fonts and blends), or into the locked target
// surface. 0, -1 without a device or on failure.
int DrawTextFromCache2D(int x, int y, const char* text, uint32_t colour, int font, uint32_t edgeColour, int vertical);
// The text rendered into the font's drawing screen and stretched from it by
// the two scales.
int DrawTextScaledFromCache2D(int x, int y, double scaleX, double scaleY, const char* text, uint32_t colour, int font,
                              uint32_t edgeColour, int vertical);

// The Direct3D text: a font with a texture cache draws its glyphs' cells as
// graphs, clipped by the draw area; -1 while Direct3D cannot draw into the
// draw screen or the cache graphs cannot be made. Other fonts go to the 2D
// entries above.
int DrawTextWithFont3D(int x, int y, const char* text, uint32_t colour, int font, uint32_t edgeColour, int vertical);
int DrawTextScaled3D(int x, int y, double scaleX, double scaleY, const char* text, uint32_t colour, int font,
                     uint32_t edgeColour, int vertical);

// The draw entries: 0 for a null or empty text, while graphics are inactive
// or the draw area is empty; an invalid font logs and gives -1.
int DrawTextWithFont(int x, int y, const char* text, uint32_t colour, int font, uint32_t edgeColour, int vertical);
int DrawTextWithFontScaled(int x, int y, double xRate, double yRate, const char* text, uint32_t colour, int font,
                           uint32_t edgeColour, int vertical);
// The default font (made again first when its settings changed),
// horizontal.
int DrawTextDefaultFont(int x, int y, const char* text, uint32_t colour, uint32_t edgeColour);
