#include "engine/core/api/api_lock.h"
#include "engine/core/api.h"
#include "platform/kernel/kernel.h"
#include "tests/support/environment/fake_clock.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

namespace {

using Ids = std::vector<DWORD>;

Ids Waiting() { return InspectApiLock().waiting; }

// A thread that takes the lock, notes its name in the shared order (under
// the lock), holds it until let go, and releases it. `takeLock` chooses the
// main-thread or pump-thread form.
class LockUser {
public:
  LockUser(
      std::string& order, char name,
      std::function<bool()> takeLock =
          [] {
            EnterApiLock();
            return true;
          },
      std::function<void()> releaseLock = LeaveApiLock)
      : thread_([this, &order, name, takeLock, releaseLock] {
          id = GetCurrentThreadId();
          took = takeLock();
          if (!took) {
            ExitApiLockQueueOnPumpThread();
            returned = true;
            return;
          }
          order += name;
          holding = true;
          letGo_.acquire();
          holding = false;
          releaseLock();
          returned = true;
        }) {
    WaitUntil([&] { return id != 0; });
  }
  ~LockUser() {
    if (thread_.joinable()) thread_.join();
  }
  void LetGo() { letGo_.release(); }
  void Join() { thread_.join(); }

  std::atomic<DWORD> id{0};
  std::atomic<bool> took{false};
  std::atomic<bool> holding{false};
  std::atomic<bool> returned{false};

private:
  std::binary_semaphore letGo_{0};
  std::thread thread_;
};

class ApiLockTest : public testing::Test {
protected:
  void SetUp() override { DestroyApiLock(); }
  void TearDown() override { DestroyApiLock(); }

  // Free, nobody waiting, no event left signalled.
  static void ExpectIdle() {
    const ApiLockSnapshot lock = InspectApiLock();
    EXPECT_FALSE(lock.held);
    EXPECT_EQ(lock.count, 0);
    EXPECT_EQ(lock.owner, 0xFFFFFFFFu);
    EXPECT_TRUE(lock.waiting.empty());
    EXPECT_EQ(lock.signalledEvents, 0);
  }

  std::string order_;
  int endRequest_ = 0;

