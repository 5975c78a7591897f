// The variable ID space: every range read and written through the four
// access operations, with the results and banners of IDs out of range.
#include "game/data/records/database_texts.h"
#include "game/data/records/game_text.h"
#include "game/data/utilities/game_utilities.h"
#include "game/data/variables/variable_parts.h"
#include "game/data/variables/variable_texts.h"
#include "tests/support/game_state/game_state_fixture.h"

namespace {

// An integer operation uses a step's number and a text operation its text; the other field is not
// looked at.
enum Op { kReadInt, kWriteInt, kReadText, kWriteText };

// Table rows fill these fields by position, so a text step has to put 0 in the number's place to
// reach its text, as in {"literal as text", kReadText, 5, 0, E}, and an integer step with a banner
// has to put "" in the text's place.
struct Step {
  const char* what;
  Op op;
  int32_t id;
  int32_t number = 0;       // written, or the integer read
  std::string text = {};    // written, or the text read
  std::string banner = {};  // first line of the banner shown, "" none
  // -1 is no override, so self variables are those of the current map; 8 addresses map 8 for that
  // access.
  int32_t mapOverride = -1;
};

// Map 3 with events 12 and 5; the hero at half tiles (6, 11); one type in
// each database: contents [number, text], two rows; defaults 40, 0.
class VariableIds : public GameState {
protected:
  void SetUp() override {
    GameState::SetUp();
    TheMapState->mapId = 3;
    // The index joins events and characters: event 12 owns eventCharacters[0], event 5 owns
    // eventCharacters[1]. IDs name the event's number instead: 9100120 less 9,100,000 is 120, so
    // event 12, part 0, and its x of 9 half tiles reads as 4 tiles.
    TheMapState->map.events = {MapEvent(12), MapEvent(5)};
    TheMapState->eventCharacters.resize(2);
    TheMapState->eventCharacters[0].x = 9;
    TheMapState->eventCharacters[0].y = 4;
    TheMapState->eventCharacters[0].height = 16;
    // -3 half tiles tells truncation from flooring: -3 / 2 truncated is -1, floored it would be
    // -2.
    TheMapState->eventCharacters[1].x = -3;
    TheHero->x = 6;
    TheHero->y = 11;
    TheHero->height = 2;
    // All three databases hold the same data, so it is the ID range that decides how a write is
    // treated: ignored in the user database, refused with a banner in the system database, carried
    // out in the variable database.
    for (Database* db : {&*TheUserDatabase, &*TheVariableDatabase, &*TheSystemDatabase}) {
      db->contents.resize(1);
      db->definitions.resize(1);
      db->contents[0].itemCodes = {1000, 2000};
      // A row keeps its numbers and its texts in separate lists. Content 0 is the first number and
      // content 1 the first text, so cell 1000000100 (row 1, content 0) is 101 and 1000000101 is
      // "row1".
      db->contents[0].rows = {{{100}, {"row0"}}, {{101}, {"row1"}}};
      // The 40 appears in rows that a growing table adds: the variable database starts with two
      // rows, and reading row 5 gives 40, not 0.
      db->definitions[0].contentDefaults = {40, 0};
    }
  }

  // Checks the value of a read, the banner and what is left of the override. Apart from a banner a
  // write has nothing to compare, so its effect shows in a later read step or in the checks after
  // the loop.
  void Run(const Step& s) {
    TheVariableStore->mapOverride = s.mapOverride;
    // Banners pile up over the test, so a step is judged by how many it adds.
    const size_t banners = banner_.Banners().size();
    switch (s.op) {
      case kReadInt: EXPECT_EQ(ReadIntVariable(*TheVariableStore, s.id), s.number) << s.what; break;
      case kWriteInt: WriteIntVariable(*TheVariableStore, s.id, s.number); break;
      case kReadText: EXPECT_EQ(ReadTextVariable(*TheVariableStore, s.id), s.text) << s.what; break;
      case kWriteText: WriteTextVariable(*TheVariableStore, s.id, s.text); break;
    }
    if (s.banner.empty()) {
      EXPECT_EQ(banner_.Banners().size(), banners) << s.what;
    } else {
      // ASSERT leaves only this function: it guards back() against an empty list and skips the
      // override check, while the caller's loop goes on with the next step.
      ASSERT_EQ(banner_.Banners().size(), banners + 1) << s.what;
      EXPECT_EQ(banner_.Banners().back().lines[0], s.banner) << s.what;
    }
    // Some database accesses leave the override as it is, but the database steps run with -1 and
    // so end with -1 too. Given another override, they would need a different expectation here.
    EXPECT_EQ(TheVariableStore->mapOverride, s.op == kReadText ? s.mapOverride : -1)
        << s.what << ": the override lasts one access (text reads leave it)";
  }
};

}  // namespace

