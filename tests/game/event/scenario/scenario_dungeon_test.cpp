// Dungeon files read into the dungeon object: the two places a file may
// lie, the header and the map with its sizes held to 0-100, and the events
// embedded after the map, each compiled from the open file up to its
// "EVENTSTART" line after the move lines its "EVENT_START" line counts.
#include "engine/core/api.h"
#include "game/event/event_objects.h"
#include "game/event/scenario/scenario_dungeon_file.h"
#include "platform/sjis.h"
#include "tests/support/game_files/archive_writer.h"
#include "tests/support/game_files/dungeon_file_writer.h"
#include "tests/support/game_files/game_archives.h"
#include "tests/support/game_state/game_state_fixture.h"

#include <climits>

namespace {

using Lines = std::vector<std::string>;

class DungeonFile : public GameState {
protected:
  ScenarioDungeon& Dungeon() { return *TheScenarioDungeon; }

  // Writes the lines as "Data\Mod\Dungeon\<name>" and loads it with the prefix "Mod\".
  void Load(const Lines& lines, const std::string& name = "d.txt") {
    folder_.Write("Data/Mod/Dungeon/" + name, WriteDungeonFile(lines));
    LoadDungeonFile(Dungeon(), "Mod\\", name);
  }

  // The third lines of the banners shown from the first-th on, in UTF-8.
  std::vector<std::string> BannerKeys(size_t first) const {
    std::vector<std::string> keys;
    for (size_t i = first; i < banner_.Banners().size(); ++i) keys.push_back(SjisToUtf8(banner_.Banners()[i].lines[2]));
    return keys;
  }
};

constexpr char kModPath[] = "Data\\Mod\\Dungeon\\d.txt";

Lines MapLines(const std::string& width, const std::string& height, const Lines& rows) {
  Lines lines = {"DUNGEON_SIZE," + width + "," + height, "DUNGEON_MAP"};
  lines.insert(lines.end(), rows.begin(), rows.end());
  lines.push_back("DUNGEON_MAPEND");
  return lines;
}

Lines Joined(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A 1 x 1 dungeon with the event lines after its map.
Lines AfterMap(const Lines& eventLines) { return Joined({MapLines("1", "1", {"0"}), eventLines}); }

TEST_F(DungeonFile, SizesAreHeldBetweenNoneAndAHundred) {
  struct Case {
    const char* width;
    const char* height;
    int32_t expectedWidth;
    int32_t expectedHeight;
  };
  const Case cases[] = {
      {"120", "30", 100, 30},     {"100", "100", 100, 100},     {"-5", "7", 0, 7},
      {"3", "-2147483648", 3, 0}, {"99999999999", "x", 100, 0}, {"4<>", "2abc", 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.width) + " x " + c.height);
    Load(MapLines(c.width, c.height, {}));
    EXPECT_EQ(Dungeon().width, c.expectedWidth);
    EXPECT_EQ(Dungeon().height, c.expectedHeight);
    ASSERT_EQ(Dungeon().grid.size(), static_cast<size_t>(c.expectedWidth));
    for (const auto& column : Dungeon().grid) EXPECT_EQ(column.size(), static_cast<size_t>(c.expectedHeight));
  }
}

TEST_F(DungeonFile, HeaderKeysAndMapRows) {
  const std::string longField(300, '7');
  Load(Joined({{"# 地下", "", "DUNGEON_START,1", "DUNGEON_NAME,地下の,迷宮", "UNKNOWN,1", "DUNGEON_NAME,地下"},
               MapLines("3", "5",
                        {
                            "1,2,3,4",            // a fourth cell beyond the width
                            "5",                  // a short row leaves its other cells 0
                            "",                   // an empty line is a row of zeros
                            "#,,8",               // so is a "#" field; the marker reads 0
                            longField + ",-1,x",  // a long field reads without overflow
                            "9,9,9",              // beyond the height
                        })}));
  EXPECT_EQ(SjisToUtf8(Dungeon().dungeonName), "地下");
  const std::vector<std::vector<int32_t>> expected = {
      {1, 5, 0, 0, INT_MAX},
      {2, 0, 0, 0, -1},
      {3, 0, 0, 8, 0},
  };
  EXPECT_EQ(Dungeon().grid, expected);
  EXPECT_TRUE(Dungeon().events.empty());
  EXPECT_TRUE(banner_.Banners().empty());
}

// A line longer than 511 bytes is read in pieces: the rest of a long map row
// is the next row.
TEST_F(DungeonFile, AMapRowPastFiveHundredElevenBytesGoesOnInTheNextRow) {
  std::string row;
  for (int x = 0; x < 100; ++x) row += "1234" + std::to_string(x % 10) + ",";  // 600 bytes
  Load(MapLines("100", "2", {row}));
  // 85 whole cells fill 510 bytes; the 511th is the first digit of the 86th.
  EXPECT_EQ(Dungeon().grid[84][0], 12344);
  EXPECT_EQ(Dungeon().grid[85][0], 1);
  EXPECT_EQ(Dungeon().grid[86][0], 0);
  EXPECT_EQ(Dungeon().grid[0][1], 2345);
  EXPECT_EQ(Dungeon().grid[1][1], 12346);
  EXPECT_EQ(Dungeon().grid[14][1], 12349);
  EXPECT_EQ(Dungeon().grid[15][1], 0);
}

// An event in one line: its name after the dungeon's path, its event name
// where its script set one, its start conditions and its commands (ints,
// then ":" and each text), in UTF-8.
std::string Summary(const ScenarioEvent& event) {
  std::string out = event.fileName.starts_with(kModPath) ? event.fileName.substr(sizeof kModPath - 1) : event.fileName;
  if (event.eventName != event.fileName) out += " name=" + SjisToUtf8(event.eventName);
  for (size_t i = 0; i < event.conditionKinds.size(); ++i) {
    out += " if(" + std::to_string(event.conditionKinds[i]) + "," + std::to_string(event.conditionFirstValues[i]) +
           "," + std::to_string(event.conditionSecondValues[i]) + ")";
  }
  for (size_t i = 0; i < event.commandInts.size(); ++i) {
    out += " |";
    for (int32_t value : event.commandInts[i]) out += " " + std::to_string(value);
    for (const std::string& text : event.commandTexts[i]) out += ":" + SjisToUtf8(text);
  }
  return out;
}

TEST_F(DungeonFile, EventsAfterTheirMoveLines) {
  struct Case {
    const char* what;
    Lines eventLines;  // after a 1 x 1 map
    std::vector<std::string> events;
    std::vector<int32_t> xs;
    std::vector<int32_t> ys;
    std::vector<std::string> bannerKeys;  // compile messages: the unknown header keys
  };
  const Case cases[] = {
      {"no moves: the script follows and ends before its EVENTSTART",
       {"EVENT_START,2,3,0", "条件終了", "ラベル,A", "ジャンプ,A", "EVENTSTART", "ジャンプ,B"},
       {"_0 | 90 | 91:A"},
       {2},
       {3},
       {}},
      {"two moves: the line after them is passed over",
       {"EVENT_START,1,4,2", "MOVE,6", "MOVE,4", "発生回数,5", "発生回数,3", "条件終了", "ラベル,A", "EVENTSTART"},
       {"_0 if(102,3,-1) | 90"},
       {1},
       {4},
       {}},
      {"a line that is not MOVE ends the moves and is passed over",
       {"EVENT_START,1,4,2", "MOVE", "発生回数,5", "発生回数,3", "条件終了", "EVENTSTART"},
       {"_0 if(102,3,-1)"},
       {1},
       {4},
       {}},
      {"empty and comment lines do not count as moves",
       {"EVENT_START,1,1,1", "", "#,note", "MOVE", "passed", "条件終了", "ラベル,A", "EVENTSTART"},
       {"_0 | 90"},
       {1},
       {1},
       {}},
      {"two events, in file order",
       {"EVENT_START,1,2,0", "イベント名,一", "条件終了", "ラベル,A", "EVENTSTART", "between", "EVENT_START,3,4,1",
        "MOVE", "passed", "条件終了", "ジャンプ,B", "EVENTSTART"},
       {"_0 name=一 | 90", "_1 | 91:B"},
       {1, 3},
       {2, 4},
       {}},
      {"EVENT_START during the moves replaces the pending event",
       {"EVENT_START,1,1,3", "MOVE", "EVENT_START,5,6,0", "条件終了", "ラベル,A", "EVENTSTART"},
       {"_0 | 90"},
       {1, 5},
       {1, 6},
       {}},
      {"a negative count makes no event",
       {"EVENT_START,1,1,-1", "条件終了", "ラベル,A", "EVENTSTART", "EVENT_START,2,2,0", "条件終了", "EVENTSTART"},
       {"_0"},
       {1, 2},
       {1, 2},
       {}},
      {"a script without 条件終了 reads the rest of the file as its header",
       {"EVENT_START,1,1,0", "発生回数,2", "EVENTSTART", "EVENT_START,2,2,0", "発生回数,4", "EVENTSTART"},
       {"_0 if(102,2,-1) if(102,4,-1)"},
       {1},
       {1},
       {"EVENTSTART", "EVENT_START", "EVENTSTART"}},
      {"a file ending inside a script ends the event",
       {"EVENT_START,1,1,0", "条件終了", "ラベル,A"},
       {"_0 | 90"},
       {1},
       {1},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    *TheScenarioDungeon = ScenarioDungeon();
    const size_t bannersBefore = banner_.Banners().size();
    Load(AfterMap(c.eventLines));
    std::vector<std::string> events;
    for (const ScenarioEvent& event : Dungeon().events) {
      events.push_back(Summary(event));
      EXPECT_EQ(event.kind, kScenarioAutomaticEvent);
      EXPECT_EQ(event.currentCommand, kScenarioNotStarted);
    }
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(Dungeon().eventXs, c.xs);
    EXPECT_EQ(Dungeon().eventYs, c.ys);
    EXPECT_EQ(BannerKeys(bannersBefore), c.bannerKeys);
  }
}

// Each load replaces the events; the name, size, grid and positions stay
// where the new file does not set them, and the run queue is not touched.
TEST_F(DungeonFile, ASecondFileLeavesOnlyItsEvents) {
  Dungeon().runQueue = {{ConstructScenarioEvent("queued", kScenarioAutomaticEvent)}};
  Load(Joined({{"DUNGEON_NAME,first"},
               MapLines("2", "1", {"7,8"}),
               DungeonEventLines(0, 0, {}, {"条件終了", "ラベル,A"}),
               DungeonEventLines(1, 0, {}, {"条件終了", "ラベル,B"})}),
       "a.txt");
  ASSERT_EQ(Dungeon().events.size(), 2u);
  Load(Joined({{"DUNGEON_MAP", "DUNGEON_MAPEND"}, DungeonEventLines(5, 5, {}, {"条件終了", "ジャンプ,C"})}), "b.txt");
  ASSERT_EQ(Dungeon().events.size(), 1u);
  EXPECT_EQ(Dungeon().events[0].fileName, "Data\\Mod\\Dungeon\\b.txt_0");
  EXPECT_EQ(Dungeon().events[0].commandTexts[0], std::vector<std::string>{"C"});
  EXPECT_EQ(Dungeon().dungeonName, "first");
  EXPECT_EQ(Dungeon().grid, (std::vector<std::vector<int32_t>>{{7}, {8}}));
  EXPECT_EQ(Dungeon().eventXs, (std::vector<int32_t>{0, 1, 5}));
  ASSERT_EQ(Dungeon().runQueue.size(), 1u);
  EXPECT_EQ(Dungeon().runQueue[0][0].fileName, "queued");
}

TEST_F(DungeonFile, TheHandSpelledFileAndItsWriter) {
  const Lines lines = {"DUNGEON_NAME,洞窟", "DUNGEON_SIZE,3,2",  "DUNGEON_MAP",     "1,2,3",    "4,5,6",
                       "DUNGEON_MAPEND",    "EVENT_START,1,0,0", "イベント名,宝箱", "条件終了", "ラベル,開始",
                       "EVENTSTART"};
  EXPECT_EQ(WriteDungeonFile(lines), HandSpelledDungeonFile() + "\r\n");
  folder_.Write("Data/Mod/Dungeon/d.txt", HandSpelledDungeonFile());
  LoadDungeonFile(Dungeon(), "Mod\\", "d.txt");
  EXPECT_EQ(Dungeon().dungeonName, "\x93\xB4\x8C\x41");
  EXPECT_EQ(Dungeon().grid, (std::vector<std::vector<int32_t>>{{1, 4}, {2, 5}, {3, 6}}));
  ASSERT_EQ(Dungeon().events.size(), 1u);
  EXPECT_EQ(Summary(Dungeon().events[0]), "_0 name=宝箱 | 90");
  EXPECT_EQ(Dungeon().events[0].labelMap.count("\x8A\x4A\x8E\x6E"), 1u);
}

TEST_F(DungeonFile, TheFileIsFoundUnderItsPrefixOrForTheOfficialFolderBesideIt) {
  struct Case {
    const char* prefix;
    const char* diskPath;    // under the game folder
    const char* openedPath;  // the events' path; "" when the file is not found
  };
  const Case cases[] = {
      {"Mod\\", "Data/Mod/Dungeon/d.txt", "Data\\Mod\\Dungeon\\d.txt"},
      {"", "Data/Dungeon/d.txt", "Data\\Dungeon\\d.txt"},
      {"DataOfficial", "Data/DataOfficialDungeon/d.txt", "Data\\DataOfficialDungeon\\d.txt"},
      {"DataOfficial", "Data/DataOfficial/d.txt", "Data\\DataOfficial\\d.txt"},
      {"Mod\\", "Data/Mod/d.txt", ""},  // only the official folder falls back
      {"DataOfficial\\", "Data/DataOfficial/d.txt", ""},
      {"Mod", "Data/ModDungeon/D.TXT", "Data\\ModDungeon\\d.txt"},  // the file layer ignores case
  };
  const std::string file = WriteDungeonFile(AfterMap(DungeonEventLines(1, 2, {}, {"条件終了"})));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prefix) + " " + c.diskPath);
    TempGameFolder game;
    game.Write(c.diskPath, file);
    LoadDungeonFile(Dungeon(), c.prefix, "d.txt");
    if (*c.openedPath == '\0') {
      EXPECT_TRUE(Dungeon().events.empty());
      continue;
    }
    ASSERT_EQ(Dungeon().events.size(), 1u);
    EXPECT_EQ(Dungeon().events[0].fileName, std::string(c.openedPath) + "_0");
  }
  EXPECT_TRUE(banner_.Banners().empty());
  EXPECT_TRUE(hooks_.MessageBoxes().empty());
}

