#include "platform/dense_block_warm_up.h"

#include "platform/kept_dense_blocks.h"
#include "platform/zeroed_bytes.h"

#include <sys/mman.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <thread>

namespace {

constexpr size_t kMapInStep = 256 * 1024;

// Never destroyed: a worker still running at exit is not joined by a static
// destructor.
std::jthread& Worker() {
  static std::jthread* worker = new std::jthread;
  return *worker;
}

// Fresh pages of `mapped` bytes, all mapped in (each written once where the
// system cannot map pages in ahead); null when there is no memory for them.
uint8_t* MapInFreshBlock(size_t mapped) {
  void* block = mapped % ZeroedBytes::kHugePage == 0
                    ? ZeroedBytes::MapHugeAligned(mapped)
                    : mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == nullptr || block == MAP_FAILED) return nullptr;
  auto* bytes = static_cast<uint8_t*>(block);
  // In steps, so that the process's own mapping calls (which wait for a
  // step to end) are not held up for a whole block.
  for (size_t done = 0; done < mapped; done += kMapInStep) {
    const size_t step = std::min(kMapInStep, mapped - done);
    if (madvise(bytes + done, step, MADV_POPULATE_WRITE) == 0) continue;
    if (errno != EINVAL) {
      munmap(block, mapped);
      return nullptr;
    }
    for (size_t i = done; i < done + step; i += 4096) bytes[i] = 0;
  }
  return bytes;
}

void WarmUp(const std::stop_token& stop, size_t mapped, int count) {
  for (int i = 0; i < count && !stop.stop_requested() && RoomForDenseBlock(mapped); ++i) {
    uint8_t* block = MapInFreshBlock(mapped);
    if (block == nullptr) return;
    if (!KeepDenseBlock(block, mapped, true)) {
      munmap(block, mapped);
      return;
    }
  }
}

// Whether the system's free memory is ample for blocks of `bytes` in all: at
// least 8 times as much, so that a system short of memory keeps it for what
// the program really uses.
bool AmpleFreeMemoryFor(size_t bytes) {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return false;
  const unsigned long long free = static_cast<unsigned long long>(info.freeram) * info.mem_unit;
  return free / 8 >= bytes;
}

}  // namespace

void StartDenseBlockWarmUp(size_t mapped, int count) {
  EndDenseBlockWarmUp();
  if (mapped == 0 || count <= 0 || mapped > SIZE_MAX / static_cast<size_t>(count)) return;
  if (!AmpleFreeMemoryFor(mapped * static_cast<size_t>(count))) return;
  Worker() = std::jthread(WarmUp, mapped, count);
}

void FinishDenseBlockWarmUp() {
  if (Worker().joinable()) Worker().join();
}

void EndDenseBlockWarmUp() {
  Worker().request_stop();
  FinishDenseBlockWarmUp();
  FreeKeptDenseBlocks();
}
