// Every service of the frame, and the erasing and presenting of it, recorded
// by name (with its arguments) after the real one ran, so that tests see the
// frame's order call by call, and a hook per step where a test changes the
// game in the middle of a frame.
#pragma once

#include <set>
#include <string>
#include <vector>

struct StepRecorder {
  std::vector<std::string> calls;
  std::set<const void*> scenes;  // the game scenes the steps were given
  int passes = 0;                // passes of the game loop begun
  // Called after the named step ran (its name without arguments).
  void (*after)(const std::string& step) = nullptr;
};

// Installs the recording steps over the current ones (null: removes them).
void RecordFrameSteps(StepRecorder* recorder);
// The calls of one pass (1 = the first), without the pass's sampling.
std::vector<std::string> PassCalls(const StepRecorder& recorder, int pass);
