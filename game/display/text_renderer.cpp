/*
 * Keeps the typing progress and line measurements of a text whose walk is done by DrawCodedText.
 * All progress lives in the caller's TextRenderState: a reset empties the line lists, a measuring
 * walk fills them again, and each typing step advances the byte count that the fully-shown test
 * compares with the text length. The font size mapping stands apart and depends only on the size,
 * the chip size and the system family.
 */
#include "game/display/text_renderer.h"

#include "engine/core/api.h"
#include "game/data/state/game_values.h"
#include "platform/kernel/system_info.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kShownCap = 50000000.0;
constexpr double kShowAll = 1000000.0;

void GrowToCover(std::vector<int32_t>& list, int32_t line) {
  if (line >= 0 && static_cast<size_t>(line) >= list.size()) list.resize(static_cast<size_t>(line) + 1, 0);
}

// Asked of the system once and kept. Platform ids below 2 lie before the NT family; a failed query
// counts as not older.
bool IsOlderSystemFamily() {
  static const bool older = [] {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    return GetVersionExA(&version) && version.dwPlatformId < 2;
  }();
  return older;
}

// Sizes the older system family draws badly, moved to a neighbour.
int32_t OlderFamilyNeighbour(int32_t size, int32_t chipSize) {
  static constexpr std::pair<int32_t, int32_t> kSmallChips[] = {{4, 3}, {5, 6}, {9, 8}, {11, 10}, {13, 12}};
  static constexpr std::pair<int32_t, int32_t> kLargeChips[] = {{8, 7},   {10, 9},  {11, 9}, {13, 12},
                                                                {18, 17}, {22, 21}, {26, 25}};
  if (chipSize == 16) {
    for (auto [from, to] : kSmallChips) {
      if (size == from) return to;
    }
  } else {
    // Any chip size but 16 uses this table. The first match returns, so moves never chain: 11
    // becomes 9 and stays there.
    for (auto [from, to] : kLargeChips) {
      if (size == from) return to;
    }
  }
  return size;
}

}  // namespace

void InitTextRenderState(TextRenderState& state, int32_t x, int32_t y) {
  state = TextRenderState{};
  state.originX = x;
  state.originY = y;
  ApiChangeDefaultFontType(2);
  ApiChangeDefaultFontThickness(0);
}

void ResetTextRenderState(TextRenderState& state) {
  state.laidOutText = state.sourceText;
  state.text = state.sourceText;
  state.lineWidths.clear();
  state.lineTops.clear();
  state.lineHeights.clear();
  state.widestLine = 0;
  state.widestLinePen = 0;
  if (state.showAll) {
    state.shown = kShowAll;
  } else {
    state.shown = 0.0;
    state.shownBefore = 0.0;
  }
  state.shortWaitPos = 0;
  state.keyWaitPos = 0;
  state.shortWaitFrames = 0;
  state.skippedBytes = 0;
  state.keyWait = false;
  state.autoClose = false;
}

void MeasureCodedText(TextRenderState& state, int32_t* width, int32_t* height) {
  DrawCodedText(state, false, 1.0, 1.0);
  int32_t widest = 0, lowest = 0;
  // The line lists can differ in length, so the widths are walked separately and a line with a top
  // but no height counts as height 0.
  for (size_t i = 0; i < state.lineWidths.size(); ++i) widest = std::max(widest, state.lineWidths[i]);
  for (size_t i = 0; i < state.lineTops.size(); ++i) {
    lowest = std::max(lowest, state.lineTops[i] + LineEntry(state.lineHeights, static_cast<int32_t>(i)));
  }
  if (width != nullptr) *width = widest;
  if (height != nullptr) *height = lowest;
}

void StepTextTyping(TextRenderState& state) {
  state.shownBefore = state.shown;
  if (!state.keyWait && state.shortWaitFrames <= 0) {
    // At speed 240 each unit of FrameStep types 240 / 30 = 8 bytes.
    state.shown = std::min(state.shown + FrameStep * state.speed / 30.0, kShownCap);
  }
  // Counted down after the typing check, so the update that ends a wait still types nothing;
  // typing goes on at the next one.
  if (state.shortWaitFrames >= 1) state.shortWaitFrames -= FrameStep;
}

bool IsMessageFullyShown(const TextRenderState& state) {
  // Code bytes are never typed, so they are added back: with 10 bytes, 4 of them codes, 5.9 shown
  // gives 5 + 4 = 9, not yet done, and 6.0 completes it.
  return static_cast<int64_t>(std::trunc(state.shown)) + state.skippedBytes >= static_cast<int64_t>(state.text.size());
}

void RecordLineMetrics(TextRenderState& state, int32_t height) {
  const int32_t line = state.line;
  if (line < 0) return;
  for (auto* list : {&state.lineWidths, &state.lineTops, &state.lineHeights, &state.linePenWidths}) {
    GrowToCover(*list, line);
  }
  const auto at = static_cast<size_t>(line);
  // Held to at least 1 because the divisions below would fail on a zero scale.
  const int32_t scale = std::max(DisplayScale, 1);
  // Widths only grow, and by whole game units: at scale 2 a pen at 41 after one at 40 still gives
  // 20, so the pen width stays 40. Top and height below take the latest values instead.
  if (state.penX / scale > state.lineWidths[at]) {
    state.lineWidths[at] = state.penX / scale;
    state.linePenWidths[at] = state.penX;
    state.widestLine = std::max(state.widestLine, state.lineWidths[at]);
    state.widestLinePen = std::max(state.widestLinePen, state.penX);
  }
  state.lineTops[at] = state.penY / scale;
  state.lineHeights[at] = height;
}

int32_t LineEntry(const std::vector<int32_t>& list, int32_t line) {
  return line >= 0 && static_cast<size_t>(line) < list.size() ? list[static_cast<size_t>(line)] : 0;
}

int32_t MapFontSizeOn(int32_t size, int32_t chipSize, bool olderFamily) {
  // Clamped before the neighbour step, so with 32-pixel chips a size of 5 becomes 7 and 300
  // becomes 129.
  size = chipSize == 16 ? std::clamp(size, 2, 80) : std::clamp(size, 7, 129);
  return olderFamily ? OlderFamilyNeighbour(size, chipSize) : size;
}

int32_t MapFontSize(int32_t size) { return MapFontSizeOn(size, ChipSize, IsOlderSystemFamily()); }

int32_t GetTextThickness() { return 5; }
