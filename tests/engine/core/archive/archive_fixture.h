// A game folder with archives switched on as the game switches them on: the
// extension "karu", a key string, the archive-aware file set in force.
#pragma once

#include "engine/core/api.h"
#include "engine/core/archive/archive_manager.h"
#include "engine/core/files/file_table.h"
#include "tests/support/game_files/temp_game_folder.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

inline constexpr char kKey[] = "0123456789AB";

class ArchiveFiles : public ::testing::Test {
protected:
  void SetUp() override {
    InitArchiveManager();
    StoreArchiveExtension("karu");
    StoreArchiveKey(kKey);
    EnableArchiveAccess(1);
    InstallFileFunctionTable(nullptr);
  }
  void TearDown() override {
    InitArchiveManager();
    RegisterArchiveAwareFileSet(nullptr);
  }

  // The whole file through the API, as the data-file readers read it; "<open
  // failed>" or "<read failed>".
  static std::string ReadAll(const char* name, int asynchronous = 0) {
    int handle = ApiOpenLibraryFile(name, asynchronous);
    if (!handle) return "<open failed>";
    int size = ApiGetFileSizeByName(name);
    // An asynchronous open defers the decoding of a damaged entry, which the
    // size by name (opened synchronously) meets at once.
    if (!asynchronous) {
      EXPECT_EQ(ApiGetLibraryFileSize(handle), size) << name << ": the open file's size is the name's";
    }
    std::string bytes(static_cast<size_t>(std::max(size, 0)), '\0');
    bool ok = size >= 0 && (size == 0 || ApiReadLibraryFile(bytes.data(), bytes.size(), handle) != 0);
    if (ok && asynchronous && !WaitUntil([&] { return IsLibraryFileIdle(handle) != 0; })) {
      ADD_FAILURE() << "the asynchronous read of " << name << " never completed";
      ok = false;
    }
    ApiCloseLibraryFile(handle);
    return ok ? bytes : "<read failed>";
  }

  // The names a folder search finds, folders marked with a trailing "/".
  static std::set<std::string> ListNames(const char* pattern) {
    std::set<std::string> names;
    FileFindInfo info;
    int handle = FindFirstLibraryFile(pattern, &info);
    if (handle == -1) return names;
    do {
      names.insert(info.name + std::string(info.isDirectory ? "/" : ""));
    } while (FindNextLibraryFile(handle, &info) == 0);
    EXPECT_EQ(FindCloseLibraryFile(handle), 0);
    return names;
  }

  TempGameFolder folder_;
};
