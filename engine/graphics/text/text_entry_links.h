// The graphics' side of drawing text entries (engine/core text_entry_draw.h):
// the default font's size and widths, its glyphs, filled boxes, the
// screen's colours and the draw area.
#pragma once

void RegisterTextEntryDrawLinks();
