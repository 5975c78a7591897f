// "BasicData\CommonEvent.dat": the common events with their command lists.
#include "game/data/files/data_file_io.h"
#include "game/data/files/event_record_file.h"
#include "game/data/records/common_event.h"
#include "game/data/records/game_text.h"
#include "platform/hooks.h"

#include <string>

namespace {

constexpr uint8_t kFileMarker = 0x8F;
constexpr uint8_t kRecordEnds = 0x8E;
constexpr uint8_t kExtendedPart = 0x8F;
// The smallest stored common event and command, for checking counts.
constexpr size_t kMinRecordBytes = 1 + 4 + 1 + 4 + 4 + 1 + 1 + 4 + 4 + 4 + 1;
constexpr size_t kMinCommandBytes = 4;

// "コモンイベントデータの読み込みに失敗しました"
constexpr char kMissingText[] =
    "\x83R\x83\x82\x83\x93\x83"
    "C\x83x\x83\x93\x83g\x83"
    "f\x81[\x83^\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// "コモンイベントファイルの読み込みに失敗しました。\r\nデータのバージョンが違う可能性があります、最新ツールでロードしてください。"
constexpr char kVersionText[] =
    "\x83R\x83\x82\x83\x93\x83"
    "C\x83x\x83\x93\x83g\x83t\x83@\x83"
    "C\x83\x8B\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
    "B\r\n\x83"
    "f\x81[\x83^\x82\xCC\x83o\x81[\x83W\x83\x87\x83\x93\x82\xAA\x88\xE1\x82\xA4\x89\xC2\x94\\\x90\xAB\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81"
    "A\x8D\xC5\x90V\x83"
    "c\x81[\x83\x8B\x82\xC5\x83\x8D\x81[\x83h\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81"
    "B";
// "読み込み失敗"
constexpr char kVersionCaption[] = "\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x8E\xB8\x94s";

void ShowVersionMessage() { MessageBoxA(nullptr, kVersionText, kVersionCaption, MB_OK); }

// A count whose items of itemSize bytes fit in what remains.
bool ReadFittingCount(DataFileBuffer& file, size_t itemSize, size_t& count) {
  // On failure count keeps its old value. A count that does not fit is not marked as overrun,
  // unlike in ReadCount, so callers add Fail() or report it themselves.
  const int32_t value = file.ReadI32();
  if (!file.CountFits(value, itemSize)) return false;
  count = static_cast<size_t>(value);
  return true;
}

template <typename List>
void GrowTo(List& list, size_t count) {
  // Never shrinks: a list of 10 read with a count of 4 keeps its last 6 items as they were.
  if (list.size() < count) list.resize(count);
}

// Reads texts, bytes, lists of texts, lists of numbers and single numbers, each group led by its
// own count, then a closing marker. A count is checked before its list grows, so one too big for
// the rest of the file resizes nothing.
bool ReadExtendedPart(CommonEvent& event, DataFileBuffer& file) {
  size_t count = 0;
  if (!ReadFittingCount(file, 4, count)) return file.Fail();
  GrowTo(event.editorTexts, count);
  for (size_t i = 0; i < count; ++i) event.editorTexts[i] = file.ReadText();
  if (!ReadFittingCount(file, 1, count)) return file.Fail();
  event.editorBytes.assign(count, 0);
  file.ReadItem(event.editorBytes.data(), count);
  if (!ReadFittingCount(file, 4, count)) return file.Fail();
  GrowTo(event.editorTextLists, count);
  for (size_t i = 0; i < count; ++i) {
    size_t m = 0;
    if (!ReadFittingCount(file, 4, m)) return file.Fail();
    GrowTo(event.editorTextLists[i], m);
    for (size_t j = 0; j < m; ++j) event.editorTextLists[i][j] = file.ReadText();
  }
  if (!ReadFittingCount(file, 4, count)) return file.Fail();
  GrowTo(event.editorNumberLists, count);
  for (size_t i = 0; i < count; ++i) {
    size_t m = 0;
    if (!ReadFittingCount(file, 4, m)) return file.Fail();
    GrowTo(event.editorNumberLists[i], m);
    for (size_t j = 0; j < m; ++j) event.editorNumberLists[i][j] = file.ReadI32();
  }
  if (!ReadFittingCount(file, 4, count)) return file.Fail();
  GrowTo(event.editorNumbers, count);
  for (size_t i = 0; i < count; ++i) event.editorNumbers[i] = file.ReadI32();
  // A wrong closing byte only shows the message. After an overrun nothing is shown here, because
  // LoadCommonEvents shows the same message for it.
  if (file.ReadU8() != kFileMarker && !file.overrun) ShowVersionMessage();  // the record still counts
  return !file.overrun;
}

}  // namespace

