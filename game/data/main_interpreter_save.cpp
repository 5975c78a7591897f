// The main interpreter's record in a save, with the layouts of the older
// save versions.
#include "game/data/main_interpreter.h"
#include "game/data/save_buffer.h"

#include <cstring>

namespace {

// Reads items into fields; a field keeps its value when its item does not fit.
class FieldReader {
public:
  // The buffer is borrowed and must outlive the reader. Its overrun flag is the only record of
  // failure.
  explicit FieldReader(DataFileBuffer& save) : save_(save) {}

  template <typename T>
  void operator()(T& field) {
    // The item is read into a local first, so a failed read leaves the field untouched.
    T value;
    if (save_.ReadItem(&value, sizeof value)) field = value;
  }
  // Arrays are read one element at a time, so a failure partway can leave the first elements new
  // and the later ones old.
  template <typename T, size_t N>
  void operator()(T (&fields)[N]) {
    for (T& field : fields) (*this)(field);
  }
  // A count of items of itemSize bytes that fit in what remains.
  bool Count(uint32_t& count, size_t itemSize) {
    (*this)(count);
    // The callers start count at 0, so when the count itself cannot be read their loops run zero
    // times.
    return save_.CountFits(count, itemSize) || save_.Fail();
  }
  void PartyTexts(std::vector<std::string>& texts) {
    uint32_t count = 0;
    // Each text takes at least its own four-byte length, so with 40 bytes left at most 10 texts
    // are accepted.
    if (!Count(count, 4)) return;
    if (texts.size() < count) texts.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t length = 0;
      if (!Count(length, 1)) return;
      // The bytes are copied straight from the buffer, which is why the length is checked first
      // and the cursor is moved by hand. There is no terminating zero, and zeros inside the text
      // are kept.
      texts[i].assign(reinterpret_cast<const char*>(save_.buffer.data() + save_.cursor), length);
      save_.cursor += static_cast<int32_t>(length);
    }
  }
  void Numbers(std::vector<int32_t>& numbers) {
    uint32_t count = 0;
    if (!Count(count, 4)) return;
    // The list only grows: entries beyond the stored count keep their old values.
    if (numbers.size() < count) numbers.resize(count);
    for (uint32_t i = 0; i < count; ++i) (*this)(numbers[i]);
  }
  void Text16(std::string& text) {
    std::string value;
    if (ReadSaveText16(save_, value)) text = std::move(value);
  }
  bool Ok() const { return !save_.overrun; }

private:
  DataFileBuffer& save_;
};

// Writes the raw bytes of the value, so the member's type sets its width in the save. Changing
// that type changes the layout for the reader too.
template <typename T>
void Put(DataFileBuffer& save, const T& value) {
  save.WriteItem(&value, sizeof value);
}
template <typename T, size_t N>
void Put(DataFileBuffer& save, const T (&values)[N]) {
  for (const T& value : values) Put(save, value);
}

}  // namespace

// Writes the newest layout without any version gates. The order must match
// ReadMainInterpreterState field by field, because nothing in the record names its fields.
void WriteMainInterpreterState(const MainInterpreter& m, DataFileBuffer& save) {
  Put(save, m.flagA);
  Put(save, m.flagB);
  Put(save, m.playSeconds);
  Put(save, m.spareInt);
  Put(save, m.currentBgm);
  Put(save, m.currentBgs);
  Put(save, m.drawRatio);
  Put(save, m.frameSkip);
  Put(save, m.messageNumber);
  Put(save, m.messageX);
  Put(save, m.messageY);
  Put(save, m.choiceX);
  Put(save, m.choiceY);
  Put(save, m.choiceSettings);
  Put(save, m.choiceStartRow);
  Put(save, m.toneCurrent);
  Put(save, m.toneTarget);
  Put(save, m.toneStart);
  Put(save, m.toneFramesLeft);
  Put(save, m.toneFramesTotal);
  Put(save, m.flashColour);
  Put(save, m.flashFramesLeft);
  Put(save, m.flashFramesTotal);
  Put(save, m.textSize);
  Put(save, m.panoramaNumber);
  Put(save, m.panoramaValue2);
  Put(save, m.panoramaValue3);
  Put(save, m.fogNumber);
  Put(save, m.fogValue2);
  Put(save, m.fogValue3);
  Put(save, m.fogValue4);
  Put(save, m.fogOpacity);
  Put(save, m.autoMovesHeld);
  Put(save, m.partyShadowNumber);
  Put(save, m.keyRepeatDelay);
  Put(save, m.keyRepeatInterval);
  Put(save, m.messageCentreX);
  Put(save, m.messageOffsetY);
  Put(save, m.entryFieldX);
  Put(save, m.entryFieldY);
  Put(save, m.messageSpeed);
  Put(save, m.textPictureSpeed);
  Put(save, m.messageOpenDelay);
  Put(save, m.choicePlacementFlag);
  Put(save, m.scrollLock);
  Put(save, m.codedTextSetting);
  Put(save, m.windowSetting);
  Put(save, m.transitionNumber);
  Put(save, m.transitionFrames);
  Put(save, m.transitionFlag);
  // The cast fixes the count at 32 bits, the width PartyTexts reads, whatever the size of size_t.
  Put(save, static_cast<uint32_t>(m.partyTexts.size()));
  for (const std::string& text : m.partyTexts) {
    Put(save, static_cast<uint32_t>(text.size()));
    save.WriteItem(text.data(), text.size());
  }
  Put(save, static_cast<uint32_t>(m.followerShadowNumbers.size()));
  for (int32_t number : m.followerShadowNumbers) Put(save, number);
  Put(save, m.choiceStyle);
  Put(save, m.panoramaValue4);
  Put(save, m.fogValue5);
  Put(save, m.keyInputSetting1);
  Put(save, m.keyInputSetting2);
  // Keyboard and pad values alternate, button by button, so the two arrays cannot be written
  // whole.
  for (int i = 0; i < 3; ++i) {
    Put(save, m.keyboardKeys[i]);
    Put(save, m.padButtons[i]);
  }
  Put(save, m.followerSpacing);
  // These two texts use the 16-bit length that counts a terminating zero, unlike the party texts
  // above.
  WriteSaveText16(save, m.messagePrefix);
  WriteSaveText16(save, m.messageSuffix);
  Put(save, m.frameCounter);
}

