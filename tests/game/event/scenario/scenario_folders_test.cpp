// Listing scenario folders: the official folder by its list files, any
// other folder (and an official subfolder without a list file) by the
// search for "*.tx?" in its fixed order, data files by kind, and a folder
// listed twice.
#include "platform/files/files.h"
#include "tests/game/event/scenario/scenario_loading_fixture.h"
#include "tests/support/game_files/archive_writer.h"
#include "tests/support/game_files/game_archives.h"

namespace {

using Names = std::vector<std::string>;

class ScenarioFolders : public ScenarioLoading {};

// Scripts both ways: a list naming c.txt and a.txt (b.txt lies beside them
// unlisted), and a subfolder of names only some of which match "*.tx?".
ScenarioFolderLayout ScriptFolder(const std::string& folder) {
  ScenarioFolderLayout layout(folder);
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) layout.File("Event_Auto", name, "");
  layout.ListFile("Event_Auto", {"c.txt", "a.txt"});
  for (const char* name : {"d.txt", "B.TXT", "c.text", "a.tx", "e.dat", "f.txt.bak"})
    layout.File("Event_Free", name, "");
  return layout;
}

TEST_F(ScenarioFolders, TheOfficialFolderByItsListFilesElseBySearch) {
  ScriptFolder("DataOfficial").WriteTo(folder_);
  LoadOfficialFolder(manager_, "DataOfficial");

  EXPECT_EQ(FileNames(manager_.autoOfficialEvents),
            (Names{"DataOfficial\\Event_Auto\\c.txt", "DataOfficial\\Event_Auto\\a.txt"}))
      << "list order; b.txt is not listed";
  // ".TXT" and ".tx" match "*.tx?", ".text" and ".bak" do not; the search's
  // order is fixed (names compared in upper case).
  EXPECT_EQ(
      FileNames(manager_.freeOfficialEvents),
      (Names{"DataOfficial\\Event_Free\\a.tx", "DataOfficial\\Event_Free\\B.TXT", "DataOfficial\\Event_Free\\d.txt"}));
  EXPECT_TRUE(manager_.autoOtherEvents.empty());
  EXPECT_TRUE(manager_.freeOtherEvents.empty());
  for (const ScenarioEvent& event : manager_.autoOfficialEvents) EXPECT_EQ(event.kind, kScenarioAutomaticEvent);
  for (const ScenarioEvent& event : manager_.freeOfficialEvents) EXPECT_EQ(event.kind, kScenarioFreeEvent);
  EXPECT_EQ(manager_.listedCounts, (std::array<int32_t, 4>{2, 3, 0, 0}));
  EXPECT_EQ(manager_.compiledCounts, (std::array<int32_t, 5>{}));
  EXPECT_EQ(SetFlags(), (std::vector<int>{0})) << "only the automatic events came from a list file";
  EXPECT_TRUE(Banners().empty());
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ScenarioFolders, AnyOtherFolderIsSearchedAndFillsTheOtherLists) {
  ScriptFolder("Extra").WriteTo(folder_);
  LoadOfficialFolder(manager_, "Extra");
  // The list file is no list here: it is one more "*.tx?" entry.
  EXPECT_EQ(FileNames(manager_.autoOtherEvents), (Names{"Extra\\Event_Auto\\a.txt", "Extra\\Event_Auto\\b.txt",
                                                        "Extra\\Event_Auto\\c.txt", "Extra\\Event_Auto\\list.txt"}));
  EXPECT_EQ(FileNames(manager_.freeOtherEvents),
            (Names{"Extra\\Event_Free\\a.tx", "Extra\\Event_Free\\B.TXT", "Extra\\Event_Free\\d.txt"}));
  EXPECT_TRUE(manager_.autoOfficialEvents.empty());
  EXPECT_TRUE(manager_.freeOfficialEvents.empty());
  EXPECT_EQ(manager_.listedCounts, (std::array<int32_t, 4>{0, 0, 4, 3}));
  EXPECT_TRUE(SetFlags().empty());
}

