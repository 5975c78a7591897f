// The tests' save writer (tests/support/game_files/save_file_writer.h), spelled from
// the save's layout, against the hand-spelled save and against the game's
// own record readers for every save version from 96 to 105: a field the
// version holds reads back into its place, a field it lacks keeps the value
// of a fresh record.
#include "game/core/replay_log.h"
#include "game/data/files/data_scramble.h"
#include "game/data/files/database_file.h"
#include "game/data/files/save_record_io.h"
#include "game/data/utilities/game_utilities.h"
#include "game/display/picture_list.h"
#include "game/display/picture_save.h"
#include "tests/game/core/save_body_read.h"
#include "tests/support/game_files/hand_spelled_save.h"
#include "tests/support/game_files/world_save_writer.h"
#include "tests/support/game_state/game_state_fixture.h"

namespace {

using SaveFileWriter = GameState;

// Every field away from its default.
SaveFixture BusySave() {
  // The values are picked to differ from each other and from the defaults where they can, so a
  // field read into its neighbour's place shows up. The save's version is left alone here; the
  // tests that need a given version set it on their copy.
  SaveFixture save;
  SaveMapFixture& map = save.map;
  map.mapId = 3;
  map.scrollX = -40;
  map.scrollY = 1280;
  map.width = 2;
  map.height = 3;
  // Three layers of 2 x 3 cells make the 18 tiles. The value grows with both the remainder and the
  // index, so i = 8 gives 800008 and i = 17 gives 800017, and no two tiles are equal.
  for (int i = 0; i < 18; ++i) map.tiles.push_back(100000 * (i % 9) + i);
  map.baseImage = "MapChip\\\x8A\x43.png";  // Shift-JIS in the name
  for (size_t i = 0; i < map.autotileImages.size(); ++i) map.autotileImages[i] = "Auto" + std::to_string(i) + ".png";
  // 0x1C3 and 0x100 need more than eight bits, which is what tells a save with word-wide flags
  // from one with a single byte a flag.
  map.tileFlags = {0x0F, 0x1C3, 0x20, 0x100};
  map.events = {BusyCharacter(10), BusyCharacter(11)};
  map.reserved = {9, -9};

  SaveInterpreterFixture& m = save.interpreter;
  m.flagA = 1;
  m.flagB = 2;
  m.playSeconds = 3600;
  m.spareInt = -5;
  m.currentBgm = 4;
  m.currentBgs = 7;
  m.drawRatio = 0.34f;
  m.frameSkip = 2;
  m.messageNumber = 12;
  m.messageX = 30;
  m.messageY = 31;
  m.choiceX = 32;
  m.choiceY = 33;
  m.choiceSettings = {1, 2, 3};
  m.choiceStartRow = 2;
  // Nine numbers in one run: the current tone, then the target, then the start, three each.
  // ExpectInterpreter splits them the same way.
  m.tone = {-50, 20, 30, -100, 40, 60, 0, 1, 2};
  m.toneRemaining = 15;
  m.toneTotal = 30;
  m.flashColour = {255, 128, 0};
  m.flashRemaining = 4;
  m.flashTotal = 10;
  m.textSize = 18;
  m.panoramaNumber = 2;
  m.panoramaValue2 = 3;
  m.panoramaValue3 = -4;
  m.fogNumber = 5;
  m.fogValue2 = 6;
  m.fogValue3 = 7;
  m.fogValue4 = 8;
  m.fogOpacity = 100;
  m.autoMovesAllowed = 1;
  m.partyShadowNumber = 3;
  m.keyRepeatDelay = 20;
  m.keyRepeatInterval = 3;
  m.messageCentreX = 300;
  m.messageOffsetY = 120;
  m.entryFieldX = 151;
  m.entryFieldY = 401;
  m.messageSpeed = 60;
  m.textPictureSpeed = 500;
  m.messageOpenDelay = 3;
  m.choicePlacementFlag = 0;
  m.droppedValue = 0x5A5A5A5A;
  m.scrollLock = 1;
  m.codedTextSetting = 4;
  m.windowSetting = 5;
  m.transitionNumber = 2;
  m.transitionFrames = 45;
  m.transitionFlag = 1;
  // Texts of 2, 0 and 4 bytes. The layout test counts these lengths by hand, so a change here must
  // be carried over to its partyTexts sum.
  m.partyTexts = {"Al", "", "\x83\x41\x83\x8B"};
  // Five numbers, which the layout test counts as 5 * 4 bytes after a four-byte count.
  m.followerShadowNumbers = {0, 1, -2, -1, 4};
  m.choiceStyle = 3;
  m.panoramaValue4 = 6;
  m.fogValue5 = 7;
  m.keyInputSetting1 = 1;
  m.keyInputSetting2 = 1;
  m.keyboardKeys = {130, 131, 132};
  m.padButtons = {0x100, 0x200, 0x400};
  m.followerSpacing = 4;
  m.messagePrefix = "\\c[2]";
  m.messageSuffix = "!";
  m.frameCounter = 9999999;

  SaveVariablesFixture& v = save.variables;
  // The top bit is set, so the state is negative when taken as a signed int; ExpectVariables casts
  // back to unsigned before comparing.
  v.randomState = 0xDEADBEEF;
  // The lists are uneven on purpose of the check: an empty outer entry, then rows of 10, 0 and 1
  // numbers. A reader that assumed a fixed row length would lose its place in the body.
  v.selfVariables = {{}, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {}, {-1}}};
  v.numericGroups = {{0, INT32_MAX, INT32_MIN}, {}, {42}};
  // An empty text, a two-byte Shift-JIS character and a text of 300 bytes, whose length does not
  // fit in one byte.
  v.strings = {"", "\x82\xA0", std::string(300, 'x')};
  v.commonSelfNumbers = {std::vector<int32_t>(100, 7), std::vector<int32_t>(100, -7)};
  v.commonSelfTexts = {{"a", "b", "", "d", "e"}, {"", "", "", "", "\x82\xA2"}};

