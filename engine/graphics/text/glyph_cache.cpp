// The glyph cache: character codes, the missing ones rendered through
// GetGlyphOutlineA into cells taken in ring order.
#include "engine/graphics/text/glyph_cache.h"

#include "engine/core/library/heap.h"
#include "engine/core/library/library_start.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/text/font_texts.h"
#include "engine/graphics/text/font_texture_cache.h"
#include "engine/graphics/text/glyph_cells.h"
#include "platform/sjis.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMissingLimit = 256;
// Each FIXED is {fraction, whole}, so {0, 1} is 1.0 and the outline comes back unscaled and
// unrotated.
const MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// A memory context with the font selected, for one fill.
class FontContext {
public:
  explicit FontContext(HFONT font) : dc_(CreateCompatibleDC(nullptr)) {
    if (!dc_) EndWithError(kMsgCacheDcFailed);
    before_ = SelectObject(dc_, font);
  }
  ~FontContext() {
    // The font belongs to the font record, so it is taken out of the context before the context is
    // deleted.
    SelectObject(dc_, before_);
    DeleteDC(dc_);
  }
  FontContext(const FontContext&) = delete;
  FontContext& operator=(const FontContext&) = delete;
  HDC Dc() const { return dc_; }

private:
  HDC dc_;
  HGDIOBJ before_ = nullptr;
};

// Renders one glyph into the cell and sets the entry's metrics.
void RenderGlyph(FontRecord& font, HDC dc, uint16_t code, GlyphCacheEntry* entry, int cell) {
  const UINT format = (font.type & kFontAntialiasBit) ? GGO_GRAY4_BITMAP : GGO_BITMAP;
  const UINT character = GdiCharacterOf(code);
  GLYPHMETRICS metrics{};
  // Asked without a buffer, GDI returns only the size and metrics; the second call below fetches
  // the pixels.
  const DWORD size = GetGlyphOutlineA(dc, character, format, &metrics, 0, nullptr, &kIdentity);
  if (size == GDI_ERROR) EndWithError(kMsgGlyphOutlineFailed);
  // Set before the early return, so a space or empty glyph keeps its advance with a box of 0 x 0.
  entry->originX = entry->originY = 0;
  entry->width = entry->height = 0;
  entry->advance = metrics.gmCellIncX;
  if (code == kSpaceCode || code == kFullWidthSpaceCode || size == 0) return;
  const int blackHeight = std::max<int>(metrics.gmBlackBoxY, 1);
  // GDI pads rows to 4 bytes, so the pitch follows from the size: 120 bytes over 10 rows give 12.
  // The height is held at 1 or more for the division.
  const int pitch = static_cast<int>(size) / blackHeight / 4 * 4;
  auto* bits = static_cast<uint8_t*>(AllocMemory(size + 2 * static_cast<size_t>(pitch), __FILE__, __LINE__));
  if (bits == nullptr) EndWithError(kMsgGlyphBufferNoMemory);
  if (GetGlyphOutlineA(dc, character, format, &metrics, size, bits, &kIdentity) == GDI_ERROR)
    EndWithError(kMsgGlyphOutlineFailed);
  // A glyph larger than a cell is cut to it.
  const int room = GlyphCellRoom(font);
  const GlyphBitmap glyph{bits, pitch, std::min<int>(metrics.gmBlackBoxX, room),
                          std::min<int>(metrics.gmBlackBoxY, room)};
  entry->originX = static_cast<int16_t>(metrics.gmptGlyphOrigin.x);
  // GDI measures the glyph's top upwards from the baseline, the entry downwards from the line's
  // top: ascent 20 and origin 16 give 4.
  entry->originY = static_cast<int16_t>(font.ascent - metrics.gmptGlyphOrigin.y);
  entry->width = static_cast<int16_t>(glyph.width);
  entry->height = static_cast<int16_t>(glyph.height);
  WriteGlyphCell(font, cell, glyph);
  FreeMemory(bits);
}

}  // namespace

bool IsMultiByteLead(unsigned char byte, int charSet) {
  return charSet == 2 ? (byte & 0x80) != 0 : IsSjisLeadByte(byte);
}

void ReadTextCodes(const char* text, int length, int charSet, std::vector<uint16_t>* codes) {
  codes->clear();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  const size_t end = length < 0 ? std::strlen(text) : strnlen(text, static_cast<size_t>(length));
  for (size_t i = 0; i < end;) {
    if (IsMultiByteLead(bytes[i], charSet) && i + 1 < end) {
      // The bytes 0x82 0xA0 become 0xA082, which GdiCharacterOf turns back into 0x82A0. A trail
      // byte is never 0 here, since the text ends at its NUL, so a double-byte code is at least
      // 0x100 and cannot be mistaken for a single byte.
      codes->push_back(static_cast<uint16_t>(bytes[i] | bytes[i + 1] << 8));
      i += 2;
    } else {
      codes->push_back(bytes[i]);
      i += 1;
    }
  }
}

