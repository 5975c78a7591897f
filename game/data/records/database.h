// The game's three databases (system, user, variable): each a list of types,
// a type being a definition (names, per-content defaults, editor information)
// and contents (which content is a number and which a text, and the data rows
// of numbers and texts). Values are reached by (type, data, content).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/records/game_text.h"

// One data row: its numbers and texts, indexed by the slot of an item code.
struct DbDataRow {
  std::vector<int32_t> numbers;
  std::vector<std::string> texts = std::vector<std::string>(1);
  bool operator==(const DbDataRow&) const = default;
};

// Item codes are kind x 1000 + slot.
constexpr int32_t kDbKindNumber = 1;
constexpr int32_t kDbKindText = 2;

struct DbTypeContents {
  std::vector<int32_t> itemCodes = {2000};  // one text content in slot 0
  std::vector<DbDataRow> rows = std::vector<DbDataRow>(1);
  int32_t formatMarker = -2;
  int32_t dataNameMode = 0;
  bool operator==(const DbTypeContents&) const = default;
};

struct DbTypeDefinition {
  std::string name;
  std::string typeNote;
  std::vector<std::string> dataNames = std::vector<std::string>(1);
  std::vector<std::string> contentNames = std::vector<std::string>(1);
  std::vector<uint8_t> contentFlags = std::vector<uint8_t>(kFlagCount, 0);
  std::vector<std::string> contentNotes = std::vector<std::string>(1);
  std::vector<std::vector<std::string>> contentTextLists = std::vector<std::vector<std::string>>(1);
  std::vector<std::vector<int32_t>> contentValueLists = std::vector<std::vector<int32_t>>(1);
  std::vector<int32_t> contentDefaults = {0};

  static constexpr size_t kFlagCount = 100;
  bool operator==(const DbTypeDefinition&) const = default;
};

// The two forms of the database files: 0xC0 definitions end after the type
// note, 0xC1 definitions carry the per-content editor fields.
constexpr uint8_t kDbVersionOld = 0xC0;
constexpr uint8_t kDbVersionNew = 0xC1;

struct Database {
  // Targets of the data-name modes 10000-39999; nothing sets them, so those
  // modes name nothing unless a caller links databases.
  std::array<const Database*, 3> nameLinks{};
  std::vector<DbTypeContents> contents;
  std::vector<DbTypeDefinition> definitions;
  // The version of the files this database was read from; the ".project"
  // reader follows it. Each database keeps its own.
  uint8_t version = kDbVersionNew;
  bool operator==(const Database&) const = default;
};

// Set by an out-of-range read; the interpreter reports and clears it.
extern bool DbReadErrorFlag;

// "×NoData": the name of anything out of range.
extern const char kDbNoDataName[];

int32_t GetDbTypeCount(const Database& db);
// Rows of the type; -1 when the type does not exist or has no rows.
int32_t GetDbDataCount(const Database& db, int32_t type);
// Contents of the type; 0 when it does not exist.
int32_t GetDbContentCount(const Database& db, int32_t type);
// 1 number, 2 text; -1 when the type or content does not exist.
int32_t GetDbContentKind(const Database& db, int32_t type, int32_t content);
std::string GetDbTypeName(const Database& db, int32_t type);
std::string GetDbContentName(const Database& db, int32_t type, int32_t content);
std::string GetDbDataName(const Database& db, int32_t type, int32_t data);

// Reads with the designed banners and fallbacks; out is written only when a
// value of the right kind was found.
int32_t GetDbInt(const Database& db, int32_t type, int32_t data, int32_t content, int32_t* out = nullptr);
std::string GetDbText(const Database& db, int32_t type, int32_t data, int32_t content, std::string* out = nullptr);
// Stores into a cell of the right kind; false for any other cell.
bool SetDbIntItem(Database& db, int32_t type, int32_t data, int32_t content, int32_t value);
bool SetDbTextItem(Database& db, int32_t type, int32_t data, int32_t content, const std::string& text);

// Changes the number of rows; new rows get the content defaults.
void SetDbDataCount(Database& db, int32_t type, int32_t count);
// Puts one row back to its initial values.
void ResetDbData(Database& db, int32_t type, int32_t data);
