/*
 * Starts a program with posix_spawn and reaps it with waitpid. The constructor builds the argument
 * and environment arrays and sends descriptors 1 and 2 to files. Wait polls for the end and
 * remembers the code; from then on Terminate and the destructor send no signal, as the pid may by
 * then belong to another process. Output and Errors read their files afresh on each call.
 */
#include "tests/support/environment/child_process.h"

#include "tests/support/wait_until.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <iterator>

extern char** environ;

namespace {

std::vector<std::string> ChangedEnvironment(const std::vector<EnvironmentChange>& changes) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string setting = *entry;
    const bool changed = std::any_of(changes.begin(), changes.end(), [&](const EnvironmentChange& change) {
      // The "=" makes the whole name match: a change to "HOME" leaves "HOMEPAGE=x" alone. rfind
      // from position 0 tests the start of the setting only.
      return setting.rfind(change.name + "=", 0) == 0;
    });
    if (!changed) environment.push_back(setting);
  }
  // Added only after the inherited entries of these names are gone, so an old value cannot stand
  // beside the new one. A change without a value adds nothing, which leaves the variable removed.
  for (const EnvironmentChange& change : changes) {
    if (change.value) environment.push_back(change.name + "=" + *change.value);
  }
  return environment;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& args, const std::vector<EnvironmentChange>& environment,
                           const std::string& outputFolder, bool ownGroup)
    : outputFolder_(outputFolder), ownGroup_(ownGroup) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> settings = ChangedEnvironment(environment);
  std::vector<char*> envp;
  // These pointers reach into the strings of settings, which must not grow or change until the
  // spawn is done.
  for (std::string& setting : settings) envp.push_back(setting.data());
  envp.push_back(nullptr);
  const std::string out = outputFolder + "/stdout", err = outputFolder + "/stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (ownGroup) {
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 gives the child a group numbered as its own pid, which is why a signal to -pid_
    // reaches the group.
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  // argv[0] is taken as a path, with no search through PATH, so args needs at least the program.
  started_ = posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data()) == 0;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
  if (started_ && !ended_) {
    // SIGKILL cannot be caught, so the waitpid after it comes back, and reaping leaves no zombie.
    kill(ownGroup_ ? -pid_ : pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

int ChildProcess::Wait(std::chrono::milliseconds limit) {
  if (!started_) return -1;
  if (ended_) return code_;
  int status = 0;
  // WNOHANG gives 0 while the child runs. Past the limit the child is left running, and Wait can
  // be called again.
  if (!WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, limit)) return -1;
  ended_ = true;
  code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return code_;
}

void ChildProcess::Terminate() const {
  if (started_ && !ended_) kill(ownGroup_ ? -pid_ : pid_, SIGTERM);
}

std::string ChildProcess::Output() const { return ReadWhole(outputFolder_ + "/stdout"); }
std::string ChildProcess::Errors() const { return ReadWhole(outputFolder_ + "/stderr"); }
