// One replaceable table of functions: the one way a lower part reaches a
// higher one that fills it at start-up (an upward link, named ...Links, whose
// entries give neutral answers until it is filled), and the one way tests
// put their own versions in place of real entries (named ...Seam).
//
// An instance is constinit, declared in its header as
//   extern constinit Seam<FrameSteps> FrameStepsSeam;
// and defined beside the real (or neutral) entries with designated
// initialisers, so that no entry can land in another's place:
//   constinit Seam<FrameSteps> FrameStepsSeam{{.loadMap = LoadMapStep, ...}};
// Being constant-initialised, it is whole before any code runs.
//
// Readers call through Get() or ->. The part that fills a link calls Set
// (at start-up and tear-down, while no other thread reads the table); tests
// replace entries for a scope with an Override, which swaps the table in
// force at once, so a reader on another thread sees either the old table or
// the new one, never a mixture.
#pragma once

#include <atomic>

template <class Table>
class Seam {
public:
  explicit constexpr Seam(const Table& real) : real_(real), set_(real), current_(&real_) {}
  Seam(const Seam&) = delete;
  Seam& operator=(const Seam&) = delete;

  // The table in force.
  const Table& Get() const { return *current_.load(std::memory_order_acquire); }
  const Table* operator->() const { return current_.load(std::memory_order_acquire); }
  // The real (for a link: the neutral) entries, whatever is in force.
  const Table& Real() const { return real_; }

  // Puts a copy of the table in force.
  void Set(const Table& table) {
    set_ = table;
    current_.store(&set_, std::memory_order_release);
  }
  // The real entries in force again.
  void Reset() { current_.store(&real_, std::memory_order_release); }

  // Puts a table in force until the end of the scope, then the one that was
  // in force before it, whatever was set in between. Overrides end in the
  // reverse order of their start, as scopes do.
  class Override {
  public:
    Override(Seam& seam, const Table& table)
        : seam_(seam),
          table_(table),
          previous_(seam.current_.load(std::memory_order_acquire)),
          previousSet_(seam.set_) {
      seam_.current_.store(&table_, std::memory_order_release);
    }
    ~Override() {
      if (previous_ == &seam_.set_) seam_.set_ = previousSet_;
      seam_.current_.store(previous_, std::memory_order_release);
    }
    Override(const Override&) = delete;
    Override& operator=(const Override&) = delete;

  private:
    Seam& seam_;
    const Table table_;
    const Table* const previous_;
    const Table previousSet_;
  };

private:
  const Table real_;
  Table set_;
  std::atomic<const Table*> current_;
};
