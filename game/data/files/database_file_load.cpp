// Loading a database from its ".dat" and ".project" files.
#include "game/data/files/data_file_io.h"
#include "game/data/files/database_file.h"
#include "game/data/files/save_record_io.h"
#include "game/data/records/database_texts.h"
#include "game/data/records/game_text.h"
#include "platform/hooks.h"

#include <string>

namespace {

[[noreturn]] void MissingFile(const std::string& name) {
  MessageBoxA(nullptr, FormatGameText(kDbMissingFileFormat, name.c_str()).c_str(), kReadErrorCaption, MB_OK);
  ExitProcess(1);
}

bool Damaged(const char* base) {
  MessageBoxA(nullptr, FormatGameText(kDbDamagedFormat, base).c_str(), "MsgBox", MB_OK);
  return false;
}

// The first byte of the variable database's save record.
constexpr uint8_t kVariableDbMarker = 111;

bool IsDbVersion(uint8_t v) { return v == kDbVersionOld || v == kDbVersionNew; }

}  // namespace

// Reads "Data\<base>.project" into the definitions in the given form.
static bool ReadDbProject(Database& db, const char* base, uint8_t version) {
  const std::string name = std::string("Data\\") + base + ".project";
  DataFileBuffer file;
  if (!ReadWholeDataFile(name.c_str(), file)) MissingFile(name);
  const int32_t typeCount = file.ReadCount(4);
  db.definitions.resize(static_cast<size_t>(typeCount));
  for (DbTypeDefinition& definition : db.definitions) {
    if (!ReadDbTypeDefinition(definition, file, version)) break;
  }
  return file.overrun ? Damaged(base) : true;
}

bool LoadDatabase(Database& db, const char* base) {
  const std::string name = std::string("Data\\") + base + ".dat";
  DataFileBuffer file;
  if (!ReadWholeDataFile(name.c_str(), file)) MissingFile(name);
  if (!UnscrambleDataFile(name.c_str(), file, kDataFileHeaderLayout)) return Damaged(base);
  db.version = kDbVersionOld;
  const uint8_t version = file.ReadU8();
  if (file.overrun) return Damaged(base);
  if (!IsDbVersion(version)) return false;
  db.version = version;
  const int32_t typeCount = file.ReadCount(8);
  db.contents.resize(static_cast<size_t>(typeCount));
  for (DbTypeContents& contents : db.contents) {
    if (!ReadDbTypeContents(contents, file)) break;
  }
  const uint8_t endVersion = file.ReadU8();
  if (file.overrun || !IsDbVersion(endVersion)) return Damaged(base);
  FinishDataFile(name.c_str(), file, kDataFileHeaderLayout);
  return ReadDbProject(db, base, db.version);
}

template <class IO>
void Visit(IO& io, Database& db) {
  uint8_t marker = kVariableDbMarker;  // not compared on reading
  io.Value(marker);
  if (!ListSize<int32_t>(io, db.contents, 8)) return;
  // Each type in the newer layout. A type cut short leaves the overrun flag
  // for the caller; the types after it are still attempted, and the walk
  // goes on.
  const auto attempt = [](DbTypeContents& contents, DataFileBuffer& save) {
    ReadDbTypeContents(contents, save);
    return true;
  };
  for (DbTypeContents& contents : db.contents) io.FileForm(contents, attempt, WriteDbTypeContents);
}

template void Visit(SaveRecordWriter&, Database&);
template void Visit(SaveRecordReader&, Database&);

bool ReadVariableDb(Database& db, DataFileBuffer& save, uint8_t projectVersion) {
  if (!ReadSaveRecord(db, save)) return false;  // no type count, or no room for its types
  return ReadDbProject(db, kVariableDatabaseName, projectVersion);
}

void WriteVariableDb(Database& db, DataFileBuffer& save) { WriteSaveRecord(db, save); }