// The steps share one store and run in table order, so a read depends on the writes above it.
// 1000123 is slot 3 of event 12: map 3 holds 77 there, map 8 gets 5 through the override, and the
// read after that shows 77 untouched. The unresolved form 1100123 also gives 77, since modulo
// 100,000 it is 123 again.
TEST_F(VariableIds, EveryRangeReadsAndWritesAsDesigned) {
  const std::string E = kErrorText;
  // clang-format off
  const Step steps[] = {
      // Literals.
      {"literal", kReadInt, 999999, 999999},
      {"negative literal", kReadInt, -5, -5},
      {"literal write", kWriteInt, 999999, 1, "", FormatGameText(kVarWriteLiteralFormat, 999999)},
      {"negative literal write", kWriteInt, -5, 1, "", FormatGameText(kVarWriteLiteralFormat, -5)},
      {"literal as text", kReadText, 5, 0, E},
      // Self variables of map events: (ID mod 100,000) div 10 is the event.
      {"self write", kWriteInt, 1000123, 77},
      {"self read", kReadInt, 1000123, 77},
      {"self never written", kReadInt, 1000124, 0},
      {"self write, other map", kWriteInt, 1000123, 5, "", "", 8},
      {"self read, other map", kReadInt, 1000123, 5, "", "", 8},
      {"self read, current map again", kReadInt, 1000123, 77},
      {"self text", kReadText, 1000123, 0, E},
      // The running event's forms reach the store only resolved by the
      // interpreter; unresolved they are plain IDs.
      {"this-event form unresolved", kReadInt, 1100123, 77},
      {"this-common form unresolved", kReadInt, 1600003, 0},
      {"this-common form write ignored", kWriteInt, 1600003, 9},
      {"this-character form unresolved", kReadInt, 9190003, 0},
      // The old common self form.
      {"old common self read", kReadInt, 1500000, 0, "", kVarReadOldCommonSelf},
      {"old common self write", kWriteInt, 1599999, 1, "", kVarWriteOldCommonSelf},
      {"old common self text read", kReadText, 1500000, 0, E, kVarReadOldCommonSelf},
      {"old common self text write", kWriteText, 1500000, 0, "x", kVarWriteTextOldCommonSelf},
      // Numeric variables.
      {"numeric write", kWriteInt, 2512345, 9},
      {"numeric read", kReadInt, 2512345, 9},
      {"numeric never written", kReadInt, 2000000, 0},
      {"numeric as text", kReadText, 2000000, 0, E},
      {"numeric text write", kWriteText, 2000000, 0, "t",
       FormatGameText(kVarWriteTextRefusedFormat, 2000000, "t")},
      // String variables.
      {"string write", kWriteText, 3000007, 0, "abc"},
      {"string read", kReadText, 3000007, 0, "abc"},
      {"string never written", kReadText, 3999999, 0, ""},
      {"string as integer", kReadInt, 3000007, -1, "", FormatGameText(kVarReadStringAsIntFormat, 3000007)},
      {"integer into a string is ignored", kWriteInt, 3000007, 5},
      // Random numbers.
      {"random 0..0", kReadInt, 8000000, 0},
      // System variables.
      {"system variable write", kWriteInt, 9000009, 55},
      {"system variable read", kReadInt, 9000009, 55},
      {"event not running", kReadInt, 9000013, 0},
      {"system variable without meaning", kReadInt, 9000026, -1},
      {"system variable beyond 98", kReadInt, 9099999, -1},
      {"choice style is clamped", kWriteInt, 9000022, 9},
      {"choice style read", kReadInt, 9000022, 3},
      {"key repeat at least 1", kWriteInt, 9000015, -4},
      {"key repeat read", kReadInt, 9000015, 1},
      // Coordinates.
      {"event x in tiles", kReadInt, 9100120, 4},
      {"event y in half tiles", kReadInt, 9100123, 4},
      {"event height", kReadInt, 9100124, 16},
      {"event part 5", kReadInt, 9100125, 0},
      {"event y write in tiles", kWriteInt, 9100121, 5},
      {"event y read in half tiles", kReadInt, 9100123, 10},
      {"negative x truncates toward zero", kReadInt, 9100050, -1},
      {"absent event", kReadInt, 9100990, 0},
      {"absent event write", kWriteInt, 9100990, 3},
      {"hero x in tiles", kReadInt, 9180000, 3},
      {"hero x write in half tiles", kWriteInt, 9180002, 13},
      {"hero x in tiles again", kReadInt, 9180000, 6},
      {"hero height", kReadInt, 9180004, 2},
      // System strings.
      {"system string write", kWriteText, 9900010, 0, "hero.png"},
      {"system string read", kReadText, 9900010, 0, "hero.png"},
      {"follower graphic", kWriteText, 9900013, 0, "f3.png"},
      {"system string without meaning", kReadText, 9900099, 0, ""},
      // Common self variables: slots 5-9 are texts.
      {"common self number", kWriteInt, 15000110, 4},
      {"common self number read", kReadInt, 15000110, 4},
      {"common self number into a text slot", kWriteInt, 15000107, 1, "", kVarWriteIntToCommonText},
      {"common self text slot reads 0", kReadInt, 15000107, 0},
      {"common self text", kWriteText, 15000107, 0, "t"},
      {"common self text read", kReadText, 15000107, 0, "t"},
      {"common self text into a number slot", kWriteText, 15000110, 0, "x", kVarWriteTextToCommonNumber},
      {"common self number slot as text", kReadText, 15000110, 0, E},
      {"common event beyond the list: write ignored", kWriteInt, 15099910, 5},
      {"common event beyond the list: read 0", kReadInt, 15099910, 0},
      {"common event beyond the list: text", kReadText, 15099905, 0, ""},
      // Database cells: base + type x 1,000,000 + data x 100 + content.
      {"user database number", kReadInt, 1000000100, 101},
      {"user database text", kReadText, 1000000101, 0, "row1"},
      {"user database write ignored", kWriteInt, 1000000100, 5},
      {"user database unchanged", kReadInt, 1000000100, 101},
      {"system database number", kReadInt, 1300000000, 100},
      {"system database write refused", kWriteInt, 1300000000, 6, "",
       FormatGameText(kVarWriteIntRefusedFormat, 1300000000, 6)},
      {"above the ranges refused", kWriteInt, 1250000000, 7, "",
       FormatGameText(kVarWriteIntRefusedFormat, 1250000000, 7)},
      {"variable database grows to the row: default", kReadInt, 1100000500, 40},
      {"variable database write", kWriteInt, 1100000700, 8},
      {"variable database read", kReadInt, 1100000700, 8},
      {"variable database text", kWriteText, 1100000701, 0, "v"},
      {"variable database text read", kReadText, 1100000701, 0, "v"},
      {"number into a text cell", kWriteInt, 1100000701, 1, "", kVarWriteIntRefusedByDb},
      {"text into a number cell", kWriteText, 1100000700, 0, "n", kVarWriteTextRefusedByLiveDb},
      {"between the ranges reads 0", kReadInt, 1200000000, 0},
      // Ranges without meaning.
      {"ignored write", kWriteInt, 5000000, 1},
      {"ignored write above common self", kWriteInt, 16000000, 1},
      {"no text there", kReadText, 5000000, 0, E},
  };
  // clang-format on
  for (const Step& s : steps) Run(s);
  // The 55 written to system variable 9 has to arrive in the interpreter's own field; the read
  // step alone would also pass if the store merely kept the number.
  EXPECT_EQ(TheMainInterpreter->messageSpeed, 55);
  EXPECT_EQ(TheHero->followers[2].graphicName, "f3.png");
  // Reading row 5 grew the table to 6 rows and writing row 7 grew it to 8: here reads make rows as
  // well as writes.
  EXPECT_EQ(GetDbDataCount(*TheVariableDatabase, 0), 8);
  // 2512345 less 2,000,000 is 512,345, which is group 5, index 12,345, at 100,000 variables a
  // group. The one write that is kept therefore leaves six groups, with group 5 just long enough
  // for the index.
  ASSERT_EQ(TheVariableStore->numericGroups.size(), 6u);
  EXPECT_EQ(TheVariableStore->numericGroups[5].size(), 12346u);
  // Group 0 exists only because the list had to reach index 5; reading 2000000 gave 0 without
  // adding an entry.
  EXPECT_TRUE(TheVariableStore->numericGroups[0].empty()) << "reads create nothing";
}