  // The cast assigns only the Character part of the hero. The followers, the step history and the
  // hero's other own fields are untouched by it and are filled below.
  static_cast<Character&>(save.hero) = BusyCharacter(0);
  for (size_t n = 0; n < save.hero.followers.size(); ++n)
    save.hero.followers[n] = BusyCharacter(static_cast<int>(n) + 1);
  save.hero.singleSlotFollowers = 1;
  save.hero.stepRecorded = 1;
  save.hero.stepHistory = {2, 4, 0, 9};

  SavePictureFixture file;
  file.number = -1;
  file.erasing = 1;
  file.remove = 1;
  file.anchor = 4;
  file.text = "Picture\\cells.png";
  file.x = 100;
  file.y = -20;
  file.sizeX = 2;
  file.sizeY = 2;
  file.pattern = 3;
  file.opacity = 128;
  file.blend = 2;
  file.remaining = 7;
  file.total = 20;
  file.zoomX = -100;
  file.zoomY = 200;
  file.angle = 900;
  file.colourTarget = {-255, 0, 255};
  file.colourStart = {10, 20, 30};
  // Effect i holds i * 11 + 1, from 1 at index 0 to 188 at index 17, so two effects that change
  // places are noticed.
  for (size_t i = 0; i < file.effects.size(); ++i) file.effects[i] = static_cast<int32_t>(i * 11 + 1);
  // The text and window pictures start as copies of the finished file picture, so the fields not
  // set again below, the effects among them, are the same in all three.
  SavePictureFixture text = file;
  text.number = 5;
  text.stringPicture = 1;
  // The length is given because a plain C string would end at the zero byte: nine characters stand
  // before it, then the zero and the four of the tail make 14.
  text.text = std::string("\\c[2]KARU\0tail", 14);  // a coded text with a zero byte inside
  SavePictureFixture window = file;
  window.number = 6;
  window.windowPicture = 1;
  window.text = "Picture\\frame.png";
  window.sizeX = 160;
  window.sizeY = 96;
  save.pictures = {file, text, window};

  save.variableDb = {MakeDbFixtureType(0, 3, 2, 4), MakeDbFixtureType(1, 1, 0, 2)};
  save.variableDb[1].dataNameMode = 1;
  save.replay.entries = {{250, 123}, {240, 0}, {7, 0x81}, {251, -5}, {0, 0x10}, {249, 0xFF}, {255, -1}};
  return save;
}

