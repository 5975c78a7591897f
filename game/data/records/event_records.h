// The records of events as the runtime holds them: event commands, move
// routes with their move commands, page conditions, event pages, map events
// and the map header. Plain values: copies are deep.
#pragma once

#include "game/data/records/event_command_codes.h"
#include "game/data/records/move_command_codes.h"

#include <cstdint>
#include <string>
#include <vector>

struct MoveCommand {
  uint8_t code = kMoveStepDown;
  std::vector<int32_t> args;
  std::string text;

  bool operator==(const MoveCommand&) const = default;
};

struct MoveRoute {
  uint8_t moveType = 0;
  uint8_t animationSpeed = 3;
  uint8_t moveSpeed = 3;
  uint8_t frequency = 3;
  uint8_t options = 3;     // bits: see the accessors below
  uint8_t routeFlags = 2;  // bit 0 repeat, bit 1 go on past a blocked step
  std::vector<MoveCommand> commands;

  bool operator==(const MoveRoute&) const = default;
};

// Option bits of a route, each 0 or 1.
inline int GetRouteOptionBit0(const MoveRoute& r) { return r.options & 1; }         // step animation while standing
inline int GetRouteOptionBit1(const MoveRoute& r) { return (r.options >> 1) & 1; }  // walking animation
inline int GetRouteOptionBit2(const MoveRoute& r) { return (r.options >> 2) & 1; }  // fixed direction
inline int IsRoutePassThrough(const MoveRoute& r) { return (r.options >> 3) & 1; }
inline int IsRouteDrawnOnTop(const MoveRoute& r) { return (r.options >> 4) & 1; }
inline int GetRouteOptionBit5(const MoveRoute& r) { return (r.options >> 5) & 1; }  // half-tile flag
inline int GetRouteOptionBit6(const MoveRoute& r) { return (r.options >> 6) & 1; }  // placed half a tile higher

struct EventCommand {
  std::vector<int32_t> ints = {kCmdBlank};  // ints[0] is the command code
  int8_t indent = 0;
  std::vector<std::string> texts;
  std::vector<MoveRoute> routes;  // empty, or the route of a move command

  bool operator==(const EventCommand&) const = default;
};

using CommandList = std::vector<EventCommand>;

struct PageCondition {
  uint8_t trigger = 0;
  uint8_t flags[4] = {0x20, 0x20, 0x20, 0x20};  // bit 0 in use; high nibble the operator
  int32_t left[4] = {};
  int32_t right[4] = {};

  bool operator==(const PageCondition&) const = default;
};

struct EventPage;
// Inserts one new command at min(n, commandCount); nothing is removed.
void ResetPageCommands(EventPage& page, int32_t n);

struct EventPage {
  EventPage() { ResetPageCommands(*this, 0); }

  int32_t graphicIndex = -1;
  std::string graphicName;
  uint8_t direction = 2;
  uint8_t pattern = 1;
  uint8_t opacity = 255;
  uint8_t blend = 0;
  PageCondition condition;
  MoveRoute route;
  int32_t commandCount = 0;  // as last read or written
  CommandList commands;
  std::vector<uint8_t> pageBytes = {0, 0, 0};

  bool operator==(const EventPage&) const = default;
};

struct MapEvent {
  explicit MapEvent(int32_t eventId = 0) : id(eventId) {}

  int32_t id;
  std::string name;
  int32_t x = 0, y = 0;
  int32_t pageCount = 1;
  std::vector<uint8_t> headerBytes;
  std::vector<EventPage> pages = std::vector<EventPage>(1);

  bool operator==(const MapEvent&) const = default;
};

struct MapHeader {
  // "なし"
  std::string name = "\x82\xC8\x82\xB5";
  int32_t tileset = 0;
  int32_t width = 20;
  int32_t height = 15;
  int32_t eventCount = 0;

  bool operator==(const MapHeader&) const = default;
};

// Whether a page may be active for the event: the four comparisons in use,
// each on values read through the variable IDs, with self-variable forms
// turned into this event's.
bool TestPageCondition(const PageCondition& condition, int32_t eventId);
