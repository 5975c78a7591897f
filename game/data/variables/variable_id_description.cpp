/*
 * Turns a variable ID into text a person can read, either a long description that starts with the
 * number or a short name checked against a wanted kind. Both entry points cap the number, then
 * compare it with the ID ranges in turn until one holds it. The decimal digits of the ID give the
 * event, slot or row, and the names come from the three databases the caller passes. Inner helpers
 * return an empty text when an ID names nothing suitable, and their callers replace it with an
 * error text.
 */
#include "game/data/variables/variable_id_description.h"

#include "game/data/records/database.h"
#include "game/data/records/game_text.h"
#include "game/data/utilities/game_utilities.h"
#include "game/data/variables/variable_id_texts.h"
#include "game/data/variables/variable_ids.h"

#include <algorithm>
#include <optional>

using namespace variable_ids;

namespace {

constexpr int32_t kDescribedLimit = 2000000000;
int32_t Clamped(int32_t value) { return std::clamp(value, -kDescribedLimit, kDescribedLimit); }

// System database types naming the variables.
constexpr int32_t kStringVariableNames = 4, kSystemStringNames = 5, kSystemVariableNames = 6, kFirstGroupNames = 14;

// The parts of an ID (1,000,000 or more) the descriptions show.
struct IdParts {
  int32_t value;
  int32_t m;  // value mod 1,000,000
  int32_t g;  // value mod 100,000
  int32_t c;  // value mod 100
  int32_t n;  // value mod 10
};

// For 2,304,567 the parts are m 304567, g 4567, c 67 and n 7; which one counts depends on the ID's
// range. Values below kSelfFirst are ruled out before this is called, so no remainder is negative.
IdParts PartsOf(int32_t value) {
  return {value, Part(value, 1000000, 1), Part(value, 100000, 1), Part(value, 100, 1), Part(value, 10, 1)};
}

std::string Name(const Database& system, int32_t type, int32_t data) { return GetDbDataName(system, type, data); }

// Coordinates 0 and 2 are X, 1 and 3 Y; 0 and 1 in map cells, 2 and 3 precise.
const char* Axis(int32_t n) { return n % 2 == 0 ? "X" : "Y"; }
// The height is the last part with a meaning and has neither axis nor suffix. It must be tested
// for before the axis text is used, as Axis would answer X for 4.
constexpr int32_t kHeightPart = 4;

struct Databases {
  const Database& user;
  const Database& system;
  const Database& variable;
};

// A database range: its first ID, the database and both forms' texts.
struct DbRange {
  int32_t first;
  const Database* db;
  const char* longFormat;
  const char* shortFormat;
};

// The result keeps the first ID of the range because DecodeDbCell needs it as the base, and only
// borrows the database.
std::optional<DbRange> FindDbRange(int32_t value, const Databases& dbs) {
  if (In(value, kUserDbFirst, kUserDbLast))
    return DbRange{kUserDbFirst, &dbs.user, kDescUserDbFormat, kShortUserDbFormat};
  if (In(value, kVariableDbFirst, kVariableDbLast))
    return DbRange{kVariableDbFirst, &dbs.variable, kDescVariableDbFormat, kShortVariableDbFormat};
  if (In(value, kSystemDbFirst, kSystemDbLast))
    return DbRange{kSystemDbFirst, &dbs.system, kDescSystemDbFormat, kShortSystemDbFormat};
  return std::nullopt;
}

// The common self variables 5-9 hold texts, the others numbers.
const char* SelfKindText(int32_t slot) { return IsCommonTextSlot(slot) ? kDescTextKind : kDescNumberKind; }

std::string LongCell(int32_t value, const DbRange& range) {
  const Database& db = *range.db;
  const DbCell cell = DecodeDbCell(value, range.first);
  std::string text = FormatGameText(range.longFormat, cell.type, GetDbTypeName(db, cell.type).c_str(), cell.data,
                                    GetDbDataName(db, cell.type, cell.data).c_str(), cell.content,
                                    GetDbContentName(db, cell.type, cell.content).c_str());
  // The finished text goes in as an argument, not as a format, so a percent sign in a database
  // name cannot be taken for a placeholder. A kind that is neither number nor text leaves the text
  // without a suffix.
  const int32_t kind = GetDbContentKind(db, cell.type, cell.content);
  if (kind == kDbKindNumber) return FormatGameText(kDescNumberCellFormat, text.c_str());
  if (kind == kDbKindText) return FormatGameText(kDescTextCellFormat, text.c_str());
  return text;
}

// The texts of the position rows (event, hero, this character) in one form.
struct CoordinateTexts {
  const char* eventFormat;        // event number, axis, suffix
  const char* eventHeightFormat;  // event number
  const char* heroFormat;         // axis, suffix
  const char* heroHeight;
  const char* thisFormat;  // axis, suffix
  const char* thisHeight;
  const char* mapSuffix;
  const char* preciseSuffix;
};
// A member left out of either table would be a null pointer, so a new one must be filled in both,
// in the order of the struct's declaration.
constexpr CoordinateTexts kLongCoordinates = {.eventFormat = kDescEventCoordFormat,
                                              .eventHeightFormat = kDescEventHeightFormat,
                                              .heroFormat = kDescHeroCoordFormat,
                                              .heroHeight = kDescHeroHeight,
                                              .thisFormat = kDescThisCharCoordFormat,
                                              .thisHeight = kDescThisCharHeight,
                                              .mapSuffix = kDescMapCoordSuffix,
                                              .preciseSuffix = kDescPreciseCoordSuffix};
constexpr CoordinateTexts kShortCoordinates = {.eventFormat = kShortEventCoordFormat,
                                               .eventHeightFormat = kShortEventHeightFormat,
                                               .heroFormat = kDescHeroCoordFormat,
                                               .heroHeight = kShortHeroHeight,
                                               .thisFormat = kShortThisEventCoordFormat,
                                               .thisHeight = kShortThisEventHeight,
                                               .mapSuffix = kShortMapCoord,
                                               .preciseSuffix = kShortPreciseCoord};

// A position ID (9,100,000-9,199,999); empty for the parts 5-9, which name
// nothing.
std::string Coordinate(const IdParts& id, const CoordinateTexts& texts) {
  if (id.n > kHeightPart) return {};
  const char* suffix = id.n < 2 ? texts.mapSuffix : texts.preciseSuffix;
  const char* axis = Axis(id.n);
  if (In(id.value, kEventCoordFirst, kEventCoordLast)) {
    // Ten IDs belong to each event: 123 past the first is event 12, and the last digit 3 asks for
    // its precise Y.
    const int32_t event = (id.value - kEventCoordFirst) / 10;
    if (id.n == kHeightPart) return FormatGameText(texts.eventHeightFormat, event);
    return FormatGameText(texts.eventFormat, event, axis, suffix);
  }
  // Whatever is neither event nor hero counts as this character, so the caller must have checked
  // that the ID lies between kEventCoordFirst and kThisCharLast.
  const bool hero = In(id.value, kHeroCoordFirst, kHeroCoordLast);
  if (id.n == kHeightPart) return hero ? texts.heroHeight : texts.thisHeight;
  return FormatGameText(hero ? texts.heroFormat : texts.thisFormat, axis, suffix);
}

std::string LongDescription(int32_t value, const Databases& dbs, bool plain) {
  // Returns before the ID is taken apart. With plain set, even a number that looks like an ID
  // stays a number, and the text says that no variable is read.
  if (value < kSelfFirst || plain)
    return FormatGameText(kDescPlainFormat, plain ? kDescNoVariableRead : kDescNumberKind);
  const IdParts id = PartsOf(value);
  const Database& system = dbs.system;
  if (In(value, kSelfFirst, kSelfLast)) {
    // A hundred-thousands digit of 1 means this event: 1,100,007 is its slot 7, while 1,000,123 is
    // event 12, slot 3.
    if (id.m / 100000 == 1) return FormatGameText(kDescThisEventSelfFormat, id.n);
    return FormatGameText(kDescEventSelfFormat, id.m / 10, id.n);
  }
  if (In(value, kThisCommonFirst, kThisCommonLast))
    return FormatGameText(kDescThisCommonSelfFormat, id.c, SelfKindText(id.c));
  if (In(value, kCommonSelfFirst, kCommonSelfLast))
    return FormatGameText(kDescCommonSelfFormat, CommonNumber(value), id.c, SelfKindText(id.c));
  if (In(value, kNumericFirst, kNumericLast)) {
    // Group 0 is the normal variables. A spare group takes its names from type 14 plus the group,
    // so group 3 uses type 17, and it counts with g, which drops the hundred-thousands digit.
    const int32_t group = NumericGroup(value);
    if (group == 0) return FormatGameText(kDescNumericFormat, id.m, Name(system, kFirstGroupNames, id.m).c_str());
    return FormatGameText(kDescSpareFormat, group, id.g, Name(system, kFirstGroupNames + group, id.g).c_str());
  }
  if (In(value, kStringFirst, kStringLast))
    return FormatGameText(kDescStringFormat, id.m, Name(system, kStringVariableNames, id.m).c_str());
  if (In(value, kRandomFirst, kRandomLast)) return FormatGameText(kDescRandomFormat, value - kRandomFirst);
  if (In(value, kSystemFirst, kSystemLast))
    return FormatGameText(kDescSystemFormat, id.m, Name(system, kSystemVariableNames, id.m).c_str());
  // One test covers event, hero and this character; an empty result, from last digits 5-9, becomes
  // the same text as an ID outside the ranges.
  if (In(value, kEventCoordFirst, kThisCharLast)) {
    std::string text = Coordinate(id, kLongCoordinates);
    return text.empty() ? kDescNotInRange : text;
  }
  if (In(value, kSystemStringFirst, kSystemStringLast))
    return FormatGameText(kDescSystemStringFormat, id.g, Name(system, kSystemStringNames, id.g).c_str());
  if (const std::optional<DbRange> range = FindDbRange(value, dbs)) return LongCell(value, *range);
  return kDescNotInRange;
}

// The short name, or an empty text when the ID holds no value of the kind.
std::string ShortName(int32_t value, const Databases& dbs, bool text, bool skipDatabases) {
  // Follows LongDescription's order of ranges, but returns an empty text where a range cannot hold
  // the wanted kind, which DescribeVariableIdShort turns into the error text.
  const IdParts id = PartsOf(value);
  const Database& system = dbs.system;
  const bool number = !text;
  if (In(value, kSelfFirst, kSelfLast)) {
    if (!number) return {};
    if (id.m / 100000 == 1) return FormatGameText(kShortThisEventSelfFormat, id.c);
    return FormatGameText(kShortEventSelfFormat, id.m / 10, id.n);
  }
  // Named whichever kind is asked for, as these slots mix texts and numbers.
  if (In(value, kThisCommonFirst, kThisCommonLast)) return FormatGameText(kShortThisCommonSelfFormat, id.c);
  if (In(value, kCommonSelfFirst, kCommonSelfLast))
    return FormatGameText(kShortCommonSelfFormat, CommonNumber(value), id.c);
  if (In(value, kNumericFirst, kNumericLast)) {
    if (!number) return {};
    const int32_t group = NumericGroup(value);
    if (group == 0) return FormatGameText("V%d[%s]", id.m, Name(system, kFirstGroupNames, id.m).c_str());
    return FormatGameText("V%d-%d[%s]", group, id.g, Name(system, kFirstGroupNames + group, id.g).c_str());
  }
  if (In(value, kStringFirst, kStringLast))
    return text ? FormatGameText("S%d[%s]", id.m, Name(system, kStringVariableNames, id.m).c_str()) : "";
  if (In(value, kRandomFirst, kRandomLast))
    return number ? FormatGameText(kShortRandomFormat, value - kRandomFirst) : "";
  if (In(value, kSystemFirst, kSystemLast))
    return number ? FormatGameText("Sys%d:%s", id.m, Name(system, kSystemVariableNames, id.m).c_str()) : "";
  if (In(value, kEventCoordFirst, kThisCharLast)) return number ? Coordinate(id, kShortCoordinates) : "";
  if (In(value, kSystemStringFirst, kSystemStringLast))
    return text ? FormatGameText("SysS%d[%s]", id.g, Name(system, kSystemStringNames, id.g).c_str()) : "";
  const std::optional<DbRange> range = FindDbRange(value, dbs);
  if (!range || skipDatabases) return {};
  const Database& db = *range->db;
  const DbCell cell = DecodeDbCell(value, range->first);
  // The content's own kind is not looked at here, unlike in LongCell, so a cell gets its name for
  // a number and for a text alike.
  return FormatGameText(range->shortFormat, cell.type, cell.data, cell.content,
                        GetDbDataName(db, cell.type, cell.data).c_str(),
                        GetDbContentName(db, cell.type, cell.content).c_str());
}

}  // namespace

std::string DescribeVariableId(int32_t value, const Database& user, const Database& system, const Database& variable,
                               bool plain) {
  value = Clamped(value);
  return IntToText(value) + kDescribedAs + LongDescription(value, {user, system, variable}, plain);
}

std::string DescribeVariableIdShort(int32_t value, const Database& user, const Database& system,
                                    const Database& variable, int32_t kind, bool skipDatabases) {
  value = Clamped(value);
  const bool text = kind == kVariableKindText;
  // Small and negative numbers stand for themselves when a number is wanted. When a text is wanted
  // they leave the name empty, so 5 ends in the not-a-text message with 5 in it.
  if (!text && value < kSelfFirst) return IntToText(value);
  std::string name = value < kSelfFirst ? "" : ShortName(value, {user, system, variable}, text, skipDatabases);
  if (!name.empty()) return name;
  return FormatGameText(text ? kShortNotTextFormat : kShortNotNumberFormat, value);
}
