// Message texts into the internal form: every code as source text and the
// bytes it becomes, inserted variable values, the banners of broken codes,
// the number line, affixes, character starts, the bound on expansions, and
// the way back to backslash forms.
#include "game/display/message_codes.h"
#include "game/data/records/game_text.h"
#include "game/data/screen/error_banner.h"
#include "game/display/message_code_form.h"
#include "game/display/message_code_steps.h"
#include "tests/support/game_state/game_state_fixture.h"

#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// Shift-JIS: "漢字", "かんじ", "ソ" (its trail byte is a backslash).
const std::string kKanji = "\x8A\xBF\x8E\x9A";
const std::string kKana = "\x82\xA9\x82\xF1\x82\xB6";
const std::string kSo = "\x83\x5C";

// "エラー：" + name + "の「]」が見つかりません"
std::string Missing(const std::string& name, char close = ']') {
  return "\x83G\x83\x89\x81[\x81"
         "F" +
         name + "\x82\xCC\x81u" + close + "\x81v\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
}

// Event 12 on map 3 run by common event 2. Numeric variable 5 is -42,
// 2,300,012 is 7, string variable 3 is "ok", map 3's self variable 2 of
// event 12 is 61, common event 2's slot 1 is 8 and its text slot 6 "six".
// Each database has one type with contents [number, text] and two rows
// ({100, "row0"}, {101, "row1"}), the variable database's texts "cdb0" and
// "cdb1", the system database's "sdb0" and "sdb1".
class MessageCodes : public GameState {
protected:
  void SetUp() override {
    GameState::SetUp();
    TheMapState->mapId = 3;
    TheMapState->map.events = {MapEvent(12)};
    TheMapState->eventCharacters.resize(1);
    const struct {
      Database* db;
      const char* prefix;
    } dbs[] = {{&*TheUserDatabase, "row"}, {&*TheVariableDatabase, "cdb"}, {&*TheSystemDatabase, "sdb"}};
    for (const auto& [db, prefix] : dbs) {
      db->contents.resize(1);
      db->definitions.resize(1);
      db->contents[0].itemCodes = {1000, 2000};
      db->contents[0].rows = {{{100}, {prefix + "0"s}}, {{101}, {prefix + "1"s}}};
      db->definitions[0].contentDefaults = {40, 0};
    }
    VariableStore& store = *TheVariableStore;
    WriteIntVariable(store, 2000005, -42);
    WriteIntVariable(store, 2300012, 7);
    WriteTextVariable(store, 3000003, "ok");
    WriteIntVariable(store, 1000122, 61);
    WriteIntVariable(store, 15000201, 8);
    WriteTextVariable(store, 15000206, "six");
  }

  std::string Expand(const std::string& text, const MessageExpansion& options = {}) {
    return ExpandMessageCodes(*TheVariableStore, text, kContext, options);
  }

  static constexpr MessageCodeContext kContext{12, 2, 3};
};

struct Case {
  std::string source;
  std::string internal;
};

}  // namespace

