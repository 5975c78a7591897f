/*
 * Builds event records in memory and serialises them through a ByteWriter, from the outside in: a
 * map event writes its pages, a page its route and commands, a command its optional route.
 * Variable-length lists are preceded by their size, and marker bytes bracket pages, events and the
 * common event body. WriteCommonEventFile hands that finished body to WriteDataFile with the
 * header and keys. The order of the Put calls is the file layout, so moving one shifts everything
 * after it.
 */
#include "tests/support/game_files/event_writer.h"

EventCommand Cmd(std::vector<int32_t> ints, std::vector<std::string> texts, int8_t indent) {
  EventCommand c;
  c.ints = std::move(ints);
  c.texts = std::move(texts);
  c.indent = indent;
  return c;
}

MoveCommand Step(uint8_t code, std::vector<int32_t> args, std::string text) {
  MoveCommand m;
  m.code = code;
  m.args = std::move(args);
  m.text = std::move(text);
  return m;
}

// The move type, both speeds, the frequency and the options all differ from one another, so a
// reader that swaps two of them yields a visibly different route.
MoveRoute Route(std::vector<MoveCommand> commands, uint8_t flags) {
  MoveRoute r;
  r.moveType = 4;
  r.animationSpeed = 5;
  r.moveSpeed = 6;
  r.frequency = 1;
  r.options = 0x5A;
  r.routeFlags = flags;
  r.commands = std::move(commands);
  return r;
}

EventCommand MoveCmd(MoveRoute route, int8_t indent) {
  EventCommand c = Cmd({kCmdMoveRoute, -2}, {}, indent);
  c.routes.push_back(std::move(route));
  return c;
}

void PutMoveCommand(ByteWriter& out, const MoveCommand& command) {
  out.U8(command.code);
  out.U8(static_cast<uint8_t>(command.args.size()));
  for (int32_t a : command.args) out.U32(static_cast<uint32_t>(a));
  // The length counts the closing zero: "abc" writes 4, the three letters and 0, and an empty text
  // writes 1 and 0.
  out.U8(static_cast<uint8_t>(command.text.size() + 1));
  out.Bytes(command.text);
  out.U8(0);
}

void PutMoveRoute(ByteWriter& out, const MoveRoute& route) {
  for (uint8_t b :
       {route.animationSpeed, route.moveSpeed, route.frequency, route.moveType, route.options, route.routeFlags}) {
    out.U8(b);
  }
  out.U32(static_cast<uint32_t>(route.commands.size()));
  for (const auto& c : route.commands) PutMoveCommand(out, c);
}

void PutEventCommand(ByteWriter& out, const EventCommand& command) {
  // The count includes the command code, so the five ints of a SetTo write 5 and then 20 bytes. It
  // is a single byte, so a command must stay within 255 ints.
  out.U8(static_cast<uint8_t>(command.ints.size()));
  for (int32_t v : command.ints) out.U32(static_cast<uint32_t>(v));
  out.U8(static_cast<uint8_t>(command.indent));
  out.U8(static_cast<uint8_t>(command.texts.size()));
  for (const auto& t : command.texts) out.Text(t);
  out.U8(static_cast<uint8_t>(command.routes.size()));
  // Only the first route is written, while the byte before it gives the list's size, so a command
  // may carry at most one.
  if (!command.routes.empty()) PutMoveRoute(out, command.routes[0]);
}

void PutEventPage(ByteWriter& out, const EventPage& page) {
  out.U8(0x79);
  out.U32(static_cast<uint32_t>(page.graphicIndex));
  out.Text(page.graphicName);
  for (uint8_t b : {page.direction, page.pattern, page.opacity, page.blend}) out.U8(b);
  out.U8(page.condition.trigger);
  for (uint8_t f : page.condition.flags) out.U8(f);
  for (int32_t v : page.condition.left) out.U32(static_cast<uint32_t>(v));
  for (int32_t v : page.condition.right) out.U32(static_cast<uint32_t>(v));
  PutMoveRoute(out, page.route);
  out.U32(static_cast<uint32_t>(page.commands.size()));
  for (const auto& c : page.commands) PutEventCommand(out, c);
  out.U32(static_cast<uint32_t>(page.pageBytes.size()));
  for (uint8_t b : page.pageBytes) out.U8(b);
  out.U8(0x7A);
}