// What a reader of a save of the version gets: the busy fields the version
// holds, and for those it lacks the values of a fresh record.
SaveFixture HeldBy(SaveFixture save, int16_t version) {
  // The save comes in by value, so the caller keeps its busy fields while this copy is cut back to
  // what the version holds.
  const SaveFixture fresh;
  SaveInterpreterFixture& m = save.interpreter;
  const SaveInterpreterFixture& d = fresh.interpreter;
  m.droppedValue = d.droppedValue;  // read and dropped by version 96
  // Each test names the first version that has the fields, and the blocks add up. Version 99 skips
  // this one but passes through all those below; version 96 passes through every block and version
  // 105 through none.
  if (version < 98) {
    m.codedTextSetting = d.codedTextSetting;
    m.windowSetting = d.windowSetting;
  }
  if (version < 100) {
    m.transitionNumber = d.transitionNumber;
    m.transitionFrames = d.transitionFrames;
    m.transitionFlag = d.transitionFlag;
    m.partyTexts = d.partyTexts;
    m.followerShadowNumbers = d.followerShadowNumbers;
    m.choiceStyle = d.choiceStyle;
    m.panoramaValue4 = d.panoramaValue4;
    m.fogValue5 = d.fogValue5;
    m.keyInputSetting1 = d.keyInputSetting1;
    m.keyInputSetting2 = d.keyInputSetting2;
    // The flags are not missing before version 100, only narrower, so they are cut instead of
    // reset: 0x1C3 reads back as 0xC3 and 0x100 as 0.
    for (uint32_t& flag : save.map.tileFlags) flag &= 0xFF;  // one byte a flag
  }
  if (version < 101) {
    m.keyboardKeys = d.keyboardKeys;
    m.padButtons = d.padButtons;
  }
  if (version < 102) m.followerSpacing = d.followerSpacing;
  if (version < 103) {
    m.messagePrefix = d.messagePrefix;
    m.messageSuffix = d.messageSuffix;
  }
  if (version < 104) m.frameCounter = d.frameCounter;
  // The tiles that version 105 also adds to the layout need no reset here, because ExpectMap does
  // not compare them.
  if (version < 105) {
    for (SavePictureFixture& p : save.pictures) p.effects = SavePictureFixture().effects;
  }
  return save;
}

using ReadBack = SaveBodyRead;

// Turns a character into the bytes of the tests' own record writer, so two characters are compared
// by everything that record holds. A failure shows that the records differ but not which field.
// Given a Hero, it sees only the Character part.
std::string CharacterBytes(const Character& c) {
  ByteWriter out;
  PutCharacterRecord(out, c);
  return out.Take();
}

// Compares the map apart from its width, height and tiles. The size assertion guards the indexing
// of the events; when it fails it leaves only this helper, and the caller goes on to the other
// parts.
void ExpectMap(const SaveMapFixture& want, const MapState& got) {
  EXPECT_EQ(got.mapId, want.mapId);
  EXPECT_EQ(got.scrollX, want.scrollX);
  EXPECT_EQ(got.scrollY, want.scrollY);
  EXPECT_EQ(got.baseImageName, want.baseImage);
  EXPECT_EQ(got.autotileImageNames, want.autotileImages);
  EXPECT_EQ(got.tileFlags, want.tileFlags);
  ASSERT_EQ(got.eventCharacters.size(), want.events.size());
  for (size_t i = 0; i < want.events.size(); ++i) {
    EXPECT_EQ(CharacterBytes(got.eventCharacters[i]), CharacterBytes(want.events[i])) << "event " << i;
  }
  EXPECT_EQ(got.reservedList, want.reserved);
}

