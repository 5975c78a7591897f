/*
 * Captureless functions stand in for the platform hooks and reach the living recorder through a
 * static pointer, so only one may exist at a time. The mutex lets hooks run on other threads while
 * the test reads what was recorded.
 */
#include "tests/support/environment/recording_hooks.h"

RecordingHooks* RecordingHooks::current_ = nullptr;

RecordingHooks::RecordingHooks() {
  static constexpr PlatformHooks kRecording{
      .messageBox =
          [](const char* text, const char* caption, unsigned type) {
            std::lock_guard lock(current_->mutex_);
            // A null text or caption is kept as an empty string, as std::string cannot be built
            // from null.
            current_->boxes_.push_back({text ? text : "", caption ? caption : "", type});
            return current_->answer_;
          },
      .exitProcess = [](int code) -> void { throw ProcessExit{code}; },
      .debugOutput =
          [](const char* text) {
            std::lock_guard lock(current_->mutex_);
            current_->debugOutput_ += text ? text : "";
          },
      .waitForKey =
          [](int (*)()) {
            std::lock_guard lock(current_->mutex_);
            ++current_->keyWaits_;
            return current_->keyAnswer_;
          },
  };
  // Set before the hooks go in, since they use it from their first call.
  current_ = this;
  override_.emplace(PlatformHooksSeam, kRecording);
}

RecordingHooks::~RecordingHooks() {
  override_.reset();
  current_ = nullptr;
}

// The copy is made under the lock, so the caller can walk it while more boxes arrive.
std::vector<RecordedMessageBox> RecordingHooks::MessageBoxes() const {
  std::lock_guard lock(mutex_);
  return boxes_;
}

int RecordingHooks::KeyWaits() const {
  std::lock_guard lock(mutex_);
  return keyWaits_;
}

std::string RecordingHooks::DebugOutput() const {
  std::lock_guard lock(mutex_);
  return debugOutput_;
}