TEST_F(ScenarioFolders, ListFilesEndAtTheirFirstEmptyLineAndNameByTheFirstWord) {
  struct Case {
    const char* what;
    std::string bytes;
    Names names;
  } cases[] = {
      {"an empty second line ends the list", "a.txt\r\n\r\nb.txt\r\n", {"a.txt"}},
      {"the first word only; tabs and blanks split", "a.txt first\r\n\tb.txt\tc.txt\r\n", {"a.txt", "b.txt"}},
      {"a line of blanks names nothing and goes on", "a.txt\r\n   \r\nb.txt", {"a.txt", "b.txt"}},
      {"an empty file", "", {}},
      {"an empty first line", "\r\na.txt\r\n", {}},
      {"a Shift-JIS name whose trail byte is a backslash", "\x95\x5C.txt\r\n", {"\x95\x5C.txt"}},
      {"the hand-spelled list", kHandSpelledListFile, {"b.txt", "a.txt"}},
  };
  for (const Case& c : cases) {
    TempGameFolder game;
    GameFolder = game.Path() + "/";
    DataFolder = GameFolder + "\\Data\\";
    ScenarioFolderLayout("DataOfficial").File("Event_Auto", "list.txt", c.bytes).WriteTo(game);
    ScenarioManager manager;
    LoadOfficialFolder(manager, "DataOfficial");
    Names expected;
    for (const std::string& name : c.names) expected.push_back("DataOfficial\\Event_Auto\\" + name);
    EXPECT_EQ(FileNames(manager.autoOfficialEvents), expected) << c.what;
    EXPECT_EQ(manager.listedCounts[kAutoOfficialCount], static_cast<int32_t>(c.names.size())) << c.what;
    EXPECT_TRUE(manager.listFlags[0]) << c.what;
  }
  EXPECT_EQ(ScenarioListFile({"b.txt", "a.txt"}), kHandSpelledListFile);
}

TEST_F(ScenarioFolders, DataKindsByListFileAndByFolderInKindOrder) {
  ScenarioFolderLayout layout("DataOfficial");
  layout.ListFile("CharaData", {"hero.txt", "gone.txt"});  // listed names need not exist
  layout.File("CharaData", "unlisted.txt", "");
  layout.File("Home", "b.txt", "").File("Home", "a.TXT", "").File("Home", "skip.dat", "");
  layout.ListFile("Training", {"t.txt"});
  layout.File("EvPosition", "readme.md", "");  // a folder without a match still counts as found
  layout.WriteTo(folder_);
  LoadOfficialFolder(manager_, "DataOfficial");

  // The list files' entries first (kinds 0 to 5), then the searched folders'.
  EXPECT_EQ(Paths(manager_.dataFileQueue),
            (Names{"DataOfficial\\CharaData\\hero.txt", "DataOfficial\\CharaData\\gone.txt",
                   "DataOfficial\\Training\\t.txt", "DataOfficial\\Home\\a.TXT", "DataOfficial\\Home\\b.txt"}));
  const int32_t kinds[] = {0, 0, 5, 3, 3};
  for (size_t i = 0; i < manager_.dataFileQueue.size(); ++i) {
    const ScenarioDataFileEntry& entry = manager_.dataFileQueue[i];
    EXPECT_EQ(entry.kind, kinds[i]) << entry.path;
    EXPECT_EQ(entry.variableDbType, -1) << "set when the file is read";
    EXPECT_EQ(entry.headerSeen, -1);
  }
  // 2 + kind: CharaData and Training by list, Home and EvPosition by folder;
  // School and Circle have no folder.
  EXPECT_EQ(SetFlags(), (std::vector<int>{2 + 0, 2 + 3, 2 + 4, 2 + 5}));

  // Another folder ignores list files and finds "list.txt" itself.
  ScenarioFolderLayout("Extra").ListFile("School", {"x.txt"}).WriteTo(folder_);
  LoadOfficialFolder(manager_, "Extra");
  EXPECT_EQ(Paths(manager_.dataFileQueue).back(), "Extra\\School\\list.txt");
  EXPECT_EQ(SetFlags(), (std::vector<int>{2 + 1})) << "the flags start again with every folder";
}

TEST_F(ScenarioFolders, TheCurrentFolderIsTheGameFolderAfterwards) {
  ScriptFolder("Extra").WriteTo(folder_);
  const std::string game = CurrentFolderName();  // the game folder is current in these tests
  for (const char* folder : {"Extra", "Missing"}) {
    ASSERT_TRUE(SetCurrentDirectoryA(folder_.PathOf("Data").c_str()));
    ASSERT_NE(CurrentFolderName(), game);
    LoadOfficialFolder(manager_, folder);
    EXPECT_EQ(CurrentFolderName(), game) << folder;
  }
}