// The fixture is w and the game's record is g. The caller passes the fixture through HeldBy first
// when the version lacks fields, so this function needs no knowledge of versions.
void ExpectInterpreter(const SaveInterpreterFixture& w, const MainInterpreter& g) {
  EXPECT_EQ(g.flagA, w.flagA);
  EXPECT_EQ(g.flagB, w.flagB);
  EXPECT_EQ(g.playSeconds, w.playSeconds);
  EXPECT_EQ(g.spareInt, w.spareInt);
  EXPECT_EQ(g.currentBgm, w.currentBgm);
  EXPECT_EQ(g.currentBgs, w.currentBgs);
  EXPECT_EQ(g.drawRatio, w.drawRatio);
  EXPECT_EQ(g.frameSkip, w.frameSkip);
  EXPECT_EQ(g.messageNumber, w.messageNumber);
  EXPECT_EQ(g.messageX, w.messageX);
  EXPECT_EQ(g.messageY, w.messageY);
  EXPECT_EQ(g.choiceX, w.choiceX);
  EXPECT_EQ(g.choiceY, w.choiceY);
  // Both sides are copied into vectors of int32_t, so that the two containers can be compared
  // whole, length included.
  EXPECT_EQ(std::vector<int32_t>(std::begin(g.choiceSettings), std::end(g.choiceSettings)),
            std::vector<int32_t>(w.choiceSettings.begin(), w.choiceSettings.end()));
  EXPECT_EQ(g.choiceStartRow, w.choiceStartRow);
  // The fixture's single tone run is spread over three arrays of the game's record: with the busy
  // save, tone gets -50, 20, 30, toneTarget gets -100, 40, 60 and toneStart gets 0, 1, 2.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(g.tone[i], w.tone[i]) << i;
    EXPECT_EQ(g.toneTarget[i], w.tone[3 + i]) << i;
    EXPECT_EQ(g.toneStart[i], w.tone[6 + i]) << i;
    EXPECT_EQ(g.flashColour[i], w.flashColour[i]) << i;
  }
  EXPECT_EQ(g.toneRemaining, w.toneRemaining);
  EXPECT_EQ(g.toneTotal, w.toneTotal);
  EXPECT_EQ(g.flashRemaining, w.flashRemaining);
  EXPECT_EQ(g.flashTotal, w.flashTotal);
  EXPECT_EQ(g.textSize, w.textSize);
  EXPECT_EQ(g.panoramaNumber, w.panoramaNumber);
  EXPECT_EQ(g.panoramaValue2, w.panoramaValue2);
  EXPECT_EQ(g.panoramaValue3, w.panoramaValue3);
  EXPECT_EQ(g.fogNumber, w.fogNumber);
  EXPECT_EQ(g.fogValue2, w.fogValue2);
  EXPECT_EQ(g.fogValue3, w.fogValue3);
  EXPECT_EQ(g.fogValue4, w.fogValue4);
  EXPECT_EQ(g.fogOpacity, w.fogOpacity);
  EXPECT_EQ(g.autoMovesAllowed, w.autoMovesAllowed);
  EXPECT_EQ(g.partyShadowNumber, w.partyShadowNumber);
  EXPECT_EQ(g.keyRepeatDelay, w.keyRepeatDelay);
  EXPECT_EQ(g.keyRepeatInterval, w.keyRepeatInterval);
  EXPECT_EQ(g.messageCentreX, w.messageCentreX);
  EXPECT_EQ(g.messageOffsetY, w.messageOffsetY);
  EXPECT_EQ(g.entryFieldX, w.entryFieldX);
  EXPECT_EQ(g.entryFieldY, w.entryFieldY);
  EXPECT_EQ(g.messageSpeed, w.messageSpeed);
  EXPECT_EQ(g.textPictureSpeed, w.textPictureSpeed);
  EXPECT_EQ(g.messageOpenDelay, w.messageOpenDelay);
  EXPECT_EQ(g.choicePlacementFlag, w.choicePlacementFlag);
  EXPECT_EQ(g.scrollLock, w.scrollLock);
  EXPECT_EQ(g.codedTextSetting, w.codedTextSetting);
  EXPECT_EQ(g.windowSetting, w.windowSetting);
  EXPECT_EQ(g.transitionNumber, w.transitionNumber);
  EXPECT_EQ(g.transitionFrames, w.transitionFrames);
  EXPECT_EQ(g.transitionFlag, w.transitionFlag);
  EXPECT_EQ(g.partyTexts, w.partyTexts);
  EXPECT_EQ(g.followerShadowNumbers, w.followerShadowNumbers);
  EXPECT_EQ(g.choiceStyle, w.choiceStyle);
  EXPECT_EQ(g.panoramaValue4, w.panoramaValue4);
  EXPECT_EQ(g.fogValue5, w.fogValue5);
  EXPECT_EQ(g.keyInputSetting1, w.keyInputSetting1);
  EXPECT_EQ(g.keyInputSetting2, w.keyInputSetting2);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(g.keyboardKeys[i], w.keyboardKeys[i]) << i;
    EXPECT_EQ(g.padButtons[i], w.padButtons[i]) << i;
  }
  EXPECT_EQ(g.followerSpacing, w.followerSpacing);
  EXPECT_EQ(g.messagePrefix, w.messagePrefix);
  EXPECT_EQ(g.messageSuffix, w.messageSuffix);
  EXPECT_EQ(g.frameCounter, w.frameCounter);
}

