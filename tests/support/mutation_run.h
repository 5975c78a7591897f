// Runs a reader over seeded mutants of a valid file, each case bounded in
// time (CaseWatchdog) and in heap use (AllocationWatch), and tallies how the
// reader answered.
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
  // A case may allocate at most this much at once, and this much in all,
  // beyond a fixed allowance of 4 MiB: a count or length taken from the file
  // without checking it against the file's size shows up here.
  size_t largestPerInputByte = 64;
  size_t totalPerInputByte = 1024;
};

// Feeds each mutant to read (which returns its outcome and reports a
// designed failure path that was not taken with gtest failures). Failures
// name the mutant.
MutationTally RunMutants(const std::string& original, uint32_t seed,
                         const std::function<MutantOutcome(const Mutant&)>& read,
                         const MutationLimits& limits = {});
