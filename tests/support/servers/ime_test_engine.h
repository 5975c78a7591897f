// An input method of the test's own, registered on the bus IBUS_ADDRESS
// names and served from a thread of this process with a GLib main context
// of its own (so it answers the daemon whatever the test's thread does).
// Its engine, "karu-test":
// - 'a' composes "今日は良い天気" in three clauses (今日は / 良い / 天気),
//   each underlined, the middle one being converted (on a background);
// - space opens the candidates of the middle clause (seven: 良い 好い 善い
//   佳い 宜い 酔い 余意, pages of 5, the first selected), and each further
//   space selects the next;
// - Return commits the composition with the candidate selected;
// - every other key is passed on.
#pragma once

#include <memory>
#include <string>
#include <thread>

class ImeTestEngine {
public:
  ImeTestEngine();  // registers the engine; Registered() says whether it could
  ~ImeTestEngine();
  ImeTestEngine(const ImeTestEngine&) = delete;
  ImeTestEngine& operator=(const ImeTestEngine&) = delete;

  bool Registered() const { return registered_; }
  const std::string& Failure() const { return failure_; }
  // Makes the engine the bus's input method (the focused context's, or the
  // next one focused); EngineSet() turns true once the daemon has it.
  void Select();
  bool EngineSet() const;

  struct Loop;  // the thread's GLib objects (ime_test_engine.cpp)

private:
  std::unique_ptr<Loop> loop_;
  std::thread thread_;
  bool registered_ = false;
  std::string failure_;
};
