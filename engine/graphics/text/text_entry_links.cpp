/*
 * Lets text entries draw through the graphics side by handing the core a table of callbacks over
 * the default font, the rectangle draw and the draw area. The text and box callbacks hold a
 * Without3DDrawing for their whole body, so their draws run with 3D off.
 */
#include "engine/graphics/text/text_entry_links.h"

#include "engine/core/input/text_entry_draw.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/draw/draw_entries.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/text/default_font.h"
#include "engine/graphics/text/text_draw.h"
#include "engine/graphics/text/text_render.h"

#include <string>

namespace {

// Text entries draw with 3D drawing switched off.
class Without3DDrawing {
public:
  // kept_ is initialised before the body runs, so it holds the setting from before the switch to
  // 0. Nested objects restore in reverse order.
  Without3DDrawing() : kept_(GraphicsState.use3D) { Enable3DDrawing(0); }
  Without3DDrawing(const Without3DDrawing&) = delete;
  Without3DDrawing& operator=(const Without3DDrawing&) = delete;
  ~Without3DDrawing() { Enable3DDrawing(kept_); }

private:
  int kept_;
};

int DefaultFontSize() {
  // Refreshing comes first because it may remake the font, and the handle must be that of the
  // current one.
  RefreshDefaultFont();
  return QueryFontSize(QueryDefaultFontHandle());
}

int MeasureEntryText(const char* text, int bytes) { return MeasureTextDefaultFont(text, bytes, 0); }

void DrawEntryText(int x, int y, const char* text, int bytes, int64_t colour, int64_t edgeColour) {
  Without3DDrawing off;
  // The draw entry takes a terminated string while the caller gives a byte count, hence the copy.
  // bytes must not be negative: the cast would make it a huge size.
  const std::string piece(text, static_cast<size_t>(bytes));
  RefreshDefaultFont();
  DrawTextWithFont(x, y, piece.c_str(), static_cast<uint32_t>(colour), QueryDefaultFontHandle(),
                   static_cast<uint32_t>(edgeColour), 0);
}

// A filled box, right and bottom open, through the rectangle draw.
void DrawEntryBox(int x1, int y1, int x2, int y2, int64_t colour) {
  Without3DDrawing off;
  FillRectangle(x1, y1, x2, y2, static_cast<uint32_t>(colour));
}

int64_t PackEntryColour(int red, int green, int blue) { return PackScreenColor(red, green, blue); }

void EntryDrawArea(int* left, int* top, int* right, int* bottom) {
  const IntRect& area = GraphicsState.drawArea;
  *left = area.left, *top = area.top, *right = area.right, *bottom = area.bottom;
}

}  // namespace

void RegisterTextEntryDrawLinks() {
  TextEntryDrawLinks.Set({
      .fontSize = DefaultFontSize,
      .measureText = MeasureEntryText,
      .drawText = DrawEntryText,
      .drawBox = DrawEntryBox,
      .packColor = PackEntryColour,
      .drawArea = EntryDrawArea,
  });
}
