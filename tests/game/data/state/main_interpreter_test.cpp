// The main interpreter record: its defaults, and its save record written and
// read back at the current version and read from the older versions.
#include "game/data/state/main_interpreter.h"
#include "game/data/files/save_buffer.h"
#include "tests/support/game_files/byte_writer.h"
#include "tests/support/game_files/hex_bytes.h"
#include "tests/support/game_state/game_state_fixture.h"

#include <span>

namespace {

using MainInterpreterRecord = GameState;

// Every saved field set to a value of its own.
MainInterpreter Distinct() {
  MainInterpreter m(*TheCommonEventList);
  m.flagA = 1;
  m.flagB = 2;
  m.playSeconds = 3;
  m.spareInt = 4;
  m.currentBgm = 5;
  m.currentBgs = 6;
  m.drawRatio = 0.5f;
  m.frameSkip = 2;
  m.messageNumber = 7;
  m.messageX = 8;
  m.messageY = 9;
  m.choiceX = 10;
  m.choiceY = 11;
  m.choiceSettings[0] = 12;
  m.choiceSettings[2] = 13;
  m.choiceStartRow = 14;
  m.tone[1] = -15;
  m.toneTarget[2] = 16;
  m.toneStart[0] = 17;
  m.toneRemaining = 18;
  m.toneTotal = 19;
  m.flashColour[2] = 20;
  m.flashRemaining = 21;
  m.flashTotal = 22;
  m.textSize = 23;
  m.panoramaNumber = 24;
  m.panoramaValue2 = 25;
  m.panoramaValue3 = 26;
  m.fogNumber = 27;
  m.fogValue2 = 28;
  m.fogValue3 = 29;
  m.fogValue4 = 30;
  m.fogOpacity = 31;
  m.autoMovesAllowed = 1;
  m.partyShadowNumber = 32;
  m.keyRepeatDelay = 33;
  m.keyRepeatInterval = 34;
  m.messageCentreX = 35;
  m.messageOffsetY = 36;
  m.entryFieldX = 37;
  m.entryFieldY = 38;
  m.messageSpeed = 39;
  m.textPictureSpeed = 40;
  m.messageOpenDelay = 41;
  m.choicePlacementFlag = 0;
  m.scrollLock = 1;
  m.codedTextSetting = 42;
  m.windowSetting = 43;
  m.transitionNumber = 44;
  m.transitionFrames = 45;
  m.transitionFlag = 1;
  m.partyTexts = {"", "one", std::string(3000, 'p')};
  m.followerShadowNumbers = {1, 2, 3, 4, 5, 6};
  m.choiceStyle = 2;
  m.panoramaValue4 = 46;
  m.fogValue5 = 47;
  m.keyInputSetting1 = 1;
  m.keyInputSetting2 = 1;
  m.keyboardKeys[1] = 48;
  m.padButtons[2] = 49;
  m.followerSpacing = 50;
  m.messagePrefix = "before";
  m.messageSuffix = "after";
  m.frameCounter = 51;
  // Not saved:
  m.flagC = 9;
  m.logicFramesPerSecond = 60;
  m.holdsSaveData = 1;
  m.lastLoadedSlot = 4;
  m.screenUpdatesOn = 0;
  m.textEntryResult = -1;
  return m;
}

// The saved fields of two records compared one by one.
void ExpectSavedFieldsEqual(const MainInterpreter& a, const MainInterpreter& b) {
  SaveBuffer x, y;
  WriteMainInterpreterState(a, x);
  WriteMainInterpreterState(b, y);
  EXPECT_EQ(x.buffer, y.buffer);
}

std::vector<uint8_t> Slice(std::span<const uint8_t> bytes, size_t from, size_t to) {
  return {bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to)};
}

}  // namespace

TEST_F(MainInterpreterRecord, DefaultsFollowTheTileSize) {
  struct Case {
    int chip;
    int32_t textSize;
    int16_t centreX, offsetY, fieldX, fieldY;
  };
  for (const Case& c : {Case{32, 22, 320, 137, 150, 400}, Case{16, 12, 160, 68, 75, 200}}) {
    ChipSize = c.chip;
    const MainInterpreter m(*TheCommonEventList);
    EXPECT_EQ(m.textSize, c.textSize);
    EXPECT_EQ(m.messageCentreX, c.centreX);
    EXPECT_EQ(m.messageOffsetY, c.offsetY);
    EXPECT_EQ(m.entryFieldX, c.fieldX);
    EXPECT_EQ(m.entryFieldY, c.fieldY);
  }
  ChipSize = 32;
  const MainInterpreter m(*TheCommonEventList);
  EXPECT_TRUE(m.isMain);
  EXPECT_FALSE(IsInterpreterRunning(m));
  EXPECT_EQ(m.followerShadowNumbers, std::vector<int32_t>(5, -1));
  EXPECT_EQ(m.keyboardKeys[2], 0x92);
  EXPECT_EQ(m.padButtons[0], 0x10);
  EXPECT_EQ(m.transitionFrames, 20);
  EXPECT_EQ(m.fogOpacity, 255);
  EXPECT_EQ(m.textPictureSpeed, 1000000);
  EXPECT_EQ(m.keyRepeatDelay, 16);
  EXPECT_EQ(m.currentBgm, -1);
}