// The first argument of GameRandom chooses the task: 2 sets the state, 1 reports it without a
// step, 0 takes a step and returns the new value. The test relies on state and returned value
// being the same number, which lets it replay a read.
TEST_F(VariableIds, RandomNumbersStayInTheirRangeAndAdvanceTheGeneratorOncePerRead) {
  GameRandom(2, 12345);
  for (int i = 0; i < 200; ++i) {
    const uint32_t before = GameRandom(1);
    // The last six digits are the upper bound, so 8000006 gives 0 to 6, seven values.
    const int32_t value = ReadIntVariable(*TheVariableStore, 8000006);
    const uint32_t after = GameRandom(1);
    // Going back to the state before the read and stepping once by hand must reach the same state;
    // a read that stepped twice or not at all would end elsewhere.
    GameRandom(2, before);
    ASSERT_EQ(GameRandom(0), after) << "one step of the generator";
    // The remainder is taken unsigned: for 4294967295 it is 3, while the same bits as a signed
    // number, -1, would give -1.
    EXPECT_EQ(static_cast<uint32_t>(value), after % 7) << "its unsigned value modulo 7";
    EXPECT_EQ(ReadIntVariable(*TheVariableStore, 8000000), 0);
  }
  // The greatest bound, 999,999, makes the modulus 1,000,000. The state is asked for after the
  // read, so it is the number the read used.
  const int32_t widest = ReadIntVariable(*TheVariableStore, 8999999);
  EXPECT_EQ(static_cast<uint32_t>(widest), GameRandom(1) % 1000000u);
}