  std::function<bool()> PumpTake() {
    return [this] { return EnterApiLockOnPumpThread(&endRequest_); };
  }
  void RequestEnd() { std::atomic_ref<int>(endRequest_).store(1); }
};

TEST_F(ApiLockTest, OwnerMustLeaveAsOftenAsItEnteredBeforeAnotherGetsIt) {
  const DWORD me = GetCurrentThreadId();
  EnterApiLock();
  EnterApiLock();
  EnterApiLock();
  LockUser b(order_, 'B');
  ASSERT_TRUE(WaitUntil([&] { return Waiting() == Ids{b.id}; }));

  LeaveApiLock();
  LeaveApiLock();
  ApiLockSnapshot lock = InspectApiLock();
  EXPECT_EQ(lock.owner, me);
  EXPECT_EQ(lock.count, 1);
  EXPECT_EQ(lock.waiting, Ids{b.id});
  EXPECT_FALSE(b.holding);

  LeaveApiLock();
  ASSERT_TRUE(WaitUntil([&] { return b.holding.load(); }));
  lock = InspectApiLock();
  EXPECT_EQ(lock.owner, b.id);
  EXPECT_EQ(lock.count, 1);
  EXPECT_TRUE(lock.waiting.empty());
  b.LetGo();
  b.Join();
  ExpectIdle();
}

TEST_F(ApiLockTest, ReleaseHandsOverFirstComeFirstServedAndAReturningOwnerQueuesLast) {
  std::binary_semaphore aLetGo{0}, aSecondLetGo{0};
  std::atomic<bool> aHolding{false}, aHoldingAgain{false};
  std::thread a([&] {
    EnterApiLock();
    order_ += 'a';
    aHolding = true;
    aLetGo.acquire();
    LeaveApiLock();
    EnterApiLock();  // at once: the lock may still be free, but B and C came first
    order_ += 'A';
    aHoldingAgain = true;
    aSecondLetGo.acquire();
    LeaveApiLock();
  });
  ASSERT_TRUE(WaitUntil([&] { return aHolding.load(); }));
  LockUser b(order_, 'B');
  ASSERT_TRUE(WaitUntil([&] { return Waiting() == Ids{b.id}; }));
  LockUser c(order_, 'C');
  ASSERT_TRUE(WaitUntil([&] { return Waiting() == Ids{b.id, c.id}; }));

  aLetGo.release();
  ASSERT_TRUE(WaitUntil([&] { return b.holding && Waiting().size() == 2; }));
  EXPECT_EQ(Waiting()[0], c.id);
  EXPECT_FALSE(c.holding);

  b.LetGo();
  ASSERT_TRUE(WaitUntil([&] { return c.holding.load(); }));
  EXPECT_FALSE(aHoldingAgain);
  c.LetGo();
  ASSERT_TRUE(WaitUntil([&] { return aHoldingAgain.load(); }));
  aSecondLetGo.release();
  a.join();
  b.Join();
  c.Join();
  EXPECT_EQ(order_, "aBCA");
  ExpectIdle();
}

TEST_F(ApiLockTest, ReleaseWithNobodyWaitingSignalsNothing) {
  EnterApiLock();
  EnterApiLock();
  EXPECT_EQ(InspectApiLock().count, 2);
  LeaveApiLock();
  LeaveApiLock();
  ExpectIdle();
  LeaveApiLock();  // an unpaired release leaves the record as it is
  ExpectIdle();
}

// A release from a thread that does not hold the lock would otherwise free
// the owner's lock under it, or hand it to a waiter while the owner runs on.
TEST_F(ApiLockTest, ReleaseByAThreadThatDoesNotHoldTheLockChangesNothing) {
  const DWORD me = GetCurrentThreadId();
  EnterApiLock();
  LockUser b(order_, 'B');
  ASSERT_TRUE(WaitUntil([&] { return Waiting() == Ids{b.id}; }));
  std::thread([] {
    LeaveApiLock();
    LeaveApiLockOnPumpThread();
  }).join();
  ApiLockSnapshot lock = InspectApiLock();
  EXPECT_EQ(lock.owner, me);
  EXPECT_EQ(lock.count, 1);
  EXPECT_EQ(lock.waiting, Ids{b.id});
  EXPECT_EQ(lock.signalledEvents, 0);
  EXPECT_FALSE(b.holding);

  LeaveApiLock();
  ASSERT_TRUE(WaitUntil([&] { return b.holding.load(); }));
  b.LetGo();
  b.Join();
  ExpectIdle();
}

TEST_F(ApiLockTest, PumpThreadTakesAHandOverAndPassesItOnWithItsRelease) {
  EnterApiLock();
  LockUser pump(order_, 'P', PumpTake(), LeaveApiLockOnPumpThread);
  ASSERT_TRUE(WaitUntil([&] { return Waiting() == Ids{pump.id}; }));
  LeaveApiLock();
  ASSERT_TRUE(WaitUntil([&] { return pump.holding.load(); }));

  LockUser c(order_, 'C');
  ASSERT_TRUE(WaitUntil([&] { return Waiting() == Ids{c.id}; }));
  pump.LetGo();
  ASSERT_TRUE(WaitUntil([&] { return c.holding.load(); }));
  c.LetGo();
  pump.Join();
  c.Join();
  EXPECT_EQ(order_, "PC");
  ExpectIdle();
}

TEST_F(ApiLockTest, PumpThreadEndingAtTheHeadPassesTheHandOverToTheNextWaiter) {
  EnterApiLock();
  LockUser pump(order_, 'P', PumpTake(), LeaveApiLockOnPumpThread);
  ASSERT_TRUE(WaitUntil([&] { return Waiting() == Ids{pump.id}; }));
  LockUser c(order_, 'C');
  ASSERT_TRUE(WaitUntil([&] { return Waiting() == Ids{pump.id, c.id}; }));

  RequestEnd();
  LeaveApiLock();  // hands over to the pump thread, which goes to its exit instead
  ASSERT_TRUE(WaitUntil([&] { return c.holding.load(); }));
  pump.Join();
  EXPECT_FALSE(pump.took);
  EXPECT_TRUE(Waiting().empty());
  c.LetGo();
  c.Join();
  EXPECT_EQ(order_, "C");
  ExpectIdle();
}

TEST_F(ApiLockTest, PumpThreadNoticesTheEndRequestWithinItsPollWhileTheLockStaysHeld) {
  const DWORD me = GetCurrentThreadId();
  EnterApiLock();
  LockUser pump(order_, 'P', PumpTake(), LeaveApiLockOnPumpThread);
  ASSERT_TRUE(WaitUntil([&] { return Waiting() == Ids{pump.id}; }));
  LockUser c(order_, 'C');
  ASSERT_TRUE(WaitUntil([&] { return Waiting() == Ids{pump.id, c.id}; }));

  const auto requested = std::chrono::steady_clock::now();
  RequestEnd();
  ASSERT_TRUE(WaitUntil([&] { return pump.returned.load(); }, std::chrono::seconds(5)));
  EXPECT_LT(std::chrono::steady_clock::now() - requested, std::chrono::milliseconds(2000));
  EXPECT_FALSE(pump.took);

  // Its entry is gone; C stays queued for the owner's release.
  ApiLockSnapshot lock = InspectApiLock();
  EXPECT_EQ(lock.owner, me);
  EXPECT_EQ(lock.waiting, Ids{c.id});
  EXPECT_EQ(lock.signalledEvents, 0);
  LeaveApiLock();
  ASSERT_TRUE(WaitUntil([&] { return c.holding.load(); }));
  c.LetGo();
  c.Join();
  pump.Join();
  ExpectIdle();
}

TEST_F(ApiLockTest, ManyThreadsBothFormsNoLostHandOver) {
  constexpr int kThreads = 4, kRounds = 1500;
  long counter = 0;  // guarded by the lock alone
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        EnterApiLock();
        EnterApiLock();
        ++counter;
        LeaveApiLock();
        LeaveApiLock();
      }
    });
  }
  threads.emplace_back([&] {
    for (int i = 0; i < kRounds; ++i) {
      ASSERT_TRUE(EnterApiLockOnPumpThread(&endRequest_));
      ++counter;
      LeaveApiLockOnPumpThread();
    }
  });
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, (kThreads + 1) * kRounds);
  ExpectIdle();
}

