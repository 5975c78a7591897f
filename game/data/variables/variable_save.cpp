// The variable store's part of a save. Every count read is checked against
// the bytes that remain before any list is sized to it, so a damaged save
// cannot make the loader allocate beyond the file.
#include "game/data/files/save_record_io.h"
#include "game/data/utilities/game_utilities.h"
#include "game/data/variables/variable_store.h"

namespace {

// A list's size as a 32-bit count; a negative count fails without the
// overrun flag.
template <class IO, class List>
bool Size32(IO& io, List& list, size_t itemSize) {
  int32_t count = static_cast<int32_t>(list.size());
  io.Value(count);
  if constexpr (IO::kReads) {
    if (io.Ok() && count < 0) {
      io.Refuse();
      return false;
    }
  }
  if (!io.Fits(count, itemSize)) return false;
  io.Resize(list, static_cast<size_t>(count));
  return true;
}

// The record's first value: the random state (not advanced by the writer),
// restored by the reader when asked.
template <class IO>
void VisitRandomState(IO& io, bool restore) {
  uint32_t seed = IO::kReads ? 0 : GameRandom(1);
  io.Value(seed);
  if constexpr (IO::kReads) {
    if (restore && io.Ok()) GameRandom(2, seed);
  }
}

}  // namespace

template <class IO>
void Visit(IO& io, VariableStore& store, bool restoreSeed) {
  VisitRandomState(io, restoreSeed);
  if (!Size32(io, store.selfVariables, 4)) return;
  for (auto& events : store.selfVariables) {
    if (!Size32(io, events, 1)) return;
    for (auto& slots : events) ValueList<uint8_t>(io, slots);
  }
  if (!Size32(io, store.numericGroups, 4)) return;
  for (auto& group : store.numericGroups) {
    if (!Size32(io, group, 4)) return;
    io.Values(group.data(), group.size());
  }
  if (!Size32(io, store.stringVariables, 2)) return;
  for (std::string& text : store.stringVariables) io.Text16(text);
  if (!Size32(io, store.commonSelfNumbers, 1)) return;
  for (auto& numbers : store.commonSelfNumbers) ValueList<uint8_t>(io, numbers);
  if (!Size32(io, store.commonSelfTexts, 1)) return;
  for (auto& texts : store.commonSelfTexts) {
    if (!ListSize<uint8_t>(io, texts, 2)) return;
    for (std::string& text : texts) io.Text16(text);
  }
}

template void Visit(SaveRecordWriter&, VariableStore&, bool);
template void Visit(SaveRecordReader&, VariableStore&, bool);

void WriteVariables(const VariableStore& store, DataFileBuffer& save) { WriteSaveRecord(store, save, false); }

bool ReadVariables(VariableStore& store, DataFileBuffer& save, bool restoreSeed) {
  return ReadSaveRecord(store, save, restoreSeed);
}

bool RestoreSavedRandomState(DataFileBuffer& save) {
  SaveRecordReader io(save, SaveVersion);
  VisitRandomState(io, true);
  return io.Ok();
}
