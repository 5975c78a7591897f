// The player and the headless runner as a user starts them: the real
// executables on the demo game and on a folder of the fixture writers, and
// the runner's frames as a player sees them, compared by pixels.
#include "engine/core/window/main_window.h"
#include "platform/sjis.h"
#include "platform/window/platform_window.h"
#include "tests/game/core/game_run_fixture.h"
#include "tests/game/core/screen_pixels.h"
#include "tests/game/core/step_recorder.h"
#include "tests/support/environment/child_process.h"
#include "tests/support/game_files/deep_folder.h"
#include "tests/support/game_files/game_dat_writer.h"
#include "tests/support/media/png_reader.h"
#include "tests/support/wait_until.h"
#include "tools/demo_game/demo_game.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

// A colour channel on the game's 16-bit screen is within this of the
// 8-bit value it was drawn in.
constexpr int kScreenStep = 8;
// The game's texts are antialiased: a glyph's core pixels cover at alpha
// 240, so up to 1/16 of what lies under them shows through.
constexpr int kTextStep = kScreenStep + 16;

const std::string kStartingCaption = "起動中です、この処理にはしばらく時間がかかることがあります";
std::string TitleCaption(const std::string& title) { return "『" + title + "』 　　KARU RPGエディター <F8:情報変更>"; }

std::string ReadAt(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t At(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
  bool operator==(const Picture&) const = default;
};

Picture ReadPng(const std::string& path) {
  PngPixels pixels = ReadPngPixels(path, 3);
  return Picture{pixels.width, pixels.height, std::move(pixels.bytes)};
}

class EndToEnd : public GameRunTest {
public:
  // A second game folder: the demo's data under the fixture writers'
  // Game.dat ("Fixture Game"), without Game.ini (a first start).
  std::string FixtureFolder() {
    const std::string folder = work_.Path() + "/fixture game";
    WriteDemoGame(folder);
    std::filesystem::remove(folder + "/Game.ini");
    GameDatFixture game;
    work_.Write("fixture game/Game.dat", WriteGameDat(game));
    return folder;
  }
  // The demo game over a thousand bytes deep, in folders with Japanese names.
  std::string DeepFolder() {
    const std::string folder = work_.PathOf(DeepJapaneseFolder(1000));
    WriteDemoGame(folder);
    return folder;
  }
  // Runs a tool to its end. Each child gets a private folder for its window
  // lock, so that runs of other tests at the same time never meet it as a
  // second start; what it writes goes to output_ (its errors are shown
  // when it fails).
  int RunTool(const std::vector<std::string>& args) {
    ChildProcess child(args, {{"XDG_RUNTIME_DIR", locks_.Path()}}, output_.Path());
    EXPECT_TRUE(child.Started());
    const int code = child.Wait();
    if (code != 0) std::cerr << child.Errors();
    return code;
  }
  std::string Path(const std::string& name) const { return work_.Path() + "/" + name; }

  TempFolder work_;
  TempFolder output_;
};

StepRecorder recorder;
std::vector<std::string> captions;

std::string Caption() { return SDL_GetWindowTitle(QueryMainWindowHandle()->sdl); }

// The caption at the first pass's start (the start-up's) and after the first
// present (the title line's).
TEST_F(EndToEnd, TheCaptionGoesFromTheStartUpToTheTitleLine) {
  const std::string fixture = FixtureFolder();
  for (auto [folder, title] : {std::pair{Folder(), std::string(kDemoTitle)}, {fixture, "Fixture Game"}}) {
    SCOPED_TRACE(title);
    captions.clear();
    recorder = StepRecorder{};
    recorder.after = [](const std::string& step) {
      if ((step == "passBegins" || step == "presentFrame") && recorder.passes == 1) captions.push_back(Caption());
    };
    RecordFrameSteps(&recorder);
    HeadlessOptions options;
    options.folder = folder;
    options.frames = 2;
    EXPECT_EQ(Play(options), 0);
    RecordFrameSteps(nullptr);
    EXPECT_EQ(captions, (std::vector<std::string>{kStartingCaption, TitleCaption(title)}));
  }
}

// The player as a user starts it, ended as a closed window or SIGTERM ends
// it: exit code 0 after a normal end (the heap report of the library's end
// in its log).
TEST_F(EndToEnd, ThePlayerPlaysUntilItIsEnded) {
  const std::string fixture = FixtureFolder();
  for (const std::string& folder : {Folder(), fixture, DeepFolder()}) {
    SCOPED_TRACE(folder);
    const std::string log = folder + "/Log.txt";
    ChildProcess player({KARU_PLAYER_PATH, folder, "Test_Of_Main"}, {{"XDG_RUNTIME_DIR", locks_.Path()}},
                        output_.Path());
    ASSERT_TRUE(player.Started());
    // Test play writes its progress lines; the start block's line comes
    // once the game runs.
    EXPECT_TRUE(WaitUntil([&] { return SjisToUtf8(ReadAt(log)).find("タイトル処理開始") != std::string::npos; },
                          std::chrono::minutes(2)));
    player.Terminate();
    EXPECT_EQ(player.Wait(), 0);
    EXPECT_NE(ReadAt(log).find("Alloc memory dump"), std::string::npos);
    EXPECT_EQ(ReadAt(folder + "/Game.ini").substr(0, 8), "Start=0\r");
  }
}

TEST_F(EndToEnd, TheRunnerShowsTheMapThePlayedTimeAndTheScreenshotNotice) {
  // A recording run: frames 10 and 60 show the demo's map; Print Screen at
  // frame 61 shows its notice over the frame it saved.
  work_.Write("script.txt", "61 key PrintScreen\n");
  ASSERT_EQ(RunTool({KARU_HEADLESS_PATH, Folder(), "--frames", "70", "--record", Path("run.log"), "--script",
                     Path("script.txt"), "--png", "10:" + Path("10.png"), "--png", "60:" + Path("60.png"), "--png",
                     "61:" + Path("61.png"), "--variables", Path("recorded.txt")}),
            0);
  const Picture early = ReadPng(Path("10.png"));
  ASSERT_EQ(early.width, 640);
  ASSERT_EQ(early.height, 480);
  EXPECT_NE(early.rgb, std::vector<uint8_t>(640 * 480 * 3, 0));  // the map is drawn
  const Picture before = ReadPng(Path("60.png"));
  ASSERT_EQ(before.width, 640);

  // The notice's box: (0, 90, 0) blended at 180 over the map (which moves
  // little from one frame to the next), white text in it; the glyphs'
  // antialiased edges are neither.
  const Picture notice = ReadPng(Path("61.png"));
  ASSERT_EQ(notice.width, 640);
  int white = 0, boxed = 0, box = 0;
  for (int y = 192; y < 288; ++y) {
    for (int x = 0; x < 640; ++x) {
      const uint32_t pixel = notice.At(x, y);
      if (Near(pixel, 0xFFFFFFu, kTextStep)) {
        ++white;
        continue;
      }
      ++box;
      const uint32_t under = before.At(x, y);
      uint32_t blended = 0;
      for (int shift : {16, 8, 0}) {
        const uint32_t source = shift == 8 ? 90 : 0;
        blended |= (source * 180 / 255 + (under >> shift & 0xFF) * 75 / 255) << shift;
      }
      boxed += Near(pixel, blended, 2 * kScreenStep);
    }
  }
  EXPECT_GT(white, 100);
  EXPECT_GT(boxed, box * 9 / 10);
  // The screenshot is the frame before the notice.
  std::string shot;
  for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
    if (entry.path().filename().string().rfind("ScreenShot_", 0) == 0) shot = entry.path().string();
  }
  ASSERT_FALSE(shot.empty());
  EXPECT_EQ(ReadPng(shot), before);

  // Played back: the played time after 60 frames at (530, 460) in
  // (235, 235, 255) over the map; twice the same; ending where the
  // recording ended.
  for (const char* name : {"a", "b"}) {
    ASSERT_EQ(RunTool({KARU_HEADLESS_PATH, Folder(), "--frames", "1000", "--replay", Path("run.log"), "--png",
                       "60:" + Path(std::string(name) + ".png"), "--variables", Path(std::string(name) + ".txt")}),
              0);
  }
  const Picture played = ReadPng(Path("a.png"));
  ASSERT_EQ(played.width, 640);
  int text = 0;
  for (int y = 460; y < 480; ++y) {
    for (int x = 530; x < 640; ++x) text += Near(played.At(x, y), 0xEBEBFFu, kTextStep);
  }
  EXPECT_GT(text, 20);
  EXPECT_EQ(ReadPng(Path("b.png")), played);
  const std::string dump = WithoutClockValues(ReadAt(Path("a.txt")));
  EXPECT_EQ(dump, WithoutClockValues(ReadAt(Path("b.txt"))));
  EXPECT_EQ(dump, WithoutClockValues(ReadAt(Path("recorded.txt"))));
  EXPECT_FALSE(ReadAt(Path("a.txt")).empty());
}