TEST_F(MainInterpreterRecord, TheSaveRecordReadsBackAtTheCurrentVersion) {
  const MainInterpreter saved = Distinct();
  SaveBuffer save;
  WriteMainInterpreterState(saved, save);
  SaveVersion = kCurrentSaveVersion;
  save.cursor = 0;
  MainInterpreter loaded(*TheCommonEventList);
  ASSERT_TRUE(ReadMainInterpreterState(loaded, save));
  EXPECT_EQ(static_cast<size_t>(save.cursor), save.buffer.size());
  ExpectSavedFieldsEqual(loaded, saved);
  EXPECT_EQ(loaded.partyTexts, saved.partyTexts);
  EXPECT_EQ(loaded.playSeconds, 3);
  const MainInterpreter fresh(*TheCommonEventList);
  EXPECT_EQ(loaded.flagC, fresh.flagC);
  EXPECT_EQ(loaded.logicFramesPerSecond, fresh.logicFramesPerSecond);
  EXPECT_EQ(loaded.holdsSaveData, fresh.holdsSaveData);
  EXPECT_EQ(loaded.lastLoadedSlot, fresh.lastLoadedSlot);
  EXPECT_EQ(loaded.screenUpdatesOn, fresh.screenUpdatesOn);
  EXPECT_EQ(loaded.textEntryResult, fresh.textEntryResult);

  for (size_t cut = 0; cut < save.buffer.size(); ++cut) {
    SaveBuffer shortSave;
    const std::vector<uint8_t> part = Slice(save.buffer, 0, cut);
    shortSave.buffer.assign(part.begin(), part.end());
    MainInterpreter m(*TheCommonEventList);
    EXPECT_FALSE(ReadMainInterpreterState(m, shortSave)) << cut;
    EXPECT_TRUE(shortSave.overrun);
  }
}

