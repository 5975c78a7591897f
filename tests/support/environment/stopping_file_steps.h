// The never-lost write's file steps replaced for a test: the write stops
// after a chosen byte of the data, or at a chosen step, as a full disk (the
// step fails) or a killed process (nothing of the writer runs after it; the
// step throws Killed) would stop it.
#pragma once

#include "game/data/files/file_replace.h"

#include <cstdint>
#include <string>
#include <vector>

struct Killed {};

enum class Stop { kFail, kKill };

// Where the write stops: after a byte of the data, or at a step.
struct StopPlan {
  Stop stop = Stop::kFail;
  int64_t afterByte = -1;  // -1: the data is written whole
  std::string step;        // "flush", "close", "move", "after move", "folder"
};

// One place a write can stop, and whether the new file is in place after it.
struct StopCase {
  std::string what;
  StopPlan plan;
  bool newInPlace;
};
// Every place a write of so many bytes can stop: a full disk and a kill
// after each byte, a failure and a kill at each step before the rename, a
// kill after it and at the folder's flush, and a folder not flushed.
std::vector<StopCase> EveryStopOfAWrite(int64_t bytes);

// Puts the stopping steps in force for its lifetime, under the plan.
class StoppingFileSteps {
public:
  explicit StoppingFileSteps(const StopPlan& plan);
  ~StoppingFileSteps();
  StoppingFileSteps(const StoppingFileSteps&) = delete;
  StoppingFileSteps& operator=(const StoppingFileSteps&) = delete;

private:
  Seam<FileReplaceSteps>::Override override_;
};
