// The command table: each event command code maps to its handler and the
// handler's kind. Handlers are grouped by family, one file per family, and
// each family registers its own handlers (RegisterCommandFamilies calls
// them one by one: a static library's link would drop self-registering
// objects). A code without an entry is passed over by the dispatcher.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct EventInterpreter;
struct EventCommand;

enum class CommandKind : uint8_t {
  kPassedOver,  // no handler: counts as a command, the next one follows
  kRunsOn,      // the dispatcher goes straight on; the result is ignored
  kReturns,     // the result goes to the runner: true advance, false stay
};

// A handler works on the interpreter whose line designates its command; the
// dispatcher hands it that command, which it reads through CommandArguments.
using CommandHandler = bool (*)(EventInterpreter& interpreter, const EventCommand& command);

struct CommandEntry {
  const char* name = nullptr;  // the handler's name
  CommandKind kind = CommandKind::kPassedOver;
  CommandHandler handler = nullptr;
};

struct CommandRegistration {
  int32_t code;
  CommandEntry entry;
};

class CommandTable {
public:
  // The entry of a code; a passed-over entry when none is registered.
  const CommandEntry& Find(int32_t code) const {
    if (code >= 0 && code < kDirectCodes) return direct_[static_cast<size_t>(code)];
    return FindOther(code);
  }
  // Adds an entry; every registration is kept in order for Registrations.
  void Register(int32_t code, const char* name, CommandKind kind, CommandHandler handler);
  // Puts an entry in place of the code's and returns the one it replaced
  // (tests and benchmarks run their own handlers this way).
  CommandEntry Swap(int32_t code, const CommandEntry& entry);
  const std::vector<CommandRegistration>& Registrations() const { return registrations_; }

private:
  static constexpr int32_t kDirectCodes = 512;
  const CommandEntry& FindOther(int32_t code) const;
  CommandEntry& Slot(int32_t code);

  std::array<CommandEntry, kDirectCodes> direct_{};
  std::vector<CommandRegistration> others_;  // codes outside the direct range
  std::vector<CommandRegistration> registrations_;
};

// The game's table, filled by every family on first use.
CommandTable& TheCommandTable();
