// Dungeon files as a game's author writes them: Shift-JIS lines, each ended
// by CR LF, built from UTF-8 lines; a sample dungeon with a map and embedded
// events for the robustness runs; and a small file spelled byte by byte.
#pragma once

#include <string>
#include <vector>

// The lines in Shift-JIS, each ended by CR LF.
std::string WriteDungeonFile(const std::vector<std::string>& utf8Lines);

// The lines of one embedded event: "EVENT_START,x,y,count" with count the
// number of move lines, the move lines and, when there are any, the line
// after them that the loader passes over ("MOVE_END" here; its words are not
// read), then the script and "EVENTSTART".
std::vector<std::string> DungeonEventLines(int x, int y, const std::vector<std::string>& moveLines,
                                           const std::vector<std::string>& script);

// A 4 x 3 dungeon named "地下" with a comment, map rows and three events
// (speech, choices, a branch, labels and jumps) whose speaker is "主人公".
std::vector<std::string> SampleDungeonLines();

// Spelled byte by byte: "DUNGEON_NAME,洞窟", a 3 x 2 map of 1-6 and one
// event at (1, 0) without moves named "宝箱" whose body is "ラベル,開始";
// the last line has no CR LF.
std::string HandSpelledDungeonFile();
