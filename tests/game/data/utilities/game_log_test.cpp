// The game's log lines go through the API layer, so they take the library
// lock, which the pump thread holds while it writes the log itself.
#include "game/data/utilities/game_log.h"

#include "engine/core/api.h"
#include "engine/core/api/api_lock.h"
#include "engine/core/library/log.h"
#include "tests/support/environment/fake_clock.h"
#include "tests/support/environment/log_folder.h"
#include "tests/support/environment/recording_hooks.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

TEST(GameLog, ALineWaitsForTheLibraryLock) {
  FakeClock clock;
  RecordingHooks hooks;
  LogFolder folder;
  // Longer than the writer's 255-byte buffer: its conversion takes a block
  // of the tracked heap, which the lock guards as well.
  const std::string line(300, 'g');
  CreateLogFile();

  EnterApiLock();  // held as the pump thread holds it
  std::thread writer([&] { WriteGameLog(line); });
  EXPECT_TRUE(WaitUntil([] { return InspectApiLock().waiting.size() == 1; })) << "the writer queues for the lock";
  EXPECT_EQ(folder.Read(), "") << "nothing written while another thread holds the lock";
  LeaveApiLock();
  writer.join();
  EXPECT_EQ(folder.Read(), "0:" + line + "\r\n");
}
