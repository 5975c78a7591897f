// The type-contents, data-row and type-definition records of the database
// files and the save.
#include "game/data/files/database_file.h"

namespace {

// Rows of a type without contents take no bytes, so their count cannot be
// checked against the file; more than this many is taken as damage.
constexpr int32_t kMaxEmptyRows = 65536;

// The caller sizes the list first, and its length decides how many texts are read. The overrun
// flag is looked at once, after the loop, so an earlier read that ran out gives false here too.
bool ReadTexts(std::vector<std::string>& texts, DataFileBuffer& source) {
  for (std::string& text : texts) text = source.ReadText();
  return !source.overrun;
}

// A per-content count: at most the content count, and its items fit.
bool ReadPerContentCount(DataFileBuffer& source, size_t contentCount, size_t itemSize, int32_t& count) {
  count = source.ReadI32();
  // CountFits goes first, so the cast is made only on a count that passed it. With 5 contents a
  // count of 3 is taken and 6 is refused, which keeps the callers' indexes inside the per-content
  // lists.
  return source.CountFits(count, itemSize) && static_cast<size_t>(count) <= contentCount;
}

}  // namespace

// A row carries no counts of its own; the caller works them out from the type's item codes. The
// numbers come before the texts, as WriteDbDataRow writes them.
bool ReadDbDataRow(DbDataRow& row, size_t numbers, size_t texts, DataFileBuffer& source) {
  row.numbers.resize(numbers);
  row.texts.resize(texts);
  for (int32_t& number : row.numbers) number = source.ReadI32();
  return ReadTexts(row.texts, source);
}

bool ReadDbTypeContents(DbTypeContents& record, DataFileBuffer& source) {
  // Either the item count itself or a negative format marker. 5 means five item codes follow;
  // after -1 comes the item count; after -2 or lower comes dataNameMode and then the item count.
  const int32_t first = source.ReadI32();
  int32_t itemCount = first;
  if (first < 0) {
    record.formatMarker = first;
    if (first <= -2) record.dataNameMode = source.ReadI32();
    itemCount = source.ReadI32();
  }
  if (!source.CountFits(itemCount, 4)) return source.Fail();
  record.itemCodes.resize(static_cast<size_t>(itemCount));
  size_t numbers = 0, texts = 0;
  for (int32_t& code : record.itemCodes) {
    code = source.ReadI32();
    // Integer division leaves the kind: 2005 gives 2. A code of neither kind takes no room in the
    // rows.
    if (code / 1000 == kDbKindNumber) ++numbers;
    if (code / 1000 == kDbKindText) ++texts;
  }
  const int32_t rowCount = source.ReadI32();
  // The least a row can take, with 4 bytes for a number and at least 4 for a text. Two numbers and
  // one text make 12, so 10 rows need 120 bytes left before the list is resized.
  const size_t rowSize = 4 * (numbers + texts);
  if (!source.CountFits(rowCount, rowSize) || (rowSize == 0 && rowCount > kMaxEmptyRows)) {
    return source.Fail();
  }
  record.rows.resize(static_cast<size_t>(rowCount));
  for (DbDataRow& row : record.rows) {
    if (!ReadDbDataRow(row, numbers, texts, source)) return false;
  }
  return !source.overrun;
}

bool ReadDbTypeDefinition(DbTypeDefinition& record, DataFileBuffer& source, uint8_t version) {
  record.name = source.ReadText();
  const int32_t contentCount = source.ReadI32();
  if (!source.CountFits(contentCount, 4)) return source.Fail();
  record.contentNames.resize(static_cast<size_t>(contentCount));
  if (!ReadTexts(record.contentNames, source)) return false;
  const int32_t dataCount = source.ReadI32();
  if (!source.CountFits(dataCount, 4)) return source.Fail();
  record.dataNames.resize(static_cast<size_t>(dataCount));
  if (!ReadTexts(record.dataNames, source)) return false;
  record.typeNote = source.ReadText();
  const size_t contents = static_cast<size_t>(contentCount);
  // Sized before the version check, so a definition in the old form also gets one entry per
  // content in these lists.
  record.contentNotes.resize(contents);
  record.contentTextLists.resize(contents);
  record.contentValueLists.resize(contents);
  record.contentDefaults.resize(contents, 0);
  if (version == kDbVersionOld) return !source.overrun;

  const int32_t flagCount = source.ReadI32();
  // The flags are copied below as raw bytes straight into contentFlags, so the count must be held
  // to its room first.
  if (!source.CountFits(flagCount, 1) || static_cast<size_t>(flagCount) > DbTypeDefinition::kFlagCount) {
    return source.Fail();
  }
  source.ReadItem(record.contentFlags.data(), static_cast<size_t>(flagCount));
  int32_t count = 0;
  if (!ReadPerContentCount(source, contents, 4, count)) return source.Fail();
  for (int32_t i = 0; i < count; ++i) record.contentNotes[static_cast<size_t>(i)] = source.ReadText();
  if (!ReadPerContentCount(source, contents, 4, count)) return source.Fail();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t m = source.ReadI32();
    // This list's length has nothing to do with the content count; only the bytes that remain
    // limit it.
    if (!source.CountFits(m, 4)) return source.Fail();
    std::vector<std::string>& list = record.contentTextLists[static_cast<size_t>(i)];
    list.resize(static_cast<size_t>(m));
    if (!ReadTexts(list, source)) return false;
  }
  if (!ReadPerContentCount(source, contents, 4, count)) return source.Fail();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t m = source.ReadI32();
    if (!source.CountFits(m, 4)) return source.Fail();
    std::vector<int32_t>& list = record.contentValueLists[static_cast<size_t>(i)];
    list.resize(static_cast<size_t>(m));
    for (int32_t& value : list) value = source.ReadI32();
  }
  if (!ReadPerContentCount(source, contents, 4, count)) return source.Fail();
  for (int32_t i = 0; i < count; ++i) record.contentDefaults[static_cast<size_t>(i)] = source.ReadI32();
  return !source.overrun;
}

void WriteDbDataRow(const DbDataRow& row, DataFileBuffer& target) {
  for (int32_t number : row.numbers) target.WriteI32(number);
  for (const std::string& text : row.texts) target.WriteText(text);
}

void WriteDbTypeContents(DbTypeContents& record, DataFileBuffer& target) {
  record.formatMarker = -2;
  target.WriteI32(-2);
  target.WriteI32(record.dataNameMode);
  target.WriteI32(static_cast<int32_t>(record.itemCodes.size()));
  for (int32_t code : record.itemCodes) target.WriteI32(code);
  // The number of cells in a row is not written. ReadDbTypeContents derives it from the item codes
  // above, so every row must hold exactly the numbers and texts those codes call for, or the rows
  // after it are read out of step.
  target.WriteI32(static_cast<int32_t>(record.rows.size()));
  for (const DbDataRow& row : record.rows) WriteDbDataRow(row, target);
}
