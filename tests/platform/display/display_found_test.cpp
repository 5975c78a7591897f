// Whether the player finds a display: SDL falls back to its offscreen
// driver by itself where there is none, so only a driver with a screen, or
// a headless driver named on purpose, counts.
#include "platform/window/platform_window.h"

#include "tests/support/environment/scoped_environment.h"
#include "tests/support/servers/xvfb_server.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(DisplayFound, OnlyAScreenOrAHeadlessDriverNamedOnPurposeCounts) {
  XvfbServer server;
  TempFolder runtime;  // Wayland looks for its socket here
  const ScopedEnvironment quiet("XDG_RUNTIME_DIR", runtime.Path().c_str());
  struct Case {
    const char* name;
    std::optional<std::string> driver, x11, wayland;
    bool found;
  };
  const Case cases[] = {
      {"nothing set", std::nullopt, std::nullopt, std::nullopt, false},
      {"offscreen named", "offscreen", std::nullopt, std::nullopt, true},
      {"dummy named", "dummy", std::nullopt, std::nullopt, true},
      {"x11 named without a server", "x11", std::nullopt, std::nullopt, false},
      {"a Wayland name with no compositor", std::nullopt, std::nullopt, "karu-no-compositor", false},
      {"an X server", std::nullopt, server.Display(), std::nullopt, true},
      {"x11 named with a server", "x11", server.Display(), std::nullopt, true},
  };
  for (const Case& test : cases) {
    if (!server.Running() && test.x11) continue;
    SCOPED_TRACE(test.name);
    const auto text = [](const std::optional<std::string>& value) { return value ? value->c_str() : nullptr; };
    const ScopedEnvironment driver("SDL_VIDEODRIVER", text(test.driver));
    const ScopedEnvironment x11("DISPLAY", text(test.x11));
    const ScopedEnvironment wayland("WAYLAND_DISPLAY", text(test.wayland));
    EXPECT_EQ(DisplayFound(), test.found);
    EndVideoWhenUnused();  // a found screen keeps video running for the windows to come
  }
}

}  // namespace

// Without a run-time folder the Wayland library cannot connect, and a try
// only says so on stderr, before the player's own words of a missing
// display: it is not tried. An X server is still found.
TEST(DisplayFound, WithoutARunTimeFolderNothingIsSaidOfIt) {
  XvfbServer server;
  const ScopedEnvironment noRuntime("XDG_RUNTIME_DIR", nullptr);
  const ScopedEnvironment noDriver("SDL_VIDEODRIVER", nullptr);
  const ScopedEnvironment noWayland("WAYLAND_DISPLAY", nullptr);
  {
    const ScopedEnvironment noX11("DISPLAY", nullptr);
    testing::internal::CaptureStderr();
    const bool found = DisplayFound();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(found);
    EXPECT_EQ(said.find("XDG_RUNTIME_DIR"), std::string::npos) << said;
    EndVideoWhenUnused();
  }
  if (!server.Running()) return;
  const ScopedEnvironment x11("DISPLAY", server.Display().c_str());
  EXPECT_TRUE(DisplayFound());
  EndVideoWhenUnused();
}
