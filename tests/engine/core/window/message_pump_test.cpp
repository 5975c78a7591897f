#include "engine/core/window/message_pump.h"
#include "engine/core/api.h"
#include "engine/core/api/api_lock.h"
#include "engine/core/input/typed_char_ring.h"
#include "engine/core/window/main_window.h"
#include "platform/kernel/kernel.h"
#include "platform/window/window.h"
#include "platform/window/window_injection.h"
#include "tests/engine/core/window/window_fixture.h"
#include "tests/support/environment/fake_clock.h"
#include "tests/support/wait_until.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

namespace {

using MessagePump = MainWindowTest;

// What the links saw; reset by each test.
std::vector<int> g_wheelAtRefill;       // wheel total at each stream refill
std::atomic<int> g_backgroundSteps{0};  // joypad steps: one per ProcessMessage call
std::atomic<DWORD> g_lastStepThread{0};
std::function<void()> g_onRefill;

void CountBackgroundStep() {
  ++g_backgroundSteps;
  g_lastStepThread = GetCurrentThreadId();
}

void RecordRefill() {
  g_wheelAtRefill.push_back(GetSystemRecord().window.wheelTotal);
  if (g_onRefill) g_onRefill();
}

class PumpTest : public MessagePump {
protected:
  void SetUp() override {
    MessagePump::SetUp();
    g_wheelAtRefill.clear();
    g_backgroundSteps = 0;
    g_lastStepThread = 0;
    g_onRefill = nullptr;
    ChangeLinks([](WindowPumpParts& links) {
      links.stepStreamSounds = RecordRefill;
      links.stepJoypads = CountBackgroundStep;
    });
  }
  void TearDown() override {
    g_onRefill = nullptr;
    MessagePump::TearDown();
  }
  static void PostWheelNotches(int count) {
    for (int i = 0; i < count; ++i) PostMessageA(Window(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  }
};

TEST_F(PumpTest, APassTakesFiveMessages) {
  OpenWindow();
  // Inactive but running on: the refill after every pass shows where the passes ended.
  Settings().runWhileInactive = 1;
  State().active = 0;
  g_wheelAtRefill.clear();
  PostWheelNotches(12);
  EXPECT_EQ(Pump(), 0);
  // Three passes (5, 5, 2 then empty), then the background work of the call.
  EXPECT_EQ(g_wheelAtRefill, (std::vector<int>{5, 10, 12, 12}));
  EXPECT_EQ(g_backgroundSteps, 2);  // one per call (OpenWindow's and this one)

  // Active: pass after pass until the queue is empty, in one call.
  State().active = 1;
  g_wheelAtRefill.clear();
  PostWheelNotches(12);
  EXPECT_EQ(Pump(), 0);
  EXPECT_EQ(TakeMouseWheelDelta(), 24);
  EXPECT_EQ(g_wheelAtRefill, (std::vector<int>{24}));  // background work only
}

TEST_F(PumpTest, InactiveWindowHoldsTheMainThreadUntilActivated) {
  FakeClock clock(1'000'000);
  OpenWindow();
  ASSERT_TRUE(InjectFocus(Window(), false));
  int refills = 0;
  g_onRefill = [&] {
    // The third pass while inactive: the window is activated again.
    if (++refills == 3) InjectFocus(Window(), true);
  };
  const uint64_t before = clock.NowUs();
  EXPECT_EQ(Pump(), 0);
  EXPECT_EQ(State().active, 1);
  EXPECT_GE(refills, 3);
  EXPECT_EQ(State().inactiveNoted, 1);
  EXPECT_EQ(State().inactiveSince, 1001u);  // noted at the first pass that waits
  // A 1 ms sleep before and after each inactive pass.
  EXPECT_GE(clock.NowUs() - before, 6000u);
}

TEST_F(PumpTest, RunningWhileInactiveReturnsAfterDrainingTheQueue) {
  FakeClock clock;
  OpenWindow();
  Settings().runWhileInactive = 1;
  ASSERT_TRUE(InjectFocus(Window(), false));
  g_wheelAtRefill.clear();
  EXPECT_EQ(Pump(), 0);
  EXPECT_EQ(State().active, 0);
  EXPECT_EQ(g_wheelAtRefill.size(), 2u);  // one pass, then the background work
  g_wheelAtRefill.clear();
  EXPECT_EQ(Pump(), 0);
  EXPECT_EQ(g_wheelAtRefill.size(), 2u);
}

TEST_F(PumpTest, ClosedWindowEndsThePumpForGood) {
  OpenWindow();
  ASSERT_TRUE(InjectCloseClick(Window()));
  EXPECT_EQ(ApiProcessMessage(), -1);
  EXPECT_EQ(ApiProcessMessage(), -1);
  EXPECT_EQ(GetQuitRequest(), 1);
}

TEST_F(PumpTest, ACallFromTheTextEntryStepReturnsWithoutPumping) {
  static int nested;
  ChangeLinks([](WindowPumpParts& links) { links.stepTextEntry = [] { nested = ProcessMessage(); }; });
  OpenWindow();
  nested = -1;
  const int steps = g_backgroundSteps;
  PostWheelNotches(1);
  EXPECT_EQ(Pump(), 0);
  EXPECT_EQ(nested, 0);
  EXPECT_EQ(g_backgroundSteps, steps + 1);  // the nested call did no background work
}

TEST_F(PumpTest, WaitMillisecondsPumpsAndStopsAtTheEnd) {
  FakeClock clock;
  OpenWindow();
  const int steps = g_backgroundSteps;
  const uint64_t before = clock.NowUs();
  EXPECT_EQ(ApiWaitMilliseconds(20), 0);
  EXPECT_EQ(clock.NowUs() - before, 20'000u);
  EXPECT_EQ(g_backgroundSteps, steps + 21);  // one pump before the first sleep, one after each
  EXPECT_EQ(ApiWaitMilliseconds(-5), 0);
  EXPECT_EQ(clock.NowUs() - before, 20'000u);

  ASSERT_TRUE(InjectCloseClick(Window()));
  EXPECT_EQ(ApiWaitMilliseconds(1000), 0);
  EXPECT_EQ(clock.NowUs() - before, 20'000u);  // returned at once
}

TEST_F(PumpTest, WaitWhileInactiveReturnsAtOnceWithoutAWindow) {
  State().active = 0;
  Settings().runWhileInactive = 0;
  EXPECT_EQ(WaitWhileInactive(), 0);  // would wait forever: nothing can activate it
}

TEST_F(PumpTest, WaitWhileInactivePumpsUntilActive) {
  FakeClock clock;
  OpenWindow();
  EXPECT_EQ(WaitWhileInactive(), 0);  // active: at once

  static int restores;
  restores = 0;
  ChangeLinks([](WindowPumpParts& links) { links.restoreAfterInactive = [] { ++restores; }; });
  Settings().runWhileInactive = 1;
  State().active = 0;
  EXPECT_EQ(WaitWhileInactive(), 0);  // running while inactive in window mode: at once
  EXPECT_EQ(restores, 0);

  Settings().runWhileInactive = 0;
  g_onRefill = [] {
    if (g_wheelAtRefill.size() == 2) InjectFocus(Window(), true);
  };
  g_wheelAtRefill.clear();
  EXPECT_EQ(WaitWhileInactive(), 0);
  EXPECT_EQ(State().active, 1);
  EXPECT_EQ(restores, 1);
}

// The pump thread under a fake clock that holds its 17 ms sleeps until the
// test advances time.
class PumpThreadTest : public PumpTest {
protected:
  void SetUp() override {
    PumpTest::SetUp();
    clock_.HoldSleepsOfOtherThreads();
    OpenWindow();
    ASSERT_EQ(StartProcessMessageThread(), 0);
    ASSERT_TRUE(clock_.WaitForSleepers(1));  // its first pass is done
  }
  void TearDown() override {
    RequestLibraryEnd();
    clock_.AdvanceMs(kPumpThreadPeriodMs);
    PumpTest::TearDown();
  }
  static bool Finished() { return std::atomic_ref<int>(GetSystemRecord().window.pumpThreadFinished).load() == 1; }
  FakeClock clock_;
};

TEST_F(PumpThreadTest, PassesEvery17MillisecondsAndLeavesWindowMessagesToTheMainThread) {
  EXPECT_EQ(g_lastStepThread, State().pumpThreadId);
  const int first = g_backgroundSteps;
  ASSERT_TRUE(InjectKeyDown(Window(), VK_LEFT));

  clock_.AdvanceMs(16);
  ASSERT_TRUE(clock_.WaitForSleepers(1));
  EXPECT_EQ(g_backgroundSteps, first);
  clock_.AdvanceMs(1);
  ASSERT_TRUE(WaitUntil([&] { return g_backgroundSteps == first + 1 && clock_.SleepersWaiting() == 1; }));
  clock_.AdvanceMs(17);
  ASSERT_TRUE(WaitUntil([&] { return g_backgroundSteps == first + 2 && clock_.SleepersWaiting() == 1; }));

  // The key waited for the main thread's pump.
  unsigned char typed = 0;
  EXPECT_FALSE(TakeTypedByte(&typed));
  EXPECT_EQ(ApiProcessMessage(), 0);
  ASSERT_TRUE(TakeTypedByte(&typed));
  EXPECT_EQ(typed, kTypedLeft);
}

TEST_F(PumpThreadTest, EndsAfterItsSleepOnceTheEndIsRequested) {
  ASSERT_TRUE(InjectCloseClick(Window()));
  EXPECT_EQ(ApiProcessMessage(), -1);
  EXPECT_FALSE(Finished());
  clock_.AdvanceMs(kPumpThreadPeriodMs);
  ASSERT_TRUE(WaitUntil(Finished));
  WaitForProcessMessageThread();
  EXPECT_EQ(State().pumpThread, nullptr);
}

TEST_F(PumpThreadTest, EndsWithinASecondWhileWaitingForTheLock) {
  EnterApiLock();
  clock_.AdvanceMs(kPumpThreadPeriodMs);
  ASSERT_TRUE(WaitUntil([&] { return InspectApiLock().waiting == std::vector<DWORD>{State().pumpThreadId}; }));

  // The window closes while the main thread holds the lock, as at library end.
  ASSERT_TRUE(InjectCloseClick(Window()));
  EXPECT_EQ(ProcessMessage(), -1);
  EXPECT_TRUE(WaitUntil(Finished, std::chrono::seconds(1)));
  WaitForProcessMessageThread();  // as the window end does, lock held
  EXPECT_TRUE(InspectApiLock().waiting.empty());
  LeaveApiLock();
  EXPECT_FALSE(InspectApiLock().held);
}

}  // namespace