void PutMapEvent(ByteWriter& out, const MapEvent& event) {
  out.U8(0x6F);
  out.U32(12345);
  out.U32(static_cast<uint32_t>(event.id));
  out.Text(event.name);
  out.U32(static_cast<uint32_t>(event.x));
  out.U32(static_cast<uint32_t>(event.y));
  out.U32(static_cast<uint32_t>(event.pages.size()));
  // Both sizes come before either content, and the header bytes then precede the pages although
  // their size comes second.
  out.U32(static_cast<uint32_t>(event.headerBytes.size()));
  for (uint8_t b : event.headerBytes) out.U8(b);
  for (const auto& p : event.pages) PutEventPage(out, p);
  out.U8(0x70);
}

void PutMapHeader(ByteWriter& out, const MapHeader& header) {
  out.Text(header.name);
  // The event count is written as given and not compared with the events put afterwards, so the
  // caller keeps the two in step.
  for (int32_t v : {header.tileset, header.width, header.height, header.eventCount}) {
    out.U32(static_cast<uint32_t>(v));
  }
}

namespace {
void PutCommonEvent(ByteWriter& out, const CommonEventFixture& fixture) {
  const CommonEvent& e = fixture.event;
  out.U8(0x8E);
  out.U32(static_cast<uint32_t>(e.number));
  out.U8(e.trigger);
  out.U32(static_cast<uint32_t>(e.conditionVariable));
  out.U32(static_cast<uint32_t>(e.conditionValue));
  out.U8(e.byte1);
  out.U8(e.byte2);
  out.Text(e.name);
  out.U32(static_cast<uint32_t>(e.commands.size()));
  for (const auto& c : e.commands) PutEventCommand(out, c);
  out.U32(static_cast<uint32_t>(e.bytes.size()));
  for (uint8_t b : e.bytes) out.U8(b);
  // The note is in the file only when the byte list is not empty; with an empty list e.note is
  // left out.
  if (!e.bytes.empty()) out.Text(e.note);
  // A non-zero partMarker replaces this byte alone. Whether the editor tables and recordEnd follow
  // depends on extended, so a fixture can pair a marker with contents that do not match it.
  out.U8(fixture.partMarker ? fixture.partMarker : fixture.extended ? 0x8F : 0x8E);
  if (!fixture.extended) return;
  out.U32(static_cast<uint32_t>(e.editorTexts.size()));
  for (const auto& t : e.editorTexts) out.Text(t);
  out.U32(static_cast<uint32_t>(e.editorBytes.size()));
  for (uint8_t b : e.editorBytes) out.U8(b);
  out.U32(static_cast<uint32_t>(e.editorTextLists.size()));
  for (const auto& list : e.editorTextLists) {
    out.U32(static_cast<uint32_t>(list.size()));
    for (const auto& t : list) out.Text(t);
  }
  out.U32(static_cast<uint32_t>(e.editorNumberLists.size()));
  for (const auto& list : e.editorNumberLists) {
    out.U32(static_cast<uint32_t>(list.size()));
    for (int32_t v : list) out.U32(static_cast<uint32_t>(v));
  }
  out.U32(static_cast<uint32_t>(e.editorNumbers.size()));
  for (int32_t v : e.editorNumbers) out.U32(static_cast<uint32_t>(v));
  out.U8(fixture.recordEnd);
}
}  // namespace

std::string CommonEventBody(const std::vector<CommonEventFixture>& events) {
  ByteWriter out;
  out.U8(0x8F);
  out.U32(static_cast<uint32_t>(events.size()));
  for (const auto& e : events) PutCommonEvent(out, e);
  out.U8(0x8F);
  return out.Take();
}

std::string WriteCommonEventFile(const std::vector<CommonEventFixture>& events, const DataFileKeys& keys) {
  return WriteDataFile(CommonEventBody(events), kDataFileHeader, keys);
}
