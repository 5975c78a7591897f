// "BasicData\CommonEvent.dat" read back into the common events it was
// written from; damaged files failing in order; the two condition tests.
#include "game/data/records/common_event.h"
#include "game/data/files/database_load_all.h"
#include "game/data/records/game_text.h"
#include "tests/support/game_files/database_writer.h"
#include "tests/support/game_files/event_writer.h"
#include "tests/support/game_files/hex_bytes.h"
#include "tests/support/game_state/game_state_fixture.h"

namespace {

using CommonEvents = GameState;

// "コモンイベントデータの読み込みに失敗しました"
const std::string kMissing =
    "\x83R\x83\x82\x83\x93\x83"
    "C\x83x\x83\x93\x83g\x83"
    "f\x81[\x83^\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// "読み込み失敗"
const std::string kVersionCaption = "\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x8E\xB8\x94s";

// Builds three records that take different paths through the reader: the first fills every table
// and list, the second leaves out the extended part and the note, and the third keeps its
// constructed values except for the trigger. The tests change single fields of this result to
// damage one spot at a time.
std::vector<CommonEventFixture> SampleEvents() {
  std::vector<CommonEventFixture> events(3);
  CommonEvent& a = events[0].event;
  a.number = 77;  // the index wins
  a.name = "first";
  a.trigger = 0x31;
  a.conditionVariable = 2000005;
  a.conditionValue = 9;
  a.byte1 = 4;
  a.byte2 = 5;
  // Three commands of different shapes: one with a text, one carrying a move route whose second
  // step has its own number and text, and a bare one. A misread length in any of them would shift
  // everything after it.
  a.commands = {Cmd({101}, {"text"}), MoveCmd(Route({Step(1), Step(9, {2}, "x")})), Cmd({0})};
  a.bytes = {1, 2};
  a.note = "note";
  // Twelve texts are more than the ten a constructed event holds, so the table has to grow. The
  // six numbers below do the same to a table constructed with five.
  a.editorTexts = std::vector<std::string>(12, "t");
  a.editorBytes = {1, 2, 3};
  a.editorTextLists = {{"l1", "l2"}};
  a.editorNumberLists = {{1}, {2, 3}};
  a.editorNumbers = {9, 8, 7, 6, 5, 4};
  CommonEvent& b = events[1].event;
  b.name = "no note";
  b.bytes.clear();  // no note field follows
  // The texts, bytes and numbers of this record must therefore come back as constructed, which
  // Expected works out from this same flag.
  events[1].extended = false;
  events[2].event.trigger = 0x03;
  return events;
}

// Turns a written fixture into the event the reader should give. It starts from the fixture's own
// values and then applies the places where reading is not a plain copy: the number, the extended
// tables and an empty byte list.
CommonEvent Expected(const CommonEventFixture& fixture, int32_t index) {
  CommonEvent e = fixture.event;
  e.number = index;
  CommonEvent fresh;
  // Without the extended part nothing is stored for these five fields, so the expected values come
  // from a freshly constructed event and not from the fixture.
  if (!fixture.extended) {
    e.editorTexts = fresh.editorTexts;
    e.editorBytes = fresh.editorBytes;
    e.editorTextLists = fresh.editorTextLists;
    e.editorNumberLists = fresh.editorNumberLists;
    e.editorNumbers = fresh.editorNumbers;
  } else {
    // Tables grow to the stored counts and keep their extra entries.
    e.editorTextLists.resize(std::max<size_t>(e.editorTextLists.size(), 10));
    // For the first sample {{1}, {2, 3}} becomes ten lists, the last eight of them empty.
    e.editorNumberLists.resize(std::max<size_t>(e.editorNumberLists.size(), 10));
  }
  if (e.bytes.empty()) e.bytes = fresh.bytes;  // the byte list never shrinks
  return e;
}

// Compares field by field with EXPECT, so one mismatch names its field and does not hide the
// others. A field added to CommonEvent is checked by these tests only once it is listed here too.
void ExpectSame(const CommonEvent& got, const CommonEvent& want) {
  EXPECT_EQ(got.number, want.number);
  EXPECT_EQ(got.name, want.name);
  EXPECT_EQ(got.trigger, want.trigger);
  EXPECT_EQ(got.conditionVariable, want.conditionVariable);
  EXPECT_EQ(got.conditionValue, want.conditionValue);
  EXPECT_EQ(got.byte1, want.byte1);
  EXPECT_EQ(got.byte2, want.byte2);
  EXPECT_EQ(got.commands, want.commands);
  EXPECT_EQ(got.bytes, want.bytes);
  EXPECT_EQ(got.note, want.note);
  EXPECT_EQ(got.editorTexts, want.editorTexts);
  EXPECT_EQ(got.editorBytes, want.editorBytes);
  EXPECT_EQ(got.editorTextLists, want.editorTextLists);
  EXPECT_EQ(got.editorNumberLists, want.editorNumberLists);
  EXPECT_EQ(got.editorNumbers, want.editorNumbers);
}

}  // namespace