TEST_F(MessageCodes, EveryCodeBecomesItsInternalBytes) {
  // clang-format off
  const Case cases[] = {
      // colour: row n + 14, held to rows 0-200
      {"\\c[3]A", "\x01\x02\x11" "A"},
      {"\\c[-4]", "\x01\x02\x0E"},
      {"\\c[200]", "\x01\x02\xD6"},
      {"\\c[ +7x]", "\x01\x02\x15"},  // white space, sign, digits, then anything up to "]"
      {"\\c[]", "\x01\x02\x0E"},
      // font size and line height: n + 14, held to 15-254
      {"\\f[20]", "\x01\x03\x22"},
      {"\\f[0]", "\x01\x03\x0F"},
      {"\\f[999]", "\x01\x03\xFE"},
      {"\\m[30]", "\x01\x04\x2C"},
      // font face: the low byte of n
      {"\\font[2]", "\x01\x11\x02"},
      {"\\font[-1]", "\x01\x11\xFF"},
      // bold on and off
      {"\\E" + kKanji + "\\N", "\x01\x05" + kKanji + "\x01\x06"},
      // narrowing: 0 is stored as 255, 13 as 12
      {"\\-[3]", "\x01\x07\x03"},
      {"\\-[0]", "\x01\x07\xFF"},
      {"\\-[13]", "\x01\x07\x0C"},
      // ruby: only "\r[" is converted; base, comma, ruby and "]" stay text
      {"\\r[" + kKanji + "," + kKana + "]", "\x01\x09" + kKanji + "," + kKana + "]"},
      // instant display on and off
      {"\\>A\\<", "\x01\x0A" "A\x01\x0B"},
      // typing speed: two bytes, at most 60000, 0 or less the default 65535
      {"\\sp[10]", "\x01\x0C\x0E\x18"},
      {"\\sp[0]", "\x01\x0C\x0D\x0D"},
      {"\\sp[-5]", "\x01\x0C\x0D\x0D"},
      {"\\sp[70000]", "\x01\x0C\xF8\x6E"},
      // short wait, key wait, close when shown
      {"A\\.B\\!C\\^", "A\x01\x0E" "B\x01\x0F" "C\x01\x10"},
      // line breaks stay; spacing: n + 32000 in two bytes
      {"A\nB\\space[4]", "A\nB\x01\x12\x8B\x12"},
      {"\\space[-32000]", "\x01\x12\x0D\x0D"},
      {"\\space[40000]", "\x01\x12\xF8\x6E"},
      // alignment
      {"<L>a<C>b<R>", "\x01\x13" "a\x01\x14" "b\x01\x15"},
      // icons: two bytes, 0-999; bytes 0x0D and 0x00 are parameters, not text
      {"\\i[255]", "\x01\x16\x0E\x0D"},
      {"\\i[242]", "\x01\x16\x0E\x00"s},
      {"\\i[5000]", "\x01\x16\x11\xF5"},
      {"\\i[-3]", "\x01\x16\x0E\x0E"},
      // a literal backslash, which protects the code after it
      {"\\\\c[1]", "\x01\x01" "c[1]"},
      // variables: numbers, a group digit, self variables, database cells, strings
      {"v=\\v[5]!", "v=-42!"},
      {"\\v3[12]", "7"},
      {"\\v[\\v[1]]", "0]"},  // the inner code is no number: variable 2,000,000
      {"\\self[2]", "61"},
      {"\\cself[1]/\\cself[6]", "8/six"},
      {"\\udb[0:1:1] \\udb[0:0:0]", "row1 100"},  // a number cell is read as a number
      {"\\cdb[0:0:1]\\sdb[0:1:1]", "cdb0sdb1"},
      {"[\\s[3]]", "[ok]"},
      // codes around inserted values
      {"\\c[\\v3[12]]\\s[3]", "\x01\x02\x15" "ok"},
      // carriage returns go, parameter bytes 0x0D stay
      {"A\r\nB\\sp[0]", "A\nB\x01\x0C\x0D\x0D"},
      // a text of codes alone
      {"\\E", "\x01\x05"},
      {"", ""},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(Expand(c.source), c.internal) << c.source;
  EXPECT_TRUE(BannerLines().empty());
}

// A code without its closing character is converted as if it ended after
// its first two characters: the rest stays as text. A text shows the first
// banner of its broken codes only.
TEST_F(MessageCodes, CodesWithoutTheirCloseShowABannerAndConvertOnce) {
  const struct {
    std::string source, internal;
    std::vector<std::string> banners;
  } cases[] = {
      {"\\c[5", "\x01\x02\x13[5", {Missing("\\c")}},
      {"\\font[2",
       "\x01\x11\x02"
       "ont[2",
       {Missing("\\f")}},
      {"\\f[20", "\x01\x03\x22[20", {Missing("\\f")}},
      {"\\m[20", "\x01\x04\x22[20", {Missing("\\m")}},
      {"\\-[3", "\x01\x07\x03[3", {Missing("\\-")}},
      {"\\sp[10", "\x01\x0C\x0E\x18p[10", {Missing("\\sp")}},
      {"\\space[4", "\x01\x12\x8B\x12pace[4", {Missing("\\space")}},
      {"\\i[7", "\x01\x16\x0E\x15[7", {Missing("\\i")}},
      {"\\v[5", "-42[5", {Missing("\\v[")}},
      {"\\v3[12", "73[12", {Missing("\\v?")}},
      {"\\self[2", "61elf[2", {Missing("\\self")}},
      {"\\cself[1", "8self[1", {Missing("\\cself")}},
      {"\\s[3", "ok[3", {Missing("\\s")}},
      // database forms: a missing separator stands one byte after the one before it
      {"\\udb[0:1:1", "row1", {Missing("\\?db")}},     // "]" after the second ":"
      {"\\udb[0:1]", "101", {Missing("\\?db", ':')}},  // data 1, content read from "]": 0
      {"\\udb[0]x", "100x", {Missing("\\?db", ':')}},
      {"\\udb[0", "100[0", {Missing("\\?db", ':')}},
      // a text that ends inside the code: the separators and the "]" that
      // stand past its end read no number and the code reaches to the end
      {"\\udb[:", "100", {Missing("\\?db", ':')}},
      {"\\cdb[0:", "100", {Missing("\\?db", ':')}},
      // broken codes of both kinds and a colour out of range
      {"\\c[300]\\c[3\\v[5", "\x01\x02\xD6[300]\x01\x02\x11[3-42[5", {Missing("\\v[")}},
      {"\\sdb[0:1:", "101", {Missing("\\?db")}},
  };
  for (const auto& c : cases) {
    const size_t before = BannerLines().size();
    EXPECT_EQ(Expand(c.source), c.internal) << c.source;
    const std::vector<std::string> lines = BannerLines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + before, lines.end()), c.banners) << c.source;
  }
}