// Every read for the version is attempted even after a failure, and the result is decided at the
// end. On false, m may be partly changed. Fields that an older version lacks keep the values m had
// on entry, so the caller's starting values matter.
bool ReadMainInterpreterState(MainInterpreter& m, DataFileBuffer& save) {
  FieldReader read(save);
  read(m.flagA);
  read(m.flagB);
  read(m.playSeconds);
  read(m.spareInt);
  read(m.currentBgm);
  read(m.currentBgs);
  read(m.drawRatio);
  read(m.frameSkip);
  read(m.messageNumber);
  read(m.messageX);
  read(m.messageY);
  read(m.choiceX);
  read(m.choiceY);
  read(m.choiceSettings);
  read(m.choiceStartRow);
  read(m.toneCurrent);
  read(m.toneTarget);
  read(m.toneStart);
  read(m.toneFramesLeft);
  read(m.toneFramesTotal);
  read(m.flashColour);
  read(m.flashFramesLeft);
  read(m.flashFramesTotal);
  read(m.textSize);
  read(m.panoramaNumber);
  read(m.panoramaValue2);
  read(m.panoramaValue3);
  read(m.fogNumber);
  read(m.fogValue2);
  read(m.fogValue3);
  read(m.fogValue4);
  read(m.fogOpacity);
  read(m.autoMovesHeld);
  read(m.partyShadowNumber);
  read(m.keyRepeatDelay);
  read(m.keyRepeatInterval);
  read(m.messageCentreX);
  read(m.messageOffsetY);
  read(m.entryFieldX);
  read(m.entryFieldY);
  read(m.messageSpeed);
  read(m.textPictureSpeed);
  read(m.messageOpenDelay);
  read(m.choicePlacementFlag);
  // Saves up to version 96 hold four more bytes here. They must be consumed, or every later field
  // would be read four bytes too early.
  if (SaveVersion <= 96) {
    int32_t dropped = 0;
    read(dropped);
  }
  read(m.scrollLock);
  // A version 97 save has neither the dropped value nor these two fields.
  if (SaveVersion >= 98) {
    read(m.codedTextSetting);
    read(m.windowSetting);
  }
  if (SaveVersion >= 100) {
    read(m.transitionNumber);
    read(m.transitionFrames);
    read(m.transitionFlag);
    read.PartyTexts(m.partyTexts);
    read.Numbers(m.followerShadowNumbers);
    read(m.choiceStyle);
    read(m.panoramaValue4);
    read(m.fogValue5);
    read(m.keyInputSetting1);
    read(m.keyInputSetting2);
  }
  // A version 100 save ends before the key assignments, so those already in m stay in force.
  if (SaveVersion >= 101) {
    for (int i = 0; i < 3; ++i) {
      read(m.keyboardKeys[i]);
      read(m.padButtons[i]);
    }
  }
  // The last gates follow the order in which the fields are stored. A version 102 save gives the
  // follower spacing but leaves the message texts and the frame counter as they were.
  if (SaveVersion >= 102) read(m.followerSpacing);
  if (SaveVersion >= 103) {
    read.Text16(m.messagePrefix);
    read.Text16(m.messageSuffix);
  }
  if (SaveVersion >= 104) read(m.frameCounter);
  return read.Ok();
}