TEST_F(MainInterpreterRecord, OlderVersionsLeaveTheirMissingFieldsAtTheDefaults) {
  MainInterpreter saved = Distinct();
  saved.partyTexts.clear();
  saved.followerShadowNumbers = {7, 7, 7, 7, 7};
  saved.messagePrefix = saved.messageSuffix = "";
  SaveBuffer whole;
  WriteMainInterpreterState(saved, whole);
  const std::vector<uint8_t> b(whole.buffer.begin(), whole.buffer.end());
  // Positions in the current layout: the prefix before the scroll lock, and
  // the ends of the parts that each version added.
  const size_t prefix = 162, v98 = prefix + 4, v100 = v98 + 8, v101 = v100 + 9 + 4 + 4 + 20 + 20, v102 = v101 + 24,
               v103 = v102 + 2, v104 = v103 + 3 + 3;
  ASSERT_EQ(b.size(), v104 + 4);
  struct Case {
    int16_t version;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> v96 = Slice(b, 0, prefix);
  for (uint8_t x : {0xAA, 0xBB, 0xCC, 0xDD}) v96.push_back(x);  // read and dropped
  const auto scroll = Slice(b, prefix, v98);
  v96.insert(v96.end(), scroll.begin(), scroll.end());
  const Case cases[] = {
      {96, v96}, {99, Slice(b, 0, v100)}, {100, Slice(b, 0, v101)}, {102, Slice(b, 0, v103)}, {104, b}};
  for (const Case& c : cases) {
    SaveVersion = c.version;
    SaveBuffer save;
    save.buffer.assign(c.bytes.begin(), c.bytes.end());
    MainInterpreter m(*TheCommonEventList);
    ASSERT_TRUE(ReadMainInterpreterState(m, save)) << c.version;
    EXPECT_EQ(static_cast<size_t>(save.cursor), c.bytes.size()) << c.version;
    const MainInterpreter fresh(*TheCommonEventList);
    EXPECT_EQ(m.scrollLock, saved.scrollLock) << c.version;
    EXPECT_EQ(m.codedTextSetting, c.version >= 98 ? saved.codedTextSetting : fresh.codedTextSetting);
    EXPECT_EQ(m.transitionNumber, c.version >= 100 ? saved.transitionNumber : -1) << c.version;
    EXPECT_EQ(m.transitionFrames, c.version >= 100 ? saved.transitionFrames : 20) << c.version;
    EXPECT_EQ(m.transitionFlag, c.version >= 100 ? saved.transitionFlag : 0) << c.version;
    EXPECT_EQ(m.followerShadowNumbers, c.version >= 100 ? saved.followerShadowNumbers : std::vector<int32_t>(5, -1));
    EXPECT_EQ(m.keyboardKeys[1], c.version >= 101 ? saved.keyboardKeys[1] : 0x91) << c.version;
    EXPECT_EQ(m.followerSpacing, c.version >= 102 ? saved.followerSpacing : 2) << c.version;
    EXPECT_EQ(m.frameCounter, c.version >= 104 ? saved.frameCounter : 0) << c.version;
  }
  SaveVersion = kCurrentSaveVersion;
}

// After a save of an older version was read, the writer still writes the
// current layout.
TEST_F(MainInterpreterRecord, TheWriterWritesTheCurrentLayoutWhateverVersionWasRead) {
  SaveBuffer current;
  WriteMainInterpreterState(Distinct(), current);
  for (int16_t version : {int16_t{96}, int16_t{99}, int16_t{103}}) {
    SaveVersion = version;
    SaveBuffer save;
    WriteMainInterpreterState(Distinct(), save);
    EXPECT_EQ(save.buffer, current.buffer) << version;
  }
  SaveVersion = kCurrentSaveVersion;
}

// The record spelled item by item from its description, in its order and
// widths, against what the writer makes of the same values.
TEST_F(MainInterpreterRecord, TheSaveRecordIsWrittenByteForByteInTheDescribedOrder) {
  ByteWriter want;
  const auto i32 = [&](std::initializer_list<int32_t> values) {
    for (int32_t v : values) want.U32(static_cast<uint32_t>(v));
  };
  const auto i16 = [&](std::initializer_list<int16_t> values) {
    for (int16_t v : values) want.U16(static_cast<uint16_t>(v));
  };
  want.U8(1);                                 // flag A
  want.U8(2);                                 // flag B
  i32({3, 4, 5, 6});                          // play seconds, spare int, BGM, BGS
  want.Bytes(HexBytes("00 00 00 3F"));        // draw ratio 0.5 as a float
  i32({2, 7});                                // frame skip, message number
  i32({8, 9, 10, 11});                        // message and choice window places
  i32({12, -1, 13, 14});                      // choice settings, choice start row
  i16({0, -15, 0, 0, 0, 16, 17, 0, 0});       // tone: current, target, start
  i16({18, 19, 0, 0, 20, 21, 22});            // tone frames, flash colour, flash frames
  i32({23, 24, 25, 26, 27, 28, 29, 30, 31});  // text size, panorama, fog
  want.U8(1);                                 // auto moves held
  i16({32});                                  // party shadow number
  i32({33, 34});                              // key repeat delay, interval
  i16({35, 36, 37, 38});                      // message window centre and offset, entry field
  i32({39, 40, 41});                          // message speed, text picture speed, open delay
  want.U8(0);                                 // choice placement flag
  i32({1, 42, 43, 44, 45});                   // scroll lock, coded text, window, transition
  want.U8(1);                                 // transition flag
  i32({3, 0, 3});                             // party texts: count; "", and "one"
  want.Bytes("one");
  i32({3000});
  want.Bytes(std::string(3000, 'p'));
  i32({6, 1, 2, 3, 4, 5, 6});                                   // follower shadow numbers
  i32({2, 46, 47, 1, 1});                                       // choice style, panorama 4, fog 5, key input
  i32({0x90, 0x10, 48, 0x20, 0x92, 49});                        // keyboard key and pad button, pairwise
  i16({50});                                                    // follower spacing
  want.Bytes(HexBytes("07 00 'before' 00  06 00 'after' 00"));  // system strings 25, 26
  i32({51});                                                    // frame counter
  SaveBuffer save;
  WriteMainInterpreterState(Distinct(), save);
  EXPECT_EQ(std::string(save.buffer.begin(), save.buffer.end()), want.View());
}

TEST_F(MainInterpreterRecord, AMainInterpreterCopiesTheAutomaticCommonEventsOfItsList) {
  CommonEventList commons;
  commons.events[3].trigger = 0x21;
  commons.events[5].trigger = 0x01;
  commons.events[6].trigger = 0x02;
  const MainInterpreter main(commons);
  ASSERT_EQ(main.autoStartCommons.size(), 2u);
  EXPECT_EQ(main.autoStartCommons[0].number, 3);
  EXPECT_EQ(main.autoStartCommons[1].number, 5);

  TheCommonEventList->events[7].trigger = 0x01;
  EventInterpreter started;
  StartInterpreter(started, 0, true);
  ASSERT_EQ(started.autoStartCommons.size(), 1u) << "by default the game's list";
  EXPECT_EQ(started.autoStartCommons[0].number, 7);

  EventInterpreter deep;
  EXPECT_THROW(StartInterpreter(deep, 101, false), ProcessExit);
  StartInterpreter(deep, 100, false);
  EXPECT_EQ(deep.callDepth, 100);
  EXPECT_TRUE(deep.autoStartCommons.empty());
}