// One record. False when it does not fit the file. An unknown part marker
// shows the version message and the extended part is read as for 0x8F.
bool ReadCommonEvent(CommonEvent& event, DataFileBuffer& file) {
  file.ReadU8();  // lead byte
  // LoadCommonEvents replaces this with the record's position in the file.
  event.number = file.ReadI32();
  event.trigger = file.ReadU8();
  event.conditionVariable = file.ReadI32();
  event.conditionValue = file.ReadI32();
  event.byte1 = file.ReadU8();
  event.byte2 = file.ReadU8();
  event.name = file.ReadText();
  size_t count = 0;
  // With 100 bytes left, a count above 25 is refused before commands are allocated.
  if (!ReadFittingCount(file, kMinCommandBytes, count)) return file.Fail();
  event.commands.assign(count, EventCommand());
  for (EventCommand& command : event.commands) {
    if (!ReadEventCommand(command, file)) return false;
  }
  if (!ReadFittingCount(file, 1, count)) return file.Fail();
  GrowTo(event.bytes, count);
  file.ReadItem(event.bytes.data(), count);
  // The note is stored only when the byte count is not 0; otherwise event.note keeps its earlier
  // value.
  if (count >= 1) event.note = file.ReadText();
  const uint8_t marker = file.ReadU8();
  // Tested before the marker, since a read past the end yields 0 and would pass for an unknown
  // marker.
  if (file.overrun) return false;
  if (marker == kRecordEnds) return true;
  if (marker != kExtendedPart) ShowVersionMessage();
  return ReadExtendedPart(event, file);
}

// Works in file order: unscramble, opening marker, count, records, closing marker, sum check. A
// false after the numbering leaves the list partly filled, with the records before the failure
// already replaced.
bool LoadCommonEvents(CommonEventList& list, const char* name) {
  const std::string path = std::string("Data\\") + name;
  DataFileBuffer file;
  if (!ReadWholeDataFile(path.c_str(), file)) {
    MessageBoxA(nullptr, kMissingText, kReadErrorCaption, MB_OK);
    return false;
  }
  if (!UnscrambleDataFile(path.c_str(), file, kDataFileHeaderLayout)) return false;
  if (file.ReadU8() != kFileMarker || file.overrun) return false;
  size_t count = 0;
  // A record takes at least 29 bytes, so with 290 bytes left a count of 11 is refused.
  if (!ReadFittingCount(file, kMinRecordBytes, count)) {
    ShowVersionMessage();
    return false;
  }
  // Has to precede the loop, which indexes list.events up to count - 1 without a check.
  list.NumberCommonEvents(static_cast<int32_t>(count));
  for (size_t i = 0; i < count; ++i) {
    const bool read = ReadCommonEvent(list.events[i], file);
    list.events[i].number = static_cast<int32_t>(i);
    if (!read) {
      // Failures in ReadCommonEvent itself set overrun; a false without it can come only from
      // ReadEventCommand, and then no message is shown here.
      if (file.overrun) ShowVersionMessage();
      return false;
    }
  }
  // Read before the check because the sum runs up to the cursor and so takes in this byte.
  if (file.ReadU8() != kFileMarker || file.overrun) return false;
  FinishDataFile(path.c_str(), file, kDataFileHeaderLayout);
  return true;
}