TEST_F(CommonEvents, TheFileReadsBackIntoItsRecords) {
  EXPECT_EQ(TheCommonEventList->events.size(), 10u);
  const auto events = SampleEvents();
  folder_.Write("Data/BasicData/CommonEvent.dat", WriteCommonEventFile(events));
  CommonEventList list;
  // Loads into a local list, so the global one checked above stays out of the comparison.
  ASSERT_TRUE(LoadCommonEvents(list, kCommonEventFileName));
  // A constructed list has ten entries, so a count of three shows that the list takes the file's
  // size and is not appended to.
  ASSERT_EQ(list.events.size(), 3u);
  for (size_t i = 0; i < 3; ++i) ExpectSame(list.events[i], Expected(events[i], static_cast<int32_t>(i)));
  EXPECT_TRUE(hooks_.MessageBoxes().empty());
}

TEST_F(CommonEvents, FailuresAreReportedAsDesigned) {
  CommonEventList list;
  // No CommonEvent.dat has been written in this test yet, so this load fails for want of the file.
  EXPECT_FALSE(LoadCommonEvents(list, kCommonEventFileName));
  ASSERT_EQ(hooks_.MessageBoxes().size(), 1u);
  EXPECT_EQ(hooks_.MessageBoxes()[0].text, kMissing);
  EXPECT_EQ(hooks_.MessageBoxes()[0].caption, kReadErrorCaption);
  EXPECT_EQ(list.events.size(), 10u) << "the constructed entries stay";

  // A wrong file marker: false without a message.
  std::string body = CommonEventBody(SampleEvents());
  // Byte 0 of the body is the file marker, ahead of the four bytes of the event count. The body is
  // built apart from the file so that it can be damaged before WriteDataFile adds the header.
  body[0] = 0x12;
  folder_.Write("Data/BasicData/CommonEvent.dat", WriteDataFile(body, kDataFileHeader));
  EXPECT_FALSE(LoadCommonEvents(list, kCommonEventFileName));
  // Still the one box from the missing file; the hook collects boxes over the whole test, so each
  // step compares with the running total.
  EXPECT_EQ(hooks_.MessageBoxes().size(), 1u);

  // A wrong record end marker: the version message, and the record counts.
  auto events = SampleEvents();
  events[0].recordEnd = 0x11;
  folder_.Write("Data/BasicData/CommonEvent.dat", WriteCommonEventFile(events));
  EXPECT_TRUE(LoadCommonEvents(list, kCommonEventFileName));
  // Exactly one box is added, although two more records follow the damaged one.
  ASSERT_EQ(hooks_.MessageBoxes().size(), 2u);
  EXPECT_EQ(hooks_.MessageBoxes()[1].caption, kVersionCaption);

  // An unknown part marker: the version message, and the extended part is
  // read as for 0x8F.
  events = SampleEvents();
  events[0].partMarker = 0x55;
  folder_.Write("Data/BasicData/CommonEvent.dat", WriteCommonEventFile(events));
  // A new list, so that nothing left by the loads above can take part in the comparison below.
  CommonEventList readOn;
  EXPECT_TRUE(LoadCommonEvents(readOn, kCommonEventFileName));
  ASSERT_EQ(hooks_.MessageBoxes().size(), 3u);
  EXPECT_EQ(hooks_.MessageBoxes()[2].caption, kVersionCaption);
  ASSERT_EQ(readOn.events.size(), 3u);
  // All three records must match, not only the first: if the reader skipped the part after the
  // unknown marker, records 1 and 2 would be read from the wrong position.
  for (size_t i = 0; i < 3; ++i) ExpectSame(readOn.events[i], Expected(events[i], static_cast<int32_t>(i)));
}

