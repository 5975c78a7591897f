// A started display's tests that read the log: the log is written without
// time stamps into a folder of the test's own.
#pragma once

#include "engine/core/library/log.h"
#include "engine/core/library/system_record.h"
#include "tests/engine/graphics/display/display_fixture.h"
#include "tests/support/environment/log_folder.h"

#include <string>

class DisplayLogTest : public DisplayTest {
protected:
  void SetUp() override {
    DisplayTest::SetUp();
    GetSystemRecord().log.noTimeStamp = 1;
    CreateLogFile();
  }
  // The log with LF line ends.
  std::string Log() const {
    std::string text = folder_.Read();
    std::erase(text, '\r');
    return text;
  }
  bool Logged(const std::string& text) const { return Log().find(text) != std::string::npos; }

  LogFolder folder_;
};
