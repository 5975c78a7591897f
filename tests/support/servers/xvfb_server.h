// An X server of the test's own (Xvfb): the server picks a free display
// number itself and writes it to a pipe once it accepts connections, so two
// test runs never share a server and nothing waits a guessed time. Stopped
// when the object goes.
#pragma once

#include <sys/types.h>

#include <string>

class XvfbServer {
public:
  XvfbServer();
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // False where Xvfb is not installed or did not start.
  bool Running() const { return pid_ > 0; }
  // ":N", the value for DISPLAY.
  const std::string& Display() const { return display_; }

private:
  void Stop();
  pid_t pid_ = -1;
  std::string display_;
};
