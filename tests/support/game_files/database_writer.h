// Writes the database files of a game: the scrambled ".dat" with the
// contents of every type and the plain ".project" with the definitions, in
// the older (0xC0) or newer (0xC1) form.
#pragma once

#include "tests/support/game_files/byte_writer.h"
#include "tests/support/game_files/data_file_writer.h"

#include <cstdint>
#include <string>
#include <vector>

class TempGameFolder;

struct DbFixtureType {
  std::string name, note;
  std::vector<std::string> dataNames, contentNames;
  std::vector<int32_t> itemCodes;                  // kind x 1000 + slot
  std::vector<std::vector<int32_t>> rowNumbers;    // per row, the number slots
  std::vector<std::vector<std::string>> rowTexts;  // per row, the text slots
  // 0 or more: the older layout (the item count stands first); -1: marker
  // without data-name mode; -2 or lower: marker and mode.
  int32_t layoutMarker = -2;
  int32_t dataNameMode = 0;
  // Written only in the 0xC1 form.
  std::vector<uint8_t> flags;
  std::vector<std::string> notes;
  std::vector<std::vector<std::string>> textLists;
  std::vector<std::vector<int32_t>> valueLists;
  std::vector<int32_t> defaults;
};

struct DbFixture {
  uint8_t version = 0xC1;
  uint8_t endVersion = 0xC1;
  std::vector<DbFixtureType> types;
};

// One type's contents in the type's layout: marker (and data-name mode),
// item codes, rows.
void PutDbTypeContents(ByteWriter& out, const DbFixtureType& type);

// The ".dat" body after the header, and the whole scrambled file.
std::string DatabaseDatBody(const DbFixture& db);
std::string WriteDatabaseDat(const DbFixture& db, const DataFileKeys& keys = {});
std::string WriteDatabaseProject(const DbFixture& db);

// A type of n number contents and m text contents with rows rows, holding
// values made from (row, content) and names made from the type number.
DbFixtureType MakeDbFixtureType(int type, int numbers, int texts, int rows);

// Three small types in the three layouts of contents: the older one (item
// count first), marker without data-name mode, marker with mode 1.
DbFixture SmallDbFixture(uint8_t version);

// Writes "Data/<base>.dat" and "Data/<base>.project" into the folder.
void PutDatabaseFiles(const TempGameFolder& folder, const std::string& base, const DbFixture& db);
