// The API entries of fonts and text: each runs under ApiLock.
#include "engine/core/api.h"
#include "engine/core/api/api_lock.h"
#include "engine/core/routines/text_routines.h"
#include "engine/graphics/text/default_font.h"
#include "engine/graphics/text/text_draw.h"
#include "engine/graphics/text/text_render.h"

#include <cstdarg>

// The list is written into the caller's buffer while the lock is held; buffer and maximum are
// handed on unchanged.
int ApiListFontNames(char* buffer, int maximum, int mode) {
  ApiLockScope lock;
  return ListFontNames(buffer, maximum, mode);
}

int ApiResetFontSystem() {
  ApiLockScope lock;
  return ResetFontSystem();
}

int ApiCreateFontToHandle(const char* face, int size, int thickness, int type, int charSet, int edgeSize, int italic,
                          int slot, int check) {
  ApiLockScope lock;
  return CreateFontToHandle(face, size, thickness, type, charSet, edgeSize, italic, slot, check);
}

// The default font's setters take the same lock as the entries that draw and measure with it, so
// its size, thickness, face or type cannot change halfway through such a call on another thread.
int ApiChangeDefaultFontSize(int size) {
  ApiLockScope lock;
  return ChangeDefaultFontSize(size);
}

int ApiChangeDefaultFontThickness(int thickness) {
  ApiLockScope lock;
  return ChangeDefaultFontThickness(thickness);
}

int ApiChangeDefaultFontFace(const char* face, int charSet) {
  ApiLockScope lock;
  return ChangeDefaultFontFace(face, charSet);
}

int ApiChangeDefaultFontType(int type) {
  ApiLockScope lock;
  return ChangeDefaultFontType(type);
}

// The font is named by the caller here, along with an edge colour and a direction;
// ApiDrawTextDefaultFont leaves out the font and the direction.
int ApiDrawTextWithFont(int x, int y, const char* text, uint32_t colour, int font, uint32_t edgeColour, int vertical) {
  ApiLockScope lock;
  return DrawTextWithFont(x, y, text, colour, font, edgeColour, vertical);
}

int ApiDrawTextWithFontScaled(int x, int y, double xRate, double yRate, const char* text, uint32_t colour, int font,
                              uint32_t edgeColour, int vertical) {
  ApiLockScope lock;
  return DrawTextWithFontScaled(x, y, xRate, yRate, text, colour, font, edgeColour, vertical);
}

int ApiDrawTextDefaultFont(int x, int y, const char* text, uint32_t colour, uint32_t edgeColour) {
  ApiLockScope lock;
  return DrawTextDefaultFont(x, y, text, colour, edgeColour);
}

// Draws with the default font and a fixed edge colour of 0; a caller that needs another edge
// colour formats the text itself and uses ApiDrawTextDefaultFont.
int ApiDrawFormattedText(int x, int y, uint32_t colour, const char* format, ...) {
  // Formatted before the lock is taken; cut to 1023 bytes without
  // splitting a double-byte character.
  char text[1024];
  va_list args;
  va_start(args, format);
  FormatStringV(text, sizeof(text), format, args);
  va_end(args);
  // Taken only now, so a long format does not hold up the pump thread. The text is in a local
  // buffer, which other threads' calls to this entry do not share.
  ApiLockScope lock;
  return DrawTextDefaultFont(x, y, text, colour, 0);
}

// The length is passed separately from the text and goes on as given, without being measured here.
int ApiMeasureTextWithFont(const char* text, int length, int font, int vertical) {
  ApiLockScope lock;
  return MeasureTextWithFont(text, length, font, vertical);
}

int ApiMeasureTextDefaultFont(const char* text, int length, int vertical) {
  ApiLockScope lock;
  return MeasureTextDefaultFont(text, length, vertical);
}