// Nothing is read or written, yet the fixture is needed: for a database ID the answer depends on
// the content's type in the databases it sets up, so 1000000000 is numeric and 1000000001 is not.
TEST_F(VariableIds, NumericIdsAreToldFromTextIds) {
  struct Case {
    int32_t id;
    bool numeric;
  };
  // The last two digits of a common self variable are its slot, and slots 5 to 9 are texts:
  // 15000105 (event 1, slot 5) is text, 15000110 (slot 10) a number. The unresolved form has this
  // gap only at 1600005 to 1600009; 1600105 also ends in 05 and is numeric. IDs between the
  // databases, such as 1200000000, count as numeric.
  const Case cases[] = {{5, true},
                        {1000123, true},
                        {1600004, true},
                        {1600005, false},
                        {1600009, false},
                        {2000000, true},
                        {3000000, false},
                        {9900000, false},
                        {15000104, true},
                        {15000105, false},
                        {15000109, false},
                        {9000000, true},
                        {1000000000, true},
                        {1000000001, false},
                        {1100000001, false},
                        {1300000000, true},
                        {1300000002, false},
                        {16000001, true},
                        // Range boundaries.
                        {1600010, true},
                        {1600105, true},
                        {2999999, true},
                        {3999999, false},
                        {4000000, true},
                        {9899999, true},
                        {9999999, false},
                        {10000000, true},
                        {15000110, true},
                        {15999909, false},
                        {16000000, true},
                        {1099999999, false},  // a missing type's content is no number
                        {1200000000, true},
                        {INT32_MAX, true},
                        {INT32_MIN, true}};
  for (const Case& c : cases) EXPECT_EQ(IsNumericVariableId(c.id), c.numeric) << c.id;
}

