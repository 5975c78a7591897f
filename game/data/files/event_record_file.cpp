// Move commands, move routes and event commands in their file form.
#include "game/data/files/event_record_file.h"

#include <algorithm>
#include <cstring>

bool ReadMoveCommand(MoveCommand& command, DataFileBuffer& source) {
  command.code = source.ReadU8();
  const uint8_t argCount = source.ReadU8();
  if (!source.CountFits(argCount, 4)) return source.Fail();
  command.args.resize(argCount);
  for (int32_t& arg : command.args) arg = source.ReadI32();
  const uint8_t length = source.ReadU8();
  // The text is taken directly from the buffer's memory below, not through a read call, so its
  // whole length must be known to fit first.
  if (!source.CountFits(length, 1)) return source.Fail();
  const char* start = reinterpret_cast<const char*>(source.buffer.data() + source.cursor);
  command.text.assign(start, strnlen(start, length));
  // Moves on by the stored length, not by the length of the text kept. Stored length 4 with "abc"
  // and a zero gives 3 characters, but the cursor passes all 4 bytes.
  source.cursor += length;
  return true;
}

bool ReadMoveRoute(MoveRoute& route, DataFileBuffer& source) {
  route.animationSpeed = source.ReadU8();
  route.moveSpeed = source.ReadU8();
  route.frequency = source.ReadU8();
  route.moveType = source.ReadU8();
  route.options = source.ReadU8();
  route.routeFlags = source.ReadU8();
  const int32_t count = source.ReadI32();
  // A move command takes at least 3 bytes: code, arg count, text length.
  if (count > kMaxMoveCommands || !source.CountFits(count, 3)) return source.Fail();
  route.commands.resize(static_cast<size_t>(count));
  for (MoveCommand& command : route.commands) {
    if (!ReadMoveCommand(command, source)) return false;
  }
  return true;
}

bool ReadEventCommand(EventCommand& command, DataFileBuffer& source) {
  // The counts are signed bytes: a stored 200 reads as -56 and is refused as negative. This is why
  // WriteEventCommand stops at 127.
  const int8_t intCount = source.ReadI8();
  if (!source.CountFits(intCount, 4)) return source.Fail();
  command.ints.resize(static_cast<size_t>(intCount));
  for (int32_t& value : command.ints) value = source.ReadI32();
  command.indent = source.ReadI8();
  const int8_t textCount = source.ReadI8();
  if (!source.CountFits(textCount, 4)) return source.Fail();
  command.texts.resize(static_cast<size_t>(textCount));
  for (std::string& text : command.texts) text = source.ReadText();
  const int8_t routeCount = source.ReadI8();
  // Checked before the route count is used, so a byte missing at the end of the buffer is not
  // taken for a command without a route.
  if (source.overrun) return false;
  command.routes.clear();
  // Any count from 1 up means one stored route, so a count of 3 still reads one. Zero or a
  // negative count leaves the list empty, and that is no failure.
  if (routeCount >= 1) {
    command.routes.resize(1);
    return ReadMoveRoute(command.routes[0], source);
  }
  return true;
}

bool WriteMoveCommand(const MoveCommand& command, DataFileBuffer& target) {
  // Refused before a byte of this command is written. Earlier parts of the record may already be
  // in the target, so after false the caller cannot use what was appended.
  if (command.args.size() > 255 || command.text.size() > kMaxMoveCommandText) return false;
  target.WriteU8(command.code);
  target.WriteU8(static_cast<uint8_t>(command.args.size()));
  for (int32_t arg : command.args) target.WriteI32(arg);
  // The length byte counts the zero; a text of 255 bytes fills it alone and
  // is written without its zero, as the reader takes it.
  const size_t length = std::min(command.text.size() + 1, kMaxMoveCommandText);
  target.WriteU8(static_cast<uint8_t>(length));
  // c_str() has a zero after the text, so the extra byte can be copied: "abc" writes 4 bytes, 254
  // characters write 255 with the zero.
  target.WriteItem(command.text.c_str(), length);
  return true;
}

bool WriteMoveRoute(const MoveRoute& route, DataFileBuffer& target) {
  if (route.commands.size() > static_cast<size_t>(kMaxMoveCommands)) return false;
  target.WriteU8(route.animationSpeed);
  target.WriteU8(route.moveSpeed);
  target.WriteU8(route.frequency);
  target.WriteU8(route.moveType);
  target.WriteU8(route.options);
  target.WriteU8(route.routeFlags);
  target.WriteI32(static_cast<int32_t>(route.commands.size()));
  for (const MoveCommand& command : route.commands) {
    if (!WriteMoveCommand(command, target)) return false;
  }
  return true;
}

bool WriteEventCommand(const EventCommand& command, DataFileBuffer& target) {
  if (command.ints.size() > 127 || command.texts.size() > 127) return false;
  target.WriteU8(static_cast<uint8_t>(command.ints.size()));
  for (int32_t value : command.ints) target.WriteI32(value);
  target.WriteU8(static_cast<uint8_t>(command.indent));
  target.WriteU8(static_cast<uint8_t>(command.texts.size()));
  for (const std::string& text : command.texts) target.WriteText(text);
  // The byte gives the number of routes, yet only the first is written, matching ReadEventCommand.
  // Without the cap, 128 would read back as -128 and the route's bytes would be taken for whatever
  // follows the command.
  target.WriteU8(static_cast<uint8_t>(std::min<size_t>(command.routes.size(), 127)));
  return command.routes.empty() || WriteMoveRoute(command.routes[0], target);
}