// Between its turns the lock stays reserved for the first thread that took
// it in the main thread's form. Another thread, of either form, still gets it
// at once while that thread is out, and the first one gets it back after.
TEST_F(ApiLockTest, ALockReservedForAThreadThatIsOutGoesToTheNextComer) {
  const DWORD me = GetCurrentThreadId();
  EnterApiLock();
  LeaveApiLock();
  ExpectIdle();
  LockUser b(order_, 'B');
  ASSERT_TRUE(WaitUntil([&] { return b.holding.load(); }));
  EXPECT_EQ(InspectApiLock().owner, b.id);
  b.LetGo();
  b.Join();
  ExpectIdle();

  EnterApiLock();
  LeaveApiLock();
  LockUser pump(order_, 'P', PumpTake(), LeaveApiLockOnPumpThread);
  ASSERT_TRUE(WaitUntil([&] { return pump.holding.load(); }));
  EXPECT_EQ(InspectApiLock().owner, pump.id);
  pump.LetGo();
  pump.Join();
  ExpectIdle();

  EnterApiLock();
  EXPECT_EQ(InspectApiLock().owner, me);
  EXPECT_EQ(InspectApiLock().count, 1);
  LeaveApiLock();
  ExpectIdle();
  EXPECT_EQ(order_, "BP");
}

