// The game's data files read end to end: written by the fixture writers into a
// game folder, plain or packed into "Data.karu", and read by the runtime's
// readers through the library's files.
#include "engine/core/api.h"
#include "engine/core/archive/archive_manager.h"
#include "engine/core/files/file_table.h"
#include "game/data/files/data_file_io.h"
#include "game/data/files/game_ini.h"
#include "game/data/records/game_info.h"
#include "tests/support/game_files/archive_writer.h"
#include "tests/support/game_files/byte_writer.h"
#include "tests/support/game_files/data_file_writer.h"
#include "tests/support/game_files/game_archives.h"
#include "tests/support/game_files/game_dat_writer.h"
#include "tests/support/game_files/game_ini_writer.h"
#include "tests/support/game_state/game_state_fixture.h"

namespace {

// The library with archives on, as the game sets it up at start-up.
class GameFiles : public GameState {
protected:
  void SetUp() override {
    GameState::SetUp();
    SwitchOnGameArchives();
  }
  void TearDown() override {
    SwitchOffGameArchives();
    GameState::TearDown();
  }

  // Puts a file at "Data\<inner>": plain, or into a "Data.karu" of any
  // version, stored or compressed.
  void PutDataFile(int packing, const std::string& inner, const std::string& bytes) {
    if (packing == kPlain) {
      folder_.Write("Data/" + inner, bytes);
      return;
    }
    int version = (packing - 1) / 2;
    ArchiveWriter writer({.version = version, .keyString = std::string("0123456789AB")});
    writer.AddFile(inner, bytes, (packing - 1) % 2 == 1);
    folder_.Write("Data.karu", writer.Build());
  }
  static constexpr int kPlain = 0;
  static constexpr int kPackings = 9;  // plain, then versions 0-3 stored and compressed
};

// A small checked data file: a count and that many texts.
std::string TextListBody(const std::vector<std::string>& texts) {
  ByteWriter body;
  body.U32(static_cast<uint32_t>(texts.size()));
  for (const auto& t : texts) body.Text(t);
  return body.Take();
}

std::vector<std::string> ReadTextList(const char* name) {
  DataFileBuffer file;
  EXPECT_TRUE(ReadWholeDataFile(name, file));
  EXPECT_TRUE(UnscrambleDataFile(name, file, kDataFileHeaderLayout));
  std::vector<std::string> texts(static_cast<size_t>(file.ReadCount(4)));
  for (auto& t : texts) t = file.ReadText();
  FinishDataFile(name, file, kDataFileHeaderLayout);
  return texts;
}

}  // namespace

TEST_F(GameFiles, ScrambledDataFilesReadBackPlainAndFromEveryArchiveForm) {
  const std::vector<std::string> texts{"one", std::string(5000, 'x'), "", "\x83\x41\x83\x42"};
  for (int packing = 0; packing < kPackings; ++packing) {
    SetUp();
    PutDataFile(packing, "BasicData\\List.dat", WriteDataFile(TextListBody(texts), kDataFileHeader));
    EXPECT_EQ(ReadTextList("Data\\BasicData\\List.dat"), texts) << "packing " << packing;
    TearDown();
  }
  EXPECT_TRUE(banner_.Banners().empty());
}

