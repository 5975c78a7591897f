// Event records for tests: a compact builder of command lists, and the
// records' file forms written byte by byte (independently of the game's own
// writers), and "BasicData\CommonEvent.dat".
#pragma once

#include "game/data/records/common_event.h"
#include "game/data/records/event_records.h"
#include "tests/support/game_files/byte_writer.h"
#include "tests/support/game_files/data_file_writer.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// One command: its ints (code first), texts and indent.
EventCommand Cmd(std::vector<int32_t> ints, std::vector<std::string> texts = {}, int8_t indent = 0);
// A move command.
MoveCommand Step(uint8_t code, std::vector<int32_t> args = {}, std::string text = {});
// A route of the given commands with every setting distinct from the defaults.
MoveRoute Route(std::vector<MoveCommand> commands, uint8_t flags = 1);
// A move command (code 201) carrying the route.
EventCommand MoveCmd(MoveRoute route, int8_t indent = 0);

void PutMoveCommand(ByteWriter& out, const MoveCommand& command);
void PutMoveRoute(ByteWriter& out, const MoveRoute& route);
void PutEventCommand(ByteWriter& out, const EventCommand& command);
void PutEventPage(ByteWriter& out, const EventPage& page);
void PutMapEvent(ByteWriter& out, const MapEvent& event);
void PutMapHeader(ByteWriter& out, const MapHeader& header);

struct CommonEventFixture {
  CommonEvent event;
  bool extended = true;    // the 0x8F part with the editor tables
  uint8_t partMarker = 0;  // 0: 0x8F when extended, else 0x8E
  uint8_t recordEnd = 0x8F;
};

// The body after the header, and the whole scrambled file.
std::string CommonEventBody(const std::vector<CommonEventFixture>& events);
std::string WriteCommonEventFile(const std::vector<CommonEventFixture>& events, const DataFileKeys& keys = {});