// The reserving thread comes and goes without a locked instruction, many
// times between the turns of others of both forms (as the pump thread's
// turns fall between the game's entries): never two inside at once.
TEST_F(ApiLockTest, TheReservingThreadAndOthersNeverHoldItTogether) {
  constexpr int kOwnRounds = 200000, kOtherRounds = 10000;
  std::atomic<int> holders{0};
  std::atomic<int> overlaps{0};
  std::atomic<int> othersLeft{2};
  long counter = 0;  // guarded by the lock alone
  auto turn = [&] {
    if (holders.fetch_add(1, std::memory_order_relaxed) != 0) overlaps.fetch_add(1);
    ++counter;
    holders.fetch_sub(1, std::memory_order_relaxed);
  };
  EnterApiLock();  // this thread reserves the lock
  LeaveApiLock();
  auto turns = [&](const std::function<bool()>& enter, const std::function<void()>& leave) {
    for (int i = 0; i < kOtherRounds; ++i) {
      ASSERT_TRUE(enter());
      turn();
      leave();
      std::this_thread::yield();
    }
    --othersLeft;
  };
  std::thread other(
      turns,
      [] {
        EnterApiLock();
        return true;
      },
      LeaveApiLock);
  std::thread pump(turns, PumpTake(), LeaveApiLockOnPumpThread);
  long own = 0;
  for (; own < kOwnRounds || othersLeft > 0; ++own) {
    EnterApiLock();
    turn();
    LeaveApiLock();
  }
  other.join();
  pump.join();
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_EQ(counter, own + 2L * kOtherRounds);
  ExpectIdle();
}

TEST_F(ApiLockTest, TornDownAndCreatedAfresh) {
  EXPECT_FALSE(InspectApiLock().created);
  EnterApiLock();
  LeaveApiLock();
  EXPECT_TRUE(InspectApiLock().created);
  DestroyApiLock();
  EXPECT_FALSE(InspectApiLock().created);
  LeaveApiLock();  // harmless on a torn-down lock
  EnterApiLock();
  const ApiLockSnapshot lock = InspectApiLock();
  EXPECT_TRUE(lock.created);
  EXPECT_EQ(lock.count, 1);
  LeaveApiLock();
}

TEST_F(ApiLockTest, LockedEntriesReturnTheirResultAndLeaveTheLockAsTheyFoundIt) {
  FakeClock clock(123'456'789);
  EXPECT_EQ(ApiNoOperation(), 0);
  EXPECT_EQ(ApiReadMillisecondClock(0), 123'456);
  ExpectIdle();

  EnterApiLock();  // library code may call an entry while holding the lock
  EXPECT_EQ(ApiReadMillisecondClock(0), 123'456);
  EXPECT_EQ(InspectApiLock().count, 1);
  LeaveApiLock();

  clock.AdvanceUs((uint64_t{1} << 31) * 1000);  // the clock passes 2^31 ms
  EXPECT_EQ(ApiReadMillisecondClock(0), static_cast<int>(123'456u + (1u << 31)));
}

}  // namespace

namespace {

// The queue holds 4096 waiters; one more sleeps 1 ms at a time and queues as
// soon as a position frees. Nothing is written past the queue's end.
TEST_F(ApiLockTest, WaiterBeyondAFullQueueRetriesUntilAPositionFrees) {
  EnterApiLock();
  std::atomic<int> served{0};
  auto serve = [&] {
    EnterApiLock();
    ++served;
    LeaveApiLock();
  };
  std::vector<std::thread> waiters;
  for (int i = 0; i < kApiLockQueueCapacity; ++i) waiters.emplace_back(serve);
  ASSERT_TRUE(WaitUntil([&] { return Waiting().size() == size_t{kApiLockQueueCapacity}; }, std::chrono::seconds(60)));
  std::atomic<DWORD> lastId{0};
  waiters.emplace_back([&] {
    lastId = GetCurrentThreadId();
    serve();
  });
  ASSERT_TRUE(WaitUntil([&] { return lastId != 0; }));
  const Ids queue = Waiting();
  EXPECT_EQ(queue.size(), size_t{kApiLockQueueCapacity});
  EXPECT_EQ(std::find(queue.begin(), queue.end(), lastId.load()), queue.end());

  LeaveApiLock();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(served, kApiLockQueueCapacity + 1);
  ExpectIdle();
}

}  // namespace
