// Scenario folders for tests: list files, data files and a folder's layout
// (scripts, list files and data files under "Data\<folder>\"), written in
// Shift-JIS from UTF-8 text (scenario_script_writer.h: Sjis, ScenarioScript),
// onto the disk or into a "Data.karu" archive.
#pragma once

#include "tests/support/game_files/scenario_script_writer.h"

#include <string>
#include <string_view>
#include <vector>

class ArchiveWriter;
class TempFolder;

// A list file: one name a line (UTF-8 in).
std::string ScenarioListFile(const std::vector<std::string>& names);

// A data file: each row's fields joined by commas, one row a line (UTF-8 in).
std::string ScenarioDataFile(const std::vector<std::vector<std::string>>& rows);

// The data subfolder of a data kind (0-5).
const char* ScenarioDataSubfolder(int kind);

// The files of one scenario folder, by their paths under "Data\".
class ScenarioFolderLayout {
public:
  explicit ScenarioFolderLayout(std::string folder) : folder_(std::move(folder)) {}

  // A file of a subfolder ("Event_Auto", "CharaData", ...) with these bytes.
  ScenarioFolderLayout& File(std::string_view subfolder, std::string_view name, std::string bytes);
  ScenarioFolderLayout& ListFile(std::string_view subfolder, const std::vector<std::string>& names) {
    return File(subfolder, "list.txt", ScenarioListFile(names));
  }

  struct Entry {
    std::string path;  // under "Data\", '\' separated
    std::string bytes;
  };
  const std::vector<Entry>& Files() const { return files_; }

  // Under "Data/" of the game folder.
  void WriteTo(const TempFolder& gameFolder) const;
  // Into the archive of the data folder.
  void AddTo(ArchiveWriter& dataArchive) const;

private:
  std::string folder_;
  std::vector<Entry> files_;
};

// Hand-spelled fixtures that the builders must reproduce byte for byte.
// A list file naming "b.txt" and "a.txt".
inline constexpr char kHandSpelledListFile[] = "b.txt\r\na.txt\r\n";
// A kind-4 data file: "位置名,門" then "ここに指定名！,x".
inline constexpr char kHandSpelledPositionFile[] =
    "\x88\xCA\x92u\x96\xBC,\x96\xE5\r\n"
    "\x82\xB1\x82\xB1\x82\xC9\x8Ew\x92\xE8\x96\xBC\x81I,x\r\n";
