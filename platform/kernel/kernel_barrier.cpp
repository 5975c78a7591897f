// FlushProcessWriteBuffers over membarrier.
#include "platform/kernel/kernel.h"

#include <linux/membarrier.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace {

long Membarrier(int command) { return syscall(SYS_membarrier, command, 0, 0); }

// The command that interrupts every running thread of the process: the
// expedited private one once registered, else the global one; 0 when the
// kernel has neither.
int BarrierCommand() {
  static const int command = [] {
    if (Membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0) return int{MEMBARRIER_CMD_PRIVATE_EXPEDITED};
    const long supported = Membarrier(MEMBARRIER_CMD_QUERY);
    if (supported > 0 && (supported & MEMBARRIER_CMD_GLOBAL)) return int{MEMBARRIER_CMD_GLOBAL};
    return 0;
  }();
  return command;
}

// A page whose protection change makes the kernel interrupt every processor
// that may hold its mapping, which serialises each of them.
void ShootDownPage() {
  static std::mutex mutex;
  static void* page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  std::lock_guard lock(mutex);
  if (page == MAP_FAILED) return;
  // Touched so that it is mapped, then taken away: the shoot-down.
  static_cast<volatile char*>(page)[0] = 1;
  mprotect(page, 4096, PROT_READ);
  mprotect(page, 4096, PROT_READ | PROT_WRITE);
}

}  // namespace

void FlushProcessWriteBuffers() {
  std::atomic_thread_fence(std::memory_order_seq_cst);
  const int command = BarrierCommand();
  if (command == 0 || Membarrier(command) != 0) ShootDownPage();
  std::atomic_thread_fence(std::memory_order_seq_cst);
}
