// Archives switched on as a game switches them on: the folder as the current
// folder, the extension "karu", the key string, the archive-aware file set.
#pragma once

#include "engine/core/archive/archive_manager.h"
#include "engine/core/files/file_table.h"
#include "platform/files/files.h"

#include <string>

inline void UseArchivesIn(const std::string& folder, const char* keyString) {
  SetCurrentDirectoryA(folder.c_str());
  InitArchiveManager();
  StoreArchiveExtension("karu");
  StoreArchiveKey(keyString);
  EnableArchiveAccess(1);
  InstallFileFunctionTable(nullptr);
}
