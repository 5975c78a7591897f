/*
 * Builds the list and data files of a scenario folder and collects them in memory until they are
 * written to disk or added to an archive. File returns the layout itself, so calls can be chained.
 * WriteTo and AddTo read the same entries without changing them, so one layout can serve both.
 */
#include "tests/support/game_files/scenario_folder_writer.h"

#include "tests/support/game_files/archive_writer.h"
#include "tests/support/temp_folder.h"

std::string ScenarioListFile(const std::vector<std::string>& names) { return ScenarioScript(names); }

std::string ScenarioDataFile(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::string> lines;
  for (const std::vector<std::string>& row : rows) {
    std::string line;
    // Empty fields keep their commas: "a", "", "b" gives "a,,b".
    for (size_t i = 0; i < row.size(); ++i) line += (i ? "," : "") + row[i];
    lines.push_back(line);
  }
  return ScenarioScript(lines);
}

const char* ScenarioDataSubfolder(int kind) {
  static constexpr const char* kNames[] = {"CharaData", "School", "Circle", "Home", "EvPosition", "Training"};
  // A kind outside 0 to 5 gives an empty name, not a null pointer.
  return kind >= 0 && kind < 6 ? kNames[kind] : "";
}

ScenarioFolderLayout& ScenarioFolderLayout::File(std::string_view subfolder, std::string_view name, std::string bytes) {
  files_.push_back({folder_ + "\\" + std::string(subfolder) + "\\" + std::string(name), std::move(bytes)});
  return *this;
}

void ScenarioFolderLayout::WriteTo(const TempFolder& gameFolder) const {
  // The disk path needs the "Data\" prefix; AddTo leaves it out because the archive stands for
  // that folder.
  for (const Entry& file : files_) gameFolder.Write("Data\\" + file.path, file.bytes);
}

void ScenarioFolderLayout::AddTo(ArchiveWriter& dataArchive) const {
  for (const Entry& file : files_) dataArchive.AddFile(file.path, file.bytes);
}
