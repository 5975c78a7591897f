// Dungeon files read into the dungeon object: the two places a file may
// lie, the header and the map with its sizes held to 0-100, and the events
// embedded after the map, each compiled from the open file up to its
// "EVENTSTART" line after the move lines its "EVENT_START" line counts.
#include "engine/core/api.h"
#include "game/event/event_objects.h"
#include "game/event/scenario_dungeon_file.h"
#include "platform/sjis.h"
#include "tests/support/archive_writer.h"
#include "tests/support/dungeon_file_writer.h"
#include "tests/support/game_archives.h"
#include "tests/support/game_state_fixture.h"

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

  // The third lines of the banners shown so far, in UTF-8.
  std::vector<std::string> BannerKeys() const {
    std::vector<std::string> keys;
    for (const auto& b : banner_.Banners()) keys.push_back(SjisToUtf8(b.lines[2]));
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
}

}  // namespace
