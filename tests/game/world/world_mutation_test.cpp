// The world's readers fed seeded mutants of valid files and records: map
// files and tileset files of both versions, plain and scrambled (mutated
// whole, and in their plain body scrambled again with a right check byte),
// read from disk as the game reads them; and the character, hero and map
// save records. Each mutant loads or takes its designed failure: false (with
// the file's message where it has one), or exit code 1 after the banner.
#include "game/world/characters/hero.h"
#include "game/world/map_state.h"
#include "tests/game/world/world_test_files.h"
#include "tests/support/game_files/event_writer.h"
#include "tests/support/game_files/world_save_writer.h"
#include "tests/support/mutation_run.h"

#include <functional>

namespace {

class WorldMutation : public WorldFiles {
protected:
  size_t Messages() const { return hooks_.MessageBoxes().size() + banner_.Banners().size(); }

  // Fresh game objects for the next mutant.
  void NextCase() {
    TearDown();
    SetUp();
  }

  MutantOutcome Outcome(const std::function<bool()>& load, bool refusalNeedsMessage) {
    const size_t messages = Messages();
    try {
      if (load()) return MutantOutcome::kLoaded;
      if (refusalNeedsMessage) {
        EXPECT_GT(Messages(), messages) << "refused without its message";
      }
      return MutantOutcome::kRefused;
    } catch (const ProcessExit& exit) {
      EXPECT_EQ(exit.code, 1);
      EXPECT_GT(Messages(), messages) << "exit without a message";
      return MutantOutcome::kExited;
    }
  }

  // Mutants of the whole file and of its plain body, for plain and scrambled
  // keys; `put` writes the file (and what else the load reads).
  void MutateScrambledFile(const std::string& body, const DataFileHeaderForm& header, uint32_t seed,
                           const std::function<void(const std::string&)>& put, const std::function<bool()>& load,
                           bool refusalNeedsMessage) {
    int loaded = 0, failed = 0;
    for (const DataFileKeys keys : {DataFileKeys{{0, 0, 0}}, DataFileKeys{{0x35, 0x9C, 0xE1}}}) {
      for (bool wholeFile : {true, false}) {
        SCOPED_TRACE(std::string(wholeFile ? "whole file" : "plain body") + (keys.key[0] ? ", scrambled" : ", plain"));
        const MutationTally tally =
            RunMutants(wholeFile ? WriteDataFile(body, header, keys) : body, seed++,
                       [&](const Mutant& mutant) {
                         NextCase();
                         put(wholeFile ? mutant.bytes : WriteDataFile(mutant.bytes, header, keys));
                         return Outcome(load, refusalNeedsMessage);
                       },
                       {.mutants = 100});
        loaded += tally.loaded;
        failed += tally.refused + tally.exited;
      }
    }
    EXPECT_GT(loaded, 0) << "no mutant loaded: the damage never reaches past the first check";
    EXPECT_GT(failed, 0) << "every mutant loaded: the damage is never seen";
  }
};

std::vector<MapEvent> MutationEvents() {
  MapEvent door(3), walker(1);
  door.name = "door";
  door.x = 2;
  door.pages.resize(2);
  door.pages[1].commands = {Cmd({101}, {"hello"}), MoveCmd(Route({Step(1), Step(4, {5})})), Cmd({0})};
  walker.y = 3;
  walker.pages[0].route = Route({Step(2), Step(9, {1, 2}, "t")});
  walker.headerBytes = {1, 2};
  return {door, walker};
}

}  // namespace

TEST_F(WorldMutation, MapFilesLoadedAsAMap) {
  const std::string body = MapFileBody(MakeMapFixture(5, 4, MutationEvents()));
  MutateScrambledFile(
      body, kLongDataFileHeader, 800,
      [&](const std::string& file) {
        SetMapRows({{"Maps\\M.mps"}});
        folder_.Write("Data/Maps/M.mps", file);
      },
      [] { return LoadMap(*TheMapState, 0); }, true);
}

TEST_F(WorldMutation, TilesetFilesOfBothVersions) {
  uint32_t seed = 810;
  for (uint8_t version : {kTilesetVersionByteFlags, kTilesetVersionWordFlags}) {
    SCOPED_TRACE(int(version));
    MutateScrambledFile(
        TilesetFileBody(TwoTilesetFixture(version)), kDataFileHeader, seed,
        [&](const std::string& file) { folder_.Write("Data/BasicData/TileSetData.dat", file); },
        [] { return ReadTilesetFile(TheMapState->tilesets, kTilesetFileName); },
        false);  // an unknown version byte is refused without a message
    seed += 10;
  }
}

TEST_F(WorldMutation, SaveRecords) {
  SetMapRows({{"Maps\\M.mps"}});
  PutMap("Maps\\M.mps", MakeMapFixture(5, 4, MutationEvents()));
  ASSERT_TRUE(LoadMap(*TheMapState, 0));
  MapState state = *TheMapState;
  state.scrollX = 12;
  state.tileFlags = {0x1FF, 0x40};
  static_cast<Character&>(state.eventCharacters[0]) = BusyCharacter(1);
  Hero hero;
  static_cast<Character&>(hero) = BusyCharacter(2);
  hero.stepHistory = {2, 4, 6};
  struct Record {
    const char* what;
    int16_t version;
    std::string bytes;
    std::function<bool(SaveBuffer&)> read;
  };
  const auto mapAt = [&](int16_t version) {
    ByteWriter out;
    PutMapStateRecord(out, state, version);
    return out.Take();
  };
  const auto slot = [](SaveBuffer& s) {
    MapState m;
    return ReadMapState(m, s, false);
  };
  ByteWriter character, heroRecord;
  PutCharacterRecord(character, BusyCharacter(3));
  PutHeroRecord(heroRecord, hero);
  // clang-format off
  const Record records[] = {
      {"character", 105, character.Take(), [](SaveBuffer& s) { Character c; return ReadCharacter(c, s); }},
      {"hero", 105, heroRecord.Take(), [](SaveBuffer& s) { Hero h; return ReadHero(h, s); }},
      {"map 105", 105, mapAt(105), slot},
      {"map 105, reload", 105, mapAt(105), [](SaveBuffer& s) { return ReadMapState(*TheMapState, s, true); }},
      {"map 104", 104, mapAt(104), slot},
      {"map 99", 99, mapAt(99), slot},
  };
  // clang-format on
  uint32_t seed = 830;
  for (const Record& record : records) {
    SCOPED_TRACE(record.what);
    SaveVersion = record.version;
    const MutationTally tally = RunMutants(record.bytes, seed++, [&](const Mutant& mutant) {
      SaveBuffer save;
      save.buffer.assign(mutant.bytes.begin(), mutant.bytes.end());
      const bool read = record.read(save);
      EXPECT_LE(static_cast<size_t>(save.cursor), save.buffer.size());
      EXPECT_EQ(read, !save.overrun);
      return read ? MutantOutcome::kLoaded : MutantOutcome::kRefused;
    });
    EXPECT_GT(tally.loaded, 0);
    EXPECT_GT(tally.refused, 0);
  }
  SaveVersion = kCurrentSaveVersion;
}
