// Drawing a text entry and the IME composition at its cursor: the geometry,
// drawn through the links of text_entry_draw.h.
#include "engine/core/input/text_entry_draw.h"

#include "engine/core/input/text_entry.h"
#include "engine/core/library/system_record.h"
#include "engine/core/routines/number_routines.h"
#include "engine/core/window/main_window.h"
#include "platform/input/ime.h"
#include "platform/sjis.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kDefaultFontSize = 16;
constexpr int kCandidatesPerPage = 5;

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
int ClampedInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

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

// The page of the candidate list the selection is on, as drawn: the lines
// "%d:%s" (numbered from 1 on the page) and the counter "%d/%d". The block
// comes from the input method and is read within its bounds: a count past
// its end gives no page, an offset outside it an empty candidate, a text
// without its NUL ends at the block's end.
struct CandidatePage {
  std::vector<std::string> lines;
  int selected = 0;  // in lines
  std::string counter;
  DWORD pageStart = 0;
};

bool ReadCandidatePage(const std::vector<unsigned char>& block, int pageSize, CandidatePage* page) {
  constexpr size_t kHeader = offsetof(CANDIDATELIST, dwOffset);
  if (block.size() < kHeader || pageSize <= 0) return false;
  CANDIDATELIST head{};
  std::memcpy(&head, block.data(), kHeader);
  if (head.dwCount == 0 || head.dwCount > (block.size() - kHeader) / sizeof(DWORD)) return false;
  const DWORD selection = std::min(head.dwSelection, head.dwCount - 1);
  const DWORD size = static_cast<DWORD>(pageSize);
  page->pageStart = size * (selection / size);
  const DWORD end = static_cast<DWORD>(std::min<uint64_t>(uint64_t{page->pageStart} + size, head.dwCount));
  for (DWORD i = page->pageStart; i < end; ++i) {
    DWORD offset = 0;
    std::memcpy(&offset, block.data() + kHeader + i * sizeof(DWORD), sizeof(offset));
    std::string text;
    for (size_t at = offset; at < block.size() && block[at] != 0; ++at) text += static_cast<char>(block[at]);
    char number[16];
    std::snprintf(number, sizeof(number), "%d:", static_cast<int>(i - page->pageStart + 1));
    page->lines.push_back(number + text);
  }
  page->selected = static_cast<int>(selection - page->pageStart);
  char counter[32];
  std::snprintf(counter, sizeof(counter), "%u/%u", selection + 1, head.dwCount);
  page->counter = counter;
  return true;
}

void DrawPlainText(int64_t x, int64_t y, const std::string& text, int64_t color, int64_t edgeColor) {
  if (Links().drawText && !text.empty()) {
    Links().drawText(ClampedInt(x), ClampedInt(y), text.data(), static_cast<int>(text.size()), color, edgeColor);
  }
}

void DrawPlainBox(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t color) {
  if (Links().drawBox) Links().drawBox(ClampedInt(x1), ClampedInt(y1), ClampedInt(x2), ClampedInt(y2), color);
}

