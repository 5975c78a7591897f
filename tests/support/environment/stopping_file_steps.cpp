#include "tests/support/environment/stopping_file_steps.h"

#include "platform/files/files.h"
#include "platform/kernel/kernel.h"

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
    .startWriteBack = StartFileWriteBack,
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

std::vector<StopCase> EveryStopOfAWrite(int64_t bytes) {
  std::vector<StopCase> cases;
  for (int64_t k = 0; k < bytes; ++k) {
    cases.push_back({"full disk after byte " + std::to_string(k), {Stop::kFail, k, ""}, false});
    cases.push_back({"killed after byte " + std::to_string(k), {Stop::kKill, k, ""}, false});
  }
  for (const char* step : {"flush", "close", "move"}) {
    cases.push_back({std::string("failed at ") + step, {Stop::kFail, -1, step}, false});
    cases.push_back({std::string("killed at ") + step, {Stop::kKill, -1, step}, false});
  }
  cases.push_back({"killed after the rename", {Stop::kKill, -1, "after move"}, true});
  cases.push_back({"the folder not flushed", {Stop::kFail, -1, "folder"}, true});
  cases.push_back({"killed before the folder is flushed", {Stop::kKill, -1, "folder"}, true});
  return cases;
}

StoppingFileSteps::StoppingFileSteps(const StopPlan& stopPlan)
    : override_((Planned(stopPlan), FileReplaceSeam), kStoppingSteps) {}

StoppingFileSteps::~StoppingFileSteps() = default;
