// Runs a reader over seeded mutants of a valid file, each case bounded in
// time (CaseWatchdog) and the reader's call bounded in heap use
// (AllocationWatch), and tallies how the reader answered.
#pragma once

#include "tests/support/mutator.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

enum class MutantOutcome { kLoaded, kRefused, kExited };

struct MutationTally {
  int loaded = 0;
  int refused = 0;
  int exited = 0;
};

struct MutationLimits {
  int mutants = 200;
  // A case may take at most this much in one allocation, and hold at most
  // this much at once, beyond a fixed allowance of 4 MiB: a count or length
  // taken from the file without checking it against the file's size shows
  // up here. What is held counts, not what passes through: the file layer
  // reads a folder listing again while the folder is fresh, as often as the
  // machine's speed decides, and lets it go.
  size_t largestPerInputByte = 64;
  size_t heldPerInputByte = 1024;
  // What the reader may take by design whatever the input's size: a count
  // it caps instead of checking it against the file. Added to both bounds.
  size_t cappedBytes = 0;
};

// One case: prepare puts the mutant where the reader finds it (writing
// fixtures, resetting state; not watched, may be empty); read is the
// reader's call alone, and only its allocations on its own thread count.
struct MutantCase {
  std::function<void(const Mutant&)> prepare;
  std::function<MutantOutcome(const Mutant&)> read;
};

// Feeds each mutant to the case (read returns its outcome and reports a
// designed failure path that was not taken with gtest failures). Failures
// name the mutant.
MutationTally RunMutants(const std::string& original, uint32_t seed, const MutantCase& mutantCase,
                         const MutationLimits& limits = {});
// The same for a reader that needs no preparation.
MutationTally RunMutants(const std::string& original, uint32_t seed,
                         const std::function<MutantOutcome(const Mutant&)>& read, const MutationLimits& limits = {});
