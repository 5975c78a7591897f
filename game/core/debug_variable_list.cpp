/*
 * Shows the game's variables as a paged text list over the screen. DebugVariableLines reads the
 * values and names into one flat list of lines, LayOutDebugVariableColumns breaks that list into
 * columns running to the right, and BuildDebugVariableList shows them through a 640-pixel window
 * that each key press moves on, until the last column has been shown. The offset shown last is
 * kept between calls.
 */
#include "game/core/debug_variable_list.h"

#include "engine/core/api.h"
#include "game/data/records/database.h"
#include "game/data/records/game_text.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/variables/variable_store.h"

#include <algorithm>

namespace {

constexpr int kFontSize = 9;
constexpr int kLineHeight = kFontSize + 1;
constexpr int kShadeBlendParameter = 190;
constexpr int kScreenWidth = 640;
// The names of group g are in type kFirstGroupNames + g, so the ten groups use types 14 to 23.
constexpr int kNumericGroups = 10;

// System database types naming the variables.
constexpr int32_t kStringVariableNames = 4, kSystemStringNames = 5, kSystemVariableNames = 6, kFirstGroupNames = 14;

// "Ev%d CommonEv%d %d行"
constexpr const char kLocationFormat[] = "Ev%d CommonEv%d %d\x8Ds";
// "■通常変数-----"
constexpr const char kNumericHeading[] = "\x81\xA1\x92\xCA\x8F\xED\x95\xCF\x90\x94-----";
// "■V%d-%.2i:%5d(%s)"
constexpr const char kNumericFormat[] = "\x81\xA1V%d-%.2i:%5d(%s)";
// "■文字列変数---"
constexpr const char kStringHeading[] = "\x81\xA1\x95\xB6\x8E\x9A\x97\xF1\x95\xCF\x90\x94---";
// "●S%.2i:%s(%s)"
constexpr const char kStringFormat[] = "\x81\x9CS%.2i:%s(%s)";
// "■ｼｽﾃﾑ変数-----"
constexpr const char kSystemHeading[] = "\x81\xA1\xBC\xBD\xC3\xD1\x95\xCF\x90\x94-----";
// "★Sys%.2i:%5d(%s)"
constexpr const char kSystemFormat[] = "\x81\x9ASys%.2i:%5d(%s)";
// "■ｼｽﾃﾑ文字列(読み取り専用)---"
constexpr const char kSystemStringHeading[] =
    "\x81\xA1\xBC\xBD\xC3\xD1\x95\xB6\x8E\x9A\x97\xF1(\x93\xC7\x82\xDD\x8E\xE6\x82\xE8\x90\xEA\x97p)---";
// "※SysS%.2i:%s(%s)"
constexpr const char kSystemStringFormat[] = "\x81\xA6SysS%.2i:%s(%s)";

// A type the database does not have counts as empty, so its loop adds no lines and RowName is not
// asked for it.
int32_t Rows(int32_t type) {
  return type < GetDbTypeCount(*TheSystemDatabase) ? GetDbDataCount(*TheSystemDatabase, type) : 0;
}

std::string RowName(int32_t type, int32_t row) { return GetDbDataName(*TheSystemDatabase, type, row); }

// The page offset at which the last column's right edge meets the screen's.
int LastOffset(const DebugVariableColumns& columns) {
  return std::max(0, columns.lastColumnX + columns.columnWidth - kScreenWidth);
}

int shownOffset = 0;

}  // namespace

// How many variables are listed follows from the rows of the naming types in the system database,
// not from the variable store.
std::vector<std::string> DebugVariableLines() {
  VariableStore& store = *TheVariableStore;
  std::vector<std::string> lines;
  lines.push_back(FormatGameText(kLocationFormat, ErrorLocationMapEvent, ErrorLocationCommonEvent, ErrorLocationLine));
  lines.push_back(kNumericHeading);
  for (int32_t group = 0; group < kNumericGroups; ++group) {
    const int32_t type = kFirstGroupNames + group;
    for (int32_t row = 0; row < Rows(type); ++row) {
      // Variables are read by their number codes: group 3, row 7 is 2000000 + 300000 + 7 =
      // 2300007. The sections below use a base plus the row in the same way.
      const int32_t value = ReadIntVariable(store, 2000000 + group * 100000 + row);
      lines.push_back(FormatGameText(kNumericFormat, group, row, value, RowName(type, row).c_str()));
    }
  }
  lines.push_back(kStringHeading);
  for (int32_t row = 0; row < Rows(kStringVariableNames); ++row) {
    const std::string value = ReadTextVariable(store, 3000000 + row);
    const std::string name = RowName(kStringVariableNames, row);
    lines.push_back(FormatGameText(kStringFormat, row, value.c_str(), name.c_str()));
  }
  lines.push_back(kSystemHeading);
  for (int32_t row = 0; row < Rows(kSystemVariableNames); ++row) {
    const int32_t value = ReadIntVariable(store, 9000000 + row);
    lines.push_back(FormatGameText(kSystemFormat, row, value, RowName(kSystemVariableNames, row).c_str()));
  }
  lines.push_back(kSystemStringHeading);
  for (int32_t row = 0; row < Rows(kSystemStringNames); ++row) {
    const std::string value = ReadTextVariable(store, 9900000 + row);
    const std::string name = RowName(kSystemStringNames, row);
    lines.push_back(FormatGameText(kSystemStringFormat, row, value.c_str(), name.c_str()));
  }
  return lines;
}

DebugVariableColumns LayOutDebugVariableColumns(const std::vector<std::string>& lines, int chipSize, int displayScale) {
  DebugVariableColumns columns;
  columns.columnWidth = chipSize == 16 && displayScale == 1 ? 160 : 220;
  columns.lastColumnX = 0;
  // Chip size 16 at scale 1 gives 232, which holds 23 lines of 10 pixels; at scale 2 it gives 472
  // and 47 lines.
  const int bottom = 15 * chipSize * displayScale - 8;
  int y = 0;
  for (const std::string& line : lines) {
    // The test for y > 0 lets every column take at least one line, however low the screen.
    if (y > 0 && y + kLineHeight > bottom) {
      columns.lastColumnX += columns.columnWidth;
      y = 0;
    }
    columns.texts.push_back({columns.lastColumnX, y, line});
    y += kLineHeight;
  }
  return columns;
}

void BuildDebugVariableList(bool fromTop) {
  const DebugVariableColumns columns = LayOutDebugVariableColumns(DebugVariableLines(), ChipSize, DisplayScale);
  const int last = LastOffset(columns);
  const int step = 6 * ChipSize * DisplayScale;
  // The list may have become shorter since the offset was kept, so it is cut to the present last
  // one.
  int offset = fromTop ? 0 : std::min(shownOffset, last);
  ChangeGameFontSize(kFontSize);
  for (;;) {
    TextPage page{kFontSize, kShadeBlendParameter, {}};
    // Columns left of the offset get negative positions; the layout itself stays unchanged for the
    // next page.
    for (const PlacedText& text : columns.texts) page.texts.push_back({text.x - offset, text.y, text.text});
    shownOffset = offset;
    ShowGameTextPage(page);
    ApiWaitForAnyKey();
    if (offset >= last) break;
    // The final step is shortened so that the last column ends at the screen's edge: with step 192
    // and last 460 the pages start at 0, 192, 384 and 460.
    offset = std::min(offset + step, last);
  }
  ChangeGameFontSize(TheMainInterpreter->textSize);
}
