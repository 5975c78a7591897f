// Database cells in the variable ID space.
#include "game/data/records/database.h"
#include "game/data/records/game_text.h"
#include "game/data/screen/error_banner.h"
#include "game/data/state/data_objects.h"
#include "game/data/variables/variable_parts.h"
#include "game/data/variables/variable_texts.h"

using namespace variable_ids;

// Each successful return sets the base before handing back the database, so DecodeDbCell later
// gets the start of the range the ID was found in. Outside the three ranges the result is null and
// the base stays untouched.
Database* LiveDatabaseOfId(int32_t id, int32_t* base) {
  if (In(id, kUserDbFirst, kUserDbLast)) return *base = kUserDbFirst, &*TheUserDatabase;
  if (In(id, kVariableDbFirst, kVariableDbLast)) return *base = kVariableDbFirst, &*TheVariableDatabase;
  if (In(id, kSystemDbFirst, kSystemDbLast)) return *base = kSystemDbFirst, &*TheSystemDatabase;
  return nullptr;
}

namespace {

// The database a variable-database ID reaches: the given one as it is, or
// the live one grown to hold the row.
Database& VariableDatabaseFor(const DbCell& cell, Database* given) {
  if (given) return *given;
  // Rows count from 0: row 7 in a type with 5 rows raises the count to 8, and a larger count is
  // not reduced. Reads grow the live database too.
  if (GetDbDataCount(*TheVariableDatabase, cell.type) <= cell.data) {
    SetDbDataCount(*TheVariableDatabase, cell.type, cell.data + 1);
  }
  return *TheVariableDatabase;
}

}  // namespace

int32_t ReadDbCellInt(int32_t id, Database* given) {
  int32_t base = 0;
  Database* db = LiveDatabaseOfId(id, &base);
  if (!db) return 0;
  const DbCell cell = DecodeDbCell(id, base);
  // The given database stands in for the live variable database only; user and system IDs ignore
  // it.
  if (db == &*TheVariableDatabase) db = &VariableDatabaseFor(cell, given);
  return GetDbInt(*db, cell.type, cell.data, cell.content);
}

std::string ReadDbCellText(int32_t id, Database* given) {
  int32_t base = 0;
  Database* db = LiveDatabaseOfId(id, &base);
  if (!db) return kErrorText;
  const DbCell cell = DecodeDbCell(id, base);
  if (db == &*TheVariableDatabase) db = &VariableDatabaseFor(cell, given);
  return GetDbText(*db, cell.type, cell.data, cell.content);
}

void WriteDbCellInt(int32_t id, int32_t value, Database* given) {
  // Decoded from the start of the variable database without a range check, so callers must pass
  // only IDs from that range.
  const DbCell cell = DecodeDbCell(id, kVariableDbFirst);
  Database& db = VariableDatabaseFor(cell, given);
  // With the live database, a missing row has been added by now, before it is known whether the
  // value is accepted.
  if (!SetDbIntItem(db, cell.type, cell.data, cell.content, value)) {
    ShowErrorBanner(kVarWriteIntRefusedByDb, FormatErrorLocation(), FormatGameText(kVarTargetFormat, id));
  }
}

void WriteDbCellText(int32_t id, const std::string& text, Database* given) {
  const DbCell cell = DecodeDbCell(id, kVariableDbFirst);
  Database& db = VariableDatabaseFor(cell, given);
  if (!SetDbTextItem(db, cell.type, cell.data, cell.content, text)) {
    ShowErrorBanner(given ? kVarWriteTextRefusedByGivenDb : kVarWriteTextRefusedByLiveDb, FormatErrorLocation(),
                    FormatGameText(kVarTargetFormat, id));
  }
}
