// libpng's errors and warnings written to the library log; an error then
// jumps back to the setjmp of the reader or writer.
#pragma once

#include <png.h>

void LogPngError(png_structp png, png_const_charp message);
void LogPngWarning(png_structp png, png_const_charp message);
