// A main window for one test: a fresh window part of the system record, the
// log in a temporary folder, no links to other parts, and everything closed
// and cleared afterwards.
#pragma once

#include "engine/core/library/system_record.h"
#include "engine/core/window/window_links.h"
#include "tests/support/environment/log_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

class MainWindowTest : public testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Creates the main window (window mode unless said otherwise); the queue
  // is drained and the window made active.
  void OpenWindow(bool windowMode = true, double extendRate = 1.0);
  // Runs ProcessMessage on this thread (no pump thread runs).
  int Pump();
  // The log with its line ends as LF.
  std::string Log() const;

  static SystemRecord& Record() { return GetSystemRecord(); }
  static WindowState& State() { return GetSystemRecord().window; }
  static WindowSettings& Settings() { return GetSystemRecord().windowSettings; }
  static HWND Window() { return GetSystemRecord().windowSettings.handle; }
  static const WindowPumpParts& Links() { return WindowPumpLinks.Get(); }
  // Changes entries of the links in force, until the end of the test.
  template <typename Change>
  void ChangeLinks(Change change) {
    WindowPumpParts links = WindowPumpLinks.Get();
    change(links);
    changedLinks_.reset();
    changedLinks_.emplace(WindowPumpLinks, links);
  }

private:
  LogFolder logFolder_;
  std::optional<Seam<WindowPumpParts>::Override> changedLinks_;
};