// The first and last ID of every range and the IDs just outside it.
TEST_F(VariableIds, EveryRangeBoundaryReadsAndWritesAsDesigned) {
  // The integer reads stand first in the table, while nothing is written yet, so untouched
  // variables show 0. A write step placed above them could change what they must expect.
  const std::string E = kErrorText;
  // These banners carry the ID and the refused value, so the arguments have to repeat those of the
  // step, as in refusedInt(1200000000, 2) for writing 2 to 1200000000.
  const auto refusedText = [](int32_t id, const char* text) {
    return FormatGameText(kVarWriteTextRefusedFormat, id, text);
  };
  const auto refusedInt = [](int32_t id, int32_t value) {
    return FormatGameText(kVarWriteIntRefusedFormat, id, value);
  };
  // clang-format off
  const Step steps[] = {
      // Integer reads.
      {"lowest ID is a literal", kReadInt, INT32_MIN, INT32_MIN},
      {"first self variable", kReadInt, 1000000, 0},
      {"last self variable", kReadInt, 1499999, 0},
      {"last old common self", kReadInt, 1599999, 0, "", kVarReadOldCommonSelf},
      {"first this-common form", kReadInt, 1600000, 0},
      {"after the this-common forms", kReadInt, 1700000, 0},
      {"before the numeric variables", kReadInt, 1999999, 0},
      {"last numeric variable", kReadInt, 2999999, 0},
      {"last string variable", kReadInt, 3999999, -1, "", FormatGameText(kVarReadStringAsIntFormat, 3999999)},
      {"after the string variables", kReadInt, 4000000, 0},
      {"before the random numbers", kReadInt, 7999999, 0},
      {"system variable 0", kReadInt, 9000000, 0},
      {"last system variable", kReadInt, 9099999, -1},
      {"first event coordinate, event 0 absent", kReadInt, 9100000, 0},
      {"last event coordinate", kReadInt, 9179999, 0},
      {"first hero coordinate", kReadInt, 9180000, 3},
      {"last hero coordinate, part 9", kReadInt, 9189999, 0},
      {"hero height at the range's end", kReadInt, 9189994, 2},
      {"this-character form", kReadInt, 9190000, 0},
      {"after the this-character forms", kReadInt, 9200000, 0},
      {"system string as integer", kReadInt, 9900000, 0},
      {"last system string as integer", kReadInt, 9999999, 0},
      {"after the system strings", kReadInt, 10000000, 0},
      {"before the common self variables", kReadInt, 14999999, 0},
      {"first common self variable", kReadInt, 15000000, 0},
      {"last common self variable", kReadInt, 15999999, 0},
      {"before the databases", kReadInt, 999999999, 0},
      {"first user database cell", kReadInt, 1000000000, 100},
      {"last user database cell: type 99", kReadInt, 1099999999, 0, "",
       FormatGameText(kDbIntNoTypeFormat, 99)},
      {"between the databases", kReadInt, 1299999999, 0},
      {"last system database cell: type 99", kReadInt, 1399999999, 0, "",
       FormatGameText(kDbIntNoTypeFormat, 99)},
      {"after the databases", kReadInt, 1400000000, 0},
      {"highest ID", kReadInt, INT32_MAX, 0},
      // Integer writes.
      {"lowest ID refused", kWriteInt, INT32_MIN, 1, "", FormatGameText(kVarWriteLiteralFormat, INT32_MIN)},
      {"first self variable written", kWriteInt, 1000000, 3},
      {"first self variable read", kReadInt, 1000000, 3},
      {"last self variable written", kWriteInt, 1499999, 4},
      {"last self variable read", kReadInt, 1499999, 4},
      {"first old common self refused", kWriteInt, 1500000, 1, "", kVarWriteOldCommonSelf},
      {"this-common form ignored", kWriteInt, 1699999, 1},
      {"before the numeric variables ignored", kWriteInt, 1999999, 1},
      {"last numeric variable written", kWriteInt, 2999999, 5},
      {"last numeric variable read", kReadInt, 2999999, 5},
      {"string variable ignored", kWriteInt, 3999999, 1},
      {"random number ignored", kWriteInt, 8999999, 1},
      {"last system variable ignored", kWriteInt, 9099999, 1},
      {"absent event ignored", kWriteInt, 9179999, 1},
      {"hero part 9 ignored", kWriteInt, 9189999, 1},
      {"this-character form ignored", kWriteInt, 9190000, 1},
      {"system string ignored", kWriteInt, 9999999, 1},
      {"before the common self variables ignored", kWriteInt, 14999999, 1},
      {"first common text slot refused", kWriteInt, 15000005, 1, "", kVarWriteIntToCommonText},
      {"last common text slot refused", kWriteInt, 15000009, 1, "", kVarWriteIntToCommonText},
      {"common slot 4 written", kWriteInt, 15000004, 6},
      {"common slot 4 read", kReadInt, 15000004, 6},
      {"last common self variable ignored", kWriteInt, 15999999, 1},
      {"before the databases ignored", kWriteInt, 999999999, 1},
      {"last user database cell ignored", kWriteInt, 1099999999, 1},
      {"first ID above the variable database", kWriteInt, 1200000000, 2, "", refusedInt(1200000000, 2)},
      {"last system database cell refused", kWriteInt, 1399999999, 2, "", refusedInt(1399999999, 2)},
      {"highest ID refused", kWriteInt, INT32_MAX, 2, "", refusedInt(INT32_MAX, 2)},
      // Text reads.
      {"lowest ID as text", kReadText, INT32_MIN, 0, E},
      {"literal 0 as text", kReadText, 0, 0, E},
      {"last literal as text", kReadText, 999999, 0, E},
      {"self variable as text", kReadText, 1499999, 0, E},
      {"last old common self as text", kReadText, 1599999, 0, E, kVarReadOldCommonSelf},
      {"this-common text form", kReadText, 1600005, 0, E},
      {"numeric variable as text", kReadText, 2999999, 0, E},
      {"first string variable", kReadText, 3000000, 0, ""},
      {"after the string variables as text", kReadText, 4000000, 0, E},
      {"system variable as text", kReadText, 9000000, 0, E},
      {"before the system strings", kReadText, 9899999, 0, E},
      {"system string 0", kReadText, 9900000, 0, ""},
      {"last system string", kReadText, 9999999, 0, ""},
      {"after the system strings as text", kReadText, 10000000, 0, E},
      {"common number slot 4 as text", kReadText, 15000004, 0, E},
      {"first common text slot", kReadText, 15000005, 0, ""},
      {"common number slot 10 as text", kReadText, 15000010, 0, E},
      {"text slot of a common event beyond the list", kReadText, 15999909, 0, ""},
      {"before the databases as text", kReadText, 999999999, 0, E},
      {"number cell as text", kReadText, 1000000000, 0, E},
      {"user database text cell", kReadText, 1000000001, 0, "row0"},
      {"between the databases as text", kReadText, 1200000000, 0, E},
      {"system database text cell", kReadText, 1300000001, 0, "row0"},
      {"after the databases as text", kReadText, 1400000000, 0, E},
      {"highest ID as text", kReadText, INT32_MAX, 0, E},
      // Text writes.
      {"literal text write refused", kWriteText, 999999, 0, "a", refusedText(999999, "a")},
      {"self text write refused", kWriteText, 1000000, 0, "a", refusedText(1000000, "a")},
      {"last old common self text write", kWriteText, 1599999, 0, "a", kVarWriteTextOldCommonSelf},
      {"this-common text form refused", kWriteText, 1600005, 0, "a", refusedText(1600005, "a")},
      {"after the string variables refused", kWriteText, 4000000, 0, "a", refusedText(4000000, "a")},
      {"before the system strings refused", kWriteText, 9899999, 0, "a", refusedText(9899999, "a")},
      {"system string 0 ignored", kWriteText, 9900000, 0, "a"},
      {"after the system strings refused", kWriteText, 10000000, 0, "a", refusedText(10000000, "a")},
      {"common slot 4 refused", kWriteText, 15000004, 0, "a", kVarWriteTextToCommonNumber},
      {"last common text slot written", kWriteText, 15000009, 0, "nine"},
      {"last common text slot read", kReadText, 15000009, 0, "nine"},
      {"text slot of a common event beyond the list written", kWriteText, 15999909, 0, "far"},
      {"text slot of a common event beyond the list read", kReadText, 15999909, 0, "far"},
      {"user database text write refused", kWriteText, 1000000001, 0, "a", refusedText(1000000001, "a")},
      {"system database text write refused", kWriteText, 1300000001, 0, "a", refusedText(1300000001, "a")},
      {"highest ID text write refused", kWriteText, INT32_MAX, 0, "a", refusedText(INT32_MAX, "a")},
  };
  // clang-format on
  for (const Step& s : steps) Run(s);
  // 15999909 is slot 9 of common event 9999, so writing "far" grew the text lists to 10,000.
  // Numbers differ: the write to 15999999, slot 99 of the same event, is dropped.
  EXPECT_EQ(TheVariableStore->commonSelfTexts.size(), 10000u);
  // Among the ignored writes are one to event 7999 (79,999 div 10) and one to part 9 of the hero;
  // neither may add an event or move the hero.
  EXPECT_TRUE(TheMapState->map.events.size() == 2u && TheHero->x == 6) << "ignored writes change nothing";
}