TEST_F(MessageCodes, ColoursAbove200AndFacesAbove3ShowTheirBanners) {
  ErrorLocationMapEvent = 4, ErrorLocationCommonEvent = 9, ErrorLocationLine = 17;
  EXPECT_EQ(Expand("\\c[201]x"), "\x01\x02\xD6[201]x");
  ASSERT_EQ(banner_.Banners().size(), 1u);
  const ErrorBannerLayout& colour = banner_.Banners()[0];
  // "エラー：\cの[]内は200以下までしか受け付けません", "指定色 > 201"
  EXPECT_EQ(colour.lines[0],
            "\x83G\x83\x89\x81[\x81"
            "F\\c\x82\xCC[]\x93\xE0\x82\xCD"
            "200\x88\xC8\x89\xBA\x82\xDC"
            "\x82\xC5\x82\xB5\x82\xA9\x8E\xF3\x82\xAF\x95t\x82\xAF\x82\xDC\x82\xB9\x82\xF1");
  EXPECT_EQ(colour.lines[1],
            "\x8Ew\x92\xE8\x90"
            "F > 201");
  EXPECT_EQ(colour.lines[2], FormatErrorLocation());

  EXPECT_EQ(Expand("\\font[7]"), "\x01\x11\x07");
  ASSERT_EQ(banner_.Banners().size(), 2u);
  // "エラー：\fontの[ ]内の値が0～3の範囲を超えています"
  EXPECT_EQ(banner_.Banners()[1].lines[0],
            "\x83G\x83\x89\x81[\x81"
            "F\\font\x82\xCC[ ]\x93\xE0\x82\xCC\x92l\x82\xAA"
            "0\x81`3\x82\xCC\x94\xCD\x88\xCD\x82\xF0\x92\xB4\x82\xA6\x82\xC4\x82\xA2"
            "\x82\xDC\x82\xB7");
}

