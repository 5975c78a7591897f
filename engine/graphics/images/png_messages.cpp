/*
 * Logs libpng's messages; errors then jump back, as libpng requires, while warnings return.
 */
#include "engine/graphics/images/png_messages.h"

#include "engine/core/library/log.h"

void LogPngError(png_structp png, png_const_charp message) {
  WriteLogFormat("libpng: %s", message);
  png_longjmp(png, 1);
}

void LogPngWarning(png_structp, png_const_charp message) { WriteLogFormat("libpng: %s", message); }
