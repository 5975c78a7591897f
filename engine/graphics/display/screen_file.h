// Saving a rectangle of the draw screen as an image file.
#pragma once

// The rectangle (x1, y1)-(x2, y2) of the draw screen, clipped to the draw
// area, as format 0 BMP (24 bits, or 8 bits with the palette on an 8-bit
// screen), 1 JPEG (quality 0-100) or 2 PNG (zlib level, -1 the default), in
// the file named by a Windows path. 0; -1 without a device, for an empty
// rectangle, an unknown format, a surface that cannot be locked, a memory
// failure, a file that does not open or a writer that fails. The JPEG option
// changes nothing (the encoder writes baseline files).
int WriteScreenBmp(int x1, int y1, int x2, int y2, const char* fileName, int format, int jpegQuality, int jpegOption,
                   int pngLevel);
