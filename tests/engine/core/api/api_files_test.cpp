/*
 * Calls the library's file entries and checks that the API lock is free again afterwards, whether
 * the call succeeded or failed. Each test first installs its file function table and works in a
 * TempFolder of its own.
 */
#include "engine/core/api.h"
#include "engine/core/api/api_lock.h"
#include "engine/core/files/file_table.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool ApiLockIsFree() {
  const ApiLockSnapshot lock = InspectApiLock();
  return !lock.held && lock.count == 0 && lock.waiting.empty();
}

TEST(ApiFiles, FileSizeByNameReleasesTheLockOnBothPaths) {
  InstallFileFunctionTable(nullptr);
  TempFolder folder;
  EXPECT_EQ(ApiGetFileSizeByName(folder.Write("seven.bin", "1234567").c_str()), 7);
  EXPECT_TRUE(ApiLockIsFree());
  EXPECT_EQ(ApiGetFileSizeByName(folder.PathOf("missing.bin").c_str()), -1);
  EXPECT_TRUE(ApiLockIsFree());
}

TEST(ApiFiles, ReadsABlockWholeOrNotAtAllAndGivesTheOpenFilesSize) {
  InstallFileFunctionTable(nullptr);
  TempFolder folder;
  const int file = ApiOpenLibraryFile(folder.Write("ten.bin", "0123456789").c_str(), 0);
  ASSERT_GT(file, 0);
  char buffer[16] = {};
  EXPECT_EQ(ApiReadLibraryFile(buffer, 6, file), 1);
  EXPECT_EQ(ApiGetLibraryFileSize(file), 10);  // the position stays at 6
  EXPECT_EQ(ApiIsLibraryFileAtEnd(file), 0);
  // A read that cannot be filled gives 0 and raises the end flag but takes nothing: 6 + 5 passes
  // 10, so the position stays at 6 and the next read of 4 still gets "6789".
  EXPECT_EQ(ApiReadLibraryFile(buffer, 5, file), 0);  // only 4 remain
  EXPECT_NE(QueryLibraryFileEof(file), 0);
  EXPECT_EQ(TellLibraryFile(file), 6);
  EXPECT_EQ(ApiReadLibraryFile(buffer, 4, file), 1);  // what remains still reads
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_EQ(ApiIsLibraryFileAtEnd(file), 1);
  EXPECT_EQ(ApiCloseLibraryFile(file), 0);
  EXPECT_EQ(ApiGetLibraryFileSize(file), -1);
  EXPECT_TRUE(ApiLockIsFree());
}

}  // namespace
