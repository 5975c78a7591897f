// libpng's errors and warnings written to the library log; an error then
// jumps back to the setjmp of the reader or writer.
#pragma once
// The byte strings sit beside the texts they spell, as laid out by hand.
// clang-format off

#include <png.h>

void LogPngError(png_structp png, png_const_charp message);
void LogPngWarning(png_structp png, png_const_charp message);
