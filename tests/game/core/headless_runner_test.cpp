// The headless runner as a checker uses it: every run in a run-time folder
// of its own, whatever else runs on the machine.
#include "platform/sjis.h"
#include "platform/window.h"
#include "tests/game/core/game_run_fixture.h"
#include "tests/support/scoped_environment.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

namespace {

// The caption the window has while the start-up runs, which names its class.
const std::string kStartingCaption = "起動中です、この処理にはしばらく時間がかかることがあります";

using HeadlessRunner = GameRunTest;

}  // namespace

// A player of this game open on the machine holds its window's lock in the
// user's run-time folder; a run neither sees it nor leaves a folder behind.
TEST_F(HeadlessRunner, ARunDoesNotMeetAPlayerWindowOpenOnTheMachine) {
  TempFolder runTime, temp;
  ScopedEnvironment userRunTime("XDG_RUNTIME_DIR", runTime.Path().c_str());
  ScopedEnvironment userTemp("TMPDIR", temp.Path().c_str());
  SetWindowLockFolder(nullptr);  // the user's run-time folder
  const std::string lock = WindowClassLockPath(Utf8ToSjis(kStartingCaption).c_str());
  ASSERT_EQ(lock.rfind(runTime.Path() + "/", 0), 0u) << lock;
  const int held = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

  HeadlessOptions options;
  options.frames = 5;
  options.pngFrames[5] = runTime.PathOf("5.png");
  EXPECT_EQ(Play(options), 0);
  close(held);
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  EXPECT_TRUE(runTime.Exists("5.png"));
  EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
  // The lock folder the process had before the run is in force again.
  EXPECT_EQ(WindowClassLockPath("x").rfind(runTime.Path() + "/", 0), 0u);
}
