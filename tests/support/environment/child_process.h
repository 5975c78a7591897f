// A program started in a child process as a user starts it from a terminal:
// its arguments, the test's environment with some variables set or removed,
// and its standard output and error kept in files of a folder, so a test
// reads what the user would have read. A child still running when the
// object goes is killed.
#pragma once

#include <sys/types.h>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

struct EnvironmentChange {
  std::string name;
  std::optional<std::string> value;  // none: the variable is removed
};

class ChildProcess {
public:
  // Output and errors go to "stdout" and "stderr" in outputFolder. With
  // ownGroup the child leads a process group of its own, and the signals
  // below reach the processes it started too.
  ChildProcess(const std::vector<std::string>& args, const std::vector<EnvironmentChange>& environment,
               const std::string& outputFolder, bool ownGroup = false);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return started_; }
  // The exit code (128 + the signal for a child ended by one), or -1 when
  // it has not ended within the limit.
  int Wait(std::chrono::milliseconds limit = std::chrono::minutes(2));
  void Terminate() const;
  // What the child has written so far.
  std::string Output() const;
  std::string Errors() const;

private:
  std::string outputFolder_;
  pid_t pid_ = 0;
  bool ownGroup_ = false;
  bool started_ = false;
  bool ended_ = false;
  int code_ = -1;
};
