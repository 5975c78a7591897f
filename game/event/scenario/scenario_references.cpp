#include "game/event/scenario/scenario_references.h"

#include "game/data/records/game_text.h"
#include "game/data/screen/error_banner.h"
#include "game/data/state/data_objects.h"
#include "game/data/variables/variable_store.h"
#include "game/event/event_objects.h"
#include "game/event/scenario/scenario_text_search.h"
#include "game/event/scenario/scenario_texts.h"

#include <array>
#include <string_view>

namespace {

// A stat of character row r is content stat of row r of variable-database
// type 2; the rows that type can address.
constexpr int32_t kCharacterStatBase = 1102000000;
constexpr int32_t kCharacterRows = 10000;
constexpr int32_t kContentsPerRow = 100;

constexpr std::array<const char*, 6> kStats = {kScenarioStatStrength,  kScenarioStatAgility, kScenarioStatVitality,
                                               kScenarioStatIntellect, kScenarioStatWill,    kScenarioStatCharm};

struct Reference {
  std::string name;
  int32_t row = 0;
  int stat = -1;  // index into kStats, -1 for another word
};

// "name:stat": the first ":" splits; the name is looked up in the character
// map, a missing name entering it with row 0. A negative row ("なし",
// "中央") is reported here.
Reference ReadReference(const ScenarioEvent& event, std::string_view inner) {
  std::string spaced(inner);
  if (const size_t colon = spaced.find(':'); colon != std::string::npos) spaced[colon] = ' ';
  size_t at = 0;
  Reference reference;
  reference.name = NextWord(spaced, at);
  const std::string_view stat = NextWord(spaced, at);
  reference.row = TheScenarioNameMaps->charaNameMap[reference.name];
  if (reference.row < 0) ShowErrorBanner(kScenarioCharacterNotFound, reference.name, FormatScenarioErrorPlace(event));
  for (size_t i = 0; i < kStats.size(); ++i) {
    if (stat == kStats[i]) reference.stat = static_cast<int>(i);
  }
  return reference;
}

// The variable ID of a stat of a row the character table can hold; 0 (the
// number 0) for any other row, so nothing outside the table is read or grown.
int32_t StatVariable(const Reference& reference) {
  if (reference.row < 0 || reference.row >= kCharacterRows) return 0;
  return kCharacterStatBase + reference.row * kContentsPerRow + reference.stat;
}

}  // namespace

int32_t ResolveScenarioReference(const ScenarioEvent& event, std::string_view text) {
  if (text.find("${") == std::string_view::npos) {
    ShowErrorBanner(kScenarioUnknownTarget, std::string(text), FormatScenarioErrorPlace(event));
    return -1;
  }
  // The text is one reference: its first two bytes and its last one go.
  const std::string_view inner = text.size() > 3 ? text.substr(2, text.size() - 3) : std::string_view();
  const Reference reference = ReadReference(event, inner);
  return reference.stat < 0 ? 0 : StatVariable(reference);
}

std::string ExpandScenarioReferences(const ScenarioEvent& event, std::string_view text) {
  std::string out(text);
  size_t from = 0;
  for (;;) {
    const size_t open = out.find("${", from);
    if (open == std::string::npos) break;
    // "$" is never a trail byte, so "${" starts a character and the walk
    // for its "}" may begin behind it.
    const size_t close = FindAtCharacterStart(out, "}", open + 2);
    if (close == std::string::npos) break;  // no end: the rest stays as written
    const std::string inner = out.substr(open + 2, close - open - 2);
    const Reference reference = ReadReference(event, inner);
    std::string value;
    if (reference.stat < 0) {
      ShowErrorBanner(kScenarioStatNotFound, inner, FormatScenarioErrorPlace(event));
    } else {
      const int32_t id = StatVariable(reference);
      value = std::to_string(id == 0 ? 0 : ReadIntVariable(*TheVariableStore, id));
    }
    out.replace(open, close + 1 - open, value);
    // A "$" just before the reference may meet a "{" just after an empty
    // value: the search goes on from there, as a search from the start would.
    from = open > 0 ? open - 1 : 0;
  }
  return out;
}

std::string FormatScenarioErrorPlace(const ScenarioEvent& event) {
  return FormatGameText(kScenarioErrorPlace, event.fileName.c_str(), event.currentCommand);
}
