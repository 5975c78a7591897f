// Damaged save files, each loaded into its slot and into the running game:
// refused with its message, the slot marked damaged and left empty, and
// nothing of the running game touched. Names that lead outside the game
// folder are refused before any file is written.
#include "tests/game/core/save_fixture.h"

#include "engine/core/library/log.h"
#include "game/core/core_objects.h"
#include "game/data/records/game_info.h"
#include "game/data/state/game_values.h"
#include "game/display/display_objects.h"
#include "game/display/picture_list.h"
#include "tests/support/environment/log_folder.h"
#include "tools/demo_game/demo_game.h"

#include <functional>
#include <vector>

namespace {

const std::string kSaveData = "Save\\SaveData";

// "セーブデータ03が破損しています 0秒"
constexpr char kDamaged03[] =
    "\x83Z\x81[\x83u\x83"
    "f\x81[\x83^03\x82\xAA\x94j\x91\xB9\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7 0\x95"
    "b";
// "セーブエラー"
constexpr char kSaveError[] = "\x83Z\x81[\x83u\x83G\x83\x89\x81[";
// "異なるゲーム「Other」のセーブデータをロードしようとしました"
constexpr char kOtherGame[] =
    "\x88\xD9\x82\xC8\x82\xE9\x83Q\x81[\x83\x80\x81uOther\x81v\x82\xCC\x83Z\x81[\x83u\x83"
    "f\x81[\x83^\x82\xF0\x83\x8D"
    "\x81[\x83h\x82\xB5\x82\xE6\x82\xA4\x82\xC6\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// "可変DB情報が保存されていないセーブデータを読み込みました、ロード処理中断"
constexpr char kNoDatabaseTypes[] =
    "\x89\xC2\x95\xCF"
    "DB\x8F\xEE\x95\xF1\x82\xAA\x95\xDB\x91\xB6\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xC8\x82\xA2"
    "\x83Z\x81[\x83u\x83"
    "f\x81[\x83^\x82\xF0\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xDC\x82\xB5\x82\xBD\x81"
    "A\x83\x8D"
    "\x81[\x83h\x8F\x88\x97\x9D\x92\x86\x92"
    "f";

void PutI16(std::string& file, size_t at, int16_t value) {
  file[at] = static_cast<char>(value & 0xFF);
  file[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}
void PutI32(std::string& file, size_t at, int32_t value) {
  for (int i = 0; i < 4; ++i) file[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

class SaveDamage : public SaveGame {
protected:
  void SetUp() override {
    SaveGame::SetUp();
    CreateLogFile();
    const SmallSave save = SaveSmallGameInSlotThree();
    ASSERT_FALSE(HasFailure());
    scrambled_ = save.scrambled;
    plain_ = save.plain;
    // Where the records begin in it.
    GameStateSnapshot& saved = TheSaveSlotManager->snapshots[3];
    body_ = 20 + 1 + 2 + sizeof kDemoTitle + 2;
    SaveBuffer part;
    WriteMapState(saved.map, part);
    WriteMainInterpreterState(saved.main, part);
    variables_ = body_ + static_cast<size_t>(part.cursor);
    WriteVariables(saved.variables, part);
    WriteHero(saved.hero, part);
    pictures_ = body_ + static_cast<size_t>(part.cursor);
    // The live game goes on with values of its own.
    ShapeLiveGame(9);
  }

  struct Outcome {
    bool slotResult, liveResult;
    std::vector<std::string> slotBanners, liveBanners;
  };

  // Loads the file as slot 3 into the slot, then into the game; checks that
  // the running game is as it was.
  Outcome LoadBothWays(const std::string& file) {
    folder_.Write("Save/SaveData03.sav", file);
    Outcome outcome;
    // As after the frame that follows a load.
    TheSystemState->restartFlag = 0;
    ReleaseReplacedLiveParts();
    const std::string live = LiveFields();
    *TheSaveSlotManager = SaveSlotManager(*TheCommonEventList);
    size_t shown = banner_.Banners().size();
    outcome.slotResult = LoadGameSlot(3, false, false, kSaveData);
    outcome.slotBanners = BannerLines(shown);
    shown = banner_.Banners().size();
    outcome.liveResult = LoadGameSlot(3, true, false, kSaveData);
    outcome.liveBanners = BannerLines(shown);
    if (!outcome.liveResult) {
      EXPECT_EQ(LiveFields(), live) << "the running game was touched";
      EXPECT_EQ(TheSystemState->restartFlag, 0);
      EXPECT_TRUE(TheSaveSlotManager->replacedMaps.empty());
    }
    return outcome;
  }

  std::string scrambled_, plain_;
  size_t body_ = 0, variables_ = 0, pictures_ = 0;
  LogFolder log_;
};

TEST_F(SaveDamage, ADamagedFileIsRefusedWithItsMessageAndTheGameGoesOn) {
  struct Case {
    std::string what;
    std::function<std::string()> file;
    std::vector<std::string> banners;  // of each of the two loads
  };
  const std::vector<std::string> damaged{kDamaged03};
  std::vector<Case> cases{
      {"wrong first marker",
       [&] {
         std::string f = plain_;
         f[20] = 0x18;
         return f;
       },
       damaged},
      {"wrong last marker",
       [&] {
         std::string f = plain_;
         f.back() = 0x18;
         return f;
       },
       damaged},
      {"199 bytes after the end load", [&] { return plain_ + std::string(199, '\x19'); }, {}},
      {"200 bytes after the end", [&] { return plain_ + std::string(200, '\0'); }, damaged},
      {"a negative count of self-variable maps",
       [&] {
         std::string f = plain_;
         PutI32(f, variables_ + 4, -1);
         return f;
       },
       damaged},
      {"a negative count of pictures",
       [&] {
         std::string f = plain_;
         PutI16(f, pictures_, -1);
         return f;
       },
       damaged},
      {"a picture text of length 0",
       [&] {
         std::string f = plain_;
         PutI16(f, pictures_ + 12, 0);
         return f;
       },
       damaged},
      {"a picture text past the end",
       [&] {
         std::string f = plain_;
         PutI16(f, pictures_ + 12, 0x7FFF);
         return f;
       },
       damaged},
      {"a scrambled save with a wrong check byte",
       [&] {
         std::string f = scrambled_;
         f[2] = static_cast<char>(f[2] ^ 1);
         return f;
       },
       damaged},
      {"a scrambled save with a flipped byte in a text",
       [&] {
         std::string f = Plain(scrambled_);
         f[f.find("text 5") + 5] ^= 1;
         return Plain(f);  // scrambled again with the same key bytes, the check byte left
       },
       damaged},
  };
  for (size_t cut = 0; cut < plain_.size(); ++cut) {
    cases.push_back({"cut after byte " + std::to_string(cut), [this, cut] { return plain_.substr(0, cut); }, damaged});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = LoadBothWays(c.file());
    const bool loads = c.banners.empty();
    EXPECT_EQ(outcome.slotResult, loads);
    EXPECT_EQ(outcome.slotBanners, c.banners);
    EXPECT_EQ(outcome.liveResult, loads);
    // A game loaded whole may show banners of its own (a string picture
    // measured without the game's fonts).
    if (!loads) {
      EXPECT_EQ(outcome.liveBanners, c.banners);
    }
    EXPECT_EQ(TheSaveSlotManager->slotDamaged[3], !loads);
    if (!loads) {
      EXPECT_EQ(TheSaveSlotManager->snapshots[3].main.holdsSaveData, 0) << "a damaged slot is left empty";
      EXPECT_EQ(ReadSlotIntVariable(3, 2000007, kSaveData), 0);
    } else {
      EXPECT_EQ(ReadIntVariable(*TheVariableStore, 2000007), 5);
      ShapeLiveGame(9);
    }
  }
}

TEST_F(SaveDamage, ASaveWhoseMapCannotBeReadIsRefusedBeforeTheRunningGameIsReplaced) {
  const std::string mapFile = "Data/MapData/Start.mps";
  const std::string map = folder_.Read(mapFile);
  ASSERT_GT(map.size(), 40u);
  std::string namesMap9999 = plain_;
  PutI32(namesMap9999, body_, 9999);
  struct Case {
    std::string what;
    std::string save;
    std::function<void()> changeMapFile;
  };
  const std::vector<Case> cases{
      {"a save naming map 9999", namesMap9999, [] {}},
      {"the map file deleted after saving", plain_, [&] { folder_.Remove(mapFile); }},
      {"the map file cut short after saving", plain_, [&] { folder_.Write(mapFile, map.substr(0, map.size() / 2)); }},
      {"the map file's last byte flipped after saving (its check byte fails)", plain_,
       [&] {
         std::string damaged = map;
         damaged.back() = static_cast<char>(damaged.back() ^ 1);
         folder_.Write(mapFile, damaged);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder_.Write(mapFile, map);
    c.changeMapFile();
    const size_t boxes = hooks_.MessageBoxes().size();
    const Outcome outcome = LoadBothWays(c.save);
    EXPECT_TRUE(outcome.slotResult) << "the slot's values can still be read";
    EXPECT_TRUE(outcome.slotBanners.empty());
    EXPECT_FALSE(outcome.liveResult);
    EXPECT_EQ(outcome.liveBanners, std::vector<std::string>{kDamaged03});
    EXPECT_TRUE(TheSaveSlotManager->slotDamaged[3]);
    EXPECT_EQ(TheSystemState->sceneNumber, kSceneGame) << "the game goes on";
    EXPECT_FALSE(GameDataFailed);
    EXPECT_EQ(hooks_.MessageBoxes().size(), boxes);
    EXPECT_EQ(ReadIntVariable(*TheVariableStore, 2000007), 9);
  }
}

TEST_F(SaveDamage, AnotherGamesSaveNamesItsTitleAndAFileWithoutDatabaseTypesIsNotLoadedIntoTheGame) {
  TheGameInfo->texts[kTextTitle] = "Other";
  ASSERT_TRUE(SaveGameSlot(3, true, kSaveData));
  const std::string otherGame = SlotFile(3);
  TheGameInfo->texts[kTextTitle] = kDemoTitle;
  Outcome outcome = LoadBothWays(otherGame);
  EXPECT_FALSE(outcome.slotResult);
  EXPECT_FALSE(outcome.liveResult);
  EXPECT_EQ(outcome.slotBanners, std::vector<std::string>{kSaveError});
  ASSERT_EQ(outcome.liveBanners, std::vector<std::string>{kSaveError});
  EXPECT_EQ(banner_.Banners().back().lines[1], kOtherGame);
  EXPECT_FALSE(TheSaveSlotManager->slotDamaged[3]);

  TheVariableDatabase->contents.clear();
  ASSERT_TRUE(SaveGameSlot(3, true, kSaveData));
  const std::string noTypes = SlotFile(3);
  ShapeLiveGame(9);
  outcome = LoadBothWays(noTypes);
  EXPECT_TRUE(outcome.slotResult) << "the slot's values can still be read";
  EXPECT_TRUE(outcome.slotBanners.empty());
  EXPECT_FALSE(outcome.liveResult);
  EXPECT_EQ(outcome.liveBanners, std::vector<std::string>{kNoDatabaseTypes});
}

TEST_F(SaveDamage, NamesThatLeadOutsideTheGameFolderAreNotWritten) {
  const size_t shown = banner_.Banners().size();
  for (const std::string name : {"..\\Outside", "Save\\..\\..\\Outside", "../Outside", "Save//..//../Outside"}) {
    SCOPED_TRACE(name);
    for (int32_t slot : {0, 3}) {
      EXPECT_FALSE(SaveGameSlot(slot, true, name));
      // Read wherever they lead: there is no file there.
      EXPECT_FALSE(LoadGameSlot(slot, false, false, name));
      EXPECT_FALSE(LoadGameSlot(slot, true, false, name));
    }
  }
  EXPECT_EQ(banner_.Banners().size(), shown);
  EXPECT_NE(log_.Read().find("was not written: it leads outside the game folder"), std::string::npos);
  // A Shift-JIS character whose second byte is a backslash is no separator,
  // a leading or doubled separator counts once after the game folder's, and
  // a colon is a character of a name: all these stay inside the folder.
  for (const std::string name : {"Save\\\x95\\..", "Save\\.\\Mine", "Save\\My..Save", "\\Mine", "C:Mine"}) {
    EXPECT_TRUE(SaveGameSlot(0, true, name)) << name;
  }
  EXPECT_TRUE(folder_.Exists("Mine"));
  EXPECT_TRUE(folder_.Exists("C:Mine"));
}

}  // namespace
