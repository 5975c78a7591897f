// The variable store's part of a save: written and read back, short and
// damaged buffers, and texts too long for their 16-bit length.
#include "game/data/files/save_buffer.h"
#include "game/data/utilities/game_utilities.h"
#include "tests/support/game_files/hex_bytes.h"
#include "tests/support/game_state/game_state_fixture.h"

namespace {

using VariableSave = GameState;

void FillStore(VariableStore& s) {
  s.selfVariables = {{}, {{1, 2, 3}, {}, {4}}, {{5}}};
  s.numericGroups = {{10, -20}, {}, {30}};
  s.stringVariables = {"", "a",
                       "\x83"
                       "e\x83X\x83g"};
  s.commonSelfNumbers[3][99] = -9;
  s.commonSelfTexts[2][4] = "common";
}

}  // namespace

TEST_F(VariableSave, TheStoreReadsBackAndTheSeedOnlyWhenAsked) {
  FillStore(*TheVariableStore);
  GameRandom(2, 12345);
  SaveBuffer save;
  WriteVariables(*TheVariableStore, save);
  for (bool restore : {false, true}) {
    GameRandom(2, 1);
    save.cursor = 0;
    VariableStore loaded;
    ASSERT_TRUE(ReadVariables(loaded, save, restore));
    EXPECT_EQ(static_cast<size_t>(save.cursor), save.buffer.size());
    EXPECT_EQ(loaded.selfVariables, TheVariableStore->selfVariables);
    EXPECT_EQ(loaded.numericGroups, TheVariableStore->numericGroups);
    EXPECT_EQ(loaded.stringVariables, TheVariableStore->stringVariables);
    EXPECT_EQ(loaded.commonSelfNumbers, TheVariableStore->commonSelfNumbers);
    EXPECT_EQ(loaded.commonSelfTexts, TheVariableStore->commonSelfTexts);
    EXPECT_EQ(GameRandom(1), restore ? 12345u : 1u);
  }
}

TEST_F(VariableSave, ShortBuffersSetTheOverrunFlagWherever) {
  FillStore(*TheVariableStore);
  SaveBuffer save;
  WriteVariables(*TheVariableStore, save);
  for (size_t cut = 0; cut < save.buffer.size(); ++cut) {
    SaveBuffer shortSave;
    shortSave.buffer.assign(save.buffer.begin(), save.buffer.begin() + static_cast<std::ptrdiff_t>(cut));
    VariableStore loaded;
    EXPECT_FALSE(ReadVariables(loaded, shortSave, false)) << cut;
    EXPECT_TRUE(shortSave.overrun) << cut;
  }
}

TEST_F(VariableSave, CountsAreCheckedBeforeAnythingIsSizedToThem) {
  // A damaged count of maps: negative fails without the flag, a huge one
  // fails with it, and nothing is allocated for either.
  for (uint32_t count : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x01000000u}) {
    SaveBuffer save;
    save.WriteI32(1);
    save.WriteI32(static_cast<int32_t>(count));
    save.cursor = 0;
    VariableStore loaded;
    EXPECT_FALSE(ReadVariables(loaded, save, false)) << count;
    EXPECT_EQ(save.overrun, count != 0xFFFFFFFFu) << count;
    EXPECT_TRUE(loaded.selfVariables.empty());
  }
}

TEST_F(VariableSave, TextsTooLongForTheirLengthAreCutAtACharacterBoundary) {
  struct Case {
    std::string text;
    size_t kept;
  };
  const std::string pairs(70000, '\x82');  // lead bytes: every two bytes one character
  const Case cases[] = {
      {std::string(65534, 'a'), 65534},
      {std::string(65535, 'a'), 65534},
      {std::string(100000, 'b'), 65534},
      {std::string(1, 'x') + pairs, 65533},  // 65534 would split a pair
  };
  for (const Case& c : cases) {
    TheVariableStore->stringVariables = {c.text, "after"};
    SaveBuffer save;
    WriteVariables(*TheVariableStore, save);
    save.cursor = 0;
    VariableStore loaded;
    ASSERT_TRUE(ReadVariables(loaded, save, false)) << c.text.size();
    ASSERT_EQ(loaded.stringVariables.size(), 2u);
    EXPECT_EQ(loaded.stringVariables[0], c.text.substr(0, c.kept));
    EXPECT_EQ(loaded.stringVariables[1], "after") << "the following items are intact";
  }
}

// The save form spelled byte by byte from its description.
TEST_F(VariableSave, TheSaveFormIsWrittenAndReadByteForByteAsDescribed) {
  VariableStore& store = *TheVariableStore;
  store.selfVariables = {{}, {{1, 2}}};  // map 0 without events; map 1, event 0, slots 0-1
  store.numericGroups = {{-1}};
  store.stringVariables = {"ab"};
  store.commonSelfNumbers = {std::vector<int32_t>(100, 0)};
  store.commonSelfNumbers[0][3] = 9;
  store.commonSelfTexts = {{"", "t", "", "", ""}};
  GameRandom(2, 0x01020304);

  std::string want = HexBytes(
      "04 03 02 01"                            // random state
      "02 00 00 00  00 00 00 00  01 00 00 00"  // 2 maps: 0 events, 1 event
      "02  01 00 00 00  02 00 00 00"           // 2 slots
      "01 00 00 00  01 00 00 00  FF FF FF FF"  // 1 group of 1: -1
      "01 00 00 00  03 00 'ab' 00"             // 1 string, 16-bit length
      "01 00 00 00  64");                      // 1 common event, 100 numbers
  for (int i = 0; i < 100; ++i) want += HexBytes(i == 3 ? "09 00 00 00" : "00 00 00 00");
  want += HexBytes("01 00 00 00  05  01 00 00  02 00 't' 00  01 00 00  01 00 00  01 00 00");

  SaveBuffer save;
  WriteVariables(store, save);
  EXPECT_EQ(std::string(save.buffer.begin(), save.buffer.end()), want);

  SaveBuffer read;
  read.buffer.assign(want.begin(), want.end());
  GameRandom(2, 7);
  VariableStore loaded;
  ASSERT_TRUE(ReadVariables(loaded, read, true));
  EXPECT_EQ(GameRandom(1), 0x01020304u);
  EXPECT_EQ(loaded.selfVariables, store.selfVariables);
  EXPECT_EQ(loaded.numericGroups, store.numericGroups);
  EXPECT_EQ(loaded.stringVariables, store.stringVariables);
  EXPECT_EQ(loaded.commonSelfNumbers, store.commonSelfNumbers);
  EXPECT_EQ(loaded.commonSelfTexts, store.commonSelfTexts);
}

TEST_F(VariableSave, SaveTextsCarryA16BitLengthCountingTheZero) {
  SaveBuffer save;
  WriteSaveText16(save, "abc");
  WriteSaveText16(save, "");
  EXPECT_EQ(std::string(save.buffer.begin(), save.buffer.end()), HexBytes("04 00 'abc' 00  01 00 00"));

  // The text is the stored bytes up to the first zero; a length past the end
  // is an overrun.
  const std::string stored = HexBytes("04 00 'a' 00 'b' 00  09 00 'xy'");
  SaveBuffer read;
  read.buffer.assign(stored.begin(), stored.end());
  std::string text = "old";
  ASSERT_TRUE(ReadSaveText16(read, text));
  EXPECT_EQ(text, "a");
  EXPECT_EQ(read.cursor, 6);
  EXPECT_FALSE(ReadSaveText16(read, text));
  EXPECT_TRUE(read.overrun);
}
