// Glyph bitmaps in GDI's formats from FreeType's hinted outlines.
#include "platform/fonts/gdi_font_record.h"
#include "platform/sjis.h"

#include FT_OUTLINE_H
#include FT_SIZES_H

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The Unicode character of a code (a byte, or lead << 8 | trail in
// Shift-JIS); 0 for a lone lead byte, an invalid double-byte code or one
// that does not convert.
uint32_t CodePointOf(UINT code) {
  std::string sjis;
  if (code < 0x100) {
    if (IsSjisLeadByte(static_cast<unsigned char>(code))) return 0;
    if (code < 0x80) return code;
    sjis = std::string(1, static_cast<char>(code));
  } else {
    const unsigned char lead = static_cast<unsigned char>(code >> 8), trail = static_cast<unsigned char>(code);
    if (code > 0xFFFF || !IsSjisLeadByte(lead) || trail < 0x40 || trail == 0x7F || trail > 0xFC) return 0;
    sjis = {static_cast<char>(lead), static_cast<char>(trail)};
  }
  std::string utf8;
  if (!TrySjisToUtf8(sjis, utf8) || utf8.empty()) return 0;
  const auto* u = reinterpret_cast<const unsigned char*>(utf8.data());
  if (u[0] < 0x80) return utf8.size() == 1 ? u[0] : 0;
  if ((u[0] & 0xE0) == 0xC0 && utf8.size() == 2) return (u[0] & 0x1Fu) << 6 | (u[1] & 0x3Fu);
  if ((u[0] & 0xF0) == 0xE0 && utf8.size() == 3) return (u[0] & 0x0Fu) << 12 | (u[1] & 0x3Fu) << 6 | (u[2] & 0x3Fu);
  return 0;
}

// Simulated styles on the hinted outline: bold one pixel wider (and its
// advance one pixel longer), oblique slanted 12 degrees.
void SimulateStyles(const GdiFont& font, FT_GlyphSlot slot) {
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return;
  if (font.simulateBold) {
    FT_Outline_EmboldenXY(&slot->outline, 64, 0);
    slot->advance.x += 64;
  }
  if (font.simulateOblique) {
    const FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
    FT_Outline_Transform(&slot->outline, &shear);
  }
}

// A glyph's bitmap: rows top-down, and its top-left corner relative to the
// origin (y up).
struct GlyphPixels {
  FT_Bitmap bitmap{};
  int left = 0, top = 0;
  std::vector<unsigned char> storage;  // the rows when rendered here
};

// Renders the part of the outline within reach pixels of the origin: an
// outline that reaches farther is cut there, never sized whole.
bool RenderWithinReach(FT_GlyphSlot slot, bool mono, FT_Pos reach, GlyphPixels* out) {
  FT_BBox box{};
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_Outline_Get_CBox(&slot->outline, &box);
  const FT_Pos limit = reach * 64;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE ||
      (box.xMin >= -limit && box.xMax <= limit && box.yMin >= -limit && box.yMax <= limit)) {
    if (FT_Render_Glyph(slot, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return false;
    out->bitmap = slot->bitmap;
    out->left = slot->bitmap_left;
    out->top = slot->bitmap_top;
    return true;
  }
  const auto floor = [](FT_Pos v) { return v & -64; };
  const auto ceil = [](FT_Pos v) { return (v + 63) & -64; };
  const FT_Pos left = std::max(floor(box.xMin), -limit), right = std::min(ceil(box.xMax), limit);
  const FT_Pos bottom = std::max(floor(box.yMin), -limit), top = std::min(ceil(box.yMax), limit);
  if (left >= right || bottom >= top) return true;  // nothing within reach: blank
  FT_Bitmap& b = out->bitmap;
  b.width = static_cast<unsigned>((right - left) >> 6);
  b.rows = static_cast<unsigned>((top - bottom) >> 6);
  b.pitch = static_cast<int>(mono ? (b.width + 7) / 8 : b.width);
  b.pixel_mode = mono ? FT_PIXEL_MODE_MONO : FT_PIXEL_MODE_GRAY;
  b.num_grays = 256;
  out->storage.assign(static_cast<size_t>(b.pitch) * b.rows, 0);
  b.buffer = out->storage.data();
  FT_Outline_Translate(&slot->outline, -left, -bottom);
  if (FT_Outline_Get_Bitmap(slot->library, &slot->outline, &b) != 0) return false;
  out->left = static_cast<int>(left >> 6);
  out->top = static_cast<int>(top >> 6);
  return true;
}

// Renders the code in the format (1-bit or 17 grey levels) into glyph.
bool Render(GdiFont& font, UINT code, UINT format, RenderedGlyph* glyph) {
  const bool mono = format == GGO_BITMAP;
  if (FT_Activate_Size(font.size) != 0) return false;                     // the face may be sized for another font
  const FT_UInt index = FT_Get_Char_Index(font.face, CodePointOf(code));  // 0: the missing glyph
  const FT_Int32 load = FT_LOAD_NO_BITMAP | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
  if (FT_Load_Glyph(font.face, index, load) != 0) return false;
  FT_GlyphSlot slot = font.face->glyph;
  SimulateStyles(font, slot);
  const int32_t reach = GlyphReach(font);
  GlyphPixels pixels;
  if (!RenderWithinReach(slot, mono, reach, &pixels)) return false;
  const FT_Bitmap& b = pixels.bitmap;
  const bool blank = b.width == 0 || b.rows == 0;
  GLYPHMETRICS& m = glyph->metrics;
  m.gmBlackBoxX = blank ? 1 : b.width;
  m.gmBlackBoxY = blank ? 1 : b.rows;
  m.gmptGlyphOrigin = POINT{blank ? 0 : pixels.left, blank ? 0 : pixels.top};
  m.gmCellIncX = static_cast<short>(std::min<FT_Pos>((slot->advance.x + 32) >> 6, reach));
  m.gmCellIncY = 0;
  const size_t pitch = mono ? (m.gmBlackBoxX + 31) / 32 * 4 : (m.gmBlackBoxX + 3) / 4 * 4;
  glyph->bits.assign(pitch * m.gmBlackBoxY, 0);
  for (unsigned y = 0; !blank && y < b.rows; ++y) {
    const unsigned char* in = b.buffer + static_cast<ptrdiff_t>(y) * b.pitch;
    uint8_t* out = glyph->bits.data() + pitch * y;
    if (mono) {
      std::memcpy(out, in, (b.width + 7) / 8);
    } else {
      for (unsigned x = 0; x < b.width; ++x) out[x] = static_cast<uint8_t>((in[x] * 16 + 127) / 255);
    }
  }
  glyph->code = code;
  glyph->format = format;
  return true;
}

bool IsIdentity(const MAT2* m) {
  return m == nullptr || (m->eM11.value == 1 && m->eM11.fract == 0 && m->eM12.value == 0 && m->eM12.fract == 0 &&
                          m->eM21.value == 0 && m->eM21.fract == 0 && m->eM22.value == 1 && m->eM22.fract == 0);
}

}  // namespace

DWORD GetGlyphOutlineA(HDC dc, UINT code, UINT format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                       const MAT2* matrix) {
  if ((format != GGO_BITMAP && format != GGO_GRAY4_BITMAP) || !IsIdentity(matrix)) return GDI_ERROR;
  GdiFont* font = FontOfDC(dc);
  if (font == nullptr) return GDI_ERROR;
  std::lock_guard lock(FontSystem::Get().Lock());
  if (!font->lastValid || font->last.code != code || font->last.format != format) {
    font->lastValid = Render(*font, code, format, &font->last);
    if (!font->lastValid) return GDI_ERROR;
  }
  const RenderedGlyph& g = font->last;
  if (metrics != nullptr) *metrics = g.metrics;
  const DWORD needed = static_cast<DWORD>(g.bits.size());
  if (buffer == nullptr || size == 0) return needed;
  if (size < needed) return GDI_ERROR;
  std::memcpy(buffer, g.bits.data(), needed);
  return needed;
}
