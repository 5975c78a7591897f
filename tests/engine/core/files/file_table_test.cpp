/*
 * Swaps the table of file functions behind the library calls and tells from the handle of an open
 * which table answered. The table in force, the archive set and the archive switch are shared
 * state, so the fixture resets all three around each test.
 */
#include "engine/core/files/file_table.h"
#include "engine/core/files/plain_files.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A table of its own that answers every open with a recognisable handle.
int OwnOpen(const char*, int, int, int) { return 77; }
int OwnIdle(int) { return 1; }
FileFunctionTable OwnTable() {
  FileFunctionTable table = kPlainFileSet;
  table.open = OwnOpen;
  return table;
}
// Stands in for the archive-aware set.
int ArchiveOpen(const char*, int, int, int) { return static_cast<int>(0xF0000003u); }
// As an int this handle is negative, so it cannot be mistaken for a plain file's positive one.
FileFunctionTable ArchiveSet() {
  FileFunctionTable table = kPlainFileSet;
  table.open = ArchiveOpen;
  return table;
}

class FileTable : public ::testing::Test {
protected:
  // Installing null comes last: a table a test installed survives the two calls before it, and
  // only this one brings back the built-in set.
  void SetUp() override {
    RegisterArchiveAwareFileSet(nullptr);
    EnableArchiveAccess(1);
    InstallFileFunctionTable(nullptr);
  }
  void TearDown() override { SetUp(); }
  int OpenSomething() { return OpenLibraryFile(path_.c_str(), 0, 1, 0); }

  TempFolder folder_;
  // Must stay declared after the folder, since members are initialised in order and this one
  // writes into it.
  std::string path_ = folder_.Write("file.bin", "abc");
};

TEST_F(FileTable, ThunksRunTheTableInForce) {
  EXPECT_EQ(GetPlainFilesFlag(), 0);
  EXPECT_EQ(IsDefaultFileTableInstalled(), 1);  // no archive set yet: the plain set
  const int plain = OpenSomething();
  EXPECT_GT(plain, 0);
  EXPECT_EQ(CloseLibraryFile(plain), 0);

  const FileFunctionTable own = OwnTable();
  EXPECT_EQ(InstallFileFunctionTable(&own), 0);
  EXPECT_EQ(IsDefaultFileTableInstalled(), 0);
  EXPECT_EQ(OpenSomething(), 77);

  EXPECT_EQ(InstallFileFunctionTable(nullptr), 0);
  EXPECT_EQ(IsDefaultFileTableInstalled(), 1);
}

// Only the idle function differs from the plain set here, and the table still counts as the
// default; a different open function, as in the test above, does not.
TEST_F(FileTable, TheIdleSlotDoesNotCountForTheBuiltInSet) {
  FileFunctionTable table = kPlainFileSet;
  table.idle = OwnIdle;
  InstallFileFunctionTable(&table);
  EXPECT_EQ(IsDefaultFileTableInstalled(), 1);
}

TEST_F(FileTable, SwitchingArchivesReplacesOnlyTheBuiltInSet) {
  const FileFunctionTable archive = ArchiveSet();
  RegisterArchiveAwareFileSet(&archive);
  EXPECT_EQ(OpenSomething(), static_cast<int>(0xF0000003u));  // registering took effect

  // Turning archives off puts the plain set in force although the archive set stays registered, so
  // turning them on again needs no new registration.
  EXPECT_EQ(EnableArchiveAccess(0), 0);
  EXPECT_EQ(GetPlainFilesFlag(), 1);
  const int plain = OpenSomething();
  EXPECT_GT(plain, 0);
  CloseLibraryFile(plain);

  EnableArchiveAccess(1);
  EXPECT_EQ(OpenSomething(), static_cast<int>(0xF0000003u));

  // A caller's own table survives both switches.
  const FileFunctionTable own = OwnTable();
  InstallFileFunctionTable(&own);
  EnableArchiveAccess(0);
  // The flag follows the switch even while a caller's own table keeps answering the opens.
  EXPECT_EQ(GetPlainFilesFlag(), 1);
  EXPECT_EQ(OpenSomething(), 77);
  EnableArchiveAccess(1);
  EXPECT_EQ(OpenSomething(), 77);
  // Registering does not replace it either.
  RegisterArchiveAwareFileSet(nullptr);
  EXPECT_EQ(OpenSomething(), 77);
}

}  // namespace
