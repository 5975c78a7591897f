/*
 * Drives a reader through a series of damaged files, drawing each mutant from one seeded Mutator
 * and checking the reader's time and heap use. The watchdog covers prepare and read, while the
 * allocation figures cover read alone.
 */
#include "tests/support/mutation_run.h"

#include <gtest/gtest.h>

namespace {
constexpr size_t kAllowance = size_t{4} << 20;
}

MutationTally RunMutants(const std::string& original, uint32_t seed, const MutantCase& mutantCase,
                         const MutationLimits& limits) {
  MutationTally tally;
  Mutator mutator(seed);
  CaseWatchdog watchdog;
  for (int i = 0; i < limits.mutants; ++i) {
    const Mutant mutant = mutator.Next(original);
    SCOPED_TRACE(mutant.what);
    watchdog.Arm(mutant.what);
    if (mutantCase.prepare) mutantCase.prepare(mutant);
    MutantOutcome outcome;
    size_t largest = 0, held = 0;
    {
      // The inner block ends this watch before the checks below, whose own allocations must not
      // count.
      AllocationWatch allocations;
      outcome = mutantCase.read(mutant);
      largest = allocations.Largest();
      held = allocations.MostHeld();
    }
    watchdog.Disarm();
    // The larger size is used, so a mutant cut to a few bytes does not shrink the bounds.
    const size_t size = std::max(mutant.bytes.size(), original.size());
    const size_t allowance = kAllowance + limits.cappedBytes;
    EXPECT_LE(largest, allowance + limits.largestPerInputByte * size) << "one allocation";
    EXPECT_LE(held, allowance + limits.heldPerInputByte * size) << "held at once";
    switch (outcome) {
      case MutantOutcome::kLoaded: ++tally.loaded; break;
      case MutantOutcome::kRefused: ++tally.refused; break;
      case MutantOutcome::kExited: ++tally.exited; break;
    }
    // Only fatal failures end the run; a missed EXPECT lets the next mutant go ahead.
    if (::testing::Test::HasFatalFailure()) break;
  }
  return tally;
}

MutationTally RunMutants(const std::string& original, uint32_t seed,
                         const std::function<MutantOutcome(const Mutant&)>& read, const MutationLimits& limits) {
  return RunMutants(original, seed, MutantCase{nullptr, read}, limits);
}
