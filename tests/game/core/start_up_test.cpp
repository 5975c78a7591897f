// The player's start-up on folders that cannot be played or are damaged,
// and the start-up guard kept in "Game.ini": whole runs of the demo game,
// their message boxes and exit codes recorded through the hooks.
#include "game/core/frame_steps.h"
#include "game/core/program_start.h"
#include "game/data/files/game_ini.h"
#include "game/data/records/common_event.h"
#include "game/data/state/data_objects.h"
#include "platform/sjis.h"
#include "platform/window/window.h"
#include "tests/game/core/game_run_fixture.h"
#include "tests/support/game_files/game_dat_writer.h"
#include "tests/support/game_files/game_ini_writer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

namespace {

// The caption the window has while the start-up runs, which names its class.
const std::string kStartingCaption = "起動中です、この処理にはしばらく時間がかかることがあります";

size_t commonEventsSeen = 0;

// Steps that count the game's common events while it runs.
FrameSteps CountingCommonEvents() {
  FrameSteps steps = FrameStepsSeam.Get();
  steps.updateHero = [] {
    commonEventsSeen = TheCommonEventList->events.size();
    FrameStepsSeam.Real().updateHero();
  };
  return steps;
}

bool HasBox(const std::vector<std::string>& boxes, const std::string& part) {
  for (const std::string& box : boxes) {
    if (box.find(part) != std::string::npos) return true;
  }
  return false;
}

class StartUp : public GameRunTest {
public:
  void Flip(const std::string& name, size_t at) {
    std::string bytes = game_.Read(name);
    ASSERT_GT(bytes.size(), at);
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
    game_.Write(name, bytes);
  }
};

TEST_F(StartUp, FoldersThatCannotBePlayedOrAreDamaged) {
  struct Case {
    const char* name;
    std::function<void(StartUp&)> arrange;
    std::string folder;  // below the game folder; "" the game folder
    int exitCode;
    std::string box;  // a part of a box shown ("" none)
    bool plays;       // frames ran
  };
  // clang-format off
  const Case cases[] = {
      {"missing path", nullptr, "nothing", 2, "karu-player | cannot play", false},
      {"a file", nullptr, "Game.dat", 2, "it is a file, not a folder", false},
      {"no Game.dat", [](StartUp& t) { t.Remove("Game.dat"); }, "", 2, "holds no Game.dat", false},
      {"Game.dat in another letter case",
       [](StartUp& t) {
         const std::string bytes = t.game_.Read("Game.dat");
         t.Remove("Game.dat");
         t.game_.Write("GAME.DAT", bytes);
       },
       "", 0, "", true},
      {"Game.dat truncated",
       [](StartUp& t) { t.game_.Write("Game.dat", t.game_.Read("Game.dat").substr(0, 40)); }, "", 1,
       "エラー | 基本情報データ Game.dat が破損しています", false},
      {"Game.dat with a wrong end marker",
       [](StartUp& t) {
         GameDatFixture game;
         game.endMarkerOk = false;
         t.game_.Write("Game.dat", WriteGameDat(game));
       },
       "", 0, "基本情報データ Game.dat が破損しています", true},
      {"a database missing", [](StartUp& t) { t.Remove("Data/BasicData/DataBase.dat"); }, "", 1,
       "データベースファイル読み込みに失敗", false},
      {"a database with a wrong check byte", [](StartUp& t) { t.Flip("Data/BasicData/DataBase.dat", 2); }, "", 1,
       "が改竄されたか、破損している可能性があります", false},
      {"CommonEvent.dat missing", [](StartUp& t) { t.Remove("Data/BasicData/CommonEvent.dat"); }, "", 0,
       "コモンイベントデータの読み込みに失敗しました", true},
      // The start map is loaded by the first frame; the game ends there.
      {"the start map missing", [](StartUp& t) { t.Remove("Data/MapData/Start.mps"); }, "", 1,
       "読み込みエラー | マップファイル", false},
      {"the start map damaged", [](StartUp& t) { t.game_.Write("Data/MapData/Start.mps", std::string(64, '\0')); },
       "", 1, "マップ移動エラー | エラー：マップデータ MapData\\Start.mps が破損しているか", false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDemoGame();
    if (c.arrange) c.arrange(*this);
    commonEventsSeen = 0;
    const size_t bannersBefore = Banners().size();
    const Seam<FrameSteps>::Override counting(FrameStepsSeam, CountingCommonEvents());
    const size_t boxesBefore = Boxes().size();
    HeadlessOptions options;
    options.frames = 3;
    options.folder = c.folder.empty() ? Folder() : Folder() + "/" + c.folder;
    EXPECT_EQ(Play(options), c.exitCode);
    std::vector<std::string> boxes = Boxes();
    boxes.erase(boxes.begin(), boxes.begin() + static_cast<long>(boxesBefore));
    // A banner before the library runs is a box too; one after it is drawn.
    for (size_t i = bannersBefore; i < Banners().size(); ++i) boxes.push_back(Banners()[i]);
    if (c.box.empty()) {
      EXPECT_TRUE(boxes.empty()) << boxes.front();
    } else {
      EXPECT_TRUE(HasBox(boxes, c.box)) << (boxes.empty() ? "no box" : boxes.front());
    }
    EXPECT_EQ(commonEventsSeen > 0, c.plays);
    if (std::string(c.name) == "CommonEvent.dat missing") {
      EXPECT_EQ(commonEventsSeen, 10u);
    }
  }
}

// The Game.ini a step of the start-up saw ("" none), for the watch below.
std::string iniWhileTheLibraryStarts;
std::string gameIniPath;

void NoteGameIniAtTheLibraryStart(const char* step) {
  if (std::string(step) != "Game.dat and Game.ini") return;
  std::ifstream in(gameIniPath, std::ios::binary);
  iniWhileTheLibraryStarts.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A second game started while a window of this player holds its lock (a
// game already open) is refused at the library's double-start check with
// the designed box, exit code 255, and its reason on stderr. That is no
// start that died inside the library: Game.ini is left byte for byte as it
// was, or left missing, though the guard's Start=1 stood in it while the
// library started.
TEST_F(StartUp, AStartRefusedBecauseAnotherGameIsOpenLeavesGameIniAsItWas) {
  const std::string lock = WindowClassLockPath(Utf8ToSjis(kStartingCaption).c_str());
  const int held = open(lock.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  GameIniValues softMode;
  softMode.start = 0;
  softMode.softModeFlag = 1;
  GameIniValues unfinished = softMode;
  unfinished.start = 1;
  unfinished.softModeFlag = 0;
  const struct {
    const char* name;
    std::optional<std::string> ini;
    // clang-format off
  } cases[] = {
      {"a Game.ini of the player's own", "Start=0\r\nSoftModeFlag=0\r\nWindowModeFlag=1\r\nFrameSkip=2\r\n"
                                         "ScreenShotFlag=0\r\n; kept as written\r\n"},
      // clang-format on
      {"software mode chosen", WriteGameIniFixture(softMode)},
      {"a start that did not finish", WriteGameIniFixture(unfinished)},
      {"no Game.ini", std::nullopt},
  };
  gameIniPath = game_.PathOf("Game.ini");
  const Seam<StartUpWatch>::Override watch(StartUpWatchLinks, {.reached = NoteGameIniAtTheLibraryStart});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.ini) {
      game_.Write("Game.ini", *c.ini);
    } else {
      Remove("Game.ini");
    }
    iniWhileTheLibraryStarts.clear();
    const size_t boxes = Boxes().size();
    HeadlessOptions options;
    options.frames = 3;
    options.runTimeFolder = locks_.Path();
    testing::internal::CaptureStderr();
    const int exitCode = Play(options);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(static_cast<uint8_t>(exitCode), 255);
    ASSERT_GT(Boxes().size(), boxes);
    EXPECT_EQ(Boxes().back(), "エラー | 起動に失敗しました");
    EXPECT_NE(said.find("another game of this player is open"), std::string::npos) << said;
    EXPECT_NE(iniWhileTheLibraryStarts.find("Start=1\r\n"), std::string::npos) << iniWhileTheLibraryStarts;
    EXPECT_EQ(game_.Exists("Game.ini"), c.ini.has_value());
    if (c.ini) {
      EXPECT_EQ(game_.Read("Game.ini"), *c.ini);
    }
  }
  close(held);

  // Once the other game is closed, the game starts in the drawing mode its
  // own Game.ini gives, not in the guard's software mode.
  game_.Write("Game.ini", *cases[0].ini);
  HeadlessOptions options;
  options.frames = 3;
  options.runTimeFolder = locks_.Path();
  EXPECT_EQ(Play(options), 0);
  EXPECT_EQ(DrawnIn(), std::set<std::string>{"Direct3D"});
}

TEST_F(StartUp, TheGuardInGameIniChoosesTheDrawingMode) {
  struct Case {
    const char* name;
    bool iniExists;
    GameIniValues ini;
    bool firstStartBox;
    int softModeAfter;
  };
  auto values = [](int start, int softMode) {
    GameIniValues v;
    v.start = start;
    v.softModeFlag = softMode;
    return v;
  };
  const Case cases[] = {
      {"no Game.ini", false, {}, true, 0},
      {"Start=1", true, values(1, 0), false, 1},
      {"SoftModeFlag=1", true, values(0, 1), false, 1},
      {"normal", true, values(0, 0), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t boxesBefore = Boxes().size();
    if (c.iniExists) {
      game_.Write("Game.ini", WriteGameIniFixture(c.ini));
    } else {
      Remove("Game.ini");
    }
    ASSERT_EQ(Play(2), 0);
    std::vector<std::string> boxes = Boxes();
    boxes.erase(boxes.begin(), boxes.begin() + static_cast<long>(boxesBefore));
    EXPECT_EQ(HasBox(boxes, "『Karu Demo』 初回起動メッセージ | これより、処理が高速な「3Dモード」で"),
              c.firstStartBox);
    GameIniValues expected;  // the defaults, as the end writes them
    expected.start = 0;
    expected.softModeFlag = c.softModeAfter;
    std::string written = WriteGameIniFixture(expected);
    std::erase(written, '\r');
    EXPECT_EQ(GameFile("Game.ini"), written);
  }
}

TEST_F(StartUp, OnlyTheExactCommandLineIsTestPlay) {
  for (const char* line : {"Test_Of_Main", "Test_Of_Main ", "test_of_main", ""}) {
    SCOPED_TRACE(line);
    Remove("Log.txt");
    ASSERT_EQ(Play(2, line), 0);
    // Only test play writes the log, with its progress lines.
    EXPECT_EQ(SjisToUtf8(game_.Read("Log.txt")).find("タイトル処理開始") != std::string::npos,
              std::string(line) == "Test_Of_Main");
  }
}

}  // namespace
