// The database files under "Data\": a scrambled ".dat" with the contents of
// every type and a plain ".project" with the type definitions; and the
// variable database's record inside a save.
#pragma once

#include "game/data/files/data_file_buffer.h"
#include "game/data/records/database.h"

// The three databases' base names.
inline constexpr char kSystemDatabaseName[] = "BasicData\\SysDataBase";
inline constexpr char kUserDatabaseName[] = "BasicData\\DataBase";
inline constexpr char kVariableDatabaseName[] = "BasicData\\CDataBase";

// Reads "Data\<base>.dat" and "Data\<base>.project" into the database; true
// when both were read. A missing file shows its message box and ends the
// process with exit code 1; a damaged file shows "データベースファイル\n%sが
// \n破損しているか..." and gives false (what was read so far stays); a wrong
// leading version byte gives false without a message.
bool LoadDatabase(Database& db, const char* base);

// The records in both buffers. Every count and length is checked against the
// bytes that remain: a record that does not fit marks the buffer overrun and
// gives false, leaving the record as far as it was read.
bool ReadDbTypeContents(DbTypeContents& record, DataFileBuffer& source);
bool ReadDbDataRow(DbDataRow& row, size_t numbers, size_t texts, DataFileBuffer& source);
// The definition as the database version gives it (0xC0 ends after the type
// note). A flag count over 100 or a per-content count over the content count
// is refused.
bool ReadDbTypeDefinition(DbTypeDefinition& record, DataFileBuffer& source, uint8_t version);
void WriteDbTypeContents(DbTypeContents& record, DataFileBuffer& target);
void WriteDbDataRow(const DbDataRow& row, DataFileBuffer& target);

// The variable database's save record: marker 111, type count, every type in
// the newer layout (format marker -2, which the writer also sets in the
// database). Visit walks it for the save's writer and reader
// (game/data/files/save_record_io.h); the definitions are not in it.
template <class IO>
void Visit(IO& io, Database& db);
void WriteVariableDb(Database& db, DataFileBuffer& save);
// Reads the record and takes the definitions afresh from the variable
// database's ".project", read in the form projectVersion gives (that of the
// game's own variable-database files). False when the buffer ends before the
// type count (overrun flag set) or the ".project" is damaged.
bool ReadVariableDb(Database& db, DataFileBuffer& save, uint8_t projectVersion);
