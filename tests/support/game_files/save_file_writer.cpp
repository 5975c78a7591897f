/*
 * Writes a described game state as the bytes of a save file in the layout of a chosen version.
 * SaveFileBody runs the part writers in file order on one ByteWriter, and WriteSaveFile passes the
 * result on with the fixture's keys. The map, interpreter and picture writers also take the
 * version, because some of their fields exist, or change width, only in certain versions. Fields
 * carry no tags, so one misplaced write shifts everything after it.
 */
#include "tests/support/game_files/save_file_writer.h"

#include "tests/support/game_files/world_save_writer.h"

#include <bit>

namespace {

constexpr uint8_t kSaveMarker = 0x19;
constexpr int32_t kEmptyTileNumber = 100000;

void I32(ByteWriter& out, int32_t v) { out.U32(static_cast<uint32_t>(v)); }
void I16(ByteWriter& out, int16_t v) { out.U16(static_cast<uint16_t>(v)); }

// A text with a 16-bit length counting the zero, the bytes and the zero.
void Text16(ByteWriter& out, const std::string& text) {
  // "abc" gets the length 4. The text must stay below 65535 bytes for the length to fit 16 bits.
  out.U16(static_cast<uint16_t>(text.size() + 1));
  out.Bytes(text);
  out.U8(0);
}

}  // namespace

void PutSaveMap(ByteWriter& out, const SaveMapFixture& map, int16_t version) {
  I32(out, map.mapId);
  I32(out, map.scrollX);
  I32(out, map.scrollY);
  if (version >= 105) {
    I32(out, map.width);
    I32(out, map.height);
    // The default 20 x 15 map gives 3 * 20 * 15 = 900 cells. The count depends on the size alone:
    // missing tiles are filled in and surplus ones are dropped, so the bytes always match the
    // width and height just written.
    const size_t cells = 3 * static_cast<size_t>(map.width) * static_cast<size_t>(map.height);
    for (size_t i = 0; i < cells; ++i) I32(out, i < map.tiles.size() ? map.tiles[i] : kEmptyTileNumber);
  }
  out.Text(map.baseImage);
  for (const std::string& name : map.autotileImages) out.Text(name);
  out.U32(static_cast<uint32_t>(map.tileFlags.size()));
  // The count before this loop is the number of flags, not of bytes. Up to version 99 only the low
  // byte survives, so 0x140 is stored as 0x40.
  for (uint32_t flag : map.tileFlags) version <= 99 ? out.U8(static_cast<uint8_t>(flag)) : out.U32(flag);
  out.U32(static_cast<uint32_t>(map.events.size()));
  for (const Character& event : map.events) PutCharacterRecord(out, event);
  out.U32(static_cast<uint32_t>(map.reserved.size()));
  for (int32_t v : map.reserved) I32(out, v);
}

// Writes the fields in stored order, with each version check placed where its fields sit in the
// file. The checks are independent, so version 102 passes those for 98, 100, 101 and 102 and skips
// the later ones. Moving a field, even within one of the brace lists, changes the layout.
void PutSaveInterpreter(ByteWriter& out, const SaveInterpreterFixture& m, int16_t version) {
  out.U8(m.flagA);
  out.U8(m.flagB);
  for (int32_t v : {m.playSeconds, m.spareInt, m.currentBgm, m.currentBgs}) I32(out, v);
  // Stores the float's bit pattern rather than a converted number: 1.0f becomes 0x3F800000, where
  // a plain cast would give 1.
  out.U32(std::bit_cast<uint32_t>(m.drawRatio));
  for (int32_t v : {m.frameSkip, m.messageNumber, m.messageX, m.messageY, m.choiceX, m.choiceY}) I32(out, v);
  for (int32_t v : m.choiceSettings) I32(out, v);
  I32(out, m.choiceStartRow);
  for (int16_t v : m.tone) I16(out, v);
  I16(out, m.toneRemaining);
  I16(out, m.toneTotal);
  for (int16_t v : m.flashColour) I16(out, v);
  I16(out, m.flashRemaining);
  I16(out, m.flashTotal);
  for (int32_t v : {m.textSize, m.panoramaNumber, m.panoramaValue2, m.panoramaValue3, m.fogNumber, m.fogValue2,
                    m.fogValue3, m.fogValue4, m.fogOpacity}) {
    I32(out, v);
  }
  out.U8(m.autoMovesAllowed);
  I16(out, m.partyShadowNumber);
  I32(out, m.keyRepeatDelay);
  I32(out, m.keyRepeatInterval);
  for (int16_t v : {m.messageCentreX, m.messageOffsetY, m.entryFieldX, m.entryFieldY}) I16(out, v);
  for (int32_t v : {m.messageSpeed, m.textPictureSpeed, m.messageOpenDelay}) I32(out, v);
  out.U8(m.choicePlacementFlag);
  if (version <= 96) I32(out, m.droppedValue);
  I32(out, m.scrollLock);
  if (version >= 98) {
    I32(out, m.codedTextSetting);
    I32(out, m.windowSetting);
  }
  if (version >= 100) {
    I32(out, m.transitionNumber);
    I32(out, m.transitionFrames);
    out.U8(m.transitionFlag);
    // Party texts: a count, then each text's length and bytes, no zero.
    out.U32(static_cast<uint32_t>(m.partyTexts.size()));
    for (const std::string& text : m.partyTexts) {
      out.U32(static_cast<uint32_t>(text.size()));
      out.Bytes(text);
    }
    out.U32(static_cast<uint32_t>(m.followerShadowNumbers.size()));
    for (int32_t v : m.followerShadowNumbers) I32(out, v);
    for (int32_t v : {m.choiceStyle, m.panoramaValue4, m.fogValue5, m.keyInputSetting1, m.keyInputSetting2})
      I32(out, v);
  }
  if (version >= 101) {
    // Keys and buttons alternate: key 0, button 0, key 1, button 1, and so on, not one whole array
    // after the other.
    for (size_t i = 0; i < 3; ++i) {
      I32(out, m.keyboardKeys[i]);
      I32(out, m.padButtons[i]);
    }
  }
  if (version >= 102) I16(out, m.followerSpacing);
  if (version >= 103) {
    Text16(out, m.messagePrefix);
    Text16(out, m.messageSuffix);
  }
  if (version >= 104) I32(out, m.frameCounter);
}

