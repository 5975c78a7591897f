// The file forms of the event records, in map files, the common-event file
// and saves. Readers work at the buffer's cursor, writers append at it.
// Every count and length is checked against the bytes that remain: a record
// that does not fit (or a move route of more than 65,536 commands, or a
// negative count) marks the buffer overrun and the reader gives false, so
// the whole file fails rather than going on from the middle of a record.
// Writers refuse what the layout cannot hold (more than 127 ints or texts in
// a command, more than 255 move-command args, a move-command text over 255
// bytes) with false. A move-command text of 255 bytes is stored without its
// zero, which the reader accepts.
#pragma once

#include "game/data/files/data_file_buffer.h"
#include "game/data/records/event_records.h"

bool ReadMoveCommand(MoveCommand& command, DataFileBuffer& source);
bool ReadMoveRoute(MoveRoute& route, DataFileBuffer& source);
bool ReadEventCommand(EventCommand& command, DataFileBuffer& source);
bool ReadEventPage(EventPage& page, DataFileBuffer& source);
bool ReadMapEvent(MapEvent& event, DataFileBuffer& source);
bool ReadMapHeader(MapHeader& header, DataFileBuffer& source);

bool WriteMoveCommand(const MoveCommand& command, DataFileBuffer& target);
bool WriteMoveRoute(const MoveRoute& route, DataFileBuffer& target);
bool WriteEventCommand(const EventCommand& command, DataFileBuffer& target);
// Also stores the command count it writes into the page.
bool WriteEventPage(EventPage& page, DataFileBuffer& target);
bool WriteMapEvent(MapEvent& event, DataFileBuffer& target);
void WriteMapHeader(const MapHeader& header, DataFileBuffer& target);

constexpr int32_t kMaxMoveCommands = 65536;
// The longest move-command text: its length byte counts the zero when there is room.
constexpr size_t kMaxMoveCommandText = 255;
