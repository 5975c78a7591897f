#include "tests/support/stopping_file_steps.h"

#include "platform/files.h"
#include "platform/kernel.h"

namespace {

// Read by the replaced steps, which cannot carry state of their own.
StopPlan plan;
int64_t writtenSoFar = 0;

BOOL StoppingWrite(HANDLE file, const void* bytes, DWORD size, DWORD* written) {
  if (plan.afterByte < 0 || writtenSoFar + size <= plan.afterByte) {
    writtenSoFar += size;
    return WriteFile(file, bytes, size, written);
  }
  const DWORD allowed = static_cast<DWORD>(plan.afterByte - writtenSoFar);
  DWORD done = 0;
  WriteFile(file, bytes, allowed, &done);
  writtenSoFar += done;
  if (plan.stop == Stop::kKill) throw Killed{};
  *written = done;
  return FALSE;  // the disk is full
}

// Stops at the planned step, before it runs.
bool StopsAt(const char* step) {
  if (plan.step != step) return false;
  if (plan.stop == Stop::kKill) throw Killed{};
  return true;
}

const FileReplaceSteps kStoppingSteps{
    .writeFile = StoppingWrite,
    // What reaches the disk is not what these tests look at: the flushes
    // only say whether they went through.
    .flushFile = [](HANDLE) { return StopsAt("flush") ? FALSE : TRUE; },
    // The file is let go of either way, as a process that dies lets go of it.
    .closeFile =
        [](HANDLE file) {
          const BOOL closed = CloseHandle(file);
          return StopsAt("close") ? FALSE : closed;
        },
    .moveFile =
        [](const char* from, const char* to) {
          if (StopsAt("move")) return FALSE;
          const BOOL moved = MoveFileReplaceA(from, to);
          if (plan.step == "after move") throw Killed{};
          return moved;
        },
    .flushFolder = [](const char*) { return StopsAt("folder") ? FALSE : TRUE; },
};

const StopPlan& Planned(const StopPlan& stopPlan) {
  plan = stopPlan;
  writtenSoFar = 0;
  return stopPlan;
}

}  // namespace

StoppingFileSteps::StoppingFileSteps(const StopPlan& stopPlan)
    : override_((Planned(stopPlan), FileReplaceSeam), kStoppingSteps) {}

StoppingFileSteps::~StoppingFileSteps() = default;
