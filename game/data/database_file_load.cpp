// Loading a database from its ".dat" and ".project" files.
#include "game/data/data_file_io.h"
#include "game/data/database_file.h"
#include "game/data/database_messages.h"
#include "game/data/game_text.h"
#include "platform/hooks.h"

#include <string>

namespace {

// Ends the process once the message is closed, so code after the call can count on the file having
// been read.
[[noreturn]] void MissingFile(const std::string& name) {
  MessageBoxA(nullptr, FormatGameText(kDbMissingFileFormat, name.c_str()).c_str(), kReadErrorCaption, MB_OK);
  ExitProcess(1);
}

bool Damaged(const char* base) {
  MessageBoxA(nullptr, FormatGameText(kDbDamagedFormat, base).c_str(), "MsgBox", MB_OK);
  return false;
}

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
  // Set before the first read, so a load that fails early still leaves a known version.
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
  // A known version byte must also follow the contents, which helps to catch a read that lost its
  // place.
  const uint8_t endVersion = file.ReadU8();
  if (file.overrun || !IsDbVersion(endVersion)) return Damaged(base);
  FinishDataFile(name.c_str(), file, kDataFileHeaderLayout);
  return ReadDbProject(db, base, db.version);
}

// Contents come from the save, definitions from the project file in the form the caller names; the
// save's leading byte is only stepped over.
bool ReadVariableDb(Database& db, DataFileBuffer& save, uint8_t projectVersion) {
  save.ReadU8();
  const int32_t typeCount = save.ReadCount(8);
  // Checked before the resize, so a count from a save that ended early is not used.
  if (save.overrun) return false;
  db.contents.resize(static_cast<size_t>(typeCount));
  for (DbTypeContents& contents : db.contents) ReadDbTypeContents(contents, save);
  return ReadDbProject(db, kVariableDatabaseName, projectVersion);
}

// Mirrors ReadVariableDb: one byte, the type count, then each type's contents. Definitions are not
// saved, as reading takes them from the project file.
void WriteVariableDb(Database& db, DataFileBuffer& save) {
  save.WriteU8(111);
  save.WriteI32(static_cast<int32_t>(db.contents.size()));
  for (DbTypeContents& contents : db.contents) WriteDbTypeContents(contents, save);
}
