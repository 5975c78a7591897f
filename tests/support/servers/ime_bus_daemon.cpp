/*
 * Starts a private session bus with an IBus daemon as a child process and waits until the daemon
 * has written its address to a file. The constructor does all the work and does not throw for a
 * missing program or a failed start: it leaves address_ empty and puts the reason in failure_. The
 * destructor ends the child, if there is one.
 */
#include "tests/support/servers/ime_bus_daemon.h"

#include "tests/support/wait_until.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

constexpr char kSessionRunner[] = "/usr/bin/dbus-run-session";
constexpr char kDaemon[] = "/usr/bin/ibus-daemon";
// Generous: a loaded machine may take seconds to start two daemons.
constexpr std::chrono::seconds kStartLimit{60};

// The address from the file the daemon writes under its config folder
// ("IBUS_ADDRESS=..."), empty until it is there.
std::string WrittenAddress(const std::string& busFolder) {
  std::error_code error;
  // The folder does not exist until the daemon makes it; with the error code the iteration is then
  // just empty, and the caller asks again.
  for (const auto& entry : std::filesystem::directory_iterator(busFolder, error)) {
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      // The prefix has 13 characters, so a line with nothing after the "=" does not count as an
      // address.
      if (line.rfind("IBUS_ADDRESS=", 0) == 0 && line.size() > 13) return line.substr(13);
    }
  }
  return {};
}

}  // namespace

ImeBusDaemon::ImeBusDaemon(const std::string& folder) : folder_(folder) {
  if (access(kSessionRunner, X_OK) != 0 || access(kDaemon, X_OK) != 0) {
    failure_ = "dbus-run-session or ibus-daemon is not installed";
    return;
  }
  for (const char* name : {"home", "config", "cache", "run"}) std::filesystem::create_directories(folder + "/" + name);
  chmod((folder + "/run").c_str(), 0700);
  const std::vector<EnvironmentChange> environment = {
      {"HOME", folder + "/home"},
      {"XDG_CONFIG_HOME", folder + "/config"},
      {"XDG_CACHE_HOME", folder + "/cache"},
      {"XDG_RUNTIME_DIR", folder + "/run"},
      {"GSETTINGS_BACKEND", "memory"},
      {"IBUS_ADDRESS", std::nullopt},
      {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
      {"DISPLAY", std::nullopt},
      {"WAYLAND_DISPLAY", std::nullopt},
  };
  child_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{kSessionRunner, "--", kDaemon, "--replace", "--panel=disable", "--xim=false",
                               "--config=disable", "--emoji-extension=disable", "--cache=none"},
      environment, folder, /*ownGroup=*/true);
  if (!child_->Started()) {
    failure_ = "the session bus could not be started";
    return;
  }
  const std::string busFolder = folder + "/config/ibus/bus";
  bool ended = false;
  WaitUntil(
      [&] {
        // The child is asked before the file is read, so a daemon seen to have ended is not
        // reported as running because of an address it left behind.
        if (child_->Wait(std::chrono::milliseconds(0)) != -1) ended = true;
        if (!ended) address_ = WrittenAddress(busFolder);
        return ended || !address_.empty();
      },
      kStartLimit);
  // Reached both when the child ended early and when the time ran out.
  if (address_.empty()) {
    failure_ = "the IBus daemon did not start: " + child_->Errors();
  }
}

ImeBusDaemon::~ImeBusDaemon() {
  // There is no child when a program was missing.
  if (!child_) return;
  child_->Terminate();
  child_->Wait(std::chrono::seconds(30));
}