void ExpectVariables(const SaveVariablesFixture& want, const VariableStore& got) {
  // The random state lives outside the store, so got has no part in this line. It tells only of
  // the latest read, and the check has to come before another save is read.
  EXPECT_EQ(static_cast<uint32_t>(GameRandom(1)), want.randomState);  // restored by the read
  EXPECT_EQ(got.selfVariables, want.selfVariables);
  EXPECT_EQ(got.numericGroups, want.numericGroups);
  EXPECT_EQ(got.stringVariables, want.strings);
  EXPECT_EQ(got.commonSelfNumbers, want.commonSelfNumbers);
  EXPECT_EQ(got.commonSelfTexts, want.commonSelfTexts);
}

// Both arguments have the same type, so the compiler does not notice if they are swapped.
// CharacterBytes covers the hero's Character part; the followers and the step fields belong to
// Hero alone and are compared one by one.
void ExpectHero(const Hero& want, const Hero& got) {
  EXPECT_EQ(CharacterBytes(got), CharacterBytes(want));
  ASSERT_EQ(got.followers.size(), want.followers.size());
  for (size_t i = 0; i < want.followers.size(); ++i) {
    EXPECT_EQ(CharacterBytes(got.followers[i]), CharacterBytes(want.followers[i])) << "follower " << i;
  }
  EXPECT_EQ(got.singleSlotFollowers, want.singleSlotFollowers);
  EXPECT_EQ(got.stepRecorded, want.stepRecorded);
  EXPECT_EQ(got.stepHistory, want.stepHistory);
}

void ExpectPictures(const std::vector<SavePictureFixture>& want, const PictureList& got) {
  ASSERT_EQ(got.pictures.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    const SavePictureFixture& w = want[i];
    const Picture& g = got.pictures[i];
    SCOPED_TRACE("picture " + std::to_string(i));
    EXPECT_EQ(g.number, w.number);
    EXPECT_EQ(g.erasing, w.erasing);
    EXPECT_EQ(g.remove, w.remove);
    EXPECT_EQ(g.anchor, w.anchor);
    EXPECT_EQ(g.stringPicture, w.stringPicture);
    EXPECT_EQ(g.windowPicture, w.windowPicture);
    // A string picture keeps its text as the source of its text state; file and window pictures
    // keep it as the file name. The fixture has one text field for both uses.
    EXPECT_EQ(w.stringPicture ? g.textState.sourceText : g.currentFileName, w.text);
    // Gathering the numbers in a vector gives one comparison for the lot, but the order here must
    // match the fixture's list below entry by entry.
    const std::vector<int32_t> targets{g.x.target,       g.y.target,       g.sizeX,        g.sizeY,
                                       g.pattern.target, g.opacity.target, g.blend.target, g.remaining,
                                       g.total,          g.zoomX.target,   g.zoomY.target, g.angle.target};
    EXPECT_EQ(targets, (std::vector<int32_t>{w.x, w.y, w.sizeX, w.sizeY, w.pattern, w.opacity, w.blend, w.remaining,
                                             w.total, w.zoomX, w.zoomY, w.angle}));
    for (size_t c = 0; c < 3; ++c) {
      EXPECT_EQ(g.colourTarget[c], w.colourTarget[c]) << c;
      EXPECT_EQ(g.colourStart[c], w.colourStart[c]) << c;
    }
    // The order is that of the fixture's effects array, and it is not regular: the offsets go by
    // target x, target y, start x, start y, while the zoom point goes by axis, target before
    // start. In the busy save offsetX.target is index 4 and so 45, and offsetX.start is index 6
    // and so 67.
    const std::vector<int32_t> effects{
        g.effectTone.target, g.effectTone.start,   g.effectToneRemaining, g.effectToneTotal,  g.offsetX.target,
        g.offsetY.target,    g.offsetX.start,      g.offsetY.start,       g.offsetRemaining,  g.offsetTotal,
        g.zoomPointX.target, g.zoomPointX.start,   g.zoomPointY.target,   g.zoomPointY.start, g.zoomRemaining,
        g.zoomTotal,         g.zoomPercent.target, g.zoomPercent.start};
    EXPECT_EQ(effects, std::vector<int32_t>(w.effects.begin(), w.effects.end()));
  }
}