// A write into a place that exists already goes the store's short way, one
// that must make the place the full way: both, on either side of the edges
// of the store's own ranges (self, numeric and common self variables), with
// the override naming another map than the current one.
TEST_F(VariableIds, RewritesAtTheEdgesOfTheStoresOwnRangesLandWhereTheFirstWritesDid) {
  struct Case {
    int32_t id;
    int32_t read;  // after writing 1, then 2
    std::string writeBanner = {};
    std::string readBanner = {};
  };
  // Places that keep a value read 2, the later write. The rest show what a refused or ignored
  // write leaves: the literal itself, -1 for a string variable read as an integer, otherwise 0.
  const Case cases[] = {
      {999999, 999999, FormatGameText(kVarWriteLiteralFormat, 999999)},
      {1000000, 2},
      {1099999, 2},
      {1499999, 2},
      {1500000, 0, kVarWriteOldCommonSelf, kVarReadOldCommonSelf},
      {1999999, 0},
      {2000000, 2},
      {2099999, 2},
      {2100000, 2},
      {2999999, 2},
      {3000000, -1, "", FormatGameText(kVarReadStringAsIntFormat, 3000000)},
      {14999999, 0},
      {15000000, 2},
      {15000004, 2},
      {15000005, 0, kVarWriteIntToCommonText},
      {15000009, 0, kVarWriteIntToCommonText},
      {15000010, 2},
      {15000099, 2},
      {15999999, 0},  // a common event beyond the list
      {16000000, 0},
  };
  constexpr int32_t kMap = 8;  // the current map is 3
  for (const Case& c : cases) {
    // The first write has to make the place and the second finds it made. As the values differ, a
    // final 1 would mean that the second write was lost or went elsewhere. The override is given
    // again for each access because each one uses it up.
    for (int32_t value : {1, 2}) Run({"write", kWriteInt, c.id, value, "", c.writeBanner, kMap});
    Run({"read", kReadInt, c.id, c.read, "", c.readBanner, kMap});
  }
  const VariableStore& store = *TheVariableStore;
  ASSERT_EQ(store.selfVariables.size(), size_t{kMap + 1});
  EXPECT_TRUE(store.selfVariables[3].empty()) << "nothing on the current map";
  ASSERT_EQ(store.selfVariables[kMap].size(), 10000u) << "1,099,999 and 1,499,999 both name event 9999";
  // The indices are map, event, slot: 1000000 is event 0, slot 0, and 1099999 is event 99,999 div
  // 10 = 9999, slot 9.
  EXPECT_EQ(store.selfVariables[kMap][0][0], 2);
  EXPECT_EQ(store.selfVariables[kMap][9999][9], 2);
  ASSERT_EQ(store.numericGroups.size(), 10u);
  // 2000000 and 2099999 are the two ends of group 0, 2100000 opens group 1 and 2999999 closes
  // group 9, so a wrong divisor or offset would put a 2 elsewhere.
  EXPECT_EQ(store.numericGroups[0][0], 2);
  EXPECT_EQ(store.numericGroups[0][99999], 2);
  EXPECT_EQ(store.numericGroups[1][0], 2);
  EXPECT_EQ(store.numericGroups[9][99999], 2);
  // The whole list of common event 0 is compared, not just the written slots: the zeros at 5 and 9
  // show that the refused writes did not spill into the numbers.
  EXPECT_EQ(store.commonSelfNumbers[0], ([] {
              std::vector<int32_t> numbers(variable_ids::kCommonSelfNumbers, 0);
              numbers[0] = numbers[4] = numbers[10] = numbers[99] = 2;
              return numbers;
            }()));
}