// Each nesting level writes its own count before its contents, so inner lists may differ in length
// and an empty one is just a zero count. The outer counts take 32 bits, but the slot counts of
// self variables and of common numbers and texts take one byte, which limits those lists to 255
// entries.
void PutSaveVariables(ByteWriter& out, const SaveVariablesFixture& v) {
  out.U32(v.randomState);
  out.U32(static_cast<uint32_t>(v.selfVariables.size()));
  for (const auto& events : v.selfVariables) {
    out.U32(static_cast<uint32_t>(events.size()));
    for (const auto& slots : events) {
      out.U8(static_cast<uint8_t>(slots.size()));
      for (int32_t value : slots) I32(out, value);
    }
  }
  out.U32(static_cast<uint32_t>(v.numericGroups.size()));
  for (const auto& group : v.numericGroups) {
    out.U32(static_cast<uint32_t>(group.size()));
    for (int32_t value : group) I32(out, value);
  }
  out.U32(static_cast<uint32_t>(v.strings.size()));
  for (const std::string& text : v.strings) Text16(out, text);
  out.U32(static_cast<uint32_t>(v.commonSelfNumbers.size()));
  for (const auto& numbers : v.commonSelfNumbers) {
    out.U8(static_cast<uint8_t>(numbers.size()));
    for (int32_t value : numbers) I32(out, value);
  }
  out.U32(static_cast<uint32_t>(v.commonSelfTexts.size()));
  for (const auto& texts : v.commonSelfTexts) {
    out.U8(static_cast<uint8_t>(texts.size()));
    for (const std::string& text : texts) Text16(out, text);
  }
}

void PutSavePictures(ByteWriter& out, const std::vector<SavePictureFixture>& pictures, int16_t version) {
  // This count has 16 bits, unlike the 32-bit counts of the other lists in the save.
  I16(out, static_cast<int16_t>(pictures.size()));
  for (const SavePictureFixture& p : pictures) {
    I32(out, p.number);
    out.U8(p.erasing);
    out.U8(p.remove);
    I16(out, p.anchor);
    out.U8(p.stringPicture);
    out.U8(p.windowPicture);
    // Same layout as Text16: the length includes the closing zero, so an empty text has length 1
    // and a single zero byte.
    I16(out, static_cast<int16_t>(p.text.size() + 1));
    out.Bytes(p.text);
    out.U8(0);
    for (int32_t v :
         {p.x, p.y, p.sizeX, p.sizeY, p.pattern, p.opacity, p.blend, p.remaining, p.total, p.zoomX, p.zoomY, p.angle}) {
      I32(out, v);
    }
    for (int32_t v : p.colourTarget) I32(out, v);
    for (int32_t v : p.colourStart) I32(out, v);
    if (version >= 105) {
      for (int32_t v : p.effects) I32(out, v);
    }
  }
}

void PutSaveVariableDb(ByteWriter& out, const std::vector<DbFixtureType>& types) {
  out.U8(111);
  I32(out, static_cast<int32_t>(types.size()));
  // Taken by value because the marker is overwritten below; the caller's types keep their own.
  for (DbFixtureType type : types) {
    type.layoutMarker = -2;  // always the newer layout, with the data-name mode
    PutDbTypeContents(out, type);
  }
}

void PutSaveReplay(ByteWriter& out, const SaveReplayFixture& replay) {
  out.U8(replay.form);
  if (replay.form != 1) return;  // another form holds nothing a reader knows
  out.U32(static_cast<uint32_t>(replay.entries.size()));
  for (const auto& [code, value] : replay.entries) {
    out.U8(code);
    // The code decides the width of its value. The default entry {250, 1} takes five bytes, while
    // {3, 300} takes two and keeps only the low byte, 44.
    if (code >= 250) {
      I32(out, value);
    } else {
      out.U8(static_cast<uint8_t>(value));
    }
  }
}

// The same marker byte opens and closes the body. The version is stored ahead of the parts whose
// layout depends on it.
std::string SaveFileBody(const SaveFixture& save) {
  ByteWriter out;
  out.U8(kSaveMarker);
  Text16(out, save.title);
  I16(out, save.version);
  PutSaveMap(out, save.map, save.version);
  PutSaveInterpreter(out, save.interpreter, save.version);
  PutSaveVariables(out, save.variables);
  PutHeroRecord(out, save.hero);
  PutSavePictures(out, save.pictures, save.version);
  PutSaveVariableDb(out, save.variableDb);
  PutSaveReplay(out, save.replay);
  out.U8(kSaveMarker);
  return out.Take();
}

std::string WriteSaveFile(const SaveFixture& save) {
  return WriteDataFile(SaveFileBody(save), kLongDataFileHeader, save.keys);
}
