// Reading and writing database cells and names.
#include "game/data/records/database.h"

#include "game/data/records/database_texts.h"
#include "game/data/records/game_text.h"
#include "game/data/screen/error_banner.h"

// Set by GetDbInt and GetDbText on the paths that show a banner. Nothing here clears it, so it
// stays true through later good reads until the interpreter resets it. The setters and name
// lookups leave it alone.
bool DbReadErrorFlag = false;
// "×NoData"
const char kDbNoDataName[] = "\x81~NoData";

namespace {

// The pointer leads into db.contents, so it holds only until that vector changes size. Contents
// and definitions are separate lists that may differ in length, which is why each has its own
// bounds check.
const DbTypeContents* Contents(const Database& db, int32_t type) {
  if (type < 0 || static_cast<size_t>(type) >= db.contents.size()) return nullptr;
  return &db.contents[static_cast<size_t>(type)];
}

const DbTypeDefinition* Definition(const Database& db, int32_t type) {
  if (type < 0 || static_cast<size_t>(type) >= db.definitions.size()) return nullptr;
  return &db.definitions[static_cast<size_t>(type)];
}

template <typename List>
bool InRange(const List& list, int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < list.size();
}

// The cell's kind and slot; kind -1 when the type, row or content is missing.
struct Cell {
  int32_t kind = -1;
  size_t slot = 0;
  size_t row = 0;
};

// Splits an item code into kind and slot: 1003 gives kind 1, slot 3, and 2000 gives kind 2, slot
// 0. The slot is not checked against the row here, so callers compare it with the length of the
// list they index.
Cell FindCell(const Database& db, int32_t type, int32_t data, int32_t content) {
  const DbTypeContents* contents = Contents(db, type);
  if (!contents || !InRange(contents->rows, data) || !InRange(contents->itemCodes, content)) return {};
  const int32_t code = contents->itemCodes[static_cast<size_t>(content)];
  // A negative code counts as a missing cell, since its remainder could be negative and would
  // become a huge slot in the cast.
  if (code < 0) return {};
  return {code / 1000, static_cast<size_t>(code % 1000), static_cast<size_t>(data)};
}

// Supplies GetDbInt's answer for a row past the end. It gives 0 when the type has no definition or
// the content no default, and does not look at the content's kind.
int32_t ContentDefault(const Database& db, int32_t type, int32_t content) {
  const DbTypeDefinition* definition = Definition(db, type);
  if (!definition || !InRange(definition->contentDefaults, content)) return 0;
  return definition->contentDefaults[static_cast<size_t>(content)];
}

}  // namespace

int32_t GetDbTypeCount(const Database& db) { return static_cast<int32_t>(db.contents.size()); }

int32_t GetDbDataCount(const Database& db, int32_t type) {
  const DbTypeContents* contents = Contents(db, type);
  if (!contents || contents->rows.empty()) return -1;
  return static_cast<int32_t>(contents->rows.size());
}

int32_t GetDbContentCount(const Database& db, int32_t type) {
  const DbTypeContents* contents = Contents(db, type);
  return contents ? static_cast<int32_t>(contents->itemCodes.size()) : 0;
}

int32_t GetDbContentKind(const Database& db, int32_t type, int32_t content) {
  const DbTypeContents* contents = Contents(db, type);
  if (!contents || !InRange(contents->itemCodes, content)) return -1;
  return contents->itemCodes[static_cast<size_t>(content)] / 1000;
}

std::string GetDbTypeName(const Database& db, int32_t type) {
  const DbTypeDefinition* definition = Definition(db, type);
  return definition ? definition->name : kDbNoDataName;
}

std::string GetDbContentName(const Database& db, int32_t type, int32_t content) {
  const DbTypeDefinition* definition = Definition(db, type);
  if (!definition || !InRange(definition->contentNames, content)) return kDbNoDataName;
  return definition->contentNames[static_cast<size_t>(content)];
}

