// A fresh temporary folder that the log is written into for one test: the
// log record points at it, the log is on, and everything is put back and
// removed afterwards. The clock and hooks are the test's own (FakeClock,
// RecordingHooks).
#pragma once

#include <string>

// Makes a new empty folder under the system temporary folder; returns its path.
std::string MakeTemporaryFolder();

class LogFolder {
public:
  LogFolder();
  ~LogFolder();
  LogFolder(const LogFolder&) = delete;
  LogFolder& operator=(const LogFolder&) = delete;

  const std::string& Path() const { return path_; }
  bool Exists(const std::string& name) const;
  // The bytes of a file in the folder ("" when missing).
  std::string Read(const std::string& name = "Log.txt") const;

private:
  std::string path_;
};
