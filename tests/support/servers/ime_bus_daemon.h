// An input-method bus of the test's own: a private session bus
// (dbus-run-session) with an IBus daemon in it, without panel, XIM, config
// or emoji helper, its settings in memory and every folder it writes inside
// the given private folder. The daemon and all it starts form one process
// group of our child, ended when the object goes. Nothing of the machine's
// own session bus or input method is used.
#pragma once

#include "tests/support/environment/child_process.h"

#include <memory>
#include <string>

class ImeBusDaemon {
public:
  explicit ImeBusDaemon(const std::string& folder);
  ~ImeBusDaemon();
  ImeBusDaemon(const ImeBusDaemon&) = delete;
  ImeBusDaemon& operator=(const ImeBusDaemon&) = delete;

  // True once the daemon has written the address it listens on.
  bool Running() const { return !address_.empty(); }
  // The value for IBUS_ADDRESS.
  const std::string& Address() const { return address_; }
  // Why it is not running: what the daemon said, or what is missing.
  const std::string& Failure() const { return failure_; }

private:
  std::string folder_;
  std::unique_ptr<ChildProcess> child_;
  std::string address_;
  std::string failure_;
};