std::string GetDbDataName(const Database& db, int32_t type, int32_t data) {
  const DbTypeDefinition* definition = Definition(db, type);
  // The index must lie within this type's own dataNames in every mode, even when the name itself
  // then comes from a row or another type.
  if (!definition || !InRange(definition->dataNames, data)) return kDbNoDataName;
  const DbTypeContents* contents = Contents(db, type);
  const int32_t mode = contents ? contents->dataNameMode : 0;
  const size_t index = static_cast<size_t>(data);
  if (mode == 0) return definition->dataNames[index];
  if (mode == 1) {
    // In mode 1 the name is the row's first text, so it follows changes to that cell. A missing
    // row or text gives an empty name, not the NoData one.
    if (!contents || index >= contents->rows.size() || contents->rows[index].texts.empty()) return {};
    return contents->rows[index].texts[0];
  }
  if (mode == 2) {
    // Walks back to the nearest earlier type that is not itself in mode 2. If types 3 and 2 are in
    // mode 2 and type 1 is not, type 3 takes its names from type 1. That type's dataNames are read
    // directly, whatever its own mode.
    for (int32_t earlier = type - 1; earlier >= 0; --earlier) {
      const DbTypeContents* other = Contents(db, earlier);
      if (other && other->dataNameMode == 2) continue;
      const DbTypeDefinition* named = Definition(db, earlier);
      if (!named || index >= named->dataNames.size()) return kDbNoDataName;
      return named->dataNames[index];
    }
    return kDbNoDataName;
  }
  if (mode >= 10000 && mode < 40000) {
    // The ten-thousands digit picks the link and the rest the type: 20005 reads type 5 of
    // nameLinks[1]. The range test above keeps the link index within 0 to 2.
    const Database* linked = db.nameLinks[static_cast<size_t>(mode / 10000 - 1)];
    const DbTypeDefinition* named = linked ? Definition(*linked, mode % 10000) : nullptr;
    if (!named || index >= named->dataNames.size()) return kDbNoDataName;
    return named->dataNames[index];
  }
  return {};
}

int32_t GetDbInt(const Database& db, int32_t type, int32_t data, int32_t content, int32_t* out) {
  if (!Contents(db, type)) {
    ShowErrorBanner(FormatGameText(kDbIntNoTypeFormat, type), FormatErrorLocation(), "");
    DbReadErrorFlag = true;
    return 0;
  }
  // A type without rows has a count of -1, so even data -1 lands here and not at the negative
  // check below.
  if (data >= GetDbDataCount(db, type)) {
    ShowErrorBanner(FormatGameText(kDbIntNoDataFormat, type, data), "", "");
    DbReadErrorFlag = true;
    return ContentDefault(db, type, content);
  }
  // These cases show no banner and leave the error flag alone. Since out stays unwritten, a caller
  // passing it can tell this -1 from a stored -1.
  if (data < 0 || content < 0 || content >= GetDbContentCount(db, type)) return -1;
  const Cell cell = FindCell(db, type, data, content);
  // Even when FindCell rejects a negative code and returns row 0, this index is valid, because the
  // checks above proved that the type has rows.
  const DbDataRow& row = db.contents[static_cast<size_t>(type)].rows[cell.row];
  // A code whose slot lies beyond the row is read like a cell of another kind.
  if (cell.kind != kDbKindNumber || cell.slot >= row.numbers.size()) return 0;
  const int32_t value = row.numbers[cell.slot];
  if (out) *out = value;
  return value;
}

std::string GetDbText(const Database& db, int32_t type, int32_t data, int32_t content, std::string* out) {
  if (!Contents(db, type)) {
    ShowErrorBanner(kDbTextNoType, "", "");
    DbReadErrorFlag = true;
    return kErrorText;
  }
  if (data >= GetDbDataCount(db, type)) {
    ShowErrorBanner(kDbTextNoData, FormatErrorLocation(), "");
    DbReadErrorFlag = true;
    return kErrorText;
  }
  const int32_t contentCount = GetDbContentCount(db, type);
  // A content past the end is reported here, while GetDbInt returns -1 for it without a banner.
  if (content >= contentCount) {
    ShowErrorBanner(kDbTextNoContent, FormatGameText(kDbTextNoContentDetailFormat, type, data, content, contentCount),
                    FormatErrorLocation());
    DbReadErrorFlag = true;
    return kErrorText;
  }
  if (data < 0 || content < 0) return kErrorText;
  const Cell cell = FindCell(db, type, data, content);
  const DbDataRow& row = db.contents[static_cast<size_t>(type)].rows[cell.row];
  // A number cell gives kErrorText without a banner or the flag. ExpandReference relies on this:
  // on kErrorText it reads the same cell again with GetDbInt.
  if (cell.kind != kDbKindText || cell.slot >= row.texts.size()) return kErrorText;
  if (out) *out = row.texts[cell.slot];
  return row.texts[cell.slot];
}

// Missing cells and cells of another kind are refused without a banner, and the row never grows to
// fit a slot. ApplyDefaults therefore needs rows already sized.
bool SetDbIntItem(Database& db, int32_t type, int32_t data, int32_t content, int32_t value) {
  const Cell cell = FindCell(db, type, data, content);
  if (cell.kind != kDbKindNumber) return false;
  DbDataRow& row = db.contents[static_cast<size_t>(type)].rows[cell.row];
  if (cell.slot >= row.numbers.size()) return false;
  row.numbers[cell.slot] = value;
  return true;
}

bool SetDbTextItem(Database& db, int32_t type, int32_t data, int32_t content, const std::string& text) {
  const Cell cell = FindCell(db, type, data, content);
  if (cell.kind != kDbKindText) return false;
  DbDataRow& row = db.contents[static_cast<size_t>(type)].rows[cell.row];
  if (cell.slot >= row.texts.size()) return false;
  row.texts[cell.slot] = text;
  return true;
}
