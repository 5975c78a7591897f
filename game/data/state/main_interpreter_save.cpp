// The main interpreter's record in a save, with the layouts of the older
// save versions.
#include "game/data/files/save_record_io.h"
#include "game/data/state/main_interpreter.h"

namespace {

// The party texts: a count, then each text as a 32-bit length and its
// bytes, without a zero. The reader only ever grows the list.
template <class IO>
void VisitPartyTexts(IO& io, std::vector<std::string>& texts) {
  uint32_t count = static_cast<uint32_t>(texts.size());
  // 4 is the least one text takes in the record: an empty text still has its 32-bit length.
  if (!io.Count(count, 4)) return;
  io.Grow(texts, count);
  // Only the first count texts are walked. When the list is already longer than the stored count,
  // the texts behind it stay as they were.
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t length = static_cast<uint32_t>(texts[i].size());
    // The return ends this helper only; Visit still walks the fields that follow.
    if (!io.Count(length, 1)) return;
    io.Bytes(texts[i], length);
  }
}

// A count, then the numbers; the reader only ever grows the list.
template <class IO>
void VisitNumbers(IO& io, std::vector<int32_t>& numbers) {
  uint32_t count = static_cast<uint32_t>(numbers.size());
  if (!io.Count(count, 4)) return;
  io.Grow(numbers, count);
  // With five numbers in the list and a stored count of 3, numbers 3 and 4 keep their values.
  for (uint32_t i = 0; i < count; ++i) io.Value(numbers[i]);
}

}  // namespace

// One walk serves both writer and reader, so the order and the types of these fields are the file
// layout itself. Moving a line or widening a field shifts everything behind it in existing saves;
// a new field needs its own version condition.
template <class IO>
void Visit(IO& io, MainInterpreter& m) {
  io.Value(m.flagA);
  io.Value(m.flagB);
  io.Value(m.playSeconds);
  io.Value(m.spareInt);
  io.Value(m.currentBgm);
  io.Value(m.currentBgs);
  io.Value(m.drawRatio);
  io.Value(m.frameSkip);
  io.Value(m.messageNumber);
  io.Value(m.messageX);
  io.Value(m.messageY);
  io.Value(m.choiceX);
  io.Value(m.choiceY);
  io.Value(m.choiceSettings);
  io.Value(m.choiceStartRow);
  io.Value(m.tone);
  io.Value(m.toneTarget);
  io.Value(m.toneStart);
  io.Value(m.toneRemaining);
  io.Value(m.toneTotal);
  io.Value(m.flashColour);
  io.Value(m.flashRemaining);
  io.Value(m.flashTotal);
  io.Value(m.textSize);
  io.Value(m.panoramaNumber);
  io.Value(m.panoramaValue2);
  io.Value(m.panoramaValue3);
  io.Value(m.fogNumber);
  io.Value(m.fogValue2);
  io.Value(m.fogValue3);
  io.Value(m.fogValue4);
  io.Value(m.fogOpacity);
  io.Value(m.autoMovesAllowed);
  io.Value(m.partyShadowNumber);
  io.Value(m.keyRepeatDelay);
  io.Value(m.keyRepeatInterval);
  io.Value(m.messageCentreX);
  io.Value(m.messageOffsetY);
  io.Value(m.entryFieldX);
  io.Value(m.entryFieldY);
  io.Value(m.messageSpeed);
  io.Value(m.textPictureSpeed);
  io.Value(m.messageOpenDelay);
  io.Value(m.choicePlacementFlag);
  // These four bytes lie between choicePlacementFlag and scrollLock. Without consuming them,
  // scrollLock would take their value and each later field would be read four bytes early.
  if (io.Version() <= 96) {
    int32_t dropped = 0;  // a value of the oldest layout, read and dropped
    io.Value(dropped);
  }
  io.Value(m.scrollLock);
  if (io.Version() >= 98) {
    io.Value(m.codedTextSetting);
    io.Value(m.windowSetting);
  }
  // The conditions add up: a version 99 record ends after windowSetting, a version 100 record
  // after keyInputSetting2.
  if (io.Version() >= 100) {
    io.Value(m.transitionNumber);
    io.Value(m.transitionFrames);
    io.Value(m.transitionFlag);
    VisitPartyTexts(io, m.partyTexts);
    VisitNumbers(io, m.followerShadowNumbers);
    io.Value(m.choiceStyle);
    io.Value(m.panoramaValue4);
    io.Value(m.fogValue5);
    io.Value(m.keyInputSetting1);
    io.Value(m.keyInputSetting2);
  }
  if (io.Version() >= 101) {
    // Keys and buttons alternate in the record (key 0, button 0, key 1, ...), so the two arrays
    // can't be passed whole as tone or choiceSettings are.
    for (int i = 0; i < 3; ++i) {
      io.Value(m.keyboardKeys[i]);
      io.Value(m.padButtons[i]);
    }
  }
  if (io.Version() >= 102) io.Value(m.followerSpacing);
  if (io.Version() >= 103) {
    io.Text16(m.messagePrefix);
    io.Text16(m.messageSuffix);
  }
  if (io.Version() >= 104) io.Value(m.frameCounter);
}

// The body of Visit is visible in this file only, so these two instantiations are what other files
// link to. Another IO type needs a line of its own here.
template void Visit(SaveRecordWriter&, MainInterpreter&);
template void Visit(SaveRecordReader&, MainInterpreter&);

void WriteMainInterpreterState(const MainInterpreter& m, DataFileBuffer& save) { WriteSaveRecord(m, save); }

bool ReadMainInterpreterState(MainInterpreter& m, DataFileBuffer& save) { return ReadSaveRecord(m, save); }
