// Every game-data reader fed a few hundred seeded mutants of a valid file
// (truncated, flipped, extreme 4-byte fields, runs duplicated, inserted or
// removed), read as the game reads it: from disk or from an archive through
// the library's files. Each mutant loads, or takes the reader's designed
// failure path (false with its message, or the damaged-file banner and exit
// code 1); never a crash, sanitizer report, hang or runaway allocation.
#include "game/data/files/database_file.h"
#include "game/data/files/event_record_file.h"
#include "game/data/files/game_ini.h"
#include "game/data/files/save_buffer.h"
#include "game/data/records/common_event.h"
#include "game/data/records/game_info.h"
#include "tests/support/game_files/archive_writer.h"
#include "tests/support/game_files/database_writer.h"
#include "tests/support/game_files/event_writer.h"
#include "tests/support/game_files/game_archives.h"
#include "tests/support/game_files/game_dat_writer.h"
#include "tests/support/game_files/game_ini_writer.h"
#include "tests/support/game_state/game_state_fixture.h"
#include "tests/support/mutation_run.h"

#include <functional>

namespace {

// Where a mutated data file is put: on disk, or into "Data.karu" (version 3,
// stored or compressed) so that it is read through the archive layer.
enum class Packing { kDisk, kArchiveStored, kArchiveCompressed };

// A scrambled data file mutated in its plain body: the body is unscrambled,
// mutated and scrambled again behind the same header, so the damage lands in
// the records rather than in scrambled noise.
struct ScrambledFile {
  std::string bytes;
  size_t headerSize;
  uint8_t key[3];
  // Builds the file around a mutated plain body; empty: the same header, the
  // body scrambled again (the check byte then no longer matches).
  std::function<std::string(const std::string&)> wrap;
};

std::string PlainBody(const ScrambledFile& file) {
  std::string body = file.bytes.substr(file.headerSize);
  ScrambleFixtureBody(body, file.key);
  return body;
}

std::string Rescrambled(const ScrambledFile& file, std::string body) {
  if (file.wrap) return file.wrap(body);
  ScrambleFixtureBody(body, file.key);
  return file.bytes.substr(0, file.headerSize) + body;
}

std::vector<CommonEventFixture> CommonEventFixtures() {
  std::vector<CommonEventFixture> events(3);
  CommonEvent& a = events[0].event;
  a.name = "first";
  a.trigger = 0x31;
  a.commands = {Cmd({101, 7}, {"text", "more"}), MoveCmd(Route({Step(1), Step(9, {2, 3}, "x")})), Cmd({0})};
  a.bytes = {1, 2};
  a.note = "note";
  a.editorTexts = std::vector<std::string>(12, "t");
  a.editorTextLists = {{"l1", "l2"}};
  a.editorNumberLists = {{1}, {2, 3}};
  events[1].event.bytes.clear();
  events[1].extended = false;
  events[2].event.trigger = 0x03;
  return events;
}

MainInterpreter BusyInterpreter() {
  MainInterpreter m(*TheCommonEventList);
  m.playSeconds = 3;
  m.messageNumber = 7;
  m.choiceSettings[0] = 12;
  m.tone[1] = -15;
  m.partyTexts = {"a", "bb"};
  m.messagePrefix = "twenty-five";
  return m;
}

class Mutation : public GameState {
protected:
  void SetUp() override {
    GameState::SetUp();
    SwitchOnGameArchives();
  }
  void TearDown() override { SwitchOffGameArchives(); }

  // Fresh game objects and archive manager for the next mutant.
  void NextCase() {
    TearDown();
    SetUp();
  }

  using DataFiles = std::vector<std::pair<std::string, std::string>>;  // inner path, bytes

  void Put(Packing packing, const DataFiles& files) {
    if (packing == Packing::kDisk) {
      for (const auto& [inner, bytes] : files) folder_.Write("Data/" + inner, bytes);
      return;
    }
    ArchiveWriter writer({.version = 3, .keyString = std::string(kGameArchiveKey)});
    for (const auto& [inner, bytes] : files) writer.AddFile(inner, bytes, packing == Packing::kArchiveCompressed);
    folder_.Write("Data.karu", writer.Build());
  }

  size_t Messages() const { return hooks_.MessageBoxes().size() + banner_.Banners().size(); }

