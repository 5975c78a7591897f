/*
 * Checks PathIsDirectoryA against folders on the disk: an existing folder is recognised whatever
 * its letter case or separators, while a file, a missing path, an empty name and null all give
 * FALSE.
 */
#include "tests/platform/files/file_fixture.h"

#include "platform/files/shell_path.h"

namespace {

class ShellPath : public FileFixture {};

TEST_F(ShellPath, TellsFoldersFromFilesAndMissingPaths) {
  // One file gives the test its three nested folders and its case of a path that exists but is no
  // folder.
  WriteDisk("Data/Scenario/Event_Auto/a.txt", "x");
  struct Case {
    const char* path;
    // Compared exactly: a folder must answer FILE_ATTRIBUTE_DIRECTORY (16), so a plain TRUE (1)
    // would fail.
    BOOL expected;
  } cases[] = {
      {"Data\\Scenario\\Event_Auto", FILE_ATTRIBUTE_DIRECTORY},
      {"data\\SCENARIO\\event_auto\\", FILE_ATTRIBUTE_DIRECTORY},  // any case, a trailing separator
      {"Data\\\\Scenario", FILE_ATTRIBUTE_DIRECTORY},              // doubled separators
      {"Data\\Scenario\\Event_Auto\\a.txt", FALSE},                // a file
      {"Data\\Scenario\\Event_Free", FALSE},                       // missing
      {"Data\\Missing\\Event_Auto", FALSE},                        // a folder on the way missing
      {"", FALSE},
  };
  for (const Case& c : cases) EXPECT_EQ(PathIsDirectoryA(c.path), c.expected) << c.path;
  EXPECT_EQ(PathIsDirectoryA((Disk("Data") + "/Scenario").c_str()), FILE_ATTRIBUTE_DIRECTORY) << "an absolute path";
  EXPECT_EQ(PathIsDirectoryA(nullptr), FALSE);
}

}  // namespace
