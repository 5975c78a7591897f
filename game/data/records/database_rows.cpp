// Changing the number of rows of a type, and resetting a row.
#include "game/data/records/database.h"

#include "game/data/records/database_texts.h"
#include "game/data/records/game_text.h"
#include "game/data/screen/error_banner.h"

namespace {

bool TypeExists(const Database& db, int32_t type) {
  return type >= 0 && static_cast<size_t>(type) < db.contents.size();
}

struct KindCounts {
  size_t numbers = 0;
  size_t texts = 0;
};

// Gives the cells a row needs of each kind: codes 1000, 2000 and 1001 make two numbers and one
// text. It counts codes and ignores their slots, so slots are expected to run from 0 without gaps.
KindCounts CountKinds(const DbTypeContents& contents) {
  KindCounts counts;
  for (int32_t code : contents.itemCodes) {
    if (code / 1000 == kDbKindNumber) ++counts.numbers;
    if (code / 1000 == kDbKindText) ++counts.texts;
  }
  return counts;
}

// Every number content c below numbers + texts that has a default gets it.
void ApplyDefaults(Database& db, int32_t type, int32_t data, const KindCounts& counts) {
  // A type may have contents but no definition, and then its rows keep their zeros. Only the upper
  // bound is tested, as both callers have already ruled out a negative type.
  if (static_cast<size_t>(type) >= db.definitions.size()) return;
  const std::vector<int32_t>& defaults = db.definitions[static_cast<size_t>(type)].contentDefaults;
  const size_t last = counts.numbers + counts.texts;
  for (size_t c = 0; c < last && c < defaults.size(); ++c) {
    if (GetDbContentKind(db, type, static_cast<int32_t>(c)) == kDbKindNumber) {
      SetDbIntItem(db, type, data, static_cast<int32_t>(c), defaults[c]);
    }
  }
}

}  // namespace

void SetDbDataCount(Database& db, int32_t type, int32_t count) {
  if (!TypeExists(db, type)) {
    ShowErrorBanner(FormatGameText(kDbResizeNoTypeFormat, type), FormatErrorLocation(), "");
    return;
  }
  // A negative count changes nothing, while 0 removes all rows, after which GetDbDataCount gives
  // -1.
  if (count < 0) return;
  DbTypeContents& contents = db.contents[static_cast<size_t>(type)];
  const size_t old = contents.rows.size();
  const size_t wanted = static_cast<size_t>(count);
  contents.rows.resize(wanted);
  if (static_cast<size_t>(type) < db.definitions.size()) {
    std::vector<std::string>& names = db.definitions[static_cast<size_t>(type)].dataNames;
    if (wanted > old)
      names.resize(names.size() + (wanted - old));
    else if (names.size() > wanted)
      names.resize(wanted);
  }
  const KindCounts counts = CountKinds(contents);
  // Old rows are fitted to the item codes too, keeping the values that still fit; numbers added to
  // them are 0, not the defaults. This must come before ApplyDefaults, because a new row starts
  // without numbers and SetDbIntItem would refuse every slot.
  for (DbDataRow& row : contents.rows) {
    row.numbers.resize(counts.numbers, 0);
    row.texts.resize(counts.texts);
  }
  for (size_t data = old; data < wanted; ++data) {
    ApplyDefaults(db, type, static_cast<int32_t>(data), counts);
  }
}

void ResetDbData(Database& db, int32_t type, int32_t data) {
  if (!TypeExists(db, type)) {
    ShowErrorBanner(FormatGameText(kDbResetNoTypeFormat, type), "", "");
    return;
  }
  DbTypeContents& contents = db.contents[static_cast<size_t>(type)];
  if (data < 0 || static_cast<size_t>(data) >= contents.rows.size()) return;
  DbDataRow& row = contents.rows[static_cast<size_t>(data)];
  // Zeroing first matters for numbers without a default, which ApplyDefaults leaves untouched. The
  // row keeps its cell counts, and its entry in dataNames is not changed.
  for (int32_t& number : row.numbers) number = 0;
  for (std::string& text : row.texts) text.clear();
  ApplyDefaults(db, type, data, CountKinds(contents));
}
