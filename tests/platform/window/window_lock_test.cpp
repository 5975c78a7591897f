// FindWindowA across processes: the lock file a window holds while it lives.
#include "platform/window/window.h"
#include "tests/support/environment/scoped_environment.h"
#include "tests/support/temp_folder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern char** environ;

namespace {

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// The lock files go into a private folder for the test.
class WindowLock : public testing::Test {
protected:
  void SetUp() override { SetWindowLockFolder(folder_.Path().c_str()); }
  void TearDown() override { SetWindowLockFolder(nullptr); }

  static HWND Open(const std::string& className) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Procedure;
    windowClass.lpszClassName = className.c_str();
    RegisterClassExA(&windowClass);
    return CreateWindowExA(0, className.c_str(), "lock", WS_POPUP | WS_CAPTION, 0, 0, 64, 64, nullptr, nullptr, nullptr,
                           nullptr);
  }
  static void Close(HWND window, const std::string& className) {
    DestroyWindow(window);
    UnregisterClassA(className.c_str(), nullptr);
  }
  // True when a new open file description cannot lock the file.
  static bool LockedByOthers(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return locked;
  }
  bool FolderEmpty() const { return std::filesystem::is_empty(folder_.Path()); }

  TempFolder folder_;
};

TEST_F(WindowLock, AWindowHoldsTheLockFileOfItsClassWhileItLives) {
  const std::string names[] = {
      "karu lock",
      "\x8B\x4E\x93\xAE\x92\x86\x82\xC5\x82\xB7",  // Shift-JIS "起動中です", as a window text becomes a class name
      "a/b%c\\d",
      std::string(255, 'x'),
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string path = WindowClassLockPath(name.c_str());
    EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(folder_.Path()));
    EXPECT_EQ(FindWindowA(name.c_str(), nullptr), nullptr);
    HWND window = Open(name);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(LockedByOthers(path));
    EXPECT_EQ(FindWindowA(name.c_str(), nullptr), window);
    Close(window, name);
    EXPECT_EQ(FindWindowA(name.c_str(), nullptr), nullptr);
    EXPECT_TRUE(FolderEmpty()) << "the lock file goes with the window";
  }
}

// Without a run-time folder the locks live in "karu-player-<uid>" in the
// temporary folder: made for a window, and removed when the last lock in it
// goes, unless something else is in it.
TEST_F(WindowLock, TheTemporaryLockFolderGoesWithItsLastLock) {
  SetWindowLockFolder(nullptr);
  TempFolder temp;
  ScopedEnvironment tmpdir("TMPDIR", temp.Path().c_str());
  ScopedEnvironment runtime("XDG_RUNTIME_DIR", nullptr);
  const std::filesystem::path locks = std::filesystem::path(temp.Path()) / ("karu-player-" + std::to_string(getuid()));

  HWND first = Open("karu first"), second = Open("karu second");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(LockedByOthers(WindowClassLockPath("karu first")));
  Close(first, "karu first");
  EXPECT_TRUE(std::filesystem::exists(locks)) << "the second window's lock is still in it";
  Close(second, "karu second");
  EXPECT_FALSE(std::filesystem::exists(locks));

  // The next window makes it again; a file of someone else's keeps it.
  HWND third = Open("karu third");
  ASSERT_NE(third, nullptr);
  EXPECT_TRUE(LockedByOthers(WindowClassLockPath("karu third")));
  { std::ofstream(locks / "other") << "x"; }
  Close(third, "karu third");
  EXPECT_TRUE(std::filesystem::exists(locks / "other"));
}

// Another open file description holding the lock stands for a window of
// another process: found, though it names no window here.
TEST_F(WindowLock, ALockHeldElsewhereIsAWindowOfAnotherProcess) {
  const std::string name = "karu elsewhere";
  const std::string path = WindowClassLockPath(name.c_str());
  const int held = open(path.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  HWND found = FindWindowA(name.c_str(), nullptr);
  EXPECT_NE(found, nullptr);
  EXPECT_FALSE(IsWindow(found));
  // A window of the class made meanwhile goes without the lock.
  HWND window = Open(name);
  ASSERT_NE(window, nullptr);
  close(held);
  EXPECT_FALSE(LockedByOthers(path));
  EXPECT_EQ(FindWindowA(name.c_str(), nullptr), window);
  Close(window, name);
  std::filesystem::remove(path);
}

// The other process: the test binary itself running the helper below, which
// opens a window and holds it until its pipe closes.
TEST_F(WindowLock, AWindowOfASecondProcessIsFound) {
  const std::string name = "karu second process";
  int ready[2], hold[2];
  ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(hold, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
  posix_spawn_file_actions_adddup2(&actions, hold[0], 4);
  const std::string folderSetting = "KARU_LOCK_HELPER_FOLDER=" + folder_.Path();
  const std::string classSetting = "KARU_LOCK_HELPER_CLASS=" + name;
  std::vector<char*> environment;
  for (char** e = environ; *e; ++e) environment.push_back(*e);
  environment.push_back(const_cast<char*>(folderSetting.c_str()));
  environment.push_back(const_cast<char*>(classSetting.c_str()));
  environment.push_back(nullptr);
  const std::string self = std::filesystem::read_symlink("/proc/self/exe");
  char filter[] = "--gtest_filter=WindowLockHelper.DISABLED_HoldsAWindowUntilItsPipeCloses";
  char disabled[] = "--gtest_also_run_disabled_tests";
  char* arguments[] = {const_cast<char*>(self.c_str()), filter, disabled, nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, self.c_str(), &actions, nullptr, arguments, environment.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(ready[1]);
  close(hold[0]);

  char byte = 0;
  const bool childReady = read(ready[0], &byte, 1) == 1;
  EXPECT_TRUE(childReady) << "the helper did not open its window";
  if (childReady) {
    HWND found = FindWindowA(name.c_str(), nullptr);
    EXPECT_NE(found, nullptr);
    EXPECT_FALSE(IsWindow(found));
  }
  close(hold[1]);
  int status = 0;
  waitpid(child, &status, 0);
  close(ready[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(FindWindowA(name.c_str(), nullptr), nullptr);
  EXPECT_TRUE(FolderEmpty());
}

// Run only by the test above, in its own process: fd 3 says the window is
// open, the window lives until fd 4 reaches its end.
TEST(WindowLockHelper, DISABLED_HoldsAWindowUntilItsPipeCloses) {
  const char* folder = std::getenv("KARU_LOCK_HELPER_FOLDER");
  const char* name = std::getenv("KARU_LOCK_HELPER_CLASS");
  if (!folder || !name) GTEST_SKIP() << "run by WindowLock.AWindowOfASecondProcessIsFound";
  SetWindowLockFolder(folder);
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = Procedure;
  windowClass.lpszClassName = name;
  RegisterClassExA(&windowClass);
  HWND window =
      CreateWindowExA(0, name, "helper", WS_POPUP | WS_CAPTION, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(write(3, "r", 1), 1);
  char byte;
  while (read(4, &byte, 1) > 0) {
  }
  DestroyWindow(window);
}

}  // namespace
