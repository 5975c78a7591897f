// The variable store's part of a save. Every count read is checked against
// the bytes that remain before any list is sized to it, so a damaged save
// cannot make the loader allocate beyond the file.
#include "game/data/game_utilities.h"
#include "game/data/save_buffer.h"
#include "game/data/variable_store.h"

namespace {

void WriteCount(DataFileBuffer& save, size_t count) { save.WriteI32(static_cast<int32_t>(count)); }

// The count takes one byte, so a list must hold no more than 255 numbers.
template <typename List>
void WriteIntList8(DataFileBuffer& save, const List& values) {
  save.WriteU8(static_cast<uint8_t>(values.size()));
  for (int32_t v : values) save.WriteI32(v);
}

// Reads counts for LoadVariables and hands one out only when its items can still fit in the save.
// On failure the caller's count stays unchanged.
class CountReader {
public:
  explicit CountReader(DataFileBuffer& save) : save_(save) {}

  // A 32-bit count of items of at least itemSize bytes each. A negative
  // count fails without the overrun flag; one whose items cannot fit sets it.
  bool Count32(size_t itemSize, size_t& count) {
    const int32_t value = save_.ReadI32();
    if (save_.overrun || value < 0) return false;
    return Fits(static_cast<size_t>(value), itemSize, count);
  }
  bool Count8(size_t itemSize, size_t& count) {
    const uint8_t value = save_.ReadU8();
    return !save_.overrun && Fits(value, itemSize, count);
  }
  bool Ints(std::vector<int32_t>& values) {
    size_t n = 0;
    if (!Count8(4, n)) return false;
    values.resize(n);
    for (int32_t& v : values) v = save_.ReadI32();
    return !save_.overrun;
  }

private:
  bool Fits(size_t value, size_t itemSize, size_t& count) {
    // With 3000 bytes left, a count of 1000 four-byte items needs 4000 and is refused before
    // anything is resized.
    if (!save_.CountFits(static_cast<int64_t>(value), itemSize)) return save_.Fail();
    count = value;
    return true;
  }
  DataFileBuffer& save_;
};

}  // namespace

// Writes the seed, self variables, numeric groups, strings, common numbers and common texts, in
// the order LoadVariables reads them. The widths of the counts must match as well: 32 bits for
// outer lists, 8 bits for the slot lists inside them.
void SaveVariables(const VariableStore& store, DataFileBuffer& save) {
  // Mode 1 returns the state without advancing it, so saving doesn't alter the random sequence.
  save.WriteI32(static_cast<int32_t>(GameRandom(1)));
  WriteCount(save, store.selfVariables.size());
  for (const auto& events : store.selfVariables) {
    WriteCount(save, events.size());
    for (const auto& slots : events) WriteIntList8(save, slots);
  }
  WriteCount(save, store.numericGroups.size());
  for (const auto& group : store.numericGroups) {
    WriteCount(save, group.size());
    for (int32_t v : group) save.WriteI32(v);
  }
  WriteCount(save, store.stringVariables.size());
  for (const std::string& text : store.stringVariables) WriteSaveText16(save, text);
  WriteCount(save, store.commonSelfNumbers.size());
  for (const auto& numbers : store.commonSelfNumbers) WriteIntList8(save, numbers);
  WriteCount(save, store.commonSelfTexts.size());
  for (const auto& texts : store.commonSelfTexts) {
    save.WriteU8(static_cast<uint8_t>(texts.size()));
    for (const std::string& text : texts) WriteSaveText16(save, text);
  }
}

// Fills the store in place, so a false return can leave it partly loaded, with some lists new and
// others old.
bool LoadVariables(VariableStore& store, DataFileBuffer& save, bool restoreSeed) {
  CountReader read(save);
  const uint32_t seed = static_cast<uint32_t>(save.ReadI32());
  if (save.overrun) return false;
  // The seed is read in either case to keep the position right. Once restored it stays, even if a
  // later list fails.
  if (restoreSeed) GameRandom(2, seed);
  size_t n = 0;
  // The item size is the least one entry can take: 4 for a map, which has at least its 32-bit
  // event count, and 1 for an event below, which has at least its 8-bit slot count.
  if (!read.Count32(4, n)) return false;
  store.selfVariables.resize(n);
  for (auto& events : store.selfVariables) {
    if (!read.Count32(1, n)) return false;
    events.resize(n);
    for (auto& slots : events) {
      if (!read.Ints(slots)) return false;
    }
  }
  if (!read.Count32(4, n)) return false;
  store.numericGroups.resize(n);
  for (auto& group : store.numericGroups) {
    if (!read.Count32(4, n)) return false;
    group.resize(n);
    // No check is needed per number, as the count was accepted only with four bytes left for each.
    for (int32_t& v : group) v = save.ReadI32();
  }
  if (!read.Count32(2, n)) return false;
  store.stringVariables.resize(n);
  for (std::string& text : store.stringVariables) {
    if (!ReadSaveText16(save, text)) return false;
  }
  if (!read.Count32(1, n)) return false;
  store.commonSelfNumbers.resize(n);
  for (auto& numbers : store.commonSelfNumbers) {
    if (!read.Ints(numbers)) return false;
  }
  if (!read.Count32(1, n)) return false;
  store.commonSelfTexts.resize(n);
  for (auto& texts : store.commonSelfTexts) {
    // Text lists carry an 8-bit count, unlike the string variables above with their 32-bit one.
    if (!read.Count8(2, n)) return false;
    texts.resize(n);
    for (std::string& text : texts) {
      if (!ReadSaveText16(save, text)) return false;
    }
  }
  return !save.overrun;
}