TEST_F(ScenarioFolders, AFolderListedAgainAppendsWhileItsCountsStartAgain) {
  ScriptFolder("DataOfficial").WriteTo(folder_);
  ScenarioFolderLayout("DataOfficial").File("Circle", "c.txt", "").WriteTo(folder_);
  LoadOfficialFolder(manager_, "DataOfficial");
  manager_.compiledCounts = {2, 3, 0, 0, 1};
  LoadOfficialFolder(manager_, "DataOfficial");
  EXPECT_EQ(manager_.autoOfficialEvents.size(), 4u);
  EXPECT_EQ(manager_.freeOfficialEvents.size(), 6u);
  EXPECT_EQ(manager_.dataFileQueue.size(), 2u);
  EXPECT_EQ(manager_.listedCounts, (std::array<int32_t, 4>{2, 3, 0, 0}));
  EXPECT_EQ(manager_.compiledCounts, (std::array<int32_t, 5>{}));

  // Another folder restarts only the other lists' counts.
  manager_.compiledCounts = {2, 3, 0, 0, 1};
  ScriptFolder("Extra").WriteTo(folder_);
  LoadOfficialFolder(manager_, "Extra");
  EXPECT_EQ(manager_.listedCounts, (std::array<int32_t, 4>{2, 3, 4, 3}));
  EXPECT_EQ(manager_.compiledCounts, (std::array<int32_t, 5>{2, 3, 0, 0, 0}));
}

TEST_F(ScenarioFolders, AMissingFolderListsNothing) {
  LoadOfficialFolder(manager_, "DataOfficial");
  LoadOfficialFolder(manager_, "Nowhere");
  EXPECT_EQ(manager_.listedCounts, (std::array<int32_t, 4>{}));
  EXPECT_TRUE(manager_.dataFileQueue.empty());
  EXPECT_TRUE(SetFlags().empty());
  EXPECT_TRUE(Banners().empty()) << "a missing list file or subfolder is not reported";
}

// Everything under "Data\" packed into "Data.karu": the list files and data
// files are read from it; the subfolders without a list file have no plain
// folder to search.
class ScenarioArchive : public ScenarioLoading {
protected:
  void SetUp() override {
    ScenarioLoading::SetUp();
    SwitchOnGameArchives();
  }
  void TearDown() override {
    SwitchOffGameArchives();
    ScenarioLoading::TearDown();
  }
};

TEST_F(ScenarioArchive, ListFilesScriptsAndDataFilesFromDataKaru) {
  ScenarioFolderLayout layout("DataOfficial");
  layout.ListFile("Event_Auto", {"two.txt", "one.txt", "gone.txt"});
  layout.File("Event_Auto", "one.txt", ScenarioScript({"イベント名,一", "発生回数,3", "条件終了", "ラベル,x"}));
  layout.File("Event_Auto", "two.txt", ScenarioScript({"イベント名,二", "条件終了"}));
  layout.File("Event_Free", "free.txt", ScenarioScript({"条件終了"}));
  layout.ListFile("EvPosition", {"gate.txt"});
  layout.File("EvPosition", "gate.txt", kHandSpelledPositionFile);
  ArchiveWriter archive;
  layout.AddTo(archive);
  archive.WriteTo(folder_.PathOf("Data.karu"));

  LoadOfficialFolder(manager_, "DataOfficial");
  EXPECT_EQ(FileNames(manager_.autoOfficialEvents),
            (Names{"DataOfficial\\Event_Auto\\two.txt", "DataOfficial\\Event_Auto\\one.txt",
                   "DataOfficial\\Event_Auto\\gone.txt"}));
  EXPECT_TRUE(manager_.freeOfficialEvents.empty()) << "no list file, and no plain folder to search";
  EXPECT_EQ(Paths(manager_.dataFileQueue), (Names{"DataOfficial\\EvPosition\\gate.txt"}));

  for (int frame = 0; frame < 10 && LoadScenarioSlice(manager_) < manager_.total; ++frame) {
  }
  EXPECT_EQ(manager_.compiledCounts, (std::array<int32_t, 5>{3, 0, 0, 0, 1}));
  const std::vector<ScenarioEvent>& events = manager_.autoOfficialEvents;
  EXPECT_EQ(events[0].eventName, Sjis("二"));
  EXPECT_EQ(events[1].eventName, Sjis("一"));
  EXPECT_EQ(events[1].conditionKinds, (std::vector<int32_t>{102}));
  EXPECT_EQ(events[1].commandInts, (std::vector<std::vector<int32_t>>{{90}}));
  EXPECT_EQ(events[2].CommandCount(), 0) << "a name missing from the archive compiles to nothing";
  EXPECT_EQ(Boxes(), (std::vector<std::pair<std::string, std::string>>{{"\x96\xE5", "EvPosition"}}));
  ASSERT_EQ(Banners().size(), 1u);
  EXPECT_EQ(Banners()[0][1], "Data\\DataOfficial\\Event_Auto\\gone.txt");
}

}  // namespace