  // Runs the load; a process exit must be code 1 after its banner or box.
  MutantOutcome Outcome(const std::function<bool()>& load) {
    const size_t messages = Messages();
    try {
      return load() ? MutantOutcome::kLoaded : MutantOutcome::kRefused;
    } catch (const ProcessExit& exit) {
      EXPECT_EQ(exit.code, 1);
      EXPECT_GT(Messages(), messages) << "exit without a message";
      return MutantOutcome::kExited;
    }
  }

  // Mutants of the whole file and of its plain body, on disk and in archives
  // (with the other files the load reads). Only the load is watched.
  void MutateDataFile(const ScrambledFile& file, const std::string& inner, const DataFiles& others, uint32_t seed,
                      const std::function<bool()>& load, bool refusalNeedsMessage, size_t cappedBytes = 0) {
    const std::string body = PlainBody(file);
    int loaded = 0, failed = 0;
    for (Packing packing : {Packing::kDisk, Packing::kArchiveStored, Packing::kArchiveCompressed}) {
      for (bool wholeFile : {true, false}) {
        SCOPED_TRACE(std::string(wholeFile ? "whole file" : "plain body") + ", packing " +
                     std::to_string(static_cast<int>(packing)));
        MutationLimits limits;
        limits.mutants = packing == Packing::kDisk ? 60 : 25;
        limits.cappedBytes = cappedBytes;
        const MutationTally tally =
            RunMutants(wholeFile ? file.bytes : body, seed++,
                       {.prepare =
                            [&](const Mutant& mutant) {
                              NextCase();
                              DataFiles files = others;
                              files.emplace_back(inner, wholeFile ? mutant.bytes : Rescrambled(file, mutant.bytes));
                              Put(packing, files);
                            },
                        .read =
                            [&](const Mutant&) {
                              const size_t messages = Messages();
                              const MutantOutcome outcome = Outcome(load);
                              if (outcome == MutantOutcome::kRefused && refusalNeedsMessage) {
                                EXPECT_GT(Messages(), messages) << "refused without its message";
                              }
                              return outcome;
                            }},
                       limits);
        loaded += tally.loaded;
        failed += tally.refused + tally.exited;
      }
    }
    EXPECT_GT(loaded, 0) << "no mutant loaded: the damage never reaches past the first check";
    EXPECT_GT(failed, 0) << "every mutant loaded: the damage is never seen";
  }
};

TEST_F(Mutation, GameDat) {
  const GameDatFixture fixture;
  ScrambledFile file{.bytes = WriteGameDat(fixture), .headerSize = 10, .key = {}, .wrap = nullptr};
  for (int i = 0; i < 3; ++i) file.key[i] = fixture.keys.key[i];
  MutateDataFile(
      file, "Game.dat", {}, 100,
      [] {
        GameInfo info;
        return LoadGameInfo(info, "Data\\Game.dat");
      },
      true);
}

// Found by the mutants above: a key length beyond the file sized the two key
// tables (2 x 2.4 GB) before anything checked it.
TEST_F(Mutation, GameDatKeyLengthBeyondTheFileIsRefusedBeforeAnythingIsSized) {
  const GameDatFixture fixture;
  ScrambledFile file{.bytes = WriteGameDat(fixture), .headerSize = 10, .key = {}, .wrap = nullptr};
  for (int i = 0; i < 3; ++i) file.key[i] = fixture.keys.key[i];
  // The key length follows the settings, the texts and the end-marker offset.
  DataFileBuffer body;
  const std::string plain = PlainBody(file);
  body.buffer.assign(plain.begin(), plain.end());
  for (int32_t n = body.ReadCount(1); n > 0; --n) body.ReadU8();
  for (int32_t n = body.ReadCount(4); n > 0; --n) body.ReadText();
  body.ReadI32();
  const size_t keyLengthAt = static_cast<size_t>(body.cursor);
  ASSERT_EQ(body.ReadI32(), static_cast<int32_t>(fixture.archiveKey.size()));
  for (uint32_t length : {0x4A000000u, 0x7FFFFFFFu, static_cast<uint32_t>(plain.size())}) {
    std::string damaged = plain;
    for (int b = 0; b < 4; ++b) damaged[keyLengthAt + b] = static_cast<char>(length >> (8 * b));
    folder_.Write("Data/Game.dat", Rescrambled(file, damaged));
    const size_t banners = banner_.Banners().size();
    AllocationWatch allocations;
    GameInfo info;
    EXPECT_FALSE(LoadGameInfo(info, "Data\\Game.dat")) << length;
    EXPECT_EQ(banner_.Banners().size(), banners + 1) << length;
    EXPECT_LT(allocations.Largest(), size_t{1} << 20) << length;
  }
}

// A type without contents may hold up to 65,536 rows, which take no bytes
// in the file: the reader caps their count instead of checking it against
// the file. Each mutation of a mutant may set one such count.
constexpr size_t kEmptyRowsCap = 65536;
constexpr size_t kCappedEmptyRowsBytes =
    kMostMutationsPerMutant * kEmptyRowsCap * (sizeof(DbDataRow) + sizeof(std::string));

TEST_F(Mutation, DatabaseDatOfBothVersions) {
  uint32_t seed = 200;
  for (uint8_t version : {kDbVersionOld, kDbVersionNew}) {
    SCOPED_TRACE(int(version));
    const DbFixture db = SmallDbFixture(version);
    const DataFileKeys keys;
    ScrambledFile file{WriteDatabaseDat(db, keys), 10, {}, [&](const std::string& body) {
                         return WriteDataFile(body, kDataFileHeader, keys);
                       }};
    for (int i = 0; i < 3; ++i) file.key[i] = keys.key[i];
    const DataFiles project{{"BasicData\\DataBase.project", WriteDatabaseProject(db)}};
    MutateDataFile(
        file, "BasicData\\DataBase.dat", project, seed,
        [&] {
          Database loaded;
          return LoadDatabase(loaded, kUserDatabaseName);
        },
        false /* a wrong version byte is refused without a message */, kCappedEmptyRowsBytes);
    seed += 10;
  }
}

TEST_F(Mutation, DatabaseProjectOfBothVersions) {
  uint32_t seed = 300;
  for (uint8_t version : {kDbVersionOld, kDbVersionNew}) {
    SCOPED_TRACE(int(version));
    const DbFixture db = SmallDbFixture(version);
    const std::string dat = WriteDatabaseDat(db);
    const MutationTally tally = RunMutants(WriteDatabaseProject(db), seed++,
                                           {.prepare =
                                                [&](const Mutant& mutant) {
                                                  NextCase();
                                                  folder_.Write("Data/BasicData/DataBase.dat", dat);
                                                  folder_.Write("Data/BasicData/DataBase.project", mutant.bytes);
                                                },
                                            .read =
                                                [&](const Mutant&) {
                                                  const size_t messages = Messages();
                                                  const MutantOutcome outcome = Outcome([] {
                                                    Database loaded;
                                                    return LoadDatabase(loaded, kUserDatabaseName);
                                                  });
                                                  if (outcome == MutantOutcome::kRefused) {
                                                    EXPECT_GT(Messages(), messages) << "refused without its message";
                                                  }
                                                  return outcome;
                                                }});
    EXPECT_GT(tally.loaded, 0);
    EXPECT_GT(tally.refused, 0);
  }
}

TEST_F(Mutation, CommonEventDat) {
  const DataFileKeys keys;
  ScrambledFile file{WriteCommonEventFile(CommonEventFixtures(), keys), 10, {}, [&](const std::string& body) {
                       return WriteDataFile(body, kDataFileHeader, keys);
                     }};
  for (int i = 0; i < 3; ++i) file.key[i] = keys.key[i];
  MutateDataFile(
      file, "BasicData\\CommonEvent.dat", {}, 400,
      [] {
        CommonEventList list;
        return LoadCommonEvents(list, kCommonEventFileName);
      },
      false);  // wrong file markers are refused without a message
}

TEST_F(Mutation, GameIni) {
  GameIniValues values;
  values.proxy = "proxy.example";
  values.proxyPort = "8080";
  const MutationTally tally =
      RunMutants(WriteGameIniFixture(values), 500,
                 {.prepare = [&](const Mutant& mutant) { folder_.Write("Game.ini", mutant.bytes); },
                  .read =
                      [](const Mutant&) {
                        int start, soft, window, sound, skip;
                        EXPECT_EQ(ReadGameIni(&start, &soft, &window, &sound, &skip), 1);
                        return MutantOutcome::kLoaded;
                      }});
  EXPECT_EQ(tally.loaded, MutationLimits{}.mutants);
}

// The save records, read from a save buffer as the save loader reads them.
TEST_F(Mutation, SaveRecords) {
  struct Record {
    const char* what;
    std::function<void(DataFileBuffer&)> write;
    std::function<bool(DataFileBuffer&)> read;
  };
  const DbFixture variableDb = SmallDbFixture(kDbVersionNew);
  PutDatabaseFiles(folder_, "BasicData/CDataBase", variableDb);
  // clang-format off
  const Record records[] = {
      {"variables",
       [](DataFileBuffer& save) {
         VariableStore store;
         ResetVariableStore(store, *TheCommonEventList);
         store.selfVariables = {{}, {{1, 2, 3}, {}, {4}}, {{5}}};
         store.numericGroups = {{10, -20}, {}, {30}};
         store.stringVariables = {"", "a", "\x83" "e\x83X\x83g"};
         store.commonSelfTexts[2][4] = "common";
         WriteVariables(store, save);
       },
       [](DataFileBuffer& save) {
         VariableStore store;
         return ReadVariables(store, save, true);
       }},
      {"main interpreter, current version",
       [](DataFileBuffer& save) { WriteMainInterpreterState(BusyInterpreter(), save); },
       [](DataFileBuffer& save) {
         SaveVersion = kCurrentSaveVersion;
         MainInterpreter m(*TheCommonEventList);
         return ReadMainInterpreterState(m, save);
       }},
      {"main interpreter, oldest version",
       [](DataFileBuffer& save) { WriteMainInterpreterState(BusyInterpreter(), save); },
       [](DataFileBuffer& save) {
         SaveVersion = 96;
         MainInterpreter m(*TheCommonEventList);
         return ReadMainInterpreterState(m, save);
       }},
      {"variable database",
       [](DataFileBuffer& save) {
         Database db;
         EXPECT_TRUE(LoadDatabase(db, kVariableDatabaseName));
         WriteVariableDb(db, save);
       },
       [](DataFileBuffer& save) {
         Database db;
         return ReadVariableDb(db, save, kDbVersionNew);
       }},
  };
  // clang-format on
  uint32_t seed = 600;
  for (const Record& record : records) {
    SCOPED_TRACE(record.what);
    DataFileBuffer written;
    record.write(written);
    const std::string original(written.buffer.begin(), written.buffer.end());
    DataFileBuffer save;
    const MutationTally tally = RunMutants(original, seed++,
                                           {.prepare =
                                                [&](const Mutant& mutant) {
                                                  save = DataFileBuffer();
                                                  save.buffer.assign(mutant.bytes.begin(), mutant.bytes.end());
                                                },
                                            .read =
                                                [&](const Mutant&) {
                                                  const bool read = record.read(save);
                                                  EXPECT_LE(static_cast<size_t>(save.cursor), save.buffer.size());
                                                  return read ? MutantOutcome::kLoaded : MutantOutcome::kRefused;
                                                }});
    EXPECT_GT(tally.refused, 0);
  }
}

// A map's header and events, read record by record as the map loader does.
TEST_F(Mutation, MapEventRecords) {
  MapHeader header;
  header.eventCount = 2;
  MapEvent first(1), second(2);
  first.name = "door";
  first.pages[0].commands = {Cmd({101}, {"hello"}), MoveCmd(Route({Step(1), Step(4, {5})})), Cmd({0})};
  first.pages[0].commandCount = 3;
  second.pageCount = 2;
  second.pages.resize(2);
  second.pages[1].graphicName = "Chara.png";
  ByteWriter out;
  PutMapHeader(out, header);
  PutMapEvent(out, first);
  PutMapEvent(out, second);
  DataFileBuffer file;
  const MutationTally tally = RunMutants(out.Take(), 700,
                                         {.prepare =
                                              [&](const Mutant& mutant) {
                                                file = DataFileBuffer();
                                                file.buffer.assign(mutant.bytes.begin(), mutant.bytes.end());
                                              },
                                          .read =
                                              [&](const Mutant&) {
                                                MapHeader readHeader;
                                                bool ok = ReadMapHeader(readHeader, file);
                                                for (int32_t i = 0; ok && i < readHeader.eventCount; ++i) {
                                                  MapEvent event;
                                                  ok = ReadMapEvent(event, file);
                                                }
                                                EXPECT_LE(static_cast<size_t>(file.cursor), file.buffer.size());
                                                return ok ? MutantOutcome::kLoaded : MutantOutcome::kRefused;
                                              }});
  EXPECT_GT(tally.loaded, 0);
  EXPECT_GT(tally.refused, 0);
}

}  // namespace
