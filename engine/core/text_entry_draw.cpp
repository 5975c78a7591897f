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

const TextEntryGraphics& Links() { return TextEntryDrawLinks.Get(); }

int FontSize() { return Links().fontSize ? Links().fontSize() : kDefaultFontSize; }

int Measure(const char* text, int bytes) {
  if (bytes <= 0) return 0;
  return Links().measureText ? Links().measureText(text, bytes) : bytes * FontSize() / 2;
}

int LineHeight() {
  const int size = FontSize();
  return size + 3 * (size / 10);
}

// A 64-bit position held inside the int range.
int ClampedInt(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// a + b held inside the int range.
int Offset(int a, int b) { return ClampedInt(int64_t{a} + b); }

// Draws a piece width pixels wide at (x, y), kept inside the draw area: a
// start left of or above it moves in, a start at or past its right edge
// moves one area width left and one line down (as often as it takes, worked
// out at once), and what runs past the right edge is drawn again one line
// lower, an area width further left, while the lines still start above the
// area's bottom. Positions are worked out in 64 bits.
template <typename Draw>
void DrawWrapped(int x, int y, int width, Draw draw) {
  int left = 0, top = 0, right = 640, bottom = 480;
  if (Links().drawArea) Links().drawArea(&left, &top, &right, &bottom);
  const int64_t areaWidth = int64_t{right} - left;
  int64_t atX = std::max(x, left), atY = std::max(y, top);
  if (areaWidth <= 0) {
    draw(ClampedInt(atX), ClampedInt(atY));
    return;
  }
  const int64_t line = LineHeight();
  if (atX >= right) {
    const int64_t wraps = (atX - right) / areaWidth + 1;
    atX -= wraps * areaWidth;
    atY += wraps * line;
  }
  draw(ClampedInt(atX), ClampedInt(atY));
  while (atX + width > right && atY + line < bottom) {
    atX -= areaWidth;
    atY += line;
    draw(ClampedInt(atX), ClampedInt(atY));
  }
}

void DrawWrappedText(int x, int y, const char* text, int bytes, int64_t color, int64_t edgeColor) {
  if (bytes <= 0) return;
  DrawWrapped(x, y, Measure(text, bytes), [&](int atX, int atY) {
    if (Links().drawText) Links().drawText(atX, atY, text, bytes, color, edgeColor);
  });
}

void DrawWrappedBox(int x1, int y1, int x2, int y2, int64_t color) {
  const int64_t width = int64_t{x2} - x1, height = int64_t{y2} - y1;
  DrawWrapped(x1, y1, ClampedInt(width), [&](int atX, int atY) {
    if (Links().drawBox) Links().drawBox(atX, atY, ClampedInt(atX + width), ClampedInt(atY + height), color);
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
  DrawWrappedBox(x, y, Offset(x, Measure(text, size)), Offset(y, height), settings.colors[2]);
  const int cursor = BytesOfCharacters(ime.composition, ime.compositionCursor);
  if (ime.clauses.size() != 2) {
    for (size_t i = 0; i + 1 < ime.clauses.size(); ++i) {
      if (static_cast<int>(ime.clauses[i]) != cursor) continue;
      const int end = static_cast<int>(std::min<DWORD>(ime.clauses[i + 1], static_cast<DWORD>(size)));
      DrawWrappedBox(Offset(x, Measure(text, cursor)), y, Offset(x, Measure(text, end)), Offset(y, height),
                     settings.colors[5]);
      break;
    }
  }
  DrawWrappedText(x, y, text, size, PackTextEntryColor(0, 0, 0), settings.colors[2]);
  const int cursorX = Offset(x, Measure(text, cursor));
  DrawWrappedBox(cursorX, y, Offset(cursorX, 2), Offset(y, height), settings.colors[3]);
}

// The input method's own candidate window goes below the composition.
void PlaceCandidateWindow(int x, int y, int width, int height) {
  HWND window = GetSystemRecord().windowSettings.handle;
  HIMC context = ImmGetContext(window);
  if (!context) return;
  const double rate = GetWindowScaleRate();
  const double right = static_cast<double>(x) + width, bottom = static_cast<double>(y) + height;
  const RECT area{DoubleToInt(x * rate), DoubleToInt(y * rate), DoubleToInt(right * rate), DoubleToInt(bottom * rate)};
  const CANDIDATEFORM form{0, CFS_EXCLUDE, POINT{area.left, area.top}, area};
  ImmSetCandidateWindow(context, &form);
  ImmReleaseContext(window, context);
}

}  // namespace

constinit Seam<TextEntryGraphics> TextEntryDrawLinks{TextEntryGraphics{}};

int64_t PackTextEntryColor(int red, int green, int blue) {
  if (Links().packColor) return Links().packColor(red, green, blue);
  return (int64_t{red & 0xFF} << 16) | (int64_t{green & 0xFF} << 8) | (blue & 0xFF);
}

int DrawTextEntry(int x, int y, int handle) {
  const TextEntry* entry = FindTextEntry(handle);
  if (!entry || entry->ended) return -1;
  const TextEntrySettings& settings = GetTextEntrySettings();
  const int height = FontSize();
  const int cursorX = Offset(x, Measure(entry->text.data(), entry->cursor));
  DrawWrappedBox(cursorX, y, Offset(cursorX, 2), Offset(y, height), settings.colors[1]);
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
