/*
 * Formats in two passes, one to measure and one to write; a failed or empty measurement gives an
 * empty string.
 */
#include "game/data/records/game_text.h"

#include <cstdarg>
#include <cstdio>

std::string FormatGameText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The measuring pass uses up args, so the writing pass needs its own copy.
  va_list again;
  va_copy(again, args);
  const int length = vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}
