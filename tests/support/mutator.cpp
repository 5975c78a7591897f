/*
 * Damages files in a repeatable way and watches what a reader does with them. Mutator draws each
 * choice from one random stream, so a mutant depends on the draws made before it. CaseWatchdog
 * shares its state with its own thread under a mutex and aborts the process when a case overruns.
 * AllocationWatch hangs on a thread-local pointer through which the sanitizer's hooks find the
 * innermost watch, and nested watches must end in reverse order on the thread that made them.
 */
#include "tests/support/mutator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define KARU_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KARU_ASAN 1
#endif
#endif

#ifdef KARU_ASAN
// The sanitizer runtime's allocation hook (declared here: not every compiler
// ships the header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocate)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* block);
#endif

namespace {

constexpr uint32_t kExtremeValues[] = {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0x7FFFFFFEu,
                                       0x80000001u, 0x00010000u, 0x01000000u, 0u};

std::string Hex(uint64_t v) {
  char text[20];
  snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(v));
  return text;
}

}  // namespace

Mutant Mutator::Next(const std::string& original) {
  Mutant mutant{original, "seed " + std::to_string(seed_) + " #" + std::to_string(count_++) + ":"};
  const size_t mutations = 1 + Below(kMostMutationsPerMutant);
  // Goes past the drawn number while the bytes still equal the original, as when a field already
  // held the value or the file was too short for one. An empty original is exempt and may come
  // back unchanged.
  for (size_t i = 0; i < mutations || (mutant.bytes == original && !original.empty()); ++i) {
    MutateOnce(mutant.bytes, mutant.what);
  }
  return mutant;
}

void Mutator::MutateOnce(std::string& bytes, std::string& what) {
  const size_t size = bytes.size();
  switch (Below(6)) {
    case 0: {  // truncate
      // Below(size) is less than size, so a file that is not empty gets shorter, perhaps down to
      // nothing.
      const size_t at = Below(size);
      bytes.resize(at);
      what += " cut@" + std::to_string(at);
      break;
    }
    case 1: {  // flip a few bytes
      for (size_t n = 1 + Below(4); n > 0 && size > 0; --n) {
        const size_t at = Below(size);
        // The mask lies in 1 to 255; a zero mask would leave the byte as it was.
        const uint8_t mask = static_cast<uint8_t>(1 + Below(255));
        bytes[at] = static_cast<char>(bytes[at] ^ mask);
        what += " flip@" + std::to_string(at) + "^" + Hex(mask);
      }
      break;
    }
    case 2:
    case 3: {  // a 4-byte field set to an extreme value (aligned half the time)
      if (size < 4) break;
      // The last start is size - 4, so the four bytes fit. Aligning only moves the start down (7
      // becomes 4) and keeps it in range.
      size_t at = Below(size - 3);
      if (Below(2)) at &= ~size_t{3};
      const uint32_t value = kExtremeValues[Below(std::size(kExtremeValues))];
      // Lowest byte first: 0x7FFFFFFE is stored as FE FF FF 7F.
      for (int b = 0; b < 4; ++b) bytes[at + b] = static_cast<char>(value >> (8 * b));
      what += " int@" + std::to_string(at) + "=" + Hex(value);
      break;
    }
    case 4: {  // duplicate a run in place, or insert random bytes
      // The extra position lets the run go in after the last byte.
      const size_t at = Below(size + 1);
      if (size > 0 && Below(2)) {
        const size_t from = Below(size);
        const size_t length = 1 + Below(std::min<size_t>(64, size - from));
        // Copied out first, since the insertion moves the bytes it came from.
        const std::string run = bytes.substr(from, length);
        bytes.insert(at, run);
        what += " dup@" + std::to_string(at) + "<-" + std::to_string(from) + "+" + std::to_string(length);
      } else {
        const size_t length = 1 + Below(16);
        std::string run(length, '\0');
        for (char& c : run) c = static_cast<char>(rng_());
        bytes.insert(at, run);
        what += " ins@" + std::to_string(at) + "+" + std::to_string(length);
      }
      break;
    }
    default: {  // remove a run
      if (size == 0) break;
      const size_t at = Below(size);
      const size_t length = 1 + Below(std::min<size_t>(64, size - at));
      bytes.erase(at, length);
      what += " del@" + std::to_string(at) + "+" + std::to_string(length);
      break;
    }
  }
}

