// The glyph cache of a font on the Direct3D path: cells in a 16-bit texture
// graph (A4R4G4B4 for antialiased fonts, A1R5G5B5 otherwise), the edges in
// a second graph beside them. A glyph is rendered into one staged cell of
// the strip's values and converted into the graphs from there.
#pragma once

#include "engine/graphics/text/font_record.h"

// Whether new fonts keep their cache in textures: 3D drawing on, the
// Direct3D device there and not in software-image mode, and the 16-bit
// alpha and alpha-test texture formats 4:4:4:4 and 1:5:5:5.
bool FontTextureCacheAvailable();
// Sizes the cache (512 x 512, the smaller side doubled while fewer than 10
// cells fit, at most 2024 cells), makes its graphs, the staged cell and the
// staging image. False (with what was made freed) when any of them fails.
bool SetUpFontTextureCache(FontRecord* font, int handle);
// Makes the cache graphs when they are needed: white with alpha 0 (filled
// at the first call after the one that made them, or at the first cell
// written, whichever comes first), the glyph cache emptied. 0, -1 when a
// graph cannot be made.
int CreateFontTextureGraphs(FontRecord* font, int handle);
// Frees the graphs, the staged cell and the staging image.
void FreeFontTextureCache(FontRecord* font);
// The staged cell's values written into the cell of the cache graphs.
int UploadGlyphCell(FontRecord& font, int cell);
// Top-left pixel of a cell in the cache graph (the glyph half).
void GlyphCellOrigin(const FontRecord& font, int cell, int* x, int* y);
