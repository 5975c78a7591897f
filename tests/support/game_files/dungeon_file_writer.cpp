/*
 * Builds dungeon files as lists of UTF-8 lines that WriteDungeonFile turns into Shift-JIS bytes at
 * the end. DungeonEventLines wraps a script in its opening and closing lines, and the sample
 * appends three such events after its map. The hand-spelled file bypasses the conversion, so its
 * bytes do not depend on Utf8ToSjis.
 */
#include "tests/support/game_files/dungeon_file_writer.h"

#include "platform/sjis.h"

std::string WriteDungeonFile(const std::vector<std::string>& utf8Lines) {
  std::string bytes;
  for (const std::string& line : utf8Lines) bytes += Utf8ToSjis(line) + "\r\n";
  return bytes;
}

std::vector<std::string> DungeonEventLines(int x, int y, const std::vector<std::string>& moveLines,
                                           const std::vector<std::string>& script) {
  std::vector<std::string> lines = {"EVENT_START," + std::to_string(x) + "," + std::to_string(y) + "," +
                                    std::to_string(moveLines.size())};
  lines.insert(lines.end(), moveLines.begin(), moveLines.end());
  if (!moveLines.empty()) lines.push_back("MOVE_END");
  lines.insert(lines.end(), script.begin(), script.end());
  lines.push_back("EVENTSTART");
  return lines;
}

std::vector<std::string> SampleDungeonLines() {
  // The second map row has an empty cell between its commas, so the sample covers a missing number
  // too.
  std::vector<std::string> lines = {
      "# 地下の迷宮", "DUNGEON_NAME,地下", "DUNGEON_START,0,0", "DUNGEON_SIZE,4,3", "DUNGEON_MAP", "1,0,0,2",
      "0,,3,0",       "5,0,0,9",           "DUNGEON_MAPEND",
  };
  // The events have zero, two and one move lines, so they cover the form with "MOVE_END" and the
  // one without. The doubled backslash puts a backslash and an n into the speech, not a line
  // break.
  const std::vector<std::vector<std::string>> events = {
      DungeonEventLines(
          0, 0, {},
          {"イベント名,入口", "発生回数,1", "条件終了", "＠,主人公＠あきれ,暗い\\nな", "ラベル,先", "ジャンプ,先"}),
      DungeonEventLines(3, 0, {"MOVE,1", "MOVE,2"},
                        {"イベント,入口,1,回以上", "条件終了", "選択肢初期化", "選択肢追加,進む,行く",
                         "選択肢追加,戻る,帰る,ロック", "選択肢実行", "ラベル,行く", "ラベル,帰る"}),
      DungeonEventLines(3, 2, {"MOVE"},
                        {"期間,1/4/1,1/12/31", "条件終了", "条件分岐,${主人公:力},1,以上,かつ,${主人公:力},9,以下",
                         "＠,主人公,宝だ", "条件以外", "条件終了"}),
  };
  for (const auto& event : events) lines.insert(lines.end(), event.begin(), event.end());
  return lines;
}

std::string HandSpelledDungeonFile() {
  // A hex escape swallows every hex digit that follows it, so the trail byte 0x41 is spelled as an
  // escape, not as the letter A.
  return "DUNGEON_NAME,\x93\xB4\x8C\x41\r\n"  // "洞窟"
         "DUNGEON_SIZE,3,2\r\n"
         "DUNGEON_MAP\r\n"
         "1,2,3\r\n"
         "4,5,6\r\n"
         "DUNGEON_MAPEND\r\n"
         "EVENT_START,1,0,0\r\n"
         // "イベント名,宝箱"
         "\x83\x43\x83\x78\x83\x93\x83\x67\x96\xBC,\x95\xF3\x94\xA0\r\n"
         // "条件終了"
         "\x8F\xF0\x8C\x8F\x8F\x49\x97\xB9\r\n"
         // "ラベル,開始"
         "\x83\x89\x83\x78\x83\x8B,\x8A\x4A\x8E\x6E\r\n"
         "EVENTSTART";
}
