// The player, ./play, the headless runner and the demo's builder started
// from a terminal with words they cannot take, or where nothing can be
// shown: each answers with a sentence and an exit code, and starts no game.
#include "platform/sjis.h"
#include "tests/support/environment/child_process.h"
#include "tests/support/servers/xvfb_server.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"
#include "tools/demo_game/demo_game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class CommandLine : public testing::Test {
public:
  // Runs the program to its end with the environment changed so.
  ChildProcess& Run(const std::vector<std::string>& args, const std::vector<EnvironmentChange>& environment = {}) {
    child_ = std::make_unique<ChildProcess>(args, environment, output_.Path());
    EXPECT_TRUE(child_->Started());
    code_ = child_->Wait();
    return *child_;
  }
  int Code() const { return code_; }

  TempFolder output_;
  std::unique_ptr<ChildProcess> child_;
  int code_ = -1;
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// --help and -h print the usage on stdout and end well, before ./play
// builds anything and without the player taking the word for a folder.
TEST_F(CommandLine, HelpPrintsTheUsage) {
  const std::vector<std::vector<std::string>> programs = {
      {"/bin/bash", KARU_PLAY_SCRIPT_PATH}, {KARU_PLAYER_PATH}, {KARU_HEADLESS_PATH}};
  for (const std::vector<std::string>& program : programs) {
    for (const char* word : {"--help", "-h"}) {
      SCOPED_TRACE(program.back() + " " + word);
      std::vector<std::string> args = program;
      args.push_back(word);
      const ChildProcess& run = Run(args);
      EXPECT_EQ(Code(), 0);
      EXPECT_TRUE(Has(run.Output(), "Usage:")) << run.Output();
      EXPECT_TRUE(Has(run.Output(), "GAME_FOLDER")) << run.Output();
      EXPECT_EQ(run.Errors(), "");
    }
  }
}