unsigned GdiCharacterOf(uint16_t code) { return code < 0x100 ? code : (code & 0xFFu) << 8 | code >> 8; }

int ClearGlyphCache(int handle) {
  FontRecord* font = LookupFontRecord(handle);
  if (font == nullptr) return -1;
  // Bytes of 0xFF make each 16-bit index -1, which the lookups read as not cached.
  std::memset(font->codeEntry, 0xFF, sizeof(font->codeEntry));
  std::memset(font->entries, 0, sizeof(font->entries));
  for (int i = 0; i < kGlyphEntryCount; ++i) {
    // Entries past the cell count own no cell; the ring wraps before it reaches them.
    font->entries[i].cell = i < font->cellCount ? i : -1;
    font->entries[i].code = -1;
  }
  font->ringPosition = 0;
  return 0;
}

int CacheTextGlyphs(int handle, const char* text, int length, std::vector<uint16_t>* codes, int* count) {
  static std::vector<uint16_t> internal;
  FontRecord* font = LookupFontRecord(handle);
  if (font == nullptr) return -1;
  if (codes == nullptr) codes = &internal;
  ReadTextCodes(text, length, font->charSet, codes);
  if (count != nullptr) *count = static_cast<int>(codes->size());
  uint16_t missing[kMissingLimit];
  int missingCount = 0;
  // More codes than cells would send the ring round and overwrite glyphs filled in the same call.
  const int limit = std::min(kMissingLimit, font->cellCount);
  for (const uint16_t code : *codes) {
    if (missingCount == limit) break;
    if (font->codeEntry[code] >= 0 || std::find(missing, missing + missingCount, code) != missing + missingCount)
      continue;
    missing[missingCount++] = code;
  }
  // Eviction goes by ring position, not by use, so this can push out a glyph the same text found
  // cached above. GlyphEntryFor fills such a code again when asked for it.
  if (missingCount > 0) FillGlyphCache(handle, missingCount, missing);
  return 0;
}

// The codes should be distinct and not cached yet. A code linked twice would lose its newer link
// when the ring reuses its older entry.
GlyphCacheEntry* FillGlyphCache(int handle, int count, const uint16_t* codes) {
  FontRecord* font = LookupFontRecord(handle);
  if (font == nullptr || GraphicsState.inactive || (IsDirectDrawUsed() && !ScreenDevice.objectCreated)) return nullptr;
  FontContext context(font->font);
  GlyphCacheEntry* entry = nullptr;
  for (int i = 0; i < count; ++i) {
    const uint16_t code = codes[i];
    entry = &font->entries[font->ringPosition];
    // The old code is unlinked before the new one is linked; the other way round, a code returning
    // to its own entry would end up uncached.
    if (entry->valid && entry->code >= 0) font->codeEntry[entry->code] = -1;
    font->codeEntry[code] = static_cast<int16_t>(font->ringPosition);
    entry->code = code;
    entry->valid = 1;
    // A texture cache renders into its one staged cell, then into the
    // cache graphs.
    const int cell = font->textureCache ? 0 : entry->cell;
    // WriteGlyphCell expects a cleared cell, and a space writes nothing, so the previous glyph
    // would otherwise remain.
    ClearGlyphCell(*font, cell);
    RenderGlyph(*font, context.Dc(), code, entry, cell);
    if (font->textureCache) UploadGlyphCell(*font, entry->cell);
    // The edge adds its size on both sides: with size 2, an advance of 20 becomes 24 and a width
    // of 15 becomes 19. Empty glyphs grow as well.
    if (font->type & kFontEdgeBit) {
      const int grow = 2 * font->edgeSize;
      entry->advance = static_cast<int16_t>(entry->advance + grow);
      entry->width = static_cast<int16_t>(entry->width + grow);
      entry->height = static_cast<int16_t>(entry->height + grow);
    }
    font->ringPosition = font->ringPosition + 1 >= font->cellCount ? 0 : font->ringPosition + 1;
  }
  return entry;
}

// The handle and the record must name the same font. The reference points into the font's entries,
// so a later fill may give it to another code.
const GlyphCacheEntry& GlyphEntryFor(int handle, FontRecord& font, uint16_t code) {
  const int index = font.codeEntry[code];
  if (index >= 0) return font.entries[index];
  const GlyphCacheEntry* entry = FillGlyphCache(handle, 1, &code);
  if (entry == nullptr) EndWithError(kMsgTextCacheFailed);
  return *entry;
}
