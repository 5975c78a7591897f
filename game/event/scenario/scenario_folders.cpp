// Listing a scenario folder under "Data\": its scripts into the manager's
// event lists and its data files into the data-file queue. The official
// folder "DataOfficial" names them in list files where it has them (read
// through the library's files, so archived ones work); everywhere else each
// subfolder is searched on disk for "*.tx?", in the search's fixed order.
#include "engine/core/api.h"
#include "game/data/state/game_values.h"
#include "game/event/scenario/scenario_fields.h"
#include "game/event/scenario/scenario_loading.h"
#include "platform/files/files.h"
#include "platform/files/shell_path.h"

#include <cstring>
#include <string>

namespace {

constexpr char kOfficialFolder[] = "DataOfficial";
constexpr char kListFileName[] = "list.txt";
constexpr char kScriptPattern[] = "*.tx?";

// The data subfolders, by ScenarioDataKind.
constexpr const char* kDataSubfolders[kScenarioDataKindCount] = {"CharaData", "School",     "Circle",
                                                                 "Home",      "EvPosition", "Training"};
constexpr int kDataKindFlag = 2;  // list flag of data kind k: 2 + k

// The two script subfolders and where their scripts go.
struct ScriptSubfolder {
  const char* name;
  int listFlag;  // set when its list file was read
  int official;  // ScenarioListIndex of the official folder's list
  int other;     // ... of any other folder's
  int32_t kind;
};
constexpr ScriptSubfolder kScriptSubfolders[] = {
    {"Event_Auto", 0, kAutoOfficialCount, kAutoOtherCount, kScenarioAutomaticEvent},
    {"Event_Free", 1, kFreeOfficialCount, kFreeOtherCount, kScenarioFreeEvent},
};

// Calls add with the first word of each line of the list file "Data\" +
// path, up to the end of the file or its first empty line; a line of
// blanks alone names nothing. False when the file does not open.
template <typename Add>
bool ReadListFile(const std::string& path, Add add) {
  const int file = ApiOpenLibraryFile((kScenarioDataFolder + path).c_str(), 0);
  if (file == 0) return false;
  ReadScenarioLines(file, kScenarioLineBuffer, [&](std::string_view line) {
    if (line.empty()) return false;
    size_t word = 0;
    while (word < line.size() && IsScenarioFieldBreak(line[word])) ++word;
    size_t wordEnd = word;
    while (wordEnd < line.size() && !IsScenarioFieldBreak(line[wordEnd])) ++wordEnd;
    if (wordEnd > word) add(std::string(line.substr(word, wordEnd - word)));
    return true;
  });
  ApiCloseLibraryFile(file);
  return true;
}

// Calls add with the name of each entry that the search for "*.tx?" returns
// in the plain folder DataFolder + path, which becomes the current folder.
// False when that is no folder.
template <typename Add>
bool SearchFolder(const std::string& path, Add add) {
  const std::string folder = DataFolder + path;
  if (!PathIsDirectoryA(folder.c_str()) || !SetCurrentDirectoryA(folder.c_str())) return false;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(kScriptPattern, &found);
  if (search == INVALID_HANDLE_VALUE) return true;
  do {
    add(std::string(found.cFileName, strnlen(found.cFileName, sizeof found.cFileName)));
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return true;
}

void ResetCounts(ScenarioManager& manager, int list) {
  manager.compiledCounts[list] = 0;
  manager.listedCounts[list] = 0;
}

}  // namespace

void LoadOfficialFolder(ScenarioManager& manager, std::string_view folderName) {
  const std::string folder(folderName);
  manager.listFlags.fill(false);
  const bool official = folder == kOfficialFolder;

  auto lister = [&](const ScriptSubfolder& sub, int list) {
    return [&manager, &folder, &sub, list](const std::string& name) {
      manager.EventList(list).push_back(ConstructScenarioEvent(folder + "\\" + sub.name + "\\" + name, sub.kind));
      ++manager.listedCounts[list];
    };
  };
  if (official) {
    for (const ScriptSubfolder& sub : kScriptSubfolders) {
      ResetCounts(manager, sub.official);
      const std::string listFile = folder + "\\" + sub.name + "\\" + kListFileName;
      if (ReadListFile(listFile, lister(sub, sub.official))) manager.listFlags[sub.listFlag] = true;
    }
    for (int kind = 0; kind < kScenarioDataKindCount; ++kind) {
      ScanScenarioDataFolder(manager, folder, kDataSubfolders[kind], kind, true);
    }
  }
  for (const ScriptSubfolder& sub : kScriptSubfolders) {
    if (manager.listFlags[sub.listFlag]) continue;
    const int list = official ? sub.official : sub.other;
    if (!official) ResetCounts(manager, list);
    SearchFolder(folder + "\\" + sub.name + "\\", lister(sub, list));
  }
  for (int kind = 0; kind < kScenarioDataKindCount; ++kind) {
    ScanScenarioDataFolder(manager, folder, kDataSubfolders[kind], kind, false);
  }
  manager.compiledCounts[kDataFilesReadCount] = 0;
  SetCurrentDirectoryA(GameFolder.c_str());
}

void ScanScenarioDataFolder(ScenarioManager& manager, std::string_view folder, std::string_view subfolder, int32_t kind,
                            bool byListFile) {
  if (kind < 0 || kind >= kScenarioDataKindCount) return;
  const std::string sub = std::string(folder) + "\\" + std::string(subfolder) + "\\";
  auto add = [&](const std::string& name) {
    manager.dataFileQueue.push_back(ConstructScenarioDataFileEntry(sub + name, kind));
  };
  bool& found = manager.listFlags[kDataKindFlag + kind];
  if (byListFile) {
    if (ReadListFile(sub + kListFileName, add)) found = true;
    return;
  }
  if (!found && SearchFolder(sub, add)) found = true;
}
