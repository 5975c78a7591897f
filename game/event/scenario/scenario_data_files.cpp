// The scenario data files: each line prepared as a script line is, then
// handed to the row reader of the file's kind. The rows only report; what
// they name is kept nowhere.
#include "engine/core/api.h"
#include "game/data/screen/error_banner.h"
#include "game/event/scenario/scenario_fields.h"
#include "game/event/scenario/scenario_loading.h"
#include "game/event/scenario/scenario_loading_texts.h"
#include "platform/hooks.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

// The words, caption and messages one row reader works with.
struct DataRowWords {
  const char* headerWord;
  const char* caption;  // of the header row's message box
  const char* headerFirstMessage;
  const char* otherWordMessage;
};

constexpr DataRowWords kCharaWords{kScenarioCharaHeader, "CharaName", kScenarioCharaHeaderFirst,
                                   kScenarioCharaOtherWord};
constexpr DataRowWords kCircleWords{kScenarioCircleHeader, "CharaName", kScenarioCircleHeaderFirst,
                                    kScenarioCharaOtherWord};
constexpr DataRowWords kHomeWords{kScenarioHomeHeader, "CharaName", kScenarioHomeHeaderFirst, kScenarioHomeOtherWord};
constexpr DataRowWords kPositionWords{kScenarioPositionHeader, "EvPosition", kScenarioPositionHeaderFirst,
                                      kScenarioPositionOtherWord};
constexpr DataRowWords kTrainingWords{kScenarioTrainingHeader, "Training", kScenarioTrainingHeaderFirst,
                                      kScenarioTrainingOtherWord};

// Sorts a row by its first field alone: the header word, the placeholder word, or a word to
// report. The result is true in each case, so a bad row is reported without ending the file.
bool ReadDataRow(const DataRowWords& words, ScenarioDataFileEntry& entry, const std::vector<std::string>& fields) {
  const std::string& word = fields[0];
  if (word == words.headerWord) {
    // Index 1 exists even when the row holds only the header word, since the splitter returns a
    // fixed number of fields and leaves missing ones empty.
    MessageBoxA(nullptr, fields[1].c_str(), words.caption, MB_OK);
    entry.headerSeen = 1;
    return true;
  }
  // There is no return here, so a row ahead of the header whose word is also unknown raises both
  // banners. The flag stays -1, so the next such row reports again until a header row sets it to
  // 1.
  if (entry.headerSeen == -1) ShowErrorBanner(entry.path, words.headerFirstMessage, word);
  if (word != kScenarioPlaceholderWord) ShowErrorBanner(entry.path, words.otherWordMessage, word);
  return true;
}

using DataRowReader = bool (*)(ScenarioDataFileEntry&, const std::vector<std::string>&);

struct DataKind {
  DataRowReader readRow;
  // Copied into the entry when its file is read; an entry of unknown kind gets -1 instead.
  int32_t variableDbType;
};

// By ScenarioDataKind.
constexpr DataKind kDataKinds[kScenarioDataKindCount] = {
    {ReadCharaDataRow, 0}, {ReadCharaDataRow, 11},  {ReadCircleRow, 12},
    {ReadHomeRow, 13},     {ReadEvPositionRow, 19}, {ReadTrainingRow, 8},
};

}  // namespace

bool ReadCharaDataRow(ScenarioDataFileEntry& entry, const std::vector<std::string>& fields) {
  return ReadDataRow(kCharaWords, entry, fields);
}
bool ReadCircleRow(ScenarioDataFileEntry& entry, const std::vector<std::string>& fields) {
  return ReadDataRow(kCircleWords, entry, fields);
}
bool ReadHomeRow(ScenarioDataFileEntry& entry, const std::vector<std::string>& fields) {
  return ReadDataRow(kHomeWords, entry, fields);
}
bool ReadEvPositionRow(ScenarioDataFileEntry& entry, const std::vector<std::string>& fields) {
  return ReadDataRow(kPositionWords, entry, fields);
}
bool ReadTrainingRow(ScenarioDataFileEntry& entry, const std::vector<std::string>& fields) {
  return ReadDataRow(kTrainingWords, entry, fields);
}

bool ReadScenarioDataFile(ScenarioDataFileEntry& entry) {
  // An entry of no known kind has no reader: its lines are read and passed over.
  const bool knownKind = entry.kind >= 0 && entry.kind < kScenarioDataKindCount;
  const DataKind* kind = knownKind ? &kDataKinds[entry.kind] : nullptr;
  const std::string path = kScenarioDataFolder + entry.path;
  const int file = ApiOpenLibraryFile(path.c_str(), 0);
  // Set before the open check, so an entry whose file is missing still receives its type.
  entry.variableDbType = kind ? kind->variableDbType : -1;
  if (file == 0) {
    ShowErrorBanner(kScenarioDataFileMissing, path, "");
    return true;
  }
  // A line too long for the buffer arrives in pieces, and each piece is split and judged as a row
  // of its own.
  ReadScenarioLines(file, kScenarioDataLineBuffer, [&](std::string_view line) {
    const std::vector<std::string> fields = SplitScenarioFields(line, kScenarioLineFields);
    // A blank line leaves field 0 empty, and a leading comma makes it the marker: ",5" is prepared
    // as "<> 5", giving "<>" and "5". Returning true moves on to the next line, where false would
    // stop the reading.
    if (fields[0].empty() || fields[0] == kScenarioEmptyField || !kind) return true;
    return kind->readRow(entry, fields);
  });
  // The line reader leaves the file open, so it is closed here.
  ApiCloseLibraryFile(file);
  return true;
}
