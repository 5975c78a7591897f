// Installs recording versions of the platform hooks for the lifetime of the
// object: message boxes are recorded and answered with a chosen button, a
// process exit throws ProcessExit (so the test sees the code), debugger
// output is collected, a wait for a key is counted and answered at once.
#pragma once

#include "platform/hooks.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct ProcessExit {
  int code;
};

struct RecordedMessageBox {
  std::string text;     // Shift-JIS, as passed
  std::string caption;  // Shift-JIS, as passed
  unsigned type;
};

class RecordingHooks {
public:
  RecordingHooks();
  ~RecordingHooks();  // puts back the hooks that were in force before
  RecordingHooks(const RecordingHooks&) = delete;
  RecordingHooks& operator=(const RecordingHooks&) = delete;

  std::vector<RecordedMessageBox> MessageBoxes() const;
  std::string DebugOutput() const;
  void AnswerMessageBoxesWith(int button) { answer_ = button; }
  int KeyWaits() const;
  void AnswerKeyWaitsWith(int key) { keyAnswer_ = key; }

private:
  static RecordingHooks* current_;
  mutable std::mutex mutex_;
  std::vector<RecordedMessageBox> boxes_;
  std::string debugOutput_;
  int answer_ = IDOK;
  int keyWaits_ = 0;
  int keyAnswer_ = 0;
  std::optional<Seam<PlatformHooks>::Override> override_;
};