void ExpectVariableDb(const std::vector<DbFixtureType>& want, const Database& got) {
  ASSERT_EQ(got.contents.size(), want.size());
  for (size_t t = 0; t < want.size(); ++t) {
    const DbTypeContents& g = got.contents[t];
    // The marker is not part of the fixture; each type read from a save is expected to carry -2.
    EXPECT_EQ(g.formatMarker, -2) << t;
    EXPECT_EQ(g.dataNameMode, want[t].dataNameMode) << t;
    EXPECT_EQ(g.itemCodes, want[t].itemCodes) << t;
    // Stops before the row loop if the counts differ, since the loop runs over the rows read and
    // uses the same index on the wanted rows.
    ASSERT_EQ(g.rows.size(), want[t].rowNumbers.size()) << t;
    for (size_t r = 0; r < g.rows.size(); ++r) {
      EXPECT_EQ(g.rows[r].numbers, want[t].rowNumbers[r]) << t << ", " << r;
      EXPECT_EQ(g.rows[r].texts, want[t].rowTexts[r]) << t << ", " << r;
    }
  }
}

void ExpectReplay(const SaveReplayFixture& want, const ReplayLog& got) {
  // The log keeps codes and values in two parallel lists. They are joined into pairs, as the
  // fixture holds them, and the loop stops at the end of the shorter list so neither is indexed
  // past its end.
  std::vector<std::pair<uint8_t, int32_t>> entries;
  for (size_t i = 0; i < got.codes.size() && i < got.values.size(); ++i)
    entries.emplace_back(got.codes[i], got.values[i]);
  EXPECT_EQ(entries, want.entries);
}

void ExpectParts(const SaveFixture& want, const ReadBack& got) {
  EXPECT_EQ(got.title, want.title);
  // SaveVersion is a global, so like the random state it belongs to the latest read.
  EXPECT_EQ(SaveVersion, want.version);
  ExpectMap(want.map, got.map);
  ExpectInterpreter(want.interpreter, got.interpreter);
  ExpectVariables(want.variables, got.variables);
  ExpectHero(want.hero, got.hero);
  ExpectPictures(want.pictures, got.pictures);
  ExpectVariableDb(want.variableDb, got.variableDb);
  ExpectReplay(want.replay, got.replay);
  // The marker is the last thing looked at. A length misread further up would move the reader to
  // another place in the body, and some other byte would most likely turn up here.
  EXPECT_EQ(got.lastMarker, 0x19);
}

}  // namespace

TEST_F(SaveFileWriter, TheHandSpelledSaveIsTheWritersAndReadsBackWhole) {
  const std::string spelled = HandSpelledSave();
  const SaveFixture fixture = HandSpelledSaveFixture();
  // There must be something after the 20 header bytes; substr(20) would throw on a string shorter
  // than that.
  ASSERT_GT(spelled.size(), 20u);
  EXPECT_EQ(spelled.substr(20), SaveFileBody(fixture));
  EXPECT_EQ(spelled.substr(0, 20), std::string(20, '\0'));

  // The reader is given the body alone, without the header, as everywhere in this file.
  ReadBack read(spelled.substr(20));
  ASSERT_TRUE(read.Read());
  ExpectParts(fixture, read);
}

