/*
 * Turns a script into the rows of an event in one pass over its lines. Each line is counted,
 * skipped if it is a comment or has no keyword, split into fields, then given to the header step
 * until that reports the end, and to the body step afterwards. Both steps share one
 * ScenarioCompilation, whose fields are replaced for each line that is split.
 */
#include "game/event/scenario/scenario_compiler.h"

#include "engine/core/api.h"
#include "game/data/screen/error_banner.h"
#include "game/event/scenario/scenario_compile_steps.h"
#include "game/event/scenario/scenario_fields.h"
#include "game/event/scenario/scenario_texts.h"

#include <string_view>

namespace {

// After the spaces are gone, a "#" first makes the line a comment.
bool IsCommentLine(std::string_view line) {
  const size_t first = line.find_first_not_of(' ');
  return first != std::string_view::npos && line[first] == '#';
}

// Compiling again starts from an event that holds nothing of an earlier
// compilation: what it shows depends on its script alone.
void StartFromEmpty(ScenarioEvent& event) {
  event.conditionKinds.clear();
  event.conditionFirstValues.clear();
  event.conditionSecondValues.clear();
  event.conditionTexts.clear();
  event.commandInts.clear();
  event.commandTexts.clear();
  event.labelMap.clear();
  event.choiceLabels.clear();
  event.appearanceName = kScenarioNoAppearanceName;
  event.place = kScenarioNoPlace;
  event.lineCount = 0;
  event.lastConditionIndex = -1;
  event.currentCommand = -1;
  event.eventName = event.fileName;
}

}  // namespace

const std::string& ScenarioCompilation::Field(size_t i) const {
  // Static, so the reference returned for an index past the end stays valid.
  static const std::string kNone;
  return i < fields.size() ? fields[i] : kNone;
}

bool CompileScenarioEvent(ScenarioEvent& event, int fileHandle) {
  const bool ownFile = fileHandle == kScenarioOpenOwnFile;
  ScenarioCompilation compilation{.event = event, .path = {}, .fields = {}};
  int file = fileHandle;
  if (ownFile) {
    compilation.path = kScenarioDataFolder + event.fileName;
    file = ApiOpenLibraryFile(compilation.path.c_str(), 0);
    if (file == 0) {
      ShowErrorBanner(kScenarioMissingScript, compilation.path, "");
      event.currentCommand = kScenarioNotStarted;
      return true;
    }
  }
  StartFromEmpty(event);
  bool inHeader = true;
  ReadScenarioLines(file, kScenarioLineBuffer, [&](std::string_view text) {
    // Counted before any line is skipped, so an error banner's line number includes comments and
    // blanks.
    ++event.lineCount;
    if (IsCommentLine(text)) return true;
    compilation.fields = SplitScenarioFields(text, kScenarioLineFields);
    const std::string& keyword = compilation.fields[0];
    if (keyword.empty() || keyword == kScenarioEmptyField) return true;
    if (inHeader) {
      // The line that ends the header is used up here; the body begins with the next one.
      inHeader = !CompileScenarioHeaderLine(compilation);
    } else if (!ownFile && keyword == kScenarioEmbeddedEnd) {
      return false;
    } else {
      CompileScenarioBodyLine(compilation);
    }
    return true;
  });
  if (ownFile) ApiCloseLibraryFile(file);
  // Body rows leave this at the last row appended, so it is set back before the event can run.
  event.currentCommand = kScenarioNotStarted;
  return true;
}
