// The arguments of the command a handler runs, read one way by every
// handler: an int past the command's stored list reads 0 and a missing text
// reads empty, so a short command from a damaged file is never read past.
#pragma once

#include "game/data/state/event_interpreter.h"

#include <cstdint>
#include <string>
#include <vector>

// Int n of a stored int list (the code is int 0); 0 past its end.
inline int32_t IntAt(const std::vector<int32_t>& ints, size_t n) { return n < ints.size() ? ints[n] : 0; }

class CommandArguments {
public:
  // The command at the interpreter's line, which the dispatcher has checked.
  // Its ints are located once here: a read checks only the position.
  explicit CommandArguments(const EventInterpreter& interpreter)
      : CommandArguments((*RunningCommandList(interpreter))[static_cast<size_t>(interpreter.line)]) {}
  explicit CommandArguments(const EventCommand& command)
      : command_(command), ints_(command.ints.data()), intCount_(command.ints.size()) {}

  int32_t Int(size_t n) const { return n < intCount_ ? ints_[n] : 0; }
  size_t IntCount() const { return intCount_; }
  const std::string& Text(size_t n) const {
    static const std::string kEmpty;
    return n < command_.texts.size() ? command_.texts[n] : kEmpty;
  }
  int32_t Indent() const { return command_.indent; }
  // Move route n of the command; null when it carries none.
  const MoveRoute* Route(size_t n) const { return n < command_.routes.size() ? &command_.routes[n] : nullptr; }

private:
  const EventCommand& command_;
  const int32_t* ints_;
  size_t intCount_;
};
