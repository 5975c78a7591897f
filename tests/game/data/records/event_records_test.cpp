// Event records in memory: defaults, the page-condition test, the small
// record operations; and their file forms, read back from the fixture
// writer's bytes and written byte for byte the same, with damaged records
// failing in order; the command-code filter.
#include "game/data/files/event_record_file.h"
#include "game/data/files/save_buffer.h"
#include "tests/support/game_files/event_writer.h"
#include "tests/support/game_files/hex_bytes.h"
#include "tests/support/game_state/game_state_fixture.h"

#include <set>

namespace {

using EventRecords = GameState;

// The bytes are copied into a fresh buffer, so one source string can be read several times, each
// read starting with its own cursor and overrun flag.
DataFileBuffer BufferOf(const std::string& bytes) {
  DataFileBuffer b;
  b.buffer.assign(bytes.begin(), bytes.end());
  return b;
}

// A map event of three pages, with commands that carry move routes.
MapEvent SampleEvent() {
  // The values differ from the constructed ones wherever a lost or swapped field should show: a
  // negative y, four header bytes, an opacity of 128 that needs the top bit of its byte. A field
  // the reader skips then keeps its default and breaks the comparison.
  MapEvent event(42);
  // The literal is split after \x83 because a hex escape takes in every hex digit that follows.
  // Written together, the letter e would become part of the escape instead of being the second
  // byte of the character.
  event.name =
      "\x83"
      "e\x83X\x83g";  // "テスト"
  event.x = 7;
  event.y = -3;
  event.headerBytes = {9, 8, 7, 6};
  event.pages.resize(3);
  for (size_t i = 0; i < 3; ++i) {
    EventPage& page = event.pages[i];
    // The cast comes before the subtraction so that the sum is signed: the three pages get -1, 0
    // and 1. Taken on size_t, 0 - 1 would wrap to a huge value first.
    page.graphicIndex = static_cast<int32_t>(i) - 1;
    page.graphicName = "Chara\\p" + std::to_string(i) + ".png";
    page.direction = 8;
    page.pattern = 2;
    page.opacity = 128;
    page.blend = 1;
    page.condition.trigger = static_cast<uint8_t>(i);
    page.condition.flags[0] = 0x51;
    page.condition.left[0] = 2000003;
    page.condition.right[0] = -77;
    page.route = Route({Step(1), Step(12, {3, -4}, "se.wav")});
    // Between them the three commands cover two ints with a filled and an empty text, a command
    // that carries a route, and a bare one. The empty text matters, since it must come back as an
    // entry and not vanish.
    page.commands = {Cmd({101, 1}, {"hello", ""}), MoveCmd(Route({Step(2, {1})}), 1), Cmd({0})};
    // The count is a field of its own beside the vector, and so is pageCount below. Neither
    // follows a resize or an assignment, so they are set by hand to match; a change to the list
    // above needs the same change here.
    page.commandCount = 3;
    page.pageBytes = {255, 1, 2, static_cast<uint8_t>(i)};
  }
  event.pageCount = 3;
  return event;
}

}  // namespace