// Tries every proper prefix of a good file, from the empty file to one that lacks just its last
// byte. Each must give false, so no field, not even the closing marker, may be optional at the end
// of the file.
TEST_F(CommonEvents, AFileTruncatedAnywhereFailsWithoutACrash) {
  const std::string whole = WriteCommonEventFile(SampleEvents());
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    folder_.Write("Data/BasicData/CommonEvent.dat", whole.substr(0, cut));
    // A new list for each cut keeps one failed load from influencing the next.
    CommonEventList list;
    EXPECT_FALSE(LoadCommonEvents(list, kCommonEventFileName)) << "cut at " << cut;
  }
  EXPECT_TRUE(banner_.Banners().empty());
}

TEST_F(CommonEvents, CountsBeyondTheFileAreRefused) {
  const std::string body = CommonEventBody(SampleEvents());
  struct Case {
    const char* what;
    // An offset into the body, not into the finished file: the header is put in front only after
    // the bytes have been replaced.
    size_t at;
    std::string bytes;
  };
  // The terms are file marker, event count, lead byte, number, trigger, condition variable,
  // condition value, byte1 and byte2, which makes 21. The name length takes 4 bytes and "first"
  // with its closing zero 6, so the command count is at 31 and the first command's one-byte int
  // count at 35. Renaming the first sample event moves the last two.
  const size_t nameAt = 1 + 4 + 1 + 4 + 1 + 4 + 4 + 1 + 1;  // first record's name length
  using namespace std::string_literals;
  // Counts are stored low byte first: FF FF FF 7F is 2147483647 and 00 00 00 10 is 268435456,
  // while F0 as a signed byte is -16. Texts that begin with zero bytes need the s suffix, since a
  // plain literal would end at the first zero.
  const Case cases[] = {
      {"event count", 1, "\xFF\xFF\xFF\x7F"},
      {"negative event count", 1, "\xFF\xFF\xFF\xFF"},
      {"name longer than the file", nameAt, "\x00\x00\x00\x10"s},
      {"command count", nameAt + 4 + 6, "\x00\x00\x00\x10"s},
      {"negative int count of a command", nameAt + 4 + 6 + 4, "\xF0"},
  };
  for (const Case& c : cases) {
    std::string raw = body;
    // Overwrites as many bytes as it inserts, so the body keeps its length and all later fields
    // their places.
    raw.replace(c.at, c.bytes.size(), c.bytes.data(), c.bytes.size());
    folder_.Write("Data/BasicData/CommonEvent.dat", WriteDataFile(raw, kDataFileHeader));
    CommonEventList list;
    EXPECT_FALSE(LoadCommonEvents(list, kCommonEventFileName)) << c.what;
    // The list must not have been resized to a claimed count. It may hold fewer than ten, because
    // the later cases leave the valid event count of 3 in place.
    EXPECT_LE(list.events.size(), 10u) << c.what;
  }
}

