// Scenario scripts as the game reads them: Shift-JIS lines ended by CR LF,
// written from UTF-8 lines; and a large script of every common construct
// for loading tests and the compile benchmark.
#pragma once

#include <string>
#include <vector>

// The lines converted to Shift-JIS, each ended by CR LF.
std::string ScenarioScript(const std::vector<std::string>& utf8Lines);

// One Shift-JIS text from UTF-8.
std::string Sjis(const std::string& utf8);

// The character names the large script speaks with and refers to, in
// Shift-JIS; name i belongs in the character map with row i.
const std::vector<std::string>& LargeScenarioSpeakers();

// What a large script holds, for checks against its compiled event.
struct LargeScenarioShape {
  int conditionRows = 0;
  int commandRows = 0;
  int labels = 0;
};

// A script of exactly `lines` lines (at least the header's 31): a header of
// 30 lines (the event name and 29 start conditions: periods, other events,
// own counts) and "条件終了",
// then blocks of speech, a choice group, a two-condition branch with its
// else, jumps between labels, comments and empty lines, cut where the
// lines run out.
std::string LargeScenarioScript(int lines, LargeScenarioShape* shape = nullptr);