TEST_F(EventRecords, ConstructedRecordsHoldTheirDefaults) {
  const EventPage page;
  EXPECT_EQ(page.commands.size(), 1u);
  EXPECT_EQ(page.commands[0].ints, std::vector<int32_t>{0});
  EXPECT_EQ(page.pageBytes, (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_EQ(page.graphicIndex, -1);
  EXPECT_EQ(page.condition.flags[3], 0x20);
  EXPECT_EQ(page.route.routeFlags, 2);
  EXPECT_EQ(page.route.options, 3);
  const MapEvent event(5);
  EXPECT_EQ(event.pages.size(), 1u);
  EXPECT_EQ(event.pageCount, 1);
  EXPECT_EQ(MapHeader().width, 20);
  MoveRoute route;
  // 0x45 is binary 0100 0101, so bits 0, 2 and 6 are set. The accessors are listed in order from
  // bit 0, which gives 1, 0, 1, 0, 0, 0, 1; one that masked a neighbouring bit would change the
  // row.
  route.options = 0x45;
  EXPECT_EQ((std::vector<int>{GetRouteOptionBit0(route), GetRouteOptionBit1(route), GetRouteOptionBit2(route),
                              IsRoutePassThrough(route), IsRouteDrawnOnTop(route), GetRouteOptionBit5(route),
                              GetRouteOptionBit6(route)}),
            (std::vector<int>{1, 0, 1, 0, 0, 0, 1}));
}

TEST_F(EventRecords, PageConditionsCompareVariablesWithThisEventsForms) {
  // The stored variables must be in place before the cases run. The two self variables hold
  // different numbers, 40 for event 7 and 41 for event 5, so the result tells which of them was
  // read. The third holds 13, which contains both bits of 12 plus one more.
  TheMapState->mapId = 3;
  WriteIntVariable(*TheVariableStore, 1000073, 40);  // event 7, slot 3
  WriteIntVariable(*TheVariableStore, 1000053, 41);  // event 5, slot 3
  WriteIntVariable(*TheVariableStore, 2000001, 12 | 1);
  struct Case {
    const char* what;
    uint8_t flags;
    int32_t left, right;
    bool holds;
  };
  // The low digit of a flag byte marks the entry as in use, the high digit picks the operator:
  // 0x21 is "equal, in use". In the first row the test runs for event 7, so left 1000053 is read
  // as 1000073 and gives 40. In the second row the right side stays with event 5; were it
  // rewritten too, both sides would be 40 and the condition would hold. Operator 6 asks for all
  // bits of the right side: 13 & 12 is 12 and holds, 8 & 12 is 8 and fails.
  const Case cases[] = {
      {"left self of another event becomes this event's", 0x21, 1000053, 40, true},
      {"right self of another event stays", 0x21, 1000053, 1000053, false},
      {"this-event form on the right", 0x21, 40, 1100053, true},
      {"this-event form on the left", 0x21, 1100053, 40, true},
      {"greater", 0x01, 41, 40, true},
      {"greater fails", 0x01, 40, 40, false},
      {"at least", 0x11, 40, 40, true},
      {"at most", 0x31, 39, 40, true},
      {"less", 0x41, 40, 40, false},
      {"not equal", 0x51, 39, 40, true},
      {"operator 6 against the stored right operand", 0x61, 2000001, 12, true},
      {"operator 6 fails when a bit is missing", 0x61, 8, 12, false},
      {"operators 7-15 never hold", 0x71, 0, 0, false},
      {"operator 15", 0xF1, 0, 0, false},
  };
  for (const Case& c : cases) {
    PageCondition condition;
    condition.flags[0] = c.flags;
    condition.left[0] = c.left;
    condition.right[0] = c.right;
    EXPECT_EQ(TestPageCondition(condition, 7), c.holds) << c.what;
  }
  // The this-event ID is a 32-bit sum: for the largest event id it wraps to
  // the literal 999,993.
  PageCondition wrapped;
  // With event id 2147483647 the sum is 1000000 + 10 x 2147483647 + 3 = 21475836473, which is 5 x
  // 2^32 + 999993. That lies below the variable range, so it is compared as a plain number and
  // equals the right side. A 64-bit sum would break this.
  wrapped.flags[0] = 0x21;
  wrapped.left[0] = 1000053;
  wrapped.right[0] = 999993;
  EXPECT_TRUE(TestPageCondition(wrapped, INT32_MAX));
  // An entry not in use ends the test: the rest is never looked at.
  PageCondition first;
  // The second entry holds an operator that never succeeds. The result can be true only if the
  // test stops at the first entry, whose low digit is 0.
  first.flags[0] = 0x20;
  first.flags[1] = 0x71;
  EXPECT_TRUE(TestPageCondition(first, 7));
  PageCondition later;
  // The counterpart: the first entry is in use and holds, so the test goes on to the second and
  // fails there. All entries in use must hold together.
  later.flags[0] = 0x21;  // 0 == 0
  later.flags[1] = 0x71;  // never
  EXPECT_FALSE(TestPageCondition(later, 7));
  // Unknown operators and the wrapped ID count as ordinary results; none of the calls above may
  // raise an error banner.
  EXPECT_TRUE(banner_.Banners().empty());
}

TEST_F(EventRecords, ResetPageCommandsInsertsOneCommand) {
  EventPage page;
  page.commands = {Cmd({1}), Cmd({2})};
  page.commandCount = 2;
  // Position 9 lies past the count of 2, so the new [0] command goes in at index 2, behind the
  // existing ones. Position 1 is within the count and is used as given. Neither call changes
  // commandCount, although the vector grows.
  ResetPageCommands(page, 9);
  EXPECT_EQ(page.commands.size(), 3u);
  EXPECT_EQ(page.commands[2].ints[0], 0) << "inserted at commandCount";
  ResetPageCommands(page, 1);
  EXPECT_EQ(page.commands[1].ints[0], 0);
  EXPECT_EQ(page.commandCount, 2);
}

TEST_F(EventRecords, MapEventsReadBackFromTheirBytesAndAreWrittenTheSame) {
  MapEvent want = SampleEvent();
  ByteWriter bytes;
  PutMapEvent(bytes, want);
  for (bool save : {false, true}) {
    DataFileBuffer source = BufferOf(bytes.View());
    // Built with id 0, so the id 42 can only have come from the bytes. The cursor check after the
    // read shows that the reader used up the whole record and left nothing for a following one to
    // trip over.
    MapEvent got(0);
    ASSERT_TRUE(ReadMapEvent(got, source)) << save;
    EXPECT_EQ(static_cast<size_t>(source.cursor), bytes.Size());
    EXPECT_EQ(got, want);
  }
  DataFileBuffer written;
  ASSERT_TRUE(WriteMapEvent(want, written));
  EXPECT_EQ(std::string(written.buffer.begin(), written.buffer.end()), bytes.View());

  MapHeader header;
  header.name = "Map";
  header.eventCount = 4;
  ByteWriter headerBytes;
  PutMapHeader(headerBytes, header);
  DataFileBuffer headerSource = BufferOf(headerBytes.View());
  MapHeader gotHeader;
  ASSERT_TRUE(ReadMapHeader(gotHeader, headerSource));
  EXPECT_EQ(gotHeader, header);
}

TEST_F(EventRecords, StoredCountsDecideWhatIsKept) {
  // Two stored routes are read as one; a shorter page byte list keeps the
  // constructed bytes after it.
  EventCommand command = MoveCmd(Route({Step(3)}));
  ByteWriter bytes;
  PutEventCommand(bytes, command);
  std::string raw = bytes.Take();
  // The offset is 11: one byte for the int count, two ints of four bytes, the indent byte and a
  // text count of 0. The next byte is the route count. It is raised to 2 while only one route's
  // bytes follow, and the read must still succeed.
  const size_t routeCountAt = 1 + 4 * 2 + 1 + 1;
  raw[routeCountAt] = 2;
  DataFileBuffer source = BufferOf(raw);
  EventCommand got;
  ASSERT_TRUE(ReadEventCommand(got, source));
  EXPECT_EQ(got.routes.size(), 1u);
  EXPECT_EQ(got.routes[0], command.routes[0]);

  EventPage page;
  page.pageBytes = {200};
  ByteWriter pageBytes;
  PutEventPage(pageBytes, page);
  DataFileBuffer pageSource = BufferOf(pageBytes.View());
  EventPage gotPage;
  ASSERT_TRUE(ReadEventPage(gotPage, pageSource));
  EXPECT_EQ(gotPage.pageBytes, (std::vector<uint8_t>{200, 0, 0}));

  // The length byte counts the closing zero: 254 letters are stored as 255, the largest value it
  // can hold. It is the third byte, after the code and the argument count. Below, 256 letters or
  // 256 arguments do not fit an unsigned byte, and 128 ints do not fit the signed count of an
  // event command, whose top is 127; the writers refuse instead of storing a cut-off count.
  MoveCommand longText = Step(5, {}, std::string(254, 'a'));
  DataFileBuffer written;
  ASSERT_TRUE(WriteMoveCommand(longText, written));
  EXPECT_EQ(written.buffer[2], 255);
  EXPECT_FALSE(WriteMoveCommand(Step(5, {}, std::string(256, 'a')), written));
  EXPECT_FALSE(WriteMoveCommand(Step(5, std::vector<int32_t>(256)), written));
  EXPECT_FALSE(WriteEventCommand(Cmd(std::vector<int32_t>(128)), written));
}

// A text that fills the length byte is stored without its zero; the reader
// takes it, and the writer writes it back the same, so a save of a route
// read from a map keeps every command after it.
TEST_F(EventRecords, AMoveCommandTextOf255BytesWithoutItsZeroIsWrittenAsRead) {
  // The second command behind the text is what exposes a mistake. If the writer added a zero after
  // the 255 letters, the reader would take that zero for the next command's code and every later
  // byte would be off by one.
  const std::string text(255, 'b');
  // Route bytes: speeds, frequency, type, options, flags, 2 commands: code 46
  // without args and the 255-byte text, then code 3 with an empty text.
  const std::string route =
      HexBytes("03 04 05 01 02 00 02 00 00 00") + HexBytes("2E 00 FF") + text + HexBytes("03 00 01 00");
  DataFileBuffer source = BufferOf(route);
  MoveRoute read;
  ASSERT_TRUE(ReadMoveRoute(read, source));
  ASSERT_EQ(read.commands.size(), 2u);
  EXPECT_EQ(read.commands[0].text, text);

  DataFileBuffer written;
  ASSERT_TRUE(WriteMoveRoute(read, written));
  EXPECT_EQ(std::string(written.buffer.begin(), written.buffer.end()), route);
  // The same buffer now serves as input, so the cursor goes back to the first byte written.
  written.cursor = 0;
  MoveRoute again;
  ASSERT_TRUE(ReadMoveRoute(again, written));
  EXPECT_EQ(again, read);
}

TEST_F(EventRecords, MoveRoutesOfMoreThan65536CommandsAreRefused) {
  // The limit itself is allowed: 65536 commands are read, one more is refused. All the bytes are
  // present in both cases, so the refusal comes from the count and not from running out of data.
  for (int32_t count : {65536, 65537}) {
    MoveRoute route = Route(std::vector<MoveCommand>(static_cast<size_t>(count), Step(1)));
    ByteWriter bytes;
    PutMoveRoute(bytes, route);
    DataFileBuffer source = BufferOf(bytes.View());
    MoveRoute got;
    EXPECT_EQ(ReadMoveRoute(got, source), count == 65536) << count;
    EXPECT_EQ(source.overrun, count != 65536) << "a refused route fails the whole file";
  }
}

TEST_F(EventRecords, DamagedRecordsFailInOrderWherever) {
  MapEvent event = SampleEvent();
  ByteWriter bytes;
  PutMapEvent(bytes, event);
  const std::string whole = bytes.Take();
  // Every proper prefix is tried, from no bytes at all to a record that lacks just its last byte.
  // The end marker is therefore required to be there, even though its value is not checked.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    DataFileBuffer source = BufferOf(whole.substr(0, cut));
    MapEvent got(0);
    EXPECT_FALSE(ReadMapEvent(got, source)) << "cut at " << cut;
    EXPECT_TRUE(source.overrun);
  }
  // Negative 8-bit counts, and counts beyond the bytes that remain.
  struct Case {
    const char* what;
    size_t at;
    std::string bytes;
  };
  ByteWriter commandBytes;
  PutEventCommand(commandBytes, Cmd({101, 1}, {"t"}));
  const std::string command = commandBytes.Take();
  // In this command the int count is byte 0, the ints fill bytes 1 to 8, the indent is byte 9, the
  // text count byte 10 and the four-byte text length starts at 11. The third row stores 256 in
  // little-endian order; its string is built with an explicit length because it begins with a zero
  // byte.
  const Case cases[] = {
      {"negative int count", 0, "\x80"},
      {"negative text count", 1 + 8 + 1, "\xFF"},
      {"text longer than the rest", 1 + 8 + 2, std::string("\x00\x01\x00\x00", 4)},
      {"negative text length", 1 + 8 + 2, "\xFF\xFF\xFF\xFF"},
  };
  for (const Case& c : cases) {
    std::string raw = command;
    raw.replace(c.at, c.bytes.size(), c.bytes);
    DataFileBuffer source = BufferOf(raw);
    EventCommand got;
    EXPECT_FALSE(ReadEventCommand(got, source)) << c.what;
  }
  // A page whose command count or byte count cannot fit.
  ByteWriter pageBytes;
  PutEventPage(pageBytes, EventPage());
  std::string page = pageBytes.Take();
  // The sum is 61: the marker, the graphic index, an empty name (length and zero), four single
  // bytes, the condition (trigger, 4 flags, two times four ints = 37) and a route without commands
  // (6 bytes and its count).
  const size_t commandCountAt = 1 + 4 + 5 + 4 + 37 + 10;
  for (const char* count : {"\xFF\xFF\xFF\x7F", "\xFF\xFF\xFF\xFF"}) {
    std::string raw = page;
    raw.replace(commandCountAt, 4, count, 4);
    DataFileBuffer source = BufferOf(raw);
    EventPage got;
    EXPECT_FALSE(ReadEventPage(got, source));
    EXPECT_EQ(got.commands.size(), 1u) << "nothing is sized to the bad count";
  }
}

// A map event of two pages spelled byte by byte from the layout, not by the
// fixture writer.
TEST_F(EventRecords, AHandBuiltMapEventReadsAsTheLayoutDescribes) {
  // Numbers are little-endian, and quoted parts stand for their letters. A text length includes
  // the closing zero, so "ev" is stored with length 3. Any change to the file layout has to be
  // made here by hand, which is the point of the test.
  const std::string bytes = HexBytes(
      "6F  39 30 00 00  09 00 00 00  03 00 00 00 'ev' 00"  // marker, tag 12345, id 9, name
      "04 00 00 00  05 00 00 00  02 00 00 00"              // x, y, pageCount
      "02 00 00 00  AA BB"                                 // header bytes
      // Page 0.
      "79  FF FF FF FF  01 00 00 00 00"                                // graphic index -1, name ""
      "08 00 C8 02"                                                    // direction, pattern, opacity, blend
      "01  21 20 20 20"                                                // trigger, flags
      "81 84 1E 00  00 00 00 00  00 00 00 00  00 00 00 00"             // left: 2000001, 0, 0, 0
      "FB FF FF FF  00 00 00 00  00 00 00 00  00 00 00 00"             // right: -5, 0, 0, 0
      "05 04 02 01 41 01  01 00 00 00"                                 // route: animation speed, move speed,
                                                                       // frequency, move type, options, flags
      "0C 02  07 00 00 00  FF FF FF FF  03 'se' 00"                    // move command 12 (7, -1) "se"
      "02 00 00 00"                                                    // 2 commands
      "02  65 00 00 00  03 00 00 00  00  01  03 00 00 00 'hi' 00  00"  // [101, 3] "hi"
      "01  00 00 00 00  FF  00  01  03 03 03 00 03 02  00 00 00 00"    // [0], indent -1, a route
      "03 00 00 00  07 00 09  7A"                                      // page bytes, end marker
      // Page 1: everything at its constructed value, no commands.
      "79  FF FF FF FF  01 00 00 00 00  02 01 FF 00"
      "00  20 20 20 20"
      "00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00"
      "00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00"
      "03 03 03 00 03 02  00 00 00 00"
      "00 00 00 00  03 00 00 00  00 00 00  7A"
      "70");
  DataFileBuffer source = BufferOf(bytes);
  MapEvent event(0);
  ASSERT_TRUE(ReadMapEvent(event, source));
  EXPECT_EQ(static_cast<size_t>(source.cursor), bytes.size());
  EXPECT_EQ(event.id, 9);
  EXPECT_EQ(event.name, "ev");
  EXPECT_EQ(event.x, 4);
  EXPECT_EQ(event.y, 5);
  EXPECT_EQ(event.pageCount, 2);
  EXPECT_EQ(event.headerBytes, (std::vector<uint8_t>{0xAA, 0xBB}));
  ASSERT_EQ(event.pages.size(), 2u);

  const EventPage& page = event.pages[0];
  EXPECT_EQ(page.graphicIndex, -1);
  EXPECT_EQ(page.graphicName, "");
  EXPECT_EQ((std::vector<int>{page.direction, page.pattern, page.opacity, page.blend}),
            (std::vector<int>{8, 0, 200, 2}));
  // Only the first entry is filled in. The other three must equal a constructed condition, whose
  // flag bytes are the 20 20 20 spelled in the data.
  PageCondition condition;
  condition.trigger = 1;
  condition.flags[0] = 0x21;
  condition.left[0] = 2000001;
  condition.right[0] = -5;
  EXPECT_EQ(page.condition, condition);
  EXPECT_EQ(page.route.animationSpeed, 5);
  EXPECT_EQ(page.route.moveSpeed, 4);
  EXPECT_EQ(page.route.frequency, 2);
  EXPECT_EQ(page.route.moveType, 1) << "the move type stands fourth in the file";
  EXPECT_EQ(page.route.options, 0x41);
  EXPECT_EQ(page.route.routeFlags, 1);
  EXPECT_EQ(page.route.commands, (std::vector<MoveCommand>{Step(12, {7, -1}, "se")}));
  EXPECT_EQ(page.commandCount, 2);
  ASSERT_EQ(page.commands.size(), 2u);
  EXPECT_EQ(page.commands[0], Cmd({101, 3}, {"hi"}));
  EXPECT_EQ(page.commands[1].ints, std::vector<int32_t>{0});
  // The stored byte is FF: the indent is read as a signed byte.
  EXPECT_EQ(page.commands[1].indent, -1);
  EXPECT_EQ(page.commands[1].routes, std::vector<MoveRoute>(1)) << "a stored route of default values";
  EXPECT_EQ(page.pageBytes, (std::vector<uint8_t>{7, 0, 9}));

  EventPage constructed;
  // A constructed page starts with one command, but page 1 stores none. The list is emptied so
  // that the rest can be compared as a whole.
  constructed.commands.clear();
  EXPECT_EQ(event.pages[1], constructed);

  // The writers give back the same bytes.
  DataFileBuffer written;
  ASSERT_TRUE(WriteMapEvent(event, written));
  EXPECT_EQ(std::string(written.buffer.begin(), written.buffer.end()), bytes);

  // Markers and the tag are not compared: the structure alone decides.
  std::string unmarked = bytes;
  // The first five bytes are the marker and the four-byte tag, and the last is the end marker.
  // Their values are lost on purpose, their places must stay, since the reader still steps over
  // them.
  unmarked.replace(0, 5, std::string(5, '\0'));
  unmarked.back() = 0;
  DataFileBuffer unmarkedSource = BufferOf(unmarked);
  MapEvent again(0);
  ASSERT_TRUE(ReadMapEvent(again, unmarkedSource));
  EXPECT_EQ(again, event);

  // The map header.
  const std::string headerBytes = HexBytes("02 00 00 00 'm' 00  03 00 00 00  19 00 00 00  0F 00 00 00  01 00 00 00");
  DataFileBuffer headerSource = BufferOf(headerBytes);
  MapHeader header;
  ASSERT_TRUE(ReadMapHeader(header, headerSource));
  EXPECT_EQ(header.name, "m");
  EXPECT_EQ((std::vector<int32_t>{header.tileset, header.width, header.height, header.eventCount}),
            (std::vector<int32_t>{3, 25, 15, 1}));
  DataFileBuffer headerWritten;
  WriteMapHeader(header, headerWritten);
  EXPECT_EQ(std::string(headerWritten.buffer.begin(), headerWritten.buffer.end()), headerBytes);
}

TEST(CommandCodeFilter, PassesEveryCodeButTheBareOnesAndTheMarkers) {
  // The loop starts at -1 and runs past the marker range 400 to 499 on both sides, so a range that
  // is off by one at either end fails with the code printed.
  const std::set<int32_t> bare = {0, 104, 161, 162, 170, 171, 172, 174, 202};
  for (int32_t code = -1; code <= 600; ++code) {
    const bool marker = code >= 400 && code <= 499;
    EXPECT_EQ(CommandCodeFilter(code), bare.count(code) == 0 && !marker) << code;
  }
  EXPECT_TRUE(CommandCodeFilter(kCmdScenarioHook));
}