TEST_F(GameFiles, AWrongCheckByteEndsWithTheBannerAndCode1ButPlainFilesAreNeverChecked) {
  const std::string body = TextListBody({"a", "b"});
  folder_.Write("Data/Bad.dat", WriteDataFile(body, kDataFileHeader, {{1, 2, 3}, 0x00}));
  folder_.Write("Data/Plain.dat", WriteDataFile(body, kDataFileHeader, {{0, 0, 0}, 0x99}));
  EXPECT_EQ(ReadTextList("Data\\Plain.dat"), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(banner_.Banners().empty());
  try {
    ReadTextList("Data\\Bad.dat");
    FAIL() << "the process did not end";
  } catch (const ProcessExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  ASSERT_EQ(banner_.Banners().size(), 1u);
  // "ファイル Data\Bad.dat が改竄されたか、..."
  EXPECT_EQ(banner_.Banners()[0].lines[0].rfind("\x83t\x83@\x83"
                                                "C\x83\x8B Data\\Bad.dat \x82\xAA",
                                                0),
            0u);
}

TEST_F(GameFiles, ItemsPastTheEndOfADataFileStopWithItsFailureMessage) {
  ByteWriter body;
  body.U32(3);
  body.Text("only one");
  folder_.Write("Data/Short.dat", WriteDataFile(body.Take(), kDataFileHeader));
  EXPECT_THROW(ReadTextList("Data\\Short.dat"), ProcessExit);
  ASSERT_EQ(banner_.Banners().size(), 1u);
  EXPECT_NE(banner_.Banners()[0].lines[0].find("Data\\Short.dat"), std::string::npos);
}

TEST_F(GameFiles, HandBuiltDataFilesFollowTheirHeaderLayouts) {
  // A database-kind file: key bytes 1, 2, 3 at 0, 3, 9; check byte at 2 =
  // 0xC7, the 8-bit sum of the plain body 01 00 00 00 03 00 00 00 'a' 'b' 00
  // (one text "ab"); filler 0x5A. The body as scrambled by those keys.
  const std::string body("\x01\x04\x06\x06\x02\x02\x06\x07\x60\x67\x07", 11);
  folder_.Write("Data/List.dat", std::string("\x01\x5A\xC7\x02\x5A\x5A\x00\x5A\x00\x03", 10) + body);
  EXPECT_EQ(ReadTextList("Data\\List.dat"), (std::vector<std::string>{"ab"}));
  EXPECT_TRUE(banner_.Banners().empty());
  folder_.Write("Data/List.dat", std::string("\x01\x5A\xC8\x02\x5A\x5A\x00\x5A\x00\x03", 10) + body);
  EXPECT_THROW(ReadTextList("Data\\List.dat"), ProcessExit) << "check byte one off";
  EXPECT_EQ(banner_.Banners().size(), 1u);

  // Game.dat: key bytes 7, 9, 11 at 0, 8, 6; the bytes at 2, 3, 4 are check
  // bytes that are never compared. Body at 10: two settings (16, 4), three
  // texts ("T", "v", "ph"), end marker at 69, key length 2, one value (-2),
  // table A at 61 (65535, 20) and table B at 65 (11, 4): positions 10 (65535
  // + 11 wraps) and 24 (the 'T'), so the key string is 02 'T'; 0xC2 at 69.
  const std::string gameDat = std::string("\x07\x5A\xEE\xEE\xEE\x5A\x0B\x5A\x09\x5A", 10) +
                              std::string(
                                  "\x02\x04\x02\x01\x17\x03\x01\x02\x06\x04\x05\x06\x06\x04\x57\x00\x04\x05\x02\x03"
                                  "\x72\x02\x03\x02\x05\x06\x77\x6C\x06\x47\x06\x04\x05\x02\x04\x02\x05\x03\x05\x07"
                                  "\x05\xF8\xFA\x3C\x01\x07\x02\x46\x01\x02\x01\xFB\xFF\x10\x02\x09\x04\x02\x07\xC7",
                                  60);
  folder_.Write("Game.dat", gameDat);
  GameInfo info;
  info.settings[kSettingMidiOn] = 0;
  ASSERT_TRUE(LoadGameInfo(info, "Game.dat"));
  EXPECT_EQ(banner_.Banners().size(), 1u) << "end marker found: no second banner";
  EXPECT_EQ(info.Setting(0), 16);
  EXPECT_EQ(info.Setting(1), 4);
  EXPECT_EQ(info.Setting(2), 8) << "default kept";
  EXPECT_EQ(info.Setting(kSettingMidiOn), 1);
  EXPECT_EQ(info.Text(0), "T");
  EXPECT_EQ(info.Text(1), "v");
  EXPECT_EQ(info.Text(kTextArchiveKey), "\x02T");
  EXPECT_EQ(info.Value(0), -2);
}

TEST_F(GameFiles, GameDatLoadsPlainAndFromArchivesAndGivesTheArchiveKey) {
  for (int packing = 0; packing < kPackings; ++packing) {
    SetUp();
    GameDatFixture fixture;
    fixture.archiveKey = "KEY-" + std::to_string(packing);
    PutDataFile(packing, "Game.dat", WriteGameDat(fixture));
    GameInfo info;
    info.settings[kSettingMidiOn] = 0;
    ASSERT_TRUE(LoadGameInfo(info, "Data\\Game.dat")) << "packing " << packing;
    EXPECT_EQ(info.Text(kTextTitle), "Fixture Game");
    EXPECT_EQ(info.Text(kTextArchiveKey), fixture.archiveKey);
    EXPECT_EQ(info.Setting(kSettingMidiOn), 1) << "set after every load";
    EXPECT_EQ(info.Value(0), 1234);
    TearDown();
  }

  // The key string read from Game.dat opens the game's archive.
  SetUp();
  GameDatFixture fixture;
  fixture.archiveKey = "GameKey12345";
  folder_.Write("Game.dat", WriteGameDat(fixture));
  GameInfo info;
  ASSERT_TRUE(LoadGameInfo(info, "Game.dat"));
  ApiSetArchiveKey(info.Text(kTextArchiveKey).c_str());
  ArchiveWriter writer({.keyString = std::string("GameKey12345")});
  writer.AddFile("Map\\Start.mps", "start map", true);
  folder_.Write("Data.karu", writer.Build());
  int handle = ApiOpenLibraryFile("Data\\Map\\Start.mps", 0);
  ASSERT_NE(handle, 0);
  char bytes[9];
  EXPECT_NE(ApiReadLibraryFile(bytes, 9, handle), 0);
  EXPECT_EQ(std::string(bytes, 9), "start map");
  ApiCloseLibraryFile(handle);
  EXPECT_TRUE(banner_.Banners().empty());
}

TEST_F(GameFiles, GameDatFailuresAreReportedAsDesigned) {
  // Missing: the message box, and start-up ends.
  GameInfo info;
  EXPECT_FALSE(LoadGameInfo(info, "Game.dat"));
  ASSERT_EQ(hooks_.MessageBoxes().size(), 1u);
  // "基本情報データ Game.dat がありません", caption "読み込みエラー", OK and Cancel
  EXPECT_EQ(hooks_.MessageBoxes()[0].text,
            "\x8A\xEE\x96{\x8F\xEE\x95\xF1\x83"
            "f\x81[\x83^ Game.dat \x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1");
  EXPECT_EQ(hooks_.MessageBoxes()[0].caption, "\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x83G\x83\x89\x81[");
  EXPECT_EQ(hooks_.MessageBoxes()[0].type, MB_OKCANCEL);

  // "基本情報データ Game.dat が破損しています"
  const std::string damaged =
      "\x8A\xEE\x96{\x8F\xEE\x95\xF1\x83"
      "f\x81[\x83^ Game.dat \x82\xAA\x94j\x91\xB9\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7";
  // A wrong end marker: the banner, and the game starts.
  GameDatFixture fixture;
  fixture.endMarkerOk = false;
  folder_.Write("Game.dat", WriteGameDat(fixture));
  EXPECT_TRUE(LoadGameInfo(info, "Game.dat"));
  ASSERT_EQ(banner_.Banners().size(), 1u);
  EXPECT_EQ(banner_.Banners()[0].lines[0], damaged);
  EXPECT_EQ(info.Text(kTextTitle), "Fixture Game");

  // Cut short: the banner, nothing of the file is used, and start-up ends.
  std::string whole = WriteGameDat(GameDatFixture{});
  folder_.Write("Game.dat", whole.substr(0, 30));
  GameInfo untouched;
  EXPECT_FALSE(LoadGameInfo(untouched, "Game.dat"));
  ASSERT_EQ(banner_.Banners().size(), 2u);
  EXPECT_EQ(banner_.Banners()[1].lines[0], damaged);
  EXPECT_EQ(untouched.Text(kTextTitle), GameInfo().Text(kTextTitle));
}

TEST_F(GameFiles, GameIniIsWrittenByteExactAndReadBack) {
  WindowModeFlag = 0;
  SEandBGM = 2;
  Proxy = "proxy.example";
  ProxyPort = "8080";
  ScreenShotFlag = 0;
  ASSERT_TRUE(WriteGameIni(1, 1, 2));
  EXPECT_EQ(folder_.Read("Game.ini"), WriteGameIniFixture({1, 1, 0, 2, 2, "proxy.example", "8080", 0}));
  EXPECT_EQ(folder_.Read("Game.ini.tmp"), "") << "the temporary file is renamed over the old one";

  Proxy.clear();
  ProxyPort.clear();
  ScreenShotFlag = 1;
  int start, soft, window, se, skip;
  EXPECT_EQ(ReadGameIni(&start, &soft, &window, &se, &skip), 1);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(soft, 1);
  EXPECT_EQ(window, 0);
  EXPECT_EQ(se, 2);
  EXPECT_EQ(skip, 2);
  EXPECT_EQ(Proxy, "proxy.example");
  EXPECT_EQ(ProxyPort, "8080");
  EXPECT_EQ(ScreenShotFlag, 0);

  folder_.Write("Game.ini", "WindowModeFlag=1\n");
  EXPECT_EQ(ReadGameIni(&start, &soft, &window, &se, &skip), 1);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(window, 1);
  EXPECT_EQ(se, 3);
  EXPECT_EQ(ScreenShotFlag, 1);
}

TEST_F(GameFiles, AMissingGameIniGivesTheFileMissingValuesAndKeepsTheRest) {
  Proxy = "kept";
  ScreenShotFlag = 0;
  int start = 5, soft = 5, window = 5, se = 5, skip = 5;
  EXPECT_EQ(ReadGameIni(&start, &soft, &window, &se, &skip), -1);
  EXPECT_EQ(start, -1);
  EXPECT_EQ(soft, 0);
  EXPECT_EQ(window, 1);
  EXPECT_EQ(se, 3);
  EXPECT_EQ(skip, 0);
  EXPECT_EQ(Proxy, "kept");
  EXPECT_EQ(ScreenShotFlag, 0);
}
