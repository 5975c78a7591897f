// Tests of the scenario compiler and the character references: a game
// state whose character map knows 主人公 (row 0), 花子 (row 3), マリ (row 4,
// "マ" ends in the byte of "}") and ァイ (row 5, "ァ" ends in the byte of
// "@"), and "なし" -1 and "中央" -2 as the game's map holds them; the
// character table (variable-database type 2) has numbers in contents 0 and
// 2-5 and a text in content 1. Scripts are written into the test's game
// folder under "Data\" and read through the library's files.
#pragma once

#include "game/event/event_objects.h"
#include "game/event/scenario/scenario_compiler.h"
#include "game/event/scenario/scenario_objects.h"
#include "platform/sjis.h"
#include "tests/game/event/event_test.h"
#include "tests/support/game_files/scenario_script_writer.h"

#include <ostream>
#include <string>
#include <vector>

// Rows of a compiled event, texts in UTF-8 so that failures read.
struct ConditionRow {
  int32_t kind, first, second;
  std::string text;
  bool operator==(const ConditionRow&) const = default;
};
struct CommandRow {
  std::vector<int32_t> ints;
  std::vector<std::string> texts;
  bool operator==(const CommandRow&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const ConditionRow& row) {
  return out << "{" << row.kind << ", " << row.first << ", " << row.second << ", \"" << row.text << "\"}";
}
inline std::ostream& operator<<(std::ostream& out, const CommandRow& row) {
  out << "{{";
  for (int32_t i : row.ints) out << i << ",";
  out << "}, {";
  for (const auto& t : row.texts) out << "\"" << t << "\",";
  return out << "}}";
}

inline std::vector<ConditionRow> Conditions(const ScenarioEvent& event) {
  std::vector<ConditionRow> rows;
  for (size_t i = 0; i < event.conditionKinds.size(); ++i) {
    rows.push_back({event.conditionKinds[i], event.conditionFirstValues[i], event.conditionSecondValues[i],
                    SjisToUtf8(event.conditionTexts[i])});
  }
  return rows;
}
inline std::vector<CommandRow> Commands(const ScenarioEvent& event) {
  std::vector<CommandRow> rows;
  for (size_t i = 0; i < event.commandInts.size(); ++i) {
    CommandRow row{event.commandInts[i], {}};
    for (const auto& t : event.commandTexts[i]) row.texts.push_back(SjisToUtf8(t));
    rows.push_back(row);
  }
  return rows;
}

// Variable IDs of the character stats: row x 100 + stat.
constexpr int32_t kStatBase = 1102000000;
constexpr int32_t kHeroRow = 0, kHanakoRow = 3, kMariRow = 4, kAiRow = 5;
inline constexpr const char* kScriptPath = "Scenario\\Event_Auto\\test.txt";

class ScenarioCompileTest : public EventTest {
protected:
  void SetUp() override {
    EventTest::SetUp();
    ScenarioNameMap& names = TheScenarioNameMaps->charaNameMap;
    names.clear();
    names[Sjis("主人公")] = kHeroRow;
    names[Sjis("花子")] = kHanakoRow;
    names[Sjis("マリ")] = kMariRow;
    names[Sjis("ァイ")] = kAiRow;
    names[Sjis("なし")] = -1;
    names[Sjis("中央")] = -2;
    MakeType(*TheVariableDatabase, 2, {1000, 2000, 1001, 1002, 1003, 1004}, 6);
  }

  // Writes the bytes as the script file and compiles it.
  ScenarioEvent CompileBytes(const std::string& bytes) {
    folder_.Write("Data/Scenario/Event_Auto/test.txt", bytes);
    ScenarioEvent event = ConstructScenarioEvent(kScriptPath, kScenarioAutomaticEvent);
    EXPECT_TRUE(CompileScenarioEvent(event));
    return event;
  }
  ScenarioEvent Compile(const std::vector<std::string>& utf8Lines) { return CompileBytes(ScenarioScript(utf8Lines)); }

  // The banners shown so far, every line in UTF-8.
  std::vector<std::vector<std::string>> Banners() const {
    std::vector<std::vector<std::string>> out;
    for (const auto& b : banner_.Banners()) {
      out.push_back({SjisToUtf8(b.lines[0]), SjisToUtf8(b.lines[1]), SjisToUtf8(b.lines[2])});
    }
    return out;
  }
};
