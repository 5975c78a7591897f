// Decoded images as device-independent bitmaps of the GDI layer: the
// header and rows a DIB transfer reads, and a DIB section made from them.
#pragma once

#include "engine/graphics/graphs/graph_image.h"
#include "platform/display/gdi_blit.h"

// Fills info (top-down rows, BI_RGB) and *pixels with the image as a DIB,
// rows padded to 4 bytes: a palette image without force24 as an 8-bit DIB
// with its palette, every other image as 24 bits. 1 when *pixels is a new
// block of the tracked heap (the caller frees it with FreeMemory), 0 when
// it is the image's own pixels, -1 for an image without pixels or when
// memory runs out.
int ConvertGraphImageToDib24(const GraphImage& image, BITMAPINFO* info, void** pixels, int forceCopy, int force24);
// A top-down DIB section of the source's size holding the source bits,
// mirrored left-right with mirror set. A format of 16 bits, or of more than
// 24 bits over a source that is not 24-bit, gives a section of its depth
// and red, green and blue masks; otherwise the section is 24-bit and a
// 32-bit format passed in is set to the 24-bit RGB format that describes it.
// Null on failure.
HBITMAP CreateDibSectionFromBits(const BITMAPINFO* source, const void* bits, int mirror, ColorFormat* format);
