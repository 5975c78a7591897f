#include "platform/kernel/kernel.h"
#include "tests/support/environment/fake_clock.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <set>
#include <thread>
#include <vector>

namespace {

struct EventCase {
  BOOL manualReset;
  BOOL initialState;
  DWORD firstWait;   // result of a wait right after creation
  DWORD secondWait;  // result of the wait after that
};

TEST(KernelEvent, InitialStateAndResetKind) {
  const EventCase cases[] = {
      {TRUE, TRUE, WAIT_OBJECT_0, WAIT_OBJECT_0},  // manual reset stays signalled
      {FALSE, TRUE, WAIT_OBJECT_0, WAIT_TIMEOUT},  // auto reset is consumed by a wait
      {TRUE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
      {FALSE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
  };
  for (const EventCase& c : cases) {
    HANDLE event = CreateEventA(c.manualReset, c.initialState);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), c.firstWait) << c.manualReset << c.initialState;
    EXPECT_EQ(WaitForSingleObject(event, 0), c.secondWait) << c.manualReset << c.initialState;
    ASSERT_TRUE(SetEvent(event));
    ASSERT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(event));
  }
}

// CPU time of the calling thread alone: other threads of the test process
// (the sanitizers' among them) do not count.
double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return 1000.0 * static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e6;
}

TEST(KernelEvent, TimeOutRunsOnTheRealClockWithoutSpinning) {
  FakeClock clock;  // must not shorten or stretch the wait
  HANDLE event = CreateEventA(TRUE, FALSE);
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = ThreadCpuMs();
  EXPECT_EQ(WaitForSingleObject(event, 60), WAIT_TIMEOUT);
  const auto waited = std::chrono::steady_clock::now() - start;
  const double cpuMs = ThreadCpuMs() - cpuStart;
  EXPECT_GE(waited, std::chrono::milliseconds(60));
  // A busy wait would burn the whole 60 ms on this thread; a blocked one
  // burns next to nothing, however loaded the machine.
  EXPECT_LT(cpuMs, 30.0);
  EXPECT_EQ(clock.NowUs(), 0u);
  CloseHandle(event);
}

// Threads that each wait for the event without a time-out, then count themselves.
std::vector<std::thread> StartWaiters(HANDLE event, int count, std::atomic<int>& woken) {
  std::vector<std::thread> waiters;
  for (int i = 0; i < count; ++i) {
    waiters.emplace_back([event, &woken] {
      EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
      ++woken;
    });
  }
  return waiters;
}

TEST(KernelEvent, AutoResetReleasesOneWaiterPerSignal) {
  HANDLE event = CreateEventA(FALSE, FALSE);
  std::atomic<int> woken{0};
  std::vector<std::thread> waiters = StartWaiters(event, 2, woken);
  SetEvent(event);
  ASSERT_TRUE(WaitUntil([&] { return woken == 1; }));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);  // the one waiter took the signal
  SetEvent(event);
  ASSERT_TRUE(WaitUntil([&] { return woken == 2; }));
  for (auto& t : waiters) t.join();
  CloseHandle(event);
}

TEST(KernelEvent, ManualResetReleasesEveryWaiter) {
  HANDLE event = CreateEventA(TRUE, FALSE);
  std::atomic<int> woken{0};
  std::vector<std::thread> waiters = StartWaiters(event, 3, woken);
  SetEvent(event);
  for (auto& t : waiters) t.join();
  EXPECT_EQ(woken, 3);
  CloseHandle(event);
}

TEST(KernelCriticalSection, RecursiveAndExclusive) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  long counter = 0;  // guarded by the section only
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 5000; ++i) {
        EnterCriticalSection(&section);
        EnterCriticalSection(&section);  // the owner enters again at once
        ++counter;
        LeaveCriticalSection(&section);
        LeaveCriticalSection(&section);
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 4 * 5000);
  DeleteCriticalSection(&section);
  EXPECT_EQ(section.mutex, nullptr);
}

struct Gate {
  HANDLE go = CreateEventA(TRUE, FALSE);
  std::atomic<DWORD> seenId{0};
  std::atomic<bool> passed{false};  // the thread's last touch of the gate
  ~Gate() { CloseHandle(go); }
};

DWORD WaitAtGate(void* argument) {
  auto* gate = static_cast<Gate*>(argument);
  gate->seenId = GetCurrentThreadId();
  WaitForSingleObject(gate->go, INFINITE);
  gate->passed = true;
  return 42;
}

