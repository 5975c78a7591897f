// Body keywords: each appends one command row (opcode and int operands,
// and text operands) and makes it the current command; "選択肢実行" appends
// two. Keywords outside the table leave their row empty.
#include "game/data/records/game_text.h"
#include "game/data/screen/error_banner.h"
#include "game/data/state/data_objects.h"
#include "game/data/variables/variable_store.h"
#include "game/event/event_objects.h"
#include "game/event/scenario/scenario_compile_steps.h"
#include "game/event/scenario/scenario_references.h"
#include "game/event/scenario/scenario_runtime.h"
#include "game/event/scenario/scenario_text_search.h"
#include "game/event/scenario/scenario_texts.h"

#include <array>

namespace {

// The speaker code of a name missing from the character map.
constexpr int32_t kUnknownSpeaker = -10;
constexpr int32_t kExpressionPlain = 0;
constexpr int32_t kExpressionAmazed = 1;

// Lock modes of a choice (field 3).
constexpr int32_t kChoiceFree = 0;
constexpr int32_t kChoiceLocked = 1;
constexpr int32_t kChoiceUnlocked = 2;
constexpr int32_t kChoiceWill = 4;

// The variable that picks a choice's extra text: v selects field 4 + v.
constexpr int32_t kChoiceExtraTextVariable = 2100006;
constexpr size_t kChoiceExtraTextFirstField = 4;

// Int 1 of a branch row; the joins between its conditions.
constexpr int32_t kBranchMarker = 1;
constexpr int32_t kJoinAnd = 100;
constexpr int32_t kJoinOr = 200;

struct Row {
  std::vector<int32_t>& ints;
  std::vector<std::string>& texts;
};

// Appends an empty row to both tables and makes it the current command.
Row NewRow(ScenarioEvent& event) {
  event.commandInts.emplace_back();
  event.commandTexts.emplace_back();
  event.currentCommand = event.CommandCount() - 1;
  return {event.commandInts.back(), event.commandTexts.back()};
}

// "＠" speaker[＠expression] text: the first "＠", then the first "@",
// separate the name from the expression word.
void CompileSpeech(ScenarioCompilation& c, Row row) {
  std::string speaker = c.Field(1);
  if (const size_t at = FindAtCharacterStart(speaker, kScenarioCommandSpeech); at != std::string::npos) {
    speaker.replace(at, sizeof kScenarioCommandSpeech - 1, " ");
  }
  if (const size_t at = FindAtCharacterStart(speaker, kScenarioExpressionMark); at != std::string::npos) {
    speaker[at] = ' ';
  }
  size_t at = 0;
  const std::string name(NextWord(speaker, at));
  const std::string_view expression = NextWord(speaker, at);
  const ScenarioNameMap& characters = TheScenarioNameMaps->charaNameMap;
  if (const auto found = characters.find(name); found != characters.end()) {
    row.ints = {kScenarioSpeech, found->second,
                expression == kScenarioExpressionAmazed ? kExpressionAmazed : kExpressionPlain};
  } else {
    ShowErrorBanner(FormatGameText(kScenarioFileLine, c.path.c_str(), c.event.lineCount), kScenarioMissingFace,
                    kScenarioCheckCharacters);
    row.ints = {kScenarioSpeech, kUnknownSpeaker, kExpressionPlain};
  }
  row.texts = {ReplaceLineBreakMarks(c.Field(2))};
}

void CompileChoiceReset(ScenarioCompilation& c, Row row) {
  row.ints = {kScenarioChoiceReset};
  c.event.choiceLabels.clear();
}

int32_t ChoiceLockMode(std::string_view word) {
  if (word == kScenarioLock) return kChoiceLocked;
  if (word == kScenarioUnlock) return kChoiceUnlocked;
  if (word == kScenarioWill) return kChoiceWill;
  return kChoiceFree;
}

// "選択肢追加" text label lock extra...: the label goes to the choice labels.
void CompileChoiceAdd(ScenarioCompilation& c, Row row) {
  const int32_t pick = ReadIntVariable(*TheVariableStore, kChoiceExtraTextVariable);
  std::string extra;
  if (pick >= 0) extra = c.Field(kChoiceExtraTextFirstField + static_cast<size_t>(pick));
  row.ints = {kScenarioChoiceAdd, ChoiceLockMode(c.Field(3))};
  row.texts = {c.Field(1), std::move(extra)};
  c.event.choiceLabels.push_back(c.Field(2));
}

// Shows the choices and, in a row of its own, jumps by the result.
void CompileChoiceShow(ScenarioCompilation& c, Row row) {
  row.ints = {kScenarioChoiceShow};
  NewRow(c.event).ints = {kScenarioChoiceResult};
}

// "条件分岐" then per condition: reference, value, comparison and a join
// ("かつ", "または") before the next one. Condition k lands at ints 3k + 2
// (variable), 3k + 3 (comparison), 3k + 4 (join) and text k.
void CompileBranch(ScenarioCompilation& c, Row row) {
  row.ints = {kScenarioIf, kBranchMarker};
  for (size_t i = 1;; i += 4) {
    row.ints.push_back(ResolveScenarioReference(c.event, c.Field(i)));
    row.texts.push_back(c.Field(i + 1));
    row.ints.push_back(ScenarioComparisonCode(c.Field(i + 2)));
    const std::string& join = c.Field(i + 3);
    if (join == kScenarioJoinAnd) {
      row.ints.push_back(kJoinAnd);
    } else if (join == kScenarioJoinOr) {
      row.ints.push_back(kJoinOr);
    } else {
      return;
    }
  }
}

void CompileElse(ScenarioCompilation&, Row row) { row.ints = {kScenarioElse}; }
void CompileEndIf(ScenarioCompilation&, Row row) { row.ints = {kScenarioEndIf}; }

void CompileLabel(ScenarioCompilation& c, Row row) {
  row.ints = {kScenarioLabel};
  c.event.labelMap[c.Field(1)] = c.event.currentCommand;
}

void CompileJump(ScenarioCompilation& c, Row row) {
  row.ints = {kScenarioJump};
  row.texts = {c.Field(1)};
}

struct BodyKeyword {
  const char* keyword;
  void (*compile)(ScenarioCompilation&, Row);
};

constexpr std::array<BodyKeyword, 9> kBodyKeywords = {{
    {kScenarioCommandSpeech, CompileSpeech},
    {kScenarioCommandChoiceReset, CompileChoiceReset},
    {kScenarioCommandChoiceAdd, CompileChoiceAdd},
    {kScenarioCommandChoiceShow, CompileChoiceShow},
    {kScenarioCommandIf, CompileBranch},
    {kScenarioCommandElse, CompileElse},
    {kScenarioConditionEnd, CompileEndIf},
    {kScenarioCommandLabel, CompileLabel},
    {kScenarioCommandJump, CompileJump},
}};

}  // namespace

void CompileScenarioBodyLine(ScenarioCompilation& c) {
  const Row row = NewRow(c.event);
  for (const BodyKeyword& entry : kBodyKeywords) {
    if (c.Field(0) == entry.keyword) {
      entry.compile(c, row);
      return;
    }
  }
}