TEST_F(SaveFileWriter, EveryVersionReadsBackWithTheDefaultsOfWhatItLacks) {
  const SaveFixture busy = BusySave();
  for (int16_t version = 96; version <= 105; ++version) {
    SCOPED_TRACE("version " + std::to_string(version));
    // A new copy and a new reader for each version, so nothing an earlier round read can stand in
    // for a field this version lacks.
    SaveFixture save = busy;
    save.version = version;
    ReadBack read(SaveFileBody(save));
    ASSERT_TRUE(read.Read());
    ExpectParts(HeldBy(save, version), read);
  }
}

// The sizes that tell one layout from the next: what each version adds to
// the main interpreter's record, a tile flag's width and the picture effects.
TEST_F(SaveFileWriter, EachVersionAddsItsFieldsToTheLayout) {
  SaveFixture save = BusySave();
  // Sets the version on the shared save and measures its body. The size is returned signed because
  // a version can shrink the layout: 97 is 4 bytes smaller than 96, which would wrap around in
  // size_t.
  const auto sizeAt = [&](int16_t version) {
    save.version = version;
    return static_cast<int64_t>(SaveFileBody(save).size());
  };
  // A four-byte count, then for each busy party text a four-byte length and its bytes: 4 + 6 + 4 +
  // 8 = 22.
  const int64_t partyTexts = 4 + (4 + 2) + 4 + (4 + 4);
  // Two four-byte numbers and the 18 tiles of three 2 x 3 layers at four bytes each, 80 in all.
  const int64_t tiles = 4 + 4 + 3 * 2 * 3 * 4;
  // Each entry is the growth over the version just before, for the busy save. Version 100 comes to
  // 9 + 22 + 4 + 20 + 20 + 12 = 87, where the 12 is four tile flags widened by three bytes each.
  // The follower spacing takes two bytes. Version 105 comes to 80 + 216 = 296, the 216 being 18
  // effects for three pictures. Changing a length in BusySave changes these sums.
  const struct {
    int16_t version;
    int64_t added;
  } steps[] = {
      {97, -4},                                                   // the dropped value
      {98, 8},                                                    // coded-text and window settings
      {99, 0},                                                    //
      {100, 4 + 4 + 1 + partyTexts + 4 + 5 * 4 + 5 * 4 + 4 * 3},  // transition .. key-input, word-wide flags
      {101, 6 * 4},                                               // key assignments
      {102, 2},                                                   // follower spacing
      {103, (2 + 6) + (2 + 2)},                                   // the two texts
      {104, 4},                                                   // frame counter
      {105, tiles + 3 * 18 * 4},                                  // tiles, picture effects
  };
  for (const auto& step : steps) {
    EXPECT_EQ(sizeAt(step.version) - sizeAt(static_cast<int16_t>(step.version - 1)), step.added)
        << "version " << step.version;
  }
}

TEST_F(SaveFileWriter, AScrambledSaveUnscramblesToThePlainBodyWithItsSum) {
  SaveFixture save = BusySave();
  // Two of the key bytes are above 0x7F, so the checks below cast to uint8_t; where char is
  // signed, 0xFE would otherwise compare as -2.
  save.keys = DataFileKeys{{0x11, 0x80, 0xFE}};
  const std::string file = WriteSaveFile(save);
  const std::string plain = SaveFileBody(save);
  ASSERT_EQ(file.size(), plain.size() + 20);
  // The three key bytes are kept in the header at 0, 3 and 9, and the sum of the body at 2.
  EXPECT_EQ(static_cast<uint8_t>(file[0]), 0x11);
  EXPECT_EQ(static_cast<uint8_t>(file[3]), 0x80);
  EXPECT_EQ(static_cast<uint8_t>(file[9]), 0xFE);
  EXPECT_EQ(file[6], 0);
  EXPECT_EQ(file[8], 0);
  uint8_t sum = 0;
  // The sum runs over the body before scrambling and keeps only its low eight bits, so 0xFE + 0x05
  // gives 0x03.
  for (char c : plain) sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(c));
  EXPECT_EQ(static_cast<uint8_t>(file[2]), sum);

  // The game's own routine, with the key bytes, gives back the plain body.
  std::vector<uint8_t> bytes(file.begin(), file.end());
  const uint8_t key[3] = {0x11, 0x80, 0xFE};
  // Works in place from offset 20 to the end, leaving the header as it is. Scrambling a second
  // time with the same key undoes the first.
  ScrambleDataBuffer("save", bytes.data(), 20, static_cast<int32_t>(bytes.size()), 3, key, 0, nullptr);
  EXPECT_EQ(std::string(bytes.begin() + 20, bytes.end()), plain);
  // Rules out a scramble that changes nothing, which would let the comparison above pass.
  EXPECT_NE(file.substr(20), plain);
}