// thread_ is declared last in the class, so the mutex, the condition and the flags exist before
// Watch uses them.
CaseWatchdog::CaseWatchdog(std::chrono::milliseconds limit) : limit_(limit), thread_([this] { Watch(); }) {}

CaseWatchdog::~CaseWatchdog() {
  {
    // Set under the lock, so the watcher cannot miss it between testing ending_ and starting to
    // wait; without that the join could hang.
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void CaseWatchdog::Arm(const std::string& what) {
  {
    std::lock_guard lock(mutex_);
    armed_ = true;
    // A new number marks a new case. If Disarm and Arm both pass before the watcher wakes, armed_
    // looks unchanged, but the number differs and the limit starts afresh.
    ++generation_;
    what_ = what;
  }
  changed_.notify_all();
}

void CaseWatchdog::Disarm() {
  {
    std::lock_guard lock(mutex_);
    armed_ = false;
    ++generation_;
  }
  changed_.notify_all();
}

void CaseWatchdog::Watch() {
  std::unique_lock lock(mutex_);
  while (!ending_) {
    if (!armed_) {
      changed_.wait(lock);
      continue;
    }
    const uint64_t generation = generation_;
    // False means the limit passed with the same case still armed. The lock is held again by then,
    // so what_ can be read.
    if (!changed_.wait_for(lock, limit_, [&] { return ending_ || generation_ != generation; })) {
      fprintf(stderr, "case still running after %lld ms: %s\n", static_cast<long long>(limit_.count()), what_.c_str());
      std::abort();
    }
  }
}

namespace {

// The innermost watch of each thread; the hook counts for it alone.
thread_local AllocationWatch* threadWatch = nullptr;

#ifdef KARU_ASAN
void OnAllocate(const volatile void*, size_t size) {
  if (AllocationWatch* watch = threadWatch) watch->CountAllocation(size);
}
// Runs before the block is released, so its size can still be asked.
void OnFree(const volatile void* block) {
  if (AllocationWatch* watch = threadWatch) watch->CountRelease(__sanitizer_get_allocated_size(block));
}
#endif

}  // namespace

AllocationWatch::AllocationWatch() : outer_(threadWatch) {
#ifdef KARU_ASAN
  // A static local installs the hooks once for the process, at the first watch; later watches only
  // change the thread's pointer.
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnAllocate, OnFree) != 0;
  (void)installed;
#endif
  threadWatch = this;
}

AllocationWatch::~AllocationWatch() {
  threadWatch = outer_;
  if (outer_) {
    outer_->largest_ = std::max(outer_->largest_, largest_);
    outer_->total_ += total_;
    // The inner peak came on top of what the outer watch already held: 100 held outside and a peak
    // of 50 inside give 150. This must come before held_ takes in the inner balance.
    outer_->mostHeld_ = std::max(outer_->mostHeld_, outer_->held_ + mostHeld_);
    outer_->held_ += held_;
  }
}

void AllocationWatch::CountAllocation(size_t size) {
  total_ += size;
  largest_ = std::max(largest_, size);
  held_ += static_cast<int64_t>(size);
  mostHeld_ = std::max(mostHeld_, held_);
}

// The balance may go below zero, when a block allocated before the watch began is freed during it;
// hence the signed type.
void AllocationWatch::CountRelease(size_t size) { held_ -= static_cast<int64_t>(size); }

bool AllocationWatch::Counted() {
#ifdef KARU_ASAN
  return true;
#else
  return false;
#endif
}