// A game kept over a thousand bytes deep plays in the runner as in a short
// folder: the same frame, the same variables.
TEST_F(EndToEnd, TheRunnerPlaysAGameOverAThousandBytesDeep) {
  const std::string deep = DeepFolder();
  for (const auto& [folder, name] : {std::pair{Folder(), std::string("short")}, {deep, "deep"}}) {
    ASSERT_EQ(RunTool({KARU_HEADLESS_PATH, folder, "--frames", "20", "--png", "20:" + Path(name + ".png"),
                       "--variables", Path(name + ".txt")}),
              0)
        << name;
  }
  const Picture frame = ReadPng(Path("deep.png"));
  ASSERT_EQ(frame.width, 640);
  EXPECT_NE(frame.rgb, std::vector<uint8_t>(640 * 480 * 3, 0));  // the map is drawn
  EXPECT_EQ(frame, ReadPng(Path("short.png")));
  EXPECT_EQ(WithoutClockValues(ReadAt(Path("deep.txt"))), WithoutClockValues(ReadAt(Path("short.txt"))));
}

// The runner started while a window of the game is open on the machine (its
// lock held in the user's run-time folder): a run keeps to a run-time folder
// of its own, unless it is given that one.
TEST_F(EndToEnd, TheRunnerKeepsToARunTimeFolderOfItsOwn) {
  const std::string lock = WindowClassLockPath(Utf8ToSjis(kStartingCaption).c_str());  // in locks_
  const int held = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(RunTool({KARU_HEADLESS_PATH, Folder(), "--frames", "3"}), 0);
  EXPECT_EQ(RunTool({KARU_HEADLESS_PATH, Folder(), "--frames", "3", "--runtime-folder", locks_.Path()}), 255);
  close(held);
}

}  // namespace