TEST_F(VariableIds, SelfVariablesOfAMapBeyondTheKeptOnesAreNotWrittenEvenWhenASaveHeldThem) {
  // A damaged save can make the list longer than the maps that keep self
  // variables; such a map's places exist but take no write.
  TheVariableStore->selfVariables.resize(kMaxSelfVariableMaps + 1);
  // This entry has index kMaxSelfVariableMaps, the first past the kept maps. It holds one event
  // with one slot, the place that ID 1000000 names.
  TheVariableStore->selfVariables.back() = {{5}};
  TheMapState->mapId = kMaxSelfVariableMaps;
  WriteIntVariable(*TheVariableStore, 1000000, 7);
  // The write stops at the limit on maps although the place exists, while the read goes by what
  // the list holds and still finds 5.
  EXPECT_EQ(TheVariableStore->selfVariables.back()[0][0], 5);
  EXPECT_EQ(ReadIntVariable(*TheVariableStore, 1000000), 5);
}

TEST_F(VariableIds, DatabaseRangesLeaveTheMapOverrideAsTheyFindIt) {
  // Integer reads take the override below 1,000,000,000, integer writes
  // below 1,100,000,000.
  struct Case {
    Op op;
    int32_t id;
    bool taken;
  };
  // The integer cases sit on either side of the two limits. Texts follow neither: a text read
  // leaves the override even below them, and a text write takes it even in the variable database,
  // where an integer write does not.
  const Case cases[] = {{kReadInt, 999999999, true},    {kReadInt, 1000000000, false}, {kWriteInt, 1099999999, true},
                        {kWriteInt, 1100000000, false}, {kReadText, 3000000, false},   {kWriteText, 1100000001, true}};
  for (const Case& c : cases) {
    // Set again for every case, since an access that takes it leaves -1 behind.
    TheVariableStore->mapOverride = 8;
    if (c.op == kReadInt) ReadIntVariable(*TheVariableStore, c.id);
    if (c.op == kWriteInt) WriteIntVariable(*TheVariableStore, c.id, 100);
    if (c.op == kReadText) ReadTextVariable(*TheVariableStore, c.id);
    if (c.op == kWriteText) WriteTextVariable(*TheVariableStore, c.id, "t");
    EXPECT_EQ(TheVariableStore->mapOverride, c.taken ? -1 : 8) << c.id;
  }
  // The last variable database cell: type 99 is missing, so growing it is
  // refused and then the read is.
  const size_t before = banner_.Banners().size();
  // Less 1,100,000,000 the ID is 99,999,999: type 99, row 9999, content 99. The read first tries
  // to grow the table to the row and then reads the cell, so the missing type is reported twice,
  // in that order.
  EXPECT_EQ(ReadIntVariable(*TheVariableStore, 1199999999), 0);
  ASSERT_EQ(banner_.Banners().size(), before + 2);
  EXPECT_EQ(banner_.Banners()[before].lines[0], FormatGameText(kDbResizeNoTypeFormat, 99));
  EXPECT_EQ(banner_.Banners()[before + 1].lines[0], FormatGameText(kDbIntNoTypeFormat, 99));
}