// The game's writers (the move routes' and the database types' file-form
// writers among them) write what the tests' writer spells, part by part.
TEST_F(SaveFileWriter, TheGamesWritersWriteTheSameBytes) {
  SaveFixture save = BusySave();
  // A read into a slot steps over the tiles: the map keeps its fresh 20 x 15
  // empty tiles, which is what the game then writes.
  save.map.width = 20;
  save.map.height = 15;
  // The 18 busy tiles belong to the 2 x 3 map. A 20 x 15 map of three layers has 900, so the list
  // is emptied together with the change of size.
  save.map.tiles.clear();
  const std::string body = SaveFileBody(save);
  // The path is fixture, bytes, game's reader, game's writer, bytes again. Two fields swapped
  // alike by reader and writer would cancel out here; the field-by-field comparison in the version
  // test is what catches that.
  ReadBack read(body);
  ASSERT_TRUE(read.Read());

  const auto spelled = [&](auto put) {
    ByteWriter out;
    put(out);
    return out.Take();
  };
  const auto written = [&](auto write) {
    SaveBuffer buffer;
    write(buffer);
    // Only the first cursor bytes were written; the buffer itself may be longer.
    return std::string(buffer.buffer.begin(), buffer.buffer.begin() + buffer.cursor);
  };
  EXPECT_EQ(written([&](SaveBuffer& b) { WriteMapState(read.map, b); }),
            spelled([&](ByteWriter& o) { PutSaveMap(o, save.map, 105); }));
  // The version goes to the map, interpreter and picture writers, the three parts whose layout
  // depends on it. The others are spelled without one.
  EXPECT_EQ(written([&](SaveBuffer& b) { WriteMainInterpreterState(read.interpreter, b); }),
            spelled([&](ByteWriter& o) { PutSaveInterpreter(o, save.interpreter, 105); }));
  EXPECT_EQ(written([&](SaveBuffer& b) { WriteVariables(read.variables, b); }),
            spelled([&](ByteWriter& o) { PutSaveVariables(o, save.variables); }));
  EXPECT_EQ(written([&](SaveBuffer& b) { WriteHero(read.hero, b); }),
            spelled([&](ByteWriter& o) { PutHeroRecord(o, save.hero); }));
  EXPECT_EQ(written([&](SaveBuffer& b) { WritePictureList(read.pictures, b); }),
            spelled([&](ByteWriter& o) { PutSavePictures(o, save.pictures, 105); }));
  EXPECT_EQ(written([&](SaveBuffer& b) { WriteVariableDb(read.variableDb, b); }),
            spelled([&](ByteWriter& o) { PutSaveVariableDb(o, save.variableDb); }));
  EXPECT_EQ(written([&](SaveBuffer& b) { WriteSaveRecord(read.replay, b); }),
            spelled([&](ByteWriter& o) { PutSaveReplay(o, save.replay); }));
}

// What the reader does with lists a save holds shorter than a fresh record
// and with a replay log of a form it does not know.
TEST_F(SaveFileWriter, ShortListsGrowAndAnUnknownReplayFormLeavesTheLog) {
  SaveFixture save;
  save.interpreter.followerShadowNumbers = {7, 8, 9};
  save.replay.form = 2;
  ReadBack read(SaveFileBody(save));
  // Copied before the read, so that the log can be compared afterwards with what it held at the
  // start.
  const ReplayLog fresh = read.replay;
  ASSERT_TRUE(read.Read());
  // The three numbers of the save take the first places, and the two places it does not fill keep
  // the fresh record's -1.
  EXPECT_EQ(read.interpreter.followerShadowNumbers, (std::vector<int32_t>{7, 8, 9, -1, -1}));
  EXPECT_EQ(read.replay.codes, fresh.codes);
  EXPECT_EQ(read.replay.values, fresh.values);
}