TEST(KernelThread, ExitCodeIsStillActiveUntilTheStartFunctionReturns) {
  Gate gate;
  DWORD id = 0;
  HANDLE thread = CreateThread(WaitAtGate, &gate, &id);
  ASSERT_NE(thread, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return gate.seenId != 0; }));
  EXPECT_EQ(gate.seenId, id);  // the id given out is the one the thread sees

  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);

  SetEvent(gate.go);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);  // stays signalled
  EXPECT_TRUE(CloseHandle(thread));
}

DWORD SignalAndEnd(void* argument) {
  SetEvent(static_cast<HANDLE>(argument));
  return 0;
}

TEST(KernelThread, ClosingTheHandleLetsTheThreadRunOn) {
  Gate gate;
  HANDLE thread = CreateThread(WaitAtGate, &gate, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return gate.seenId != 0; }));
  EXPECT_TRUE(CloseHandle(thread));  // the thread still runs; its state outlives the handle

  HANDLE done = CreateEventA(TRUE, FALSE);
  HANDLE second = CreateThread(SignalAndEnd, done, nullptr);
  EXPECT_EQ(WaitForSingleObject(done, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(second, INFINITE), WAIT_OBJECT_0);
  CloseHandle(second);  // closed after the thread ended
  SetEvent(gate.go);    // the first thread ends after its handle is gone
  EXPECT_TRUE(WaitUntil([&] { return gate.passed.load(); }));
  CloseHandle(done);
}

TEST(KernelThread, ThreadIdsAreUniqueAndNeverZero) {
  std::vector<DWORD> ids(8);
  std::vector<std::thread> threads;
  for (auto& id : ids) threads.emplace_back([&id] { id = GetCurrentThreadId(); });
  for (auto& t : threads) t.join();
  ids.push_back(GetCurrentThreadId());
  EXPECT_EQ(GetCurrentThreadId(), ids.back());  // stable within a thread
  const std::set<DWORD> distinct(ids.begin(), ids.end());
  EXPECT_EQ(distinct.size(), ids.size());
  EXPECT_EQ(distinct.count(0), 0u);
  EXPECT_EQ(distinct.count(0xFFFFFFFFu), 0u);
}

TEST(KernelHandles, NonObjectsAreRefused) {
  DWORD code = 0;
  for (HANDLE bad : {HANDLE{nullptr}, INVALID_HANDLE_VALUE}) {
    EXPECT_FALSE(CloseHandle(bad));
    EXPECT_FALSE(SetEvent(bad));
    EXPECT_FALSE(ResetEvent(bad));
    EXPECT_EQ(WaitForSingleObject(bad, 0), WAIT_FAILED);
    EXPECT_FALSE(GetExitCodeThread(bad, &code));
  }
  EXPECT_NE(INVALID_HANDLE_VALUE, nullptr);

  // An event is no thread and a thread no event.
  HANDLE event = CreateEventA(TRUE, TRUE);
  EXPECT_FALSE(GetExitCodeThread(event, &code));
  HANDLE done = CreateEventA(TRUE, FALSE);
  HANDLE thread = CreateThread(SignalAndEnd, done, nullptr);
  EXPECT_FALSE(SetEvent(thread));
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  CloseHandle(done);
  CloseHandle(event);
  EXPECT_EQ(CreateThread(nullptr, nullptr, nullptr), nullptr);
}

}  // namespace

// Fresh memory: zeroed, writable, released once; other addresses are left
// alone.
TEST(KernelMemory, FreshBlocksAreZeroedAndReleasedOnce) {
  EXPECT_EQ(VirtualAlloc(0), nullptr);
  constexpr size_t kSize = (1 << 20) + 3;
  auto* block = static_cast<unsigned char*>(VirtualAlloc(kSize));
  ASSERT_NE(block, nullptr);
  for (size_t i = 0; i < kSize; i += 4096) EXPECT_EQ(block[i], 0) << i;
  EXPECT_EQ(block[kSize - 1], 0);
  block[0] = block[kSize - 1] = 7;
  int onTheStack = 0;
  std::vector<int> onTheHeap(4);
  EXPECT_FALSE(VirtualFree(&onTheStack));
  EXPECT_FALSE(VirtualFree(onTheHeap.data()));
  EXPECT_FALSE(VirtualFree(block + 1));
  EXPECT_FALSE(VirtualFree(nullptr));
  EXPECT_TRUE(VirtualFree(block));
  EXPECT_FALSE(VirtualFree(block));
}