TEST_F(CommonEvents, TheTwoConditionTestsDifferInOperatorsFiveAndSix) {
  struct Case {
    // The operator sits in the high four bits of the trigger. For 5 the first test asks for a
    // shared bit (2 & 6 is 2, 1 & 6 is 0) and the second for inequality. For 6 only the second can
    // pass, when all bits of the value are set: 7 & 6 is 6, but 2 & 6 is 2. From 7 on both fail,
    // even for 0 against 0.
    uint8_t op;
    int32_t variable, value;
    bool autoStart, runner;
  };
  // clang-format off
  const Case cases[] = {
      {0, 7, 6, true, true},   {0, 6, 6, false, false}, {1, 6, 6, true, true},
      {2, 6, 6, true, true},   {3, 5, 6, true, true},   {4, 6, 6, false, false},
      {5, 2, 6, true, true},   // a bit shared; and not equal
      {5, 1, 6, false, true},  // no bit shared, yet not equal
      {5, 6, 6, true, false},
      {6, 7, 6, false, true},  // all bits of the value set
      {6, 2, 6, false, false}, {7, 0, 0, false, false}, {15, 0, 0, false, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    WriteIntVariable(*TheVariableStore, 2000001, c.variable);
    CommonEvent event;
    event.conditionVariable = 2000001;
    event.conditionValue = c.value;
    // Operator 5 gives 0x51; the low four bits stay 1 in every case, so only the operator varies.
    event.trigger = static_cast<uint8_t>(c.op << 4 | 1);
    // The cast to int prints the operator as a number; a uint8_t would be streamed as a character.
    EXPECT_EQ(TestCommonEventCondition(event), c.autoStart) << int(c.op) << " " << c.variable;
    EXPECT_EQ(TestCommonEventRunnerCondition(event), c.runner) << int(c.op) << " " << c.variable;
  }
}

TEST_F(CommonEvents, AllDatabasesAndTheCommonEventsLoadTogether) {
  DbFixture db;
  db.types.push_back(MakeDbFixtureType(0, 1, 1, 2));
  PutDatabaseFiles(folder_, "BasicData\\SysDataBase", db);
  PutDatabaseFiles(folder_, "BasicData\\DataBase", db);
  // Added after the first two sets are written, so only CDataBase holds two types and the counts
  // below can tell it apart.
  db.types.push_back(MakeDbFixtureType(1, 2, 0, 3));
  PutDatabaseFiles(folder_, "BasicData\\CDataBase", db);
  // Five types in memory against one in the file show whether loading replaces the old contents.
  TheUserDatabase->contents.resize(5);
  // CommonEvent.dat is still missing here, yet the three databases are loaded all the same.
  EXPECT_FALSE(LoadAllDatabases()) << "the result is that of the common events";
  EXPECT_EQ(GetDbTypeCount(*TheSystemDatabase), 1);
  EXPECT_EQ(GetDbTypeCount(*TheUserDatabase), 1) << "a fresh database was loaded";
  EXPECT_EQ(GetDbTypeCount(*TheVariableDatabase), 2);
  EXPECT_EQ(TheCommonEventList->events.size(), 10u);
  folder_.Write("Data/BasicData/CommonEvent.dat", WriteCommonEventFile(SampleEvents()));
  EXPECT_TRUE(LoadAllDatabases());
  EXPECT_EQ(TheCommonEventList->events.size(), 3u);
}

namespace {
// "BasicData\CommonEvent.dat" spelled byte by byte from the layout, not by
// the fixture writer; stored plain (key bytes all 0).
std::string HandBuiltCommonEvents(const char* partMarker) {
  // Numbers are stored low byte first: 82 84 1E 00 is 0x1E8482, or 2000002. Text lengths count the
  // closing zero, so 'c' has length 2 and 'nb' length 3. The partMarker argument goes into record
  // 1 only.
  return HexBytes("00 00 00 00 00 00 00 00 00 00  8F  02 00 00 00") +
         // Record 0: lead byte, number 55 (the index wins), trigger, condition
         // variable 2000002 and value 3, bytes 1 and 2, name "c", one command
         // [0], an empty byte list and so no note, part marker 0x8E.
         HexBytes(
             "00  37 00 00 00  21  82 84 1E 00  03 00 00 00  04 05  02 00 00 00 'c' 00"
             "01 00 00 00  01 00 00 00 00 00 00 00  00 00 00 00  8E") +
         // Record 1: no commands, byte list 9, 8 with the note "nb", then the
         // extended part.
         HexBytes(
             "8E  00 00 00 00  03  00 00 00 00  00 00 00 00  00 00  01 00 00 00 00"
             "00 00 00 00  02 00 00 00 09 08  03 00 00 00 'nb' 00") +
         HexBytes(partMarker) +
         HexBytes(
             "01 00 00 00  02 00 00 00 'e' 00"                   // texts
             "02 00 00 00  01 02"                                // bytes
             "01 00 00 00  01 00 00 00 02 00 00 00 'l' 00"       // text lists
             "01 00 00 00  02 00 00 00 06 00 00 00 07 00 00 00"  // number lists
             "06 00 00 00  01 00 00 00 02 00 00 00 03 00 00 00"  // numbers
             "             04 00 00 00 05 00 00 00 06 00 00 00"
             "8F  8F");  // record end, file end
}
}  // namespace

TEST_F(CommonEvents, AHandBuiltFileReadsAsTheLayoutDescribes) {
  for (const char* partMarker : {"8F", "55"}) {
    folder_.Write("Data/BasicData/CommonEvent.dat", HandBuiltCommonEvents(partMarker));
    CommonEventList list;
    // Taken anew on each pass, because boxes from the first pass are still in the hook during the
    // second.
    const size_t boxes = hooks_.MessageBoxes().size();
    ASSERT_TRUE(LoadCommonEvents(list, kCommonEventFileName)) << partMarker;
    EXPECT_EQ(hooks_.MessageBoxes().size(), boxes + (std::string(partMarker) == "55" ? 1 : 0))
        << "an unknown part marker shows the version message and the part is read on";
    ASSERT_EQ(list.events.size(), 2u);
    const CommonEvent& a = list.events[0];
    EXPECT_EQ(a.number, 0);
    EXPECT_EQ(a.trigger, 0x21);
    EXPECT_EQ(a.conditionVariable, 2000002);
    EXPECT_EQ(a.conditionValue, 3);
    EXPECT_EQ(a.byte1, 4);
    EXPECT_EQ(a.byte2, 5);
    EXPECT_EQ(a.name, "c");
    // One default-constructed command equals the stored command [0].
    EXPECT_EQ(a.commands, CommandList(1));
    EXPECT_EQ(a.bytes, std::vector<uint8_t>{0}) << "the byte list never shrinks";
    EXPECT_EQ(a.note, "");
    // Marker 0x8E ends the record without an extended part, which leaves the five constructed
    // zeros.
    EXPECT_EQ(a.editorNumbers, std::vector<int32_t>(5, 0));

    const CommonEvent& b = list.events[1];
    EXPECT_EQ(b.number, 1);
    EXPECT_EQ(b.trigger, 0x03);
    EXPECT_TRUE(b.commands.empty());
    EXPECT_EQ(b.bytes, (std::vector<uint8_t>{9, 8}));
    EXPECT_EQ(b.note, "nb");
    // One text is stored; it replaces the first of the ten constructed ones and the other nine
    // stay empty.
    std::vector<std::string> texts(10);
    texts[0] = "e";
    EXPECT_EQ(b.editorTexts, texts);
    EXPECT_EQ(b.editorBytes, (std::vector<uint8_t>{1, 2})) << "exactly the stored bytes";
    // Only the outer table keeps its ten entries; the inner list holds just the one stored text.
    std::vector<std::vector<std::string>> textLists(10);
    textLists[0] = {"l"};
    EXPECT_EQ(b.editorTextLists, textLists);
    std::vector<std::vector<int32_t>> numberLists(10);
    numberLists[0] = {6, 7};
    EXPECT_EQ(b.editorNumberLists, numberLists);
    // Six stored numbers enlarge the table beyond its five constructed entries.
    EXPECT_EQ(b.editorNumbers, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  }
}
