/*
 * Builds the text files of a scenario folder and places them on disk or in an archive. Callers
 * write UTF-8; the list, data and script builders convert each line to Shift-JIS and end it with
 * CR LF. ScenarioFolderLayout takes finished bytes, keeps them in memory, and can write the same
 * set to either place.
 */
#include "tests/support/scenario_folder_writer.h"

#include "platform/sjis.h"
#include "tests/support/archive_writer.h"
#include "tests/support/temp_folder.h"

std::string ScenarioSjis(std::string_view utf8) { return Utf8ToSjis(utf8); }

std::string ScenarioLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

std::string ScenarioListFile(const std::vector<std::string>& names) {
  std::vector<std::string> lines;
  for (const std::string& name : names) lines.push_back(ScenarioSjis(name));
  return ScenarioLines(lines);
}

std::string ScenarioDataFile(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::string> lines;
  for (const std::vector<std::string>& row : rows) {
    std::string line;
    for (size_t i = 0; i < row.size(); ++i) line += (i ? "," : "") + row[i];
    lines.push_back(ScenarioSjis(line));
  }
  return ScenarioLines(lines);
}

std::string ScenarioScript(const std::vector<std::string>& header, const std::vector<std::string>& body) {
  std::vector<std::string> lines;
  for (const std::string& line : header) lines.push_back(ScenarioSjis(line));
  // This line parts the header from the body and is written even when either is empty.
  lines.push_back(ScenarioSjis("条件終了"));
  for (const std::string& line : body) lines.push_back(ScenarioSjis(line));
  return ScenarioLines(lines);
}

const char* ScenarioDataSubfolder(int kind) {
  static constexpr const char* kNames[] = {"CharaData", "School", "Circle", "Home", "EvPosition", "Training"};
  // Kinds outside 0 to 5 give an empty name, not a null pointer.
  return kind >= 0 && kind < 6 ? kNames[kind] : "";
}

ScenarioFolderLayout& ScenarioFolderLayout::File(std::string_view subfolder, std::string_view name, std::string bytes) {
  files_.push_back({folder_ + "\\" + std::string(subfolder) + "\\" + std::string(name), std::move(bytes)});
  return *this;
}

void ScenarioFolderLayout::WriteTo(const TempFolder& gameFolder) const {
  // On disk the files lie under "Data"; AddTo leaves that prefix out, so archive paths start at
  // the scenario's folder.
  for (const Entry& file : files_) gameFolder.Write("Data\\" + file.path, file.bytes);
}

void ScenarioFolderLayout::AddTo(ArchiveWriter& dataArchive) const {
  for (const Entry& file : files_) dataArchive.AddFile(file.path, file.bytes);
}