TEST_F(DungeonFile, TheOfficialFolderPrefersItsDungeonFolder) {
  folder_.Write("Data/DataOfficialDungeon/d.txt", WriteDungeonFile({"DUNGEON_NAME,first"}));
  folder_.Write("Data/DataOfficial/d.txt", WriteDungeonFile({"DUNGEON_NAME,second"}));
  LoadDungeonFile(Dungeon(), "DataOfficial", "d.txt");
  EXPECT_EQ(Dungeon().dungeonName, "first");
}

TEST_F(DungeonFile, AMissingFileShowsNothingAndLeavesNoEvents) {
  Load(AfterMap(DungeonEventLines(0, 0, {}, {"条件終了"})));
  ASSERT_EQ(Dungeon().events.size(), 1u);
  LoadDungeonFile(Dungeon(), "Mod\\", "missing.txt");
  EXPECT_TRUE(Dungeon().events.empty());
  EXPECT_EQ(Dungeon().eventXs.size(), 1u);
  EXPECT_TRUE(banner_.Banners().empty());
  EXPECT_TRUE(hooks_.MessageBoxes().empty());
}

TEST_F(DungeonFile, AnArchivedFileIsReadLikeAPlainOne) {
  TheScenarioNameMaps->charaNameMap[Utf8ToSjis("主人公")] = 3;
  SwitchOnGameArchives();
  ArchiveWriter writer({.version = 3, .keyString = std::string(kGameArchiveKey)});
  writer.AddFile("DataOfficial\\d.txt", WriteDungeonFile(SampleDungeonLines()), true);
  folder_.Write("Data.karu", writer.Build());
  LoadDungeonFile(Dungeon(), "DataOfficial", "d.txt");
  SwitchOffGameArchives();
  EXPECT_EQ(SjisToUtf8(Dungeon().dungeonName), "地下");
  EXPECT_EQ(Dungeon().grid[3][2], 9);
  ASSERT_EQ(Dungeon().events.size(), 3u);
  EXPECT_EQ(Dungeon().events[2].fileName, "Data\\DataOfficial\\d.txt_2");
  EXPECT_EQ(Summary(Dungeon().events[0]),
            "Data\\DataOfficial\\d.txt_0 name=入口 if(102,1,-1) | 1 3 1:暗い\nな | 90 | 91:先");
  EXPECT_EQ(Dungeon().events[1].commandInts.size(), 7u);  // the choice show takes two rows
  EXPECT_EQ(Dungeon().events[2].conditionKinds, (std::vector<int32_t>{100, 100}));
  EXPECT_TRUE(banner_.Banners().empty());
}

}  // namespace
