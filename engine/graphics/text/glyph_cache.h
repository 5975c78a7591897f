// The glyph cache of a font: character codes of a text, the codes missing
// from the cache rendered into cells in ring order.
#pragma once

#include "engine/graphics/text/font_record.h"

#include <cstdint>
#include <vector>

// A double-byte character's lead byte: 0x81-0x9F or 0xE0-0xFC in
// Shift-JIS; any byte with bit 7 set in the Korean set (char-set code 2).
bool IsMultiByteLead(unsigned char byte, int charSet);

// The character codes of the text's first length bytes (-1 or longer than
// the text: up to its NUL): a double-byte character is its two bytes read
// as a little-endian 16-bit value, any other byte its own value. A lead
// byte whose trail would lie past the text is a character of its own.
void ReadTextCodes(const char* text, int length, int charSet, std::vector<uint16_t>* codes);
// The character GDI is asked for: lead << 8 | trail, or the byte.
unsigned GdiCharacterOf(uint16_t code);

// Empties the cache: every code uncached, entry i on cell i, ring at 0.
int ClearGlyphCache(int handle);
// Reads the text's codes into *codes (an internal buffer when null) and
// caches the missing ones, at most 256 and at most the cell count, each
// once. *count (may be null) gets the number of characters. -1 for a bad
// handle.
int CacheTextGlyphs(int handle, const char* text, int length, std::vector<uint16_t>* codes, int* count);
// Renders the codes into the cells at the ring position and links them.
// The last entry filled; null for a bad handle, while graphics are
// inactive or without a device. A glyph GDI refuses ends the program.
GlyphCacheEntry* FillGlyphCache(int handle, int count, const uint16_t* codes);
// The cached entry of a code, filling it alone when it is not cached; a
// glyph that cannot be cached ends the program.
const GlyphCacheEntry& GlyphEntryFor(int handle, FontRecord& font, uint16_t code);