// The demo's builder takes one folder. --help and -h print its usage and
// write nothing; any other word starting with '-' is an option it does not
// know: refused with exit 2, nothing written. Each run starts in an empty
// folder of its own, where a word taken for a folder would be made.
TEST_F(CommandLine, TheDemoBuilderPrintsItsUsageAndRefusesUnknownOptions) {
  const struct {
    std::vector<std::string> words;
    int code;
    std::string output, errors;
  } cases[] = {
      {{"--help"}, 0, "Usage: karu-demo-game FOLDER", ""},
      {{"-h"}, 0, "Usage: karu-demo-game FOLDER", ""},
      {{"game", "--help"}, 0, "Usage: karu-demo-game FOLDER", ""},
      {{"--frames"}, 2, "", "karu-demo-game: unknown option --frames"},
      {{"-x", "game"}, 2, "", "karu-demo-game: unknown option -x"},
      {{}, 2, "", "karu-demo-game: no folder given"},
      {{"game", "more"}, 2, "", "karu-demo-game: one folder only"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(testing::PrintToString(test.words));
    TempFolder start;
    // The shell enters the folder and becomes the builder.
    std::vector<std::string> args = {"/bin/sh", "-c", "cd -- \"$0\" && exec \"$@\"", start.Path(), KARU_DEMO_GAME_PATH};
    args.insert(args.end(), test.words.begin(), test.words.end());
    const ChildProcess& run = Run(args);
    EXPECT_EQ(Code(), test.code) << run.Errors();
    EXPECT_TRUE(Has(run.Output(), test.output)) << run.Output();
    if (test.errors.empty()) {
      EXPECT_EQ(run.Errors(), "");
    } else {
      EXPECT_TRUE(Has(run.Errors(), test.errors)) << run.Errors();
      EXPECT_TRUE(Has(run.Errors(), "Usage:")) << run.Errors();
    }
    EXPECT_TRUE(std::filesystem::is_empty(start.Path())) << "the builder wrote a folder";
  }
  // One folder: the demo game is written there.
  TempFolder start;
  Run({"/bin/sh", "-c", "cd -- \"$0\" && exec \"$@\"", start.Path(), KARU_DEMO_GAME_PATH, "game"});
  EXPECT_EQ(Code(), 0);
  EXPECT_TRUE(std::filesystem::exists(start.PathOf("game/Game.dat")));
}

// With no display to show the window on (no DISPLAY, no WAYLAND_DISPLAY,
// no driver named), the player says so and ends with 3 before the game
// starts: the game folder is left as it was.
TEST_F(CommandLine, WithoutADisplayThePlayerSaysSoAndEnds) {
  TempFolder game;
  WriteDemoGame(game.Path());
  const std::string settings = game.Read("Game.ini");
  const ChildProcess& run = Run({KARU_PLAYER_PATH, game.Path()}, {{"DISPLAY", std::nullopt},
                                                                  {"WAYLAND_DISPLAY", std::nullopt},
                                                                  {"SDL_VIDEODRIVER", std::nullopt},
                                                                  {"XDG_RUNTIME_DIR", output_.Path()}});
  EXPECT_EQ(Code(), 3);
  EXPECT_TRUE(Has(run.Errors(), "karu-player: no display found")) << run.Errors();
  EXPECT_EQ(game.Read("Game.ini"), settings);
}

// On a real display (an X server of the test's own) with no driver named,
// the game plays: its window opens on the connection the display check made,
// and test play reaches the title.
TEST_F(CommandLine, OnADisplayThePlayerPlays) {
  XvfbServer server;
  if (!server.Running()) GTEST_SKIP() << "Xvfb is not available";
  TempFolder game;
  WriteDemoGame(game.Path());
  // No leak check in the child: on a real X server SDL's renderer loads the
  // system's GL driver, which keeps allocations to the end and is unloaded
  // before the check runs, so they cannot even be told apart by library.
  // The player's own memory is checked by every other test.
  ChildProcess player({KARU_PLAYER_PATH, game.Path(), "Test_Of_Main"},
                      {{"DISPLAY", server.Display()},
                       {"WAYLAND_DISPLAY", std::nullopt},
                       {"SDL_VIDEODRIVER", std::nullopt},
                       {"XDG_RUNTIME_DIR", output_.Path()},
                       {"ASAN_OPTIONS", "detect_leaks=0"}},
                      output_.Path());
  ASSERT_TRUE(player.Started());
  EXPECT_TRUE(
      WaitUntil([&] { return Has(SjisToUtf8(game.Read("Log.txt")), "タイトル処理開始"); }, std::chrono::minutes(2)))
      << player.Errors();
  player.Terminate();
  EXPECT_EQ(player.Wait(), 0) << player.Errors();
  EXPECT_FALSE(Has(player.Errors(), "no display found"));
}

// A bad option of the runner gets a sentence that names it and what it
// wants, and exit 2; never the word of a failed conversion.
TEST_F(CommandLine, TheRunnerAnswersBadOptionsWithASentence) {
  TempFolder game;
  const struct {
    std::vector<std::string> words;
    std::string says;
  } cases[] = {
      {{}, "no game folder given"},
      {{game.Path(), "--frames", "many"}, "--frames wants a whole number of frames, not \"many\""},
      {{game.Path(), "--frames", "12x"}, "--frames wants a whole number of frames, not \"12x\""},
      {{game.Path(), "--frames", "-3"}, "--frames wants a whole number of frames, not \"-3\""},
      {{game.Path(), "--frames", "99999999999"}, "--frames wants a whole number of frames, not \"99999999999\""},
      {{game.Path(), "--png", "first:a.png"},
       "--png wants FRAME:FILE with a whole number of frames, not \"first:a.png\""},
      {{game.Path(), "--png", "a.png"}, "--png wants FRAME:FILE with a whole number of frames, not \"a.png\""},
      {{game.Path(), "--frames"}, "--frames needs a value"},
      {{game.Path(), "--frame", "5"}, "unknown option --frame"},
  };
  for (const auto& test : cases) {
    std::vector<std::string> args = {KARU_HEADLESS_PATH};
    args.insert(args.end(), test.words.begin(), test.words.end());
    SCOPED_TRACE(test.says);
    const ChildProcess& run = Run(args);
    EXPECT_EQ(Code(), 2);
    EXPECT_TRUE(Has(run.Errors(), "karu-headless: " + test.says)) << run.Errors();
    EXPECT_FALSE(Has(run.Errors(), "stoi")) << run.Errors();
  }
}

}  // namespace
