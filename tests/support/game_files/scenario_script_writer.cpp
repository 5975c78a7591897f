/*
 * Converts UTF-8 lines to Shift-JIS scripts and generates a large script of any requested length.
 * LargeScenarioScript collects UTF-8 lines from HeaderLine and BlockLines, counts rows and labels
 * as it goes, and converts everything once at the end through ScenarioScript. The counting
 * compares UTF-8 text, so it has to come before that conversion.
 */
#include "tests/support/game_files/scenario_script_writer.h"

#include "platform/sjis.h"

#include <set>

std::string Sjis(const std::string& utf8) { return Utf8ToSjis(utf8); }

std::string ScenarioScript(const std::vector<std::string>& utf8Lines) {
  std::string script;
  for (const std::string& line : utf8Lines) script += Utf8ToSjis(line) + "\r\n";
  return script;
}

namespace {

const char* const kSpeakersUtf8[] = {"主人公", "花子", "太郎"};

// A header line of condition i (one row each).
std::string HeaderLine(int i) {
  // Cycles through three kinds of condition; i = 3 gives "期間,4/4/1". The remainders keep the month
  // within 1 to 12 and the day within 1 to 28.
  switch (i % 3) {
    case 0: return "期間," + std::to_string(1 + i % 12) + "/" + std::to_string(1 + i % 28) + "/1";
    case 1: return "イベント,前の出来事" + std::to_string(i) + "," + std::to_string(i) + ",回以上";
    default: return "発生回数," + std::to_string(i + 1);
  }
}

// The lines of block n; a label starts it and the branch jumps to the next.
std::vector<std::string> BlockLines(int n) {
  const std::string label = "L" + std::to_string(n);
  const std::string speaker = kSpeakersUtf8[n % 3];
  // One step further in the list of three, so the two names in a block always differ.
  const std::string other = kSpeakersUtf8[(n + 1) % 3];
  return {
      "ラベル," + label,
      "＠," + speaker + "＠あきれ,こんにちは\\nお元気ですか、" + std::to_string(n) + "番目の朝です",
      "＠," + other + ",今日は　いい天気ですね",
      "# choices",
      "選択肢初期化",
      "選択肢追加,はい," + label + "a,ロック,寄り道,近道",
      "選択肢追加,いいえ," + label + "b",
      "選択肢実行",
      "ラベル," + label + "a",
      "条件分岐,${主人公:筋力},10,以上,かつ,${" + other + ":知力},5,以下",
      "＠," + speaker + ",強くなりましたね",
      "条件以外",
      "＠," + other + "@あきれ,まだまだです",
      "条件終了",
      "",
      "ラベル," + label + "b",
      "ジャンプ,L" + std::to_string(n + 1),
  };
}

}  // namespace

const std::vector<std::string>& LargeScenarioSpeakers() {
  // Converted once, on the first call; later calls return the same vector.
  static const std::vector<std::string> speakers = {Sjis(kSpeakersUtf8[0]), Sjis(kSpeakersUtf8[1]),
                                                    Sjis(kSpeakersUtf8[2])};
  return speakers;
}

std::string LargeScenarioScript(int lines, LargeScenarioShape* shape) {
  constexpr int kHeaderConditions = 30;
  std::vector<std::string> out;
  out.push_back("イベント名,大きな台本");
  for (int i = 0; i < kHeaderConditions - 1; ++i) out.push_back(HeaderLine(i));
  out.push_back("条件終了");
  LargeScenarioShape counted;
  counted.conditionRows = kHeaderConditions - 1;
  std::set<std::string> labels;
  // The header's 31 lines are already in place, so a smaller request still yields 31 lines and no
  // blocks.
  for (int n = 0; static_cast<int>(out.size()) < lines; ++n) {
    for (const std::string& line : BlockLines(n)) {
      // Checked for every line, as the limit can fall inside a block; rows and labels cut off here
      // are not counted.
      if (static_cast<int>(out.size()) >= lines) break;
      out.push_back(line);
      if (line.empty() || line[0] == '#') continue;
      ++counted.commandRows;
      // The line that runs a choice counts as two rows. A full block has 17 lines; without the
      // comment and the empty line that leaves 15, plus this one makes 16.
      if (line.starts_with("選択肢実行")) ++counted.commandRows;
      if (line.starts_with("ラベル,")) labels.insert(line);
    }
  }
  counted.labels = static_cast<int>(labels.size());
  if (shape) *shape = counted;
  return ScenarioScript(out);
}
