// The ways a run ends: the window closed, scene -1, the library's fatal end
// and a damaged data file read at a return to the title. Each ends the
// library (its window gone, its heap report empty in the log) and leaves
// "Game.ini" as the end it took writes it.
#include "engine/core/library/library_start.h"
#include "engine/core/window/main_window.h"
#include "game/core/frame_steps.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/system_state.h"
#include "platform/sjis.h"
#include "tests/game/core/game_run_fixture.h"

#include <functional>

namespace {

int passes = 0;
std::function<void(int)> atHeroUpdate;

FrameSteps PassHooks() {
  FrameSteps steps = FrameStepsSeam.Get();
  steps.passBegins = [] { ++passes; };
  steps.updateHero = [] {
    FrameStepsSeam.Real().updateHero();
    if (atHeroUpdate) atHeroUpdate(passes);
  };
  return steps;
}

class ShutDown : public GameRunTest {};

TEST_F(ShutDown, EveryEndEndsTheLibraryWithAnEmptyHeapReport) {
  struct Case {
    const char* name;
    std::string script;
    std::function<void(ShutDown&, int pass)> atPass;
    int exitCode;
    std::string iniStart;  // the first line of Game.ini afterwards
  };
  const Case cases[] = {
      {"window closed", "10 close\n", nullptr, 0, "Start=0"},
      {"scene -1", "",
       [](ShutDown&, int pass) {
         if (pass == 5) TheSystemState->sceneNumber = kSceneQuit;
       },
       0, "Start=0"},
      {"the library's fatal end", "",
       [](ShutDown&, int pass) {
         if (pass == 5) EndWithError("fatal end of the test");
       },
       255, "Start=0"},
      // The return to the title reads the databases again.
      {"a damaged data file", "10 key F12\n",
       [](ShutDown& t, int pass) {
         if (pass != 5) return;
         std::string bytes = t.game_.Read("Data/BasicData/DataBase.dat");
         bytes[2] = static_cast<char>(bytes[2] ^ 0x5A);
         t.game_.Write("Data/BasicData/DataBase.dat", bytes);
       },
       1, "Start=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDemoGame();
    passes = 0;
    atHeroUpdate = c.atPass ? [this, &c](int pass) { c.atPass(*this, pass); } : std::function<void(int)>();
    const Seam<FrameSteps>::Override passHooks(FrameStepsSeam, PassHooks());
    HeadlessOptions options;
    options.frames = 60;
    options.commandLine = "Test_Of_Main";
    options.script = c.script;
    EXPECT_EQ(static_cast<uint8_t>(Play(options)), c.exitCode);
    atHeroUpdate = nullptr;
    EXPECT_LT(passes, 60);
    EXPECT_EQ(QueryMainWindowHandle(), nullptr);
    EXPECT_FALSE(LibraryRunning);
    EXPECT_EQ(GameFile("Game.ini").substr(0, c.iniStart.size() + 1), c.iniStart + "\n");
    // The report's line after its title (each line after its time stamp).
    const std::string log = SjisToUtf8(GameFile("Log.txt"));
    const size_t dump = log.find("Alloc memory dump\n");
    ASSERT_NE(dump, std::string::npos) << log.substr(log.size() > 600 ? log.size() - 600 : 0);
    const size_t next = log.find('\n', dump) + 1;
    const std::string line = log.substr(next, log.find('\n', next) - next);
    EXPECT_NE(line.find(":\tTotal size:0(0.000kb)  Alloc num:0"), std::string::npos) << line;
  }
}

}  // namespace