// Formatting codes count only where a character starts: a backslash that
// is the trail byte of a double-byte character starts nothing, and neither
// does a parameter byte of a code converted before.
TEST_F(MessageCodes, CodesStartOnlyWhereACharacterStarts) {
  // clang-format off
  const Case cases[] = {
      // the first "\c[" on a trail byte keeps every later one as text
      {kSo + "c[1]\\c[2]", kSo + "c[1]\\c[2]"},
      {kSo + "\\c[1]", kSo + "\x01\x02\x0F"},
      // two backslashes after a trail byte: the trail one is skipped
      {kSo + "\\\\E", kSo + "\x01\x01" "E"},
      // a size byte 0x86 (a lead byte) hides nothing after it
      {"\\sp[120]\\!", "\x01\x0C\x0E\x86\x01\x0F"},
      {"\\f[115]\\E", "\x01\x03\x81\x01\x05"},
      // a size byte 0x5C (a backslash) starts no code
      {"\\f[78]c[1]", "\x01\x03\x5C" "c[1]"},
      // a size byte "]" ends no code
      {"\\i[\\f[79]4]", "\x01\x16\x0E\x0E"},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(Expand(c.source), c.internal) << c.source;
}

// Inserted values are searched again for their own form and the forms
// after it, never for the forms before it.
TEST_F(MessageCodes, InsertedValuesExpandOnlyLaterForms) {
  WriteTextVariable(*TheVariableStore, 3000001, "\\v[5]");
  WriteTextVariable(*TheVariableStore, 3000002, "<\\s[3]>");
  TheUserDatabase->contents[0].rows[0].texts[0] = "\\s[3]\\udb[0:1:1]";
  EXPECT_EQ(Expand("\\s[1]"), "\\v[5]");
  EXPECT_EQ(Expand("\\s[2]"), "<ok>");
  EXPECT_EQ(Expand("\\udb[0:0:1]"), "okrow1");
}

// What an inserted value brings is converted like typed text: its carriage
// returns go, its alignment codes and literal backslashes are converted.
// A text with no backslash still loses its carriage returns, even those of
// codes it already holds in the internal form, and keeps everything else.
TEST_F(MessageCodes, InsertedValuesAndTextsWithoutBackslashesAreConvertedAlike) {
  WriteTextVariable(*TheVariableStore, 3000001, "a\r\n<C>\\\\E");
  // clang-format off
  const Case cases[] = {
      {"\\s[1]", "a\n\x01\x14\x01\x01" "E"},
      {"x\\s[1]\r", "xa\n\x01\x14\x01\x01" "E"},
      {"<R>" + kKanji + "\r\n", "\x01\x15" + kKanji + "\n"},
      {"\x01\x0C\x0D\x0Dz", "\x01\x0Cz"},
      {"\x01\x02\x0F" + kKana + "<", "\x01\x02\x0F" + kKana + "<"},
      {"<L", "<L"},
      {kSo + "<C>", kSo + "\x01\x14"},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(Expand(c.source), c.internal) << c.source;
  EXPECT_EQ(Expand("a\r\n<C>", {.variablesOnly = true}), "a\r\n<C>");
  EXPECT_TRUE(BannerLines().empty());
}

// A text said to expand to itself (told in one pass, without expanding
// it) does. Texts drawn from bytes that make codes in both forms, lead
// bytes, trail-byte backslashes and runs of bytes that can be either; a
// fixed seed.
TEST_F(MessageCodes, ATextSaidToExpandToItselfDoes) {
  // clang-format off
  const Case named[] = {
      {kSo + "x", "itself"},           // a backslash as a trail byte
      {"a" + kSo + kKanji, "itself"},  // after a single-byte character
      {kSo + "v[5]", "\x83-42"},      // a variable code is found on a trail byte too
      {"\x83\x83\\E", "\x83\x83\x01\x05"},  // a pair of lead-range bytes, then a code
      {kSo + "\\E", kSo + "\x01\x05"},
      {"x<L>", "x\x01\x13"},
      {"\x01\x0C\x0D\x0D", "\x01\x0C"},
      {"\x01\x03\x83\\E", "\x01\x03\x83\x01\x05"},  // a parameter byte in the lead range
  };
  // clang-format on
  for (const Case& c : named) {
    const bool itself = c.internal == "itself";
    EXPECT_EQ(ExpandsToItself(c.source), itself) << c.source;
    EXPECT_EQ(Expand(c.source), itself ? c.source : c.internal) << c.source;
  }

  const std::string alphabet[] = {"\\",   "a",    "v", "[", "5", "]",  "E",  "c", "s",    "\x83", "\x81", "\xE0",
                                  "\x5C", "\x40", "<", "L", ">", "\r", "\n", kSo, kKanji, "\x01", "\x03", "\x0C"};
  std::mt19937 random(2301);
  int itself = 0;
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    const size_t length = random() % 12;
    for (size_t k = 0; k < length; ++k) text += alphabet[random() % std::size(alphabet)];
    if (!ExpandsToItself(text)) continue;
    ++itself;
    ASSERT_EQ(Expand(text), text) << "said to expand to itself";
  }
  EXPECT_GT(itself, 1000) << "the texts drawn reach the case they test";
}

namespace {

// The check walked from the text's start, a character at a time: "<" or a
// carriage return changes a text; a backslash does where it starts a
// character, in a text with a code start, after more than kMaxLeadRun lead
// bytes (too far to pair them up) or where a variable code starts.
bool ExpandsToItselfByWalk(std::string_view text) {
  if (text.find_first_of("<\r") != std::string_view::npos) return false;
  if (text.find('\\') == std::string_view::npos) return true;
  if (text.find('\x01') != std::string_view::npos) return false;
  for (size_t i = 0; i < text.size(); i += message_code::UnitLength(text, i)) {
    if (text[i] == '\\') return false;
    const size_t trail = i + 1;
    if (message_code::UnitLength(text, i) == 1 || text[trail] != '\\') continue;
    size_t leads = 0;
    while (leads < trail && IsSjisLeadByte(static_cast<unsigned char>(text[trail - leads - 1]))) ++leads;
    if (leads > message_code::kMaxLeadRun || StartsVariableCode(text, trail)) return false;
  }
  return true;
}

}  // namespace

// Texts of up to a few hundred bytes, taken in steps of 32 and 64 bytes
// where the processor has AVX2 and without them: every code, as typed and
// on a trail byte, and the bytes that change a text, placed across the
// steps' bounds and at the very end, between single-byte letters (the
// answer given), double-byte characters cut anywhere, and long runs of
// lead bytes. Each answer is the walk's.
TEST(ExpandsToItselfCheck, AgreesWithAWalkFromTheTextStartInEveryStep) {
  // Every code, and whether it is a variable code (found on trail bytes too).
  // clang-format off
  const struct {
    std::string code;
    bool variable;
  } codes[] = {
      {"\\c[1]", false},     {"\\font[1]", false},  {"\\f[9]", false},       {"\\m[9]", false},
      {"\\E", false},        {"\\N", false},        {"\\-[1]", false},       {"\\r[a,b]", false},
      {"\\>", false},        {"\\<", false},        {"\\sp[1]", false},      {"\\.", false},
      {"\\!", false},        {"\\^", false},        {"\\space[1]", false},   {"\\i[1]", false},
      {"\\v[5]", true},      {"\\v1[5]", true},     {"\\self[1]", true},     {"\\cself[1]", true},
      {"\\udb[0:0:1]", true}, {"\\cdb[0:0:1]", true}, {"\\sdb[0:0:1]", true}, {"\\s[3]", true},
  };
  // clang-format on
  struct Piece {
    std::string bytes;
    bool itself;  // between single-byte letters
  };
  std::vector<Piece> pieces = {
      {kSo, true},
      {kSo + kSo, true},
      {"\\", false},
      {"\\\\", false},
      {kSo + "\\", false},    // a backslash that starts a character after a trail-byte one
      {"\x83\x83\\", false},  // a pair of lead bytes: the backslash starts a character
      {"\x83\x83\x83\\", true},
      {kSo + "s", true},  // bytes that follow a form's backslash, starting none
      {kSo + "sel", true},
      {kSo + "v1", true},
      {"<", false},
      {"\r", false},
      {"\x01\x05", true},  // a code already in the internal form
      {"\x01\x05" + kSo, false},
      {"\x01\x05" + kKanji, true},
      {std::string(64, '\x83') + "\x83\\", false},  // a lead run too long to pair up
      {std::string(63, '\x83') + "\\", true},
  };
  for (const auto& [code, variable] : codes) {
    pieces.push_back({code, false});
    pieces.push_back({"\x83" + code, !variable && code != "\\<"});
  }
  // Texts of letters, of kana cut anywhere (its lead byte may stand right
  // before a piece), of lead bytes.
  const auto letters = [](size_t n) { return std::string(n, 'a'); };
  const auto kana = [](size_t n) {
    std::string text;
    while (text.size() < n) text += "a\x82\xA9";
    return text.substr(0, n);
  };
  const auto leads = [](size_t n) { return std::string(n, '\x83'); };
  const std::function<std::string(size_t)> fills[] = {letters, kana, leads};
  const size_t befores[] = {0, 1, 2, 31, 32, 33, 63, 64, 65, 96};
  const size_t afters[] = {0, 1, 33, 70};

  for (const bool avx2 : {true, false}) {
    AllowExpandsToItselfAvx2(avx2);
    for (const Piece& piece : pieces) {
      for (size_t f = 0; f < std::size(fills); ++f) {
        for (const size_t before : befores) {
          for (const size_t after : afters) {
            const std::string text = fills[f](before) + piece.bytes + fills[f](after);
            const bool walked = ExpandsToItselfByWalk(text);
            if (f == 0) {
              ASSERT_EQ(walked, piece.itself) << piece.bytes << " at " << before;
            }
            ASSERT_EQ(ExpandsToItself(text), walked) << (avx2 ? "avx2 " : "plain ") << "fill " << f << ", " << before
                                                     << " bytes, " << piece.bytes << ", " << after << " bytes";
          }
        }
      }
    }
  }
  AllowExpandsToItselfAvx2(true);
}

// A variable whose text holds its own code again: one call stops
// expanding after its bound on expansions or on length, and the code left
// stays as typed.
TEST_F(MessageCodes, AVariableHoldingItsOwnCodeExpandsABoundedNumberOfTimes) {
  WriteTextVariable(*TheVariableStore, 3000005, "a\\s[5]");
  const std::string grown = Expand("\\s[5]");
  EXPECT_EQ(grown, std::string(kMaxVariableExpansions, 'a') + "\\s[5]");

  const std::string block(200000, 'x');
  WriteTextVariable(*TheVariableStore, 3000006, block + "\\s[6]");
  const std::string large = Expand("\\s[6]!\\E");
  EXPECT_LE(large.size(), kMaxExpandedLength);
  EXPECT_EQ(large.substr(large.size() - 8), "\\s[6]!\x01\x05");
  EXPECT_EQ(large.size(), 5 * block.size() + 8);

  // A database cell that names itself.
  TheUserDatabase->contents[0].rows[1].texts[0] = "\\udb[0:1:1]";
  EXPECT_EQ(Expand("\\udb[0:1:1]"), "\\udb[0:1:1]");
  EXPECT_TRUE(BannerLines().empty());

  // A string holding its own broken code together with another broken
  // code: the bounded expansion leaves as many of those, which are
  // converted in one scan of the text, and the whole shows one banner.
  WriteTextVariable(*TheVariableStore, 3000000, "\\s[\\f[");
  std::string converted = "\\s[";
  for (int i = 0; i < kMaxVariableExpansions; ++i) converted += "\x01\x03\x0F[[";
  EXPECT_EQ(Expand("\\s["), converted);
  EXPECT_EQ(BannerLines(), std::vector<std::string>{Missing("\\s")});
}

TEST_F(MessageCodes, TheNumberLineGoesToSystemVariable0) {
  const struct {
    std::string source, internal;
    int32_t variable0;  // 99 when nothing was written
    bool banner;
  } cases[] = {
      {"@12\nHi", "Hi", 12, false},
      {"@ -7\r\nX", "X", -7, false},
      {"@123456789\nX", "X", 123456789, false},
      {"@12345678901\nHi", "Hi", 0, true},  // more than 9 bytes
      {"@3x\nHi", "Hi", 3, false},
      {"@\nHi", "Hi", 0, false},
      {"@12", "12", 99, false},  // no line feed: only the at-sign goes
      {"A@12\nB", "A@12\nB", 99, false},
  };
  for (const auto& c : cases) {
    SetSystemVariable(*TheVariableStore, 0, 99);
    const size_t banners = BannerLines().size();
    EXPECT_EQ(Expand(c.source, {.takeNumberLine = true}), c.internal) << c.source;
    EXPECT_EQ(GetSystemVariable(*TheVariableStore, 0), c.variable0) << c.source;
    EXPECT_EQ(BannerLines().size(), banners + (c.banner ? 1 : 0)) << c.source;
  }
  // "＠後に数字だけでなく、文字が入っている可能性があります"
  EXPECT_EQ(BannerLines().back(),
            "\x81\x97\x8C\xE3\x82\xC9\x90\x94\x8E\x9A\x82\xBE\x82\xAF\x82\xC5\x82\xC8\x82\xAD"
            "\x81"
            "A\x95\xB6\x8E\x9A\x82\xAA\x93\xFC\x82\xC1\x82\xC4\x82\xA2\x82\xE9\x89\xC2"
            "\x94\\\x90\xAB\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7");
  SetSystemVariable(*TheVariableStore, 0, 99);
  EXPECT_EQ(Expand("@12\nHi"), "@12\nHi");
  EXPECT_EQ(GetSystemVariable(*TheVariableStore, 0), 99);
}

TEST_F(MessageCodes, AffixesWrapTheTextAfterItsNumberLine) {
  const MessageExpansion options{.addAffixes = true, .prefix = "\\c[2]", .suffix = "\\!", .takeNumberLine = true};
  EXPECT_EQ(Expand("@4\nHi\\s[3]", options),
            "\x01\x02\x10"
            "Hiok\x01\x0F");
  EXPECT_EQ(GetSystemVariable(*TheVariableStore, 0), 4);
  EXPECT_EQ(Expand("Hi", {.prefix = "<", .suffix = ">"}), "Hi");
}

TEST_F(MessageCodes, VariablesOnlyKeepsFormattingAsTyped) {
  EXPECT_EQ(Expand("\\c[\\v3[12]]\\\\E\r\n\\s[3]", {.variablesOnly = true}), "\\c[7]\\\\E\r\nok");
}

TEST_F(MessageCodes, EscapingWritesParameterlessCodesBack) {
  // clang-format off
  const Case cases[] = {
      {"\x01\x10", "\\^"},
      {"\x01\x01\x01\x05\x01\x06\x01\x0A\x01\x0B\x01\x0E\x01\x0F", "\\\\\\E\\N\\>\\<\\.\\!"},
      {"\x01\x02\x0F", "\x01\x02\x0F"},
      {"a\x01\x09" "b,c]", "a\x01\x09" "b,c]"},
      // an icon whose second byte is 0x01 stays whole before a bold code
      {"\x01\x16\x0E\x01\x01\x05", "\x01\x16\x0E\x01" "\\E"},
      {"\x01", "\x01"},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(EscapeMessageCodes(c.source), c.internal);
  const std::string source = "\\E" + kKanji + "\\.\\c[3]\\!";
  EXPECT_EQ(Expand(EscapeMessageCodes(Expand(source))), Expand(source));
}