// The candidate window at the composition's cursor (x), below the
// composition at y, kept inside the draw area: above the composition when
// it would pass the bottom (up by the excess where there is no room above),
// moved left when it would pass the right edge. The input method is told
// which page is shown.
void DrawCandidateWindow(int x, int y, int pageSize) {
  const TextEntrySettings& settings = GetTextEntrySettings();
  CandidatePage page;
  if (!ReadCandidatePage(settings.ime.candidateList, pageSize, &page)) return;
  const int64_t height = FontSize(), margin = height / 3;
  int64_t widest = Measure(page.counter.data(), static_cast<int>(page.counter.size()));
  for (const std::string& line : page.lines) {
    widest = std::max<int64_t>(widest, Measure(line.data(), static_cast<int>(line.size())));
  }
  const int64_t width = widest + 2 * margin;
  const int64_t boxHeight = static_cast<int64_t>(page.lines.size() + 1) * height + 2 * margin;
  int left = 0, top = 0, right = 640, bottom = 480;
  if (Links().drawArea) Links().drawArea(&left, &top, &right, &bottom);
  int64_t atX = x, atY = int64_t{y} + height + height / 2;
  if (atY + boxHeight > bottom) atY = int64_t{y} - boxHeight >= top ? int64_t{y} - boxHeight : bottom - boxHeight;
  if (atX + width > right) atX = right - width;
  const int64_t* colors = settings.colors;
  DrawPlainBox(atX, atY, atX + width, atY + boxHeight, colors[11]);
  DrawPlainBox(atX, atY, atX + width, atY + 1, colors[10]);
  DrawPlainBox(atX, atY + boxHeight - 1, atX + width, atY + boxHeight, colors[10]);
  DrawPlainBox(atX, atY, atX + 1, atY + boxHeight, colors[10]);
  DrawPlainBox(atX + width - 1, atY, atX + width, atY + boxHeight, colors[10]);
  for (size_t i = 0; i < page.lines.size(); ++i) {
    const bool selected = static_cast<int>(i) == page.selected;
    DrawPlainText(atX + margin, atY + margin + static_cast<int64_t>(i) * height, page.lines[i],
                  selected ? colors[5] : colors[0], selected ? colors[8] : colors[7]);
  }
  const int counterWidth = Measure(page.counter.data(), static_cast<int>(page.counter.size()));
  DrawPlainText(atX + width - margin - counterWidth, atY + margin + static_cast<int64_t>(page.lines.size()) * height,
                page.counter, colors[0], colors[7]);
  HWND window = GetSystemRecord().windowSettings.handle;
  if (HIMC context = ImmGetContext(window)) {
    ImmNotifyIME(context, NI_SETCANDIDATE_PAGESIZE, 0, static_cast<DWORD>(pageSize));
    ImmNotifyIME(context, NI_SETCANDIDATE_PAGESTART, 0, page.pageStart);
    ImmReleaseContext(window, context);
  }
}

// The composition at (x, y): its background, the clause being converted
// (the one that starts at the composition's cursor, where there is more
// than one), the text, the cursor while no candidate list is open, each
// clause underlined, then the candidate window with pages of pageSize.
void DrawImeComposition(int x, int y, int pageSize) {
  const TextEntrySettings& settings = GetTextEntrySettings();
  const ImeState& ime = settings.ime;
  if (!ime.enabled || !ime.open || ime.composition.empty()) return;
  const char* text = ime.composition.data();
  const int size = static_cast<int>(ime.composition.size());
  const int height = FontSize();
  const auto xOf = [&](DWORD offset) {
    return Offset(x, Measure(text, static_cast<int>(std::min<DWORD>(offset, static_cast<DWORD>(size)))));
  };
  DrawWrappedBox(x, y, Offset(x, Measure(text, size)), Offset(y, height), settings.colors[2]);
  const int cursor = BytesOfCharacters(ime.composition, ime.compositionCursor);
  if (ime.clauses.size() != 2) {
    for (size_t i = 0; i + 1 < ime.clauses.size(); ++i) {
      if (static_cast<int>(ime.clauses[i]) != cursor) continue;
      DrawWrappedBox(xOf(ime.clauses[i]), y, xOf(ime.clauses[i + 1]), Offset(y, height), settings.colors[5]);
      break;
    }
  }
  DrawWrappedText(x, y, text, size, PackTextEntryColor(0, 0, 0), settings.colors[2]);
  const int cursorX = xOf(static_cast<DWORD>(cursor));
  if (ime.candidateList.empty()) DrawWrappedBox(cursorX, y, Offset(cursorX, 2), Offset(y, height), settings.colors[3]);
  const int inset = 2 * (height / 10);
  for (size_t i = 0; i + 1 < ime.clauses.size(); ++i) {
    DrawWrappedBox(Offset(xOf(ime.clauses[i]), inset), Offset(y, height + height / 10),
                   Offset(xOf(ime.clauses[i + 1]), -inset), Offset(y, height + inset), settings.colors[4]);
  }
  DrawCandidateWindow(cursorX, y, pageSize);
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
    DrawImeComposition(cursorX, y, kCandidatesPerPage);
    const std::string& composition = settings.ime.composition;
    const int width = std::max(Measure(composition.data(), static_cast<int>(composition.size())), 2);
    PlaceCandidateWindow(cursorX, y, width, height);
  }
  return 0;
}
