// Drawing a text entry and the IME composition at its cursor: the geometry,
// drawn through the links of text_entry_draw.h.
#include "engine/core/text_entry_draw.h"

#include "engine/core/main_window.h"
#include "engine/core/number_routines.h"
#include "engine/core/system_record.h"
#include "engine/core/text_entry.h"
#include "platform/ime.h"
#include "platform/sjis.h"

#include <algorithm>

namespace {

constexpr int kDefaultFontSize = 16;

TextEntryDrawLinks& Links() { return GetTextEntryDrawLinks(); }

int FontSize() { return Links().fontSize ? Links().fontSize() : kDefaultFontSize; }

int Measure(const char* text, int bytes) {
  if (bytes <= 0) return 0;
  return Links().measureText ? Links().measureText(text, bytes) : bytes * FontSize() / 2;
}

int LineHeight() {
  const int size = FontSize();
  return size + 3 * (size / 10);
}

// Draws a piece width pixels wide at (x, y), kept inside the draw area: a
// start left of or above it moves in, a start at or past its right edge
// moves one area width left and one line down, and what runs past the right
// edge is drawn again one line lower, an area width further left.
template <typename Draw>
void DrawWrapped(int x, int y, int width, Draw draw) {
  int left = 0, top = 0, right = 640, bottom = 480;
  if (Links().drawArea) Links().drawArea(&left, &top, &right, &bottom);
  const int areaWidth = right - left;
  x = std::max(x, left);
  y = std::max(y, top);
  if (areaWidth <= 0) {
    draw(x, y);
    return;
  }
  const int line = LineHeight();
  while (x >= right) {
    x -= areaWidth;
    y += line;
  }
  draw(x, y);
  while (x + width > right) {
    x -= areaWidth;
    y += line;
    draw(x, y);
  }
}

void DrawWrappedText(int x, int y, const char* text, int bytes, int64_t color, int64_t edgeColor) {
  if (bytes <= 0) return;
  DrawWrapped(x, y, Measure(text, bytes), [&](int atX, int atY) {
    if (Links().drawText) Links().drawText(atX, atY, text, bytes, color, edgeColor);
  });
}

void DrawWrappedBox(int x1, int y1, int x2, int y2, int64_t color) {
  DrawWrapped(x1, y1, x2 - x1, [&](int atX, int atY) {
    if (Links().drawBox) Links().drawBox(atX, atY, atX + (x2 - x1), atY + (y2 - y1), color);
  });
}

// The bytes of the first characters of a Shift-JIS text.
int BytesOfCharacters(const std::string& text, int characters) {
  size_t at = 0;
  for (int i = 0; i < characters && at < text.size(); ++i) {
    at += IsSjisLeadByte(static_cast<unsigned char>(text[at])) ? 2 : 1;
  }
  return static_cast<int>(std::min(at, text.size()));
}

// The composition with the clause being converted marked and the IME's
// cursor. Without clause and candidate lists from the input method, there
// are no clause underlines and no candidate window of our own.
void DrawImeComposition(int x, int y) {
  const TextEntrySettings& settings = GetTextEntrySettings();
  const ImeState& ime = settings.ime;
  if (!ime.enabled || !ime.open || ime.composition.empty()) return;
  const char* text = ime.composition.data();
  const int size = static_cast<int>(ime.composition.size());
  const int height = FontSize();
  DrawWrappedBox(x, y, x + Measure(text, size), y + height, settings.colors[2]);
  const int cursor = BytesOfCharacters(ime.composition, ime.compositionCursor);
  if (ime.clauses.size() != 2) {
    for (size_t i = 0; i + 1 < ime.clauses.size(); ++i) {
      if (static_cast<int>(ime.clauses[i]) != cursor) continue;
      const int end = static_cast<int>(std::min<DWORD>(ime.clauses[i + 1], static_cast<DWORD>(size)));
      DrawWrappedBox(x + Measure(text, cursor), y, x + Measure(text, end), y + height, settings.colors[5]);
      break;
    }
  }
  DrawWrappedText(x, y, text, size, PackTextEntryColor(0, 0, 0), settings.colors[2]);
  const int cursorX = x + Measure(text, cursor);
  DrawWrappedBox(cursorX, y, cursorX + 2, y + height, settings.colors[3]);
}

// The input method's own candidate window goes below the composition.
void PlaceCandidateWindow(int x, int y, int width, int height) {
  HWND window = GetSystemRecord().windowSettings.handle;
  HIMC context = ImmGetContext(window);
  if (!context) return;
  const double rate = GetWindowScaleRate();
  const RECT area{DoubleToInt(x * rate), DoubleToInt(y * rate), DoubleToInt((x + width) * rate),
                  DoubleToInt((y + height) * rate)};
  const CANDIDATEFORM form{0, CFS_EXCLUDE, POINT{area.left, area.top}, area};
  ImmSetCandidateWindow(context, &form);
  ImmReleaseContext(window, context);
}

}  // namespace

TextEntryDrawLinks& GetTextEntryDrawLinks() {
  static TextEntryDrawLinks links;
  return links;
}

int64_t PackTextEntryColor(int red, int green, int blue) {
  if (Links().packColor) return Links().packColor(red, green, blue);
  return (int64_t{red & 0xFF} << 16) | (int64_t{green & 0xFF} << 8) | (blue & 0xFF);
}

int DrawTextEntry(int x, int y, int handle) {
  const TextEntry* entry = FindTextEntry(handle);
  if (!entry || entry->ended) return -1;
  const TextEntrySettings& settings = GetTextEntrySettings();
  const int height = FontSize();
  const int cursorX = x + Measure(entry->text.data(), entry->cursor);
  DrawWrappedBox(cursorX, y, cursorX + 2, y + height, settings.colors[1]);
  DrawWrappedText(x, y, entry->text.data(), static_cast<int>(entry->text.size()), settings.colors[0],
                  settings.colors[7]);
  if (settings.active == handle) {
    DrawImeComposition(cursorX, y);
    const std::string& composition = settings.ime.composition;
    const int width = std::max(Measure(composition.data(), static_cast<int>(composition.size())), 2);
    PlaceCandidateWindow(cursorX, y, width, height);
  }
  return 0;
}