// System variable 35 is 0 while drawX is 64 times x and drawY 64 times y, and 1 otherwise. Here x
// = 3 needs 192 and y = -2 needs -128.
TEST_F(VariableIds, TheHeroMovesWhileItsDrawPositionIsOffItsCell) {
  TheHero->x = 3;
  TheHero->y = -2;
  TheHero->drawX = 2 * 32 * 3;
  TheHero->drawY = 2 * 32 * -2;
  EXPECT_EQ(ReadIntVariable(*TheVariableStore, 9000035), 0);
  TheHero->drawX -= 1;
  EXPECT_EQ(ReadIntVariable(*TheVariableStore, 9000035), 1);
  // A half-tile position written through a variable may be any value; the
  // product is taken in 32 bits (64 x INT32_MAX wraps to -64).
  WriteIntVariable(*TheVariableStore, 9180002, INT32_MAX);
  // drawY still fits y = -2, so x alone decides. 64 x 2,147,483,647 is 2^37 - 64, whose low 32
  // bits are -64; a 64-bit product would not match and the variable would read 1.
  TheHero->drawX = -64;
  EXPECT_EQ(ReadIntVariable(*TheVariableStore, 9000035), 0);
}

TEST_F(VariableIds, SelfVariablesOfAMapIdNoGameHasAreNotKept) {
  // A map id from a damaged save: the write is dropped instead of growing the
  // per-map list to two thousand million entries.
  TheMapState->mapId = INT32_MAX;
  WriteIntVariable(*TheVariableStore, 1000121, 7);
  EXPECT_EQ(ReadIntVariable(*TheVariableStore, 1000121), 0);
  // The list holds at most kMaxSelfVariableMaps entries, so the highest map that keeps self
  // variables is one below that number.
  EXPECT_LE(TheVariableStore->selfVariables.size(), size_t{kMaxSelfVariableMaps});
  // The same ID and value are kept on map 3, so it was the map id that caused the drop.
  TheMapState->mapId = 3;
  WriteIntVariable(*TheVariableStore, 1000121, 7);
  EXPECT_EQ(ReadIntVariable(*TheVariableStore, 1000121), 7);
}
