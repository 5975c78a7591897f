// fuzz_seeds CORPUS_FOLDER: writes the first corpus of every harness into
// CORPUS_FOLDER/<harness>/, from the fixture writers of the tests and from
// the demo game's own files. Existing files of the same names are
// replaced; what the fuzzers added stays.
#include "game/core/replay_log.h"
#include "game/core/save_slots.h"
#include "game/data/files/data_file_buffer.h"
#include "game/data/files/data_scramble.h"
#include "game/data/state/data_objects.h"
#include "game/data/utilities/game_utilities.h"
#include "game/data/variables/variable_store.h"
#include "game/display/display_objects.h"
#include "game/display/picture_list.h"
#include "game/display/picture_operations.h"
#include "game/world/map_state.h"
#include "game/world/world_objects.h"
#include "tests/support/game_files/archive_writer.h"
#include "tests/support/game_files/byte_writer.h"
#include "tests/support/game_files/database_writer.h"
#include "tests/support/game_files/dungeon_file_writer.h"
#include "tests/support/game_files/event_commands.h"
#include "tests/support/game_files/event_writer.h"
#include "tests/support/game_files/fibonacci_sort_program.h"
#include "tests/support/game_files/game_dat_writer.h"
#include "tests/support/game_files/game_ini_writer.h"
#include "tests/support/game_files/map_file_writer.h"
#include "tests/support/game_files/scenario_folder_writer.h"
#include "tests/support/game_files/scenario_script_writer.h"
#include "tests/support/game_files/tileset_writer.h"
#include "tests/support/game_files/world_save_writer.h"
#include "tests/support/media/font_file_writer.h"
#include "tests/support/media/heavy_midi_songs.h"
#include "tests/support/media/image_writers.h"
#include "tests/support/media/movie_writer.h"
#include "tests/support/media/mpeg_audio_fixture.h"
#include "tests/support/media/ogg_vorbis_fixture.h"
#include "tests/support/media/smf_writer.h"
#include "tests/support/media/sound_encoders.h"
#include "tests/support/media/wave_writer.h"
#include "tests/support/temp_folder.h"
#include "tools/demo_game/demo_game.h"
#include "tools/fuzz/fuzz_support.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every writer function below hands its seeds to this one object, which holds the root folder and
// remembers whether any seed was lost. A seed lands in a folder named after its harness.
class Corpora {
public:
  explicit Corpora(fs::path root) : root_(std::move(root)) {}
  void Put(const std::string& harness, const std::string& name, const std::string& bytes) const {
    // Creates the root as well as the harness's folder when they are absent, and does nothing when
    // they exist. It makes no folder for the seed itself, so a name must not contain a slash.
    // Binary mode keeps line feeds in the bytes as they are on every platform.
    fs::create_directories(root_ / harness);
    std::ofstream(root_ / harness / name, std::ios::binary) << bytes;
  }
  // A seed whose fixture could not be made: said on stderr, and the run
  // ends with 1, so that no harness loses a seed unseen.
  void Missing(const std::string& harness, const std::string& name) const {
    // Does not stop the run: the remaining seeds are still written, and main turns the cleared
    // flag into its exit status.
    std::fprintf(stderr, "fuzz_seeds: %s/%s could not be made\n", harness.c_str(), name.c_str());
    complete_ = false;
  }
  bool Complete() const { return complete_; }

private:
  fs::path root_;
  // Mutable because the writer functions take the corpora as a const reference and Missing still
  // has to record a loss.
  mutable bool complete_ = true;
};

const DataFileKeys kPlain{{0, 0, 0}};

// Drops the first bytes of a file and keeps the body. The header length must not exceed the file's
// size, or substr throws; an equal size gives an empty body.
std::string Plain(const std::string& file, size_t header) { return file.substr(header); }

void Images(const Corpora& c, const TempFolder& demo) {
  // The 8-bit and 4-bit files share this picture. A width of 11 fills no whole group of four bytes
  // in them, so uncompressed BMP rows of it need padding: 11 one-bit pixels take 2 bytes, padded
  // to 4.
  const IndexedPicture indexed = SampleIndexed(11, 6, 14, 3);
  const RgbaPicture rgb = SamplePicture(11, 6, 5, true);
  const RgbaPicture grey = SamplePicture(11, 6, 6, false, true);
  c.Put("fuzz_image", "bmp-rle8", BmpFile(indexed, 8, true));
  c.Put("fuzz_image", "bmp-rle4", BmpFile(indexed, 4, true));
  c.Put("fuzz_image", "bmp-16-fields", BmpFile(rgb, 16, true));
  // A picture of its own, because a one-bit pixel can name only two palette entries.
  c.Put("fuzz_image", "bmp-1", BmpFile(SampleIndexed(11, 6, 2, 4), 1, false));
  c.Put("fuzz_image", "tga-rle-32", TgaFile(rgb, {.depth = 32, .runLength = true, .rightToLeft = true}));
  c.Put("fuzz_image", "tga-mapped", TgaFile(indexed, {.depth = 24, .runLength = true, .id = "id", .footer = true}));
  c.Put("fuzz_image", "dds", DdsFile(rgb, {}));
  c.Put("fuzz_image", "bgra-16", RawBgraFile(rgb, true));
  c.Put("fuzz_image", "png-palette-trns", PngFile(indexed, {.kind = PngKind::kPalette, .transparency = true}));
  c.Put("fuzz_image", "png-grey-2", PngFile(grey, {.kind = PngKind::kGrey, .depth = 2}));
  c.Put("fuzz_image", "png-rgba-16-interlaced",
        PngFile(rgb, {.kind = PngKind::kRgba, .depth = 16, .interlaced = true}));
  c.Put("fuzz_image", "jpeg", JpegFile(rgb, JpegKind::kRgb));
  c.Put("fuzz_image", "jpeg-progressive-grey", JpegFile(grey, JpegKind::kGrey, true));
  for (const char* name : {"Data/MapChip/demo.png", "Data/Chara/hero.png", "Data/Pano/sky.png"}) {
    // Only the file name goes into the seed's name, as Put makes no folders inside the harness's
    // one: Data/Chara/hero.png becomes demo-hero.png.
    c.Put("fuzz_image", "demo-" + fs::path(name).filename().string(), demo.Read(name));
  }
}

// Two events with unlike contents: one has its commands on the second of two pages, the other has
// only a route. They are built with 3 before 1, so their order in the list is not ascending.
std::vector<MapEvent> SomeEvents() {
  MapEvent door(3), walker(1);
  door.name = "door";
  door.x = 2;
  door.pages.resize(2);
  door.pages[1].commands = {Cmd({kCmdShowMessage}, {"hello \\v[3]"}), MoveCmd(Route({Step(1), Step(4, {5})})),
                            Cmd({kCmdBlank})};
  walker.y = 3;
  // The pages are not resized here, so this relies on a new MapEvent having at least one page.
  walker.pages[0].route = Route({Step(2), Step(9, {1, 2}, "t")});
  return {door, walker};
}

void WorldFiles(const Corpora& c, const TempFolder& demo) {
  const MapFileFixture map = MakeMapFixture(5, 4, SomeEvents());
  c.Put("fuzz_map", "plain", WriteMapFileFixture(map, kPlain));
  c.Put("fuzz_map", "scrambled", WriteMapFileFixture(map));
  c.Put("fuzz_map", "demo", demo.Read("Data/MapData/Start.mps"));
  for (uint8_t version : {uint8_t{0xCF}, uint8_t{0xD0}}) {
    // The version is promoted to int, so the names carry decimal numbers: 0xCF gives plain-207 and
    // 0xD0 gives plain-208.
    c.Put("fuzz_tileset", "plain-" + std::to_string(version), WriteTilesetFile(TwoTilesetFixture(version), kPlain));
  }
  c.Put("fuzz_tileset", "demo", demo.Read("Data/BasicData/TileSetData.dat"));

  // The save records: a character, the hero, the map state of each layout.
  const FreshGameState state;
  // The map has to be written, named as map 0 and loaded, in that order, before the map records
  // below, since they are taken from TheMapState.
  FuzzFolder().Write("Data/Maps/M.mps", WriteMapFileFixture(map, kPlain));
  NameMap0("Maps\\M.mps");
  LoadMap(*TheMapState, 0);
  ByteWriter character, hero;
  PutCharacterRecord(character, BusyCharacter(3));
  Hero busy;
  // Assigning through the base reference fills only the Character part of the hero. What Hero
  // adds, such as stepHistory, keeps its own value and is set separately.
  static_cast<Character&>(busy) = BusyCharacter(2);
  busy.stepHistory = {2, 4, 6};
  PutHeroRecord(hero, busy);
  const int versions = kCurrentSaveVersion - 96 + 1;
  // The first byte: the record (low two bits) and the version (96 + (byte / 4) mod versions).
  const auto pick = [&](int kind, int version) { return std::string(1, static_cast<char>(kind + 4 * (version - 96))); };
  // For version 105 the kind is added to 4 * (105 - 96) = 36, so the character's first byte is 36
  // and the hero's 37.
  c.Put("fuzz_world_save", "character", pick(0, 105) + character.Take());
  c.Put("fuzz_world_save", "hero", pick(1, 105) + hero.Take());
  // Each version's record is stored twice with the same bytes behind two first bytes, kinds 2 and
  // 3. Version 104 gives 2 + 4 * 8 = 34 and 35; reading 34 back, its low two bits are 2 and 34 / 4
  // = 8 leads to 96 + 8 = 104.
  for (int version : {99, 104, 105}) {
    ByteWriter out;
    PutMapStateRecord(out, *TheMapState, static_cast<int16_t>(version));
    const std::string record = out.Take();
    c.Put("fuzz_world_save", "map-" + std::to_string(version), pick(2, version) + record);
    c.Put("fuzz_world_save", "map-reload-" + std::to_string(version), pick(3, version) + record);
  }
  (void)versions;
}

void ReplayLogs(const Corpora& c) {
  GameRandom(2, 0x2468ACE0);
  ReplayLog log;
  for (int frame = 0; frame < 700; ++frame) {
    // The value changes every 37 frames: 0 for frames 0 to 36, 1 << 1 = 2 for 37 to 73, 4 for 74
    // to 110, then 0 again, as every third stretch is empty. The shift is taken modulo 8, so the
    // largest value is 128 and fits the byte; over 700 frames each of the eight bits is set at
    // least once.
    RecordReplayFrame(log, static_cast<uint8_t>(frame / 37 % 3 == 0 ? 0 : 1 << (frame / 37 % 8)));
    // Adds an entry after the frames 0, 150, 300, 450 and 600, so the entries lie between recorded
    // frames. The values run from 0 to 600 * 977 = 586200.
    if (frame % 150 == 0) AppendSeedEntry(log, static_cast<uint32_t>(frame) * 977);
  }
  DataFileBuffer save;
  WriteReplayLog(log, save);
  c.Put("fuzz_replay_log", "log", std::string(save.buffer.begin(), save.buffer.end()));
}

void GameFiles(const Corpora& c, const TempFolder& demo) {
  GameIniValues values;
  values.proxy = "proxy.example";
  values.proxyPort = "8080";
  c.Put("fuzz_game_ini", "fixture", WriteGameIniFixture(values));
  c.Put("fuzz_game_ini", "demo", demo.Read("Game.ini"));
  GameDatFixture dat;
  c.Put("fuzz_game_dat", "scrambled", WriteGameDat(dat));
  dat.keys = kPlain;
  c.Put("fuzz_game_dat", "plain", WriteGameDat(dat));
  c.Put("fuzz_game_dat", "demo", demo.Read("Game.dat"));
  // The leading byte tells the harness's kinds of input apart: 0 here, 1 for the database contents
  // below, 4 for common events. It is built with a count because a plain "\0" literal would
  // convert to an empty string and the byte would be lost. The keys were changed above, so this is
  // the body of the plain seed without its first 10 bytes.
  c.Put("fuzz_data_file", "game-dat", std::string(1, '\0') + Plain(WriteGameDat(dat), 10));

  for (uint8_t version : {uint8_t{0xC0}, uint8_t{0xC1}}) {
    const DbFixture db = SmallDbFixture(version);
    // The project and the data file travel as one input of two parts, so both must come from the
    // same fixture to describe the same types.
    c.Put("fuzz_database", "small-" + std::to_string(version),
          JoinInput(WriteDatabaseProject(db), WriteDatabaseDat(db, kPlain)));
    c.Put("fuzz_data_file", "db-contents-" + std::to_string(version),
          std::string(1, '\1') + Plain(WriteDatabaseDat(db, kPlain), 10));
  }
  for (const char* base : {"DataBase", "CDataBase", "SysDataBase"}) {
    const std::string path = std::string("Data/BasicData/") + base;
    c.Put("fuzz_database", std::string("demo-") + base,
          JoinInput(demo.Read(path + ".project"), demo.Read(path + ".dat")));
  }
}

// Two events for the command interpreter. The first switches off its own condition: it starts
// while variable 2000008 is 0, and its first command sets that variable to 1. Two of its texts
// leave a code's bracket open, so expansion also meets the end of a text inside a code.
std::vector<CommonEventFixture> CommandEvents() {
  CommonEvent first;
  first.name = "every family";
  first.trigger = 0x21;  // automatic while variable 2000008 is 0
  first.conditionVariable = 2000008;
  first.conditionValue = 0;
  first.commands = {
      commands::SetTo(2000008, 1),
      Cmd({kCmdStringOperation, 3000000, 0, 0}, {"\\s[0]\\f[\\c[300]"}),  // a string that names itself
      Cmd({kCmdShowMessage}, {"@3\nHi \\c[2]\\v[5] \\s[0]\\udb[0:0:0]\\i[3]\\r[A,b]\\sp[0]\\!"}),
      Cmd({kCmdChoices, 3 | 3 << 4 | 5 << 8}, {"A\\v[4]", "\\E", "@1\nC"}),
      Cmd({kCmdDatabaseOperation, 0, 0, 0, 0, 0}, {"cell"}),
      commands::LoopCount(3),
      Cmd({kCmdShowMessage}, {"\\cdb[0:"}),
      commands::LoopEnd(),
      commands::Call(501, {7, 8}),
      Cmd({kCmdBlank}),
  };
  // Only the event inside each fixture is filled in; the other fields keep the defaults of
  // CommonEventFixture.
  std::vector<CommonEventFixture> events(2);
  events[0].event = first;
  events[1].event.commands = {Cmd({kCmdShowMessage}, {"called \\cself[0]"}), Cmd({kCmdBlank})};
  return events;
}

void CommonEvents(const Corpora& c, const TempFolder& demo) {
  c.Put("fuzz_common_events", "demo", demo.Read("Data/BasicData/CommonEvent.dat"));
  CommonEvent setUp;
  setUp.trigger = 0x21;
  setUp.conditionVariable = 2000008;
  setUp.conditionValue = 0;
  // Sets its own condition variable first, so that the condition no longer holds once the event
  // has run, and then gives the sorting program's condition the value 1.
  setUp.commands = {commands::SetTo(2000008, 1), commands::SetTo(fibonacci_sort::kCondition, 1), Cmd({kCmdBlank})};
  c.Put("fuzz_common_events", "fibonacci-sort", WriteCommonEventFile(fibonacci_sort::ProgramEvents(setUp), kPlain));
  c.Put("fuzz_common_events", "every-family", WriteCommonEventFile(CommandEvents(), kPlain));
  // The same events as in the seed above, here as a bare body behind the byte for this kind.
  c.Put("fuzz_data_file", "common-events", std::string(1, '\4') + CommonEventBody(CommandEvents()));
}

void Texts(const Corpora& c) {
  // The last text places byte 5C, the backslash, as the second byte of a double-byte Shift-JIS
  // character, straight before c[1]. A reader going byte by byte would see a code there. Its
  // literal is split in two because the c would otherwise be taken as one more digit of the hex
  // escape.
  const std::vector<std::string> texts = {
      "\\c[3]A\\f[20]\\m[30]\\font[2]\\E\x8A\xBF\x8E\x9A\\N\\-[3]\\r[\x8A\xBF,\x82\xA9\x82\xF1]\\>a\\<\\sp[10]",
      "A\\.B\\!C\\^\n\\space[4]<L>a<C>b<R>\\i[255]\\\\c[1]",
      "v=\\v[5] \\v3[12] \\self[2] \\cself[1]/\\cself[6] \\udb[0:1:1] \\cdb[0:0:1]\\sdb[0:1:1] [\\s[3]]",
      "@12\nHi\\c[201]x\\font[7]",
      "\\udb[:",
      "\\s[",
      "\x83\x5c"
      "c[1]\\c[2]\\f[78]c[1]\\i[\\f[79]4]",
  };
  // The first byte holds the option flags that fuzz_message_codes reads: 7 sets variables only,
  // affixes and the number line, 2 only the affixes, 0 none. The rest is the value that the string
  // variables and database cells hold. Two of the values leave a code unclosed, and one names a
  // database cell itself.
  const std::vector<std::string> values = {std::string(1, '\7') + "\\s[\\f[", std::string(1, '\2') + "ok",
                                           std::string(1, '\0') + "\\udb[0:0:0]\\v[5"};
  for (size_t i = 0; i < texts.size(); ++i) {
    // The values repeat after three texts: texts 0, 3 and 6 get the flags 7, so the text that
    // opens with @12 is expanded with the number line taken.
    c.Put("fuzz_message_codes", "text-" + std::to_string(i), JoinInput(texts[i], values[i % values.size()]));
    // The shift binds before the or, so bit 0 is set in each of these and the bits above hold the
    // index: text 3 gives 1 | 6 = 7. The internal seed below starts with 0 instead, which leaves
    // bit 0 clear.
    c.Put("fuzz_text_walk", "source-" + std::to_string(i),
          std::string(1, static_cast<char>(1 | (i % 8) << 1)) + texts[i]);
  }
  // Internal forms as the expansion leaves them: codes with parameter
  // bytes of every kind, ruby, icons, waits.
  c.Put("fuzz_text_walk", "internal",
        std::string("\0", 1) +
            "\x01\x02\x11"
            "A\x01\x03\x22\x8A\xBF\x01\x09\x8A\xBF,\x82\xA9]\x01\x16\x0E\x0D"
            "b\n"
            "\x01\x0C\x0E\x18"
            "c\x01\x0F"
            "d\x01\x12\x8B\x12\x01\x14"
            "e\x01\x07\x03"
            "f\x01\x0E"
            "g\x01\x10");
}

void Fonts(const Corpora& c) {
  c.Put("fuzz_font", "face", TrueTypeFontFile({"KaruFuzzFace", "\xE3\x82\xAB\xE3\x83\xAB"}));
  // Ascent 1 and descent 0 leave a cell one unit high, the lowest that is not empty.
  c.Put("fuzz_font", "tiny-cell", TrueTypeFontFile({"KaruTinyCell", "x"}, {.ascent = 1, .descent = 0}));
}

void Archives(const Corpora& c) {
  // Holds files one and two folders deep and a folder with nothing in it. Every entry has to be
  // added before BuildPlain makes the bytes.
  ArchiveWriter writer({.version = 3});
  writer.AddFile("BasicData\\Game.dat", "game data bytes", true);
  writer.AddFile("Map\\Town\\A.mps", std::string(300, 'm'), true);
  writer.AddFile("Picture\\a.png", "png", false);
  writer.AddFolder("Empty");
  c.Put("fuzz_archive", "v3", writer.BuildPlain());
  ArchiveWriter old({.version = 1});
  old.AddFile("A.TXT", "text");
  c.Put("fuzz_archive", "v1", old.BuildPlain());
}

// Scripts: a large one of every construct, and small ones with the header
// keys, an embedded end and damage (the first byte: read mode and the
// extra-text pick).
void ScenarioScripts(const Corpora& c) {
  // Byte 0x10 has bit 0 clear, so the compiler opens the file itself, and sets the extra-text
  // variable to (16 >> 1) - 8 = 0. Byte 0x11, used below, gives the same 0 but the embedded
  // reading.
  c.Put("fuzz_scenario_script", "large", std::string(1, '\x10') + LargeScenarioScript(300));
  // The comparison line comes once with all its values and once with one value short, so that a
  // cut condition is read between good ones.
  const std::string header =
      ScenarioScript({"イベント名,朝", "出現名,声", "出現位置,門", "期間,/4/1,2024/12/31", "イベント,朝,2,日以後",
                      "発生回数,3", "変数比較,${主人公:筋力},5,以上", "変数比較,x,1", "謎,1", "条件終了"});
  const std::string body =
      ScenarioScript({"＠,花子＠あきれ,一\\n二", "選択肢初期化", "選択肢追加,はい,A,ロック,四,五", "選択肢実行",
                      "ラベル,A", "条件分岐,${主人公:筋力},1,以上,または,${花子:知力},2", "条件以外", "条件終了",
                      "ジャンプ,A", "背景変更,x", "EVENTSTART", "＠,太郎,後"});
  c.Put("fuzz_scenario_script", "own-file", std::string(1, '\x10') + header + body);
  // Differs from the seed before it only in the first byte, so both ways of reading go through the
  // same script.
  c.Put("fuzz_scenario_script", "embedded", std::string(1, '\x11') + header + body);
  // Adds a line of 1200 empty fields and one of 700 equal bytes after a good header, each closed
  // by its own line end.
  c.Put("fuzz_scenario_script", "long-lines",
        std::string(1, '\x10') + header + std::string(1200, ',') + "\r\n" + std::string(700, '\x82') + "\r\n");
}

void ScenarioFiles(const Corpora& c) {
  c.Put("fuzz_scenario_dungeon", "sample", WriteDungeonFile(SampleDungeonLines()));
  c.Put("fuzz_scenario_dungeon", "hand-spelled", HandSpelledDungeonFile());
}

// Scripts that start and run every opcode, references to the harness's
// characters ("主人公", "A", "B"), a free event's place "P".
void ScenarioRuns(const Corpora& c) {
  // The names must be those that PrepareTables of fuzz_scenario_run enters: A is 3, B is -1 and
  // the place P is 1. The jump and both choices lead to labels further down, so no jump goes back
  // and the script cannot circle until the harness's bound of 3000 steps.
  c.Put("fuzz_scenario_run", "talk",
        ScenarioScript({"イベント名,T",
                        "出現位置,P",
                        "発生回数,2",
                        "期間,1/1,1/1/1",
                        "イベント,T,0,回以上",
                        "変数比較,${A:筋力},0,以上",
                        "条件終了",
                        "条件分岐,${A:筋力},${主人公:知力},以上,かつ,${B:魅力},0,と同じ,または,${A:意志},1,以外",
                        "＠,A＠あきれ,x\\ny",
                        "条件以外",
                        "ジャンプ,L",
                        "条件終了",
                        "選択肢初期化",
                        "選択肢追加,a,L,ロック,e",
                        "選択肢追加,b,M",
                        "選択肢実行",
                        "ラベル,L",
                        "BGM,1",
                        "ラベル,M",
                        "＠,主人公,${A:生命}"}));
  c.Put("fuzz_scenario_run", "large", LargeScenarioScript(120));
}

// One small sound of each kind the decoders take.
void Sounds(const Corpora& c) {
  const std::vector<int16_t> tone = ToneSamples(1500, 2, 11025);
  // The extra chunk holds three bytes. RIFF chunks start at even offsets, so the odd length needs
  // a padding byte that a reader must step over.
  c.Put("fuzz_sound", "pcm-16", WaveFile(PcmFormatChunkBody(2, 11025, 16, true), Pcm16Bytes(tone), {{"LIST", "odd"}}));
  c.Put("fuzz_sound", "pcm-8", WaveFile(PcmFormatChunkBody(2, 11025, 8, false), Pcm8Bytes(tone)));
  // Each seed is named after the low byte of its format tag, which keeps the four names apart: 17
  // for IMA ADPCM, 2 for Microsoft ADPCM, 6 and 7 for the two kinds of G.711. The cast to an
  // unsigned byte keeps the number from turning negative.
  for (const EncodedSound& encoded : {EncodeImaAdpcm(tone, 2, 11025, 256), EncodeMsAdpcm(tone, 2, 11025, 256),
                                      EncodeG711(tone, 2, 11025, 6), EncodeG711(tone, 2, 11025, 7)}) {
    c.Put("fuzz_sound", "compressed-" + std::to_string(static_cast<uint8_t>(encoded.format[0])),
          WaveFile(encoded.format, encoded.data));
  }
  const std::string mp3 = EncodeMpegAudio(ToneSamples(3000, 1, 22050), 1, 22050, {.kbps = 32});
  c.Put("fuzz_sound", "mpeg-audio", mp3);
  // The same stream as above inside a wave file; channel count and rate in the format chunk must
  // match those it was encoded with.
  c.Put("fuzz_sound", "mpeg-audio-in-wave", WaveFile(MpegFormatBody(1, 22050), mp3));
  c.Put("fuzz_sound", "ogg-vorbis", EncodeOggVorbis(ToneSamples(3000, 1, 11025), 1, 11025, 0.0f));
}

// A small movie of each kind the fixture writer makes: FFV1 in AVI, and
// MPEG-1 with its sound in a program stream (at 25 frames a second: MPEG-1
// takes only its standard rates).
void Movies(const Corpora& c) {
  const TempFolder folder;
  // Six frames last 0.6 seconds at 10 a second and 0.24 seconds at 25. The harness plays up to 50
  // steps of a tenth of a second, so either movie can reach its end.
  const MovieFixture small{.width = 32, .height = 24, .frames = 6, .framesPerSecond = 10};
  MovieFixture withSound = small;
  withSound.framesPerSecond = 25;
  withSound.toneHz = 440;
  // The writer fills a file and reports failure by its result, so the seed is read back only on
  // success. A failure here does not keep the other movie from being tried.
  if (WriteFfv1Movie(folder.PathOf("a.avi"), small)) {
    c.Put("fuzz_movie", "ffv1-avi", folder.Read("a.avi"));
  } else {
    c.Missing("fuzz_movie", "ffv1-avi");
  }
  if (WriteMpeg1Movie(folder.PathOf("b.mpg"), withSound)) {
    c.Put("fuzz_movie", "mpeg1-sound", folder.Read("b.mpg"));
  } else {
    c.Missing("fuzz_movie", "mpeg1-sound");
  }
}

// Answers of each framing: a length, chunks, up to the close, a redirect.
void HttpResponses(const Corpora& c) {
  const std::string body = "downloaded text\r\nline two\r\n";
  // Taken from the body, so that the header stays right when the text changes: 27 bytes here.
  const std::string length = std::to_string(body.size());
  c.Put("fuzz_http_response", "length",
        "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + length + "\r\n\r\n" + body);
  char rest[16];
  // HTTP gives chunk sizes in hexadecimal. After a first chunk of 5 bytes, 27 - 5 = 22 are left,
  // written as 16. The answer also carries a Content-Length, over which the chunked framing takes
  // precedence.
  std::snprintf(rest, sizeof rest, "%zx", body.size() - 5);
  c.Put("fuzz_http_response", "chunked",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: " + length + "\r\n\r\n5\r\n" +
            body.substr(0, 5) + "\r\n" + rest + "\r\n" + body.substr(5) + "\r\n0\r\n\r\n");
  c.Put("fuzz_http_response", "until-close", "HTTP/1.0 200 OK\r\n\r\n" + body);
  c.Put("fuzz_http_response", "redirect", "HTTP/1.1 302 Found\r\nLocation: /data.bin\r\nContent-Length: 0\r\n\r\n");
}

// A save of the demo game with values in its saved parts, scrambled as
// written and plain (key bytes 0), each for the three ways of loading it
// (the first byte: 0 into the slot, 1 into the game, 2 a replay).
void SaveFiles(const Corpora& c) {
  // The demo game goes into the harness folder, not the folder main made, because loading and
  // saving work on the former. The fresh state must exist before the game is loaded into it.
  WriteDemoGame(FuzzFolder().Path());
  const FreshGameState state;
  // This failure, like that of saving below, ends the function, since all six seeds are made from
  // the one save. The other writers' seeds are not affected.
  if (!LoadFolderGame(kDemoStartMap)) return c.Missing("fuzz_save_file", "the demo game's save");
  // The variables and the picture must be set before the save is written, or it would not hold
  // them. The text names variable 3, the one set to 42.
  WriteIntVariable(*TheVariableStore, 2000000 + 3, 42);
  WriteTextVariable(*TheVariableStore, 3000000 + 1, "saved \\v[3]");
  ShowStringPicture(*ThePictureList, 4, "picture", PictureValues{});
  if (!SaveGameSlot(1, true, "Save\\SaveData")) return c.Missing("fuzz_save_file", "the demo game's save");
  const std::string scrambled = FuzzFolder().Read("Save/SaveData01.sav");
  std::string plain = scrambled;
  // The three key bytes lie at offsets 0, 3 and 9 of the save. They are copied out first, because
  // the call needs them and they are cleared in the file afterwards. The call starts at offset 20,
  // so the 20 bytes before it are left as they are.
  uint8_t key[3] = {static_cast<uint8_t>(plain[0]), static_cast<uint8_t>(plain[3]), static_cast<uint8_t>(plain[9])};
  ScrambleDataBuffer("", reinterpret_cast<uint8_t*>(plain.data()), 20, static_cast<int32_t>(plain.size()), 3, key, 0,
                     nullptr);
  plain[0] = plain[3] = plain[9] = 0;
  // The mode is a char put in front of the string, so even '\0' is kept as one byte. The harness
  // takes it modulo 3 and loads the rest as the file. For the name it is cast to int, which gives
  // the digit.
  for (char mode : {'\0', '\1', '\2'}) {
    const std::string suffix = std::to_string(static_cast<int>(mode));
    c.Put("fuzz_save_file", "scrambled-" + suffix, mode + scrambled);
    c.Put("fuzz_save_file", "plain-" + suffix, mode + plain);
  }
}

}  // namespace

// The first byte picks a list file (bit 0 clear) or a data file, and the
// data kind ((byte >> 1) mod 6).
void ScenarioFolders(const Corpora& c) {
  // Byte 6 has bit 0 clear, a list file, and picks kind (6 >> 1) mod 6 = 3. Byte 9 below has it
  // set, a data file, and picks kind 4, the position kind.
  c.Put("fuzz_scenario_folder", "list", std::string(1, '\x06') + kHandSpelledListFile);
  c.Put("fuzz_scenario_folder", "list-words",
        std::string(1, '\0') + ScenarioListFile({"a.txt first", "\tb.txt", "", "c.txt"}));
  c.Put("fuzz_scenario_folder", "position", std::string(1, '\x09') + kHandSpelledPositionFile);
  // Indexed by data kind, so the order must follow the kinds' numbers; kinds 0 and 1 share a
  // header.
  const char* const headers[] = {"キャラ名", "キャラ名", "サークル名", "ホーム名", "位置名", "コマンド名"};
  for (int kind = 0; kind < 6; ++kind) {
    // The first byte is the kind moved up one bit with bit 0 set for a data file: kind 5 gives 11,
    // which the harness reads back as 11 >> 1 = 5.
    c.Put("fuzz_scenario_folder", "data-" + std::to_string(kind),
          std::string(1, static_cast<char>(kind << 1 | 1)) +
              ScenarioDataFile({{"ここに指定名！"}, {headers[kind], "名前"}, {"年齢", "17", "", "x"}, {"", "空"}}));
  }
}

// The demo's tune, a song of two tracks with tempo changes, exclusive and
// escape events, the same song cut inside its last track, and songs made
// to load the synthesiser: at their full loads, which the fuzzer cuts, and
// each shape within the longest input it takes, so that it reaches the
// harness whole.
void MidiFiles(const Corpora& c, const TempFolder& demo) {
  c.Put("fuzz_midi", "demo-tune", demo.Read("Data/BGM/tune.mid"));
  SmfTrack conductor;
  // MIDI tempos are microseconds a quarter note: 500000 is 120 beats a minute and 300000 is 200.
  // The change comes at tick 480, one quarter note in at the division of 480 given below.
  conductor.Tempo(0, 500000).Marker(0, "start").Tempo(480, 300000);
  SmfTrack notes;
  notes.Program(0, 0, 5).Note(0, 240, 0, 60).Raw(120, std::string("\xB0\x07\x64", 3)).Note(240, 240, 0, 64);
  // In a MIDI file these events carry their own length after the status byte: F0 is followed by 3
  // and three bytes, F7 by 2 and two bytes. A length that did not match would put the reader out
  // of step with the events after it.
  notes.Raw(300, std::string("\xF0\x03\x7E\x7F\xF7", 5)).Raw(360, std::string("\xF7\x02\x01\x02", 4));
  const std::string song = SmfFile(1, 480, {conductor, notes.Note(480, 480, 0, 67).End(960)});
  c.Put("fuzz_midi", "two-tracks", song);
  // The last track's header still counts the six bytes taken away, so the file ends before the
  // track does.
  c.Put("fuzz_midi", "cut", song.substr(0, song.size() - 6));
  // The first pass sets no limit; the second asks for songs no longer than the longest input the
  // fuzzer takes.
  for (const size_t within : {SIZE_MAX, kFuzzInputBytes}) {
    for (const HeavyMidiSong& heavy : HeavyMidiSongs(within)) {
      std::string name = "heavy-" + heavy.what;
      // The description may hold characters unfit for a file name, so all but letters and digits
      // become hyphens. Descriptions must stay distinct after this, or a later song replaces an
      // earlier one. The cast is needed because isalnum is undefined for negative values.
      std::replace_if(
          name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '-');
      // Cannot hold in the first pass, as no size exceeds SIZE_MAX. In the second, a song that is
      // still too long is reported, not written, since the fuzzer would cut it.
      if (heavy.file.size() > within) {
        c.Missing("fuzz_midi", name);
      } else {
        c.Put("fuzz_midi", name, heavy.file);
      }
    }
  }
}

// Returns 2 for a wrong call, 1 when a seed could not be made and 0 when none was reported
// missing.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds CORPUS_FOLDER\n");
    return 2;
  }
  // Made absolute at once, so that the target does not depend on the working directory later in
  // the run.
  const Corpora corpora{fs::absolute(argv[1])};
  const TempFolder demo;
  // Must come before the writers, five of which read the demo game's files from this folder.
  WriteDemoGame(demo.Path());
  Images(corpora, demo);
  WorldFiles(corpora, demo);
  ReplayLogs(corpora);
  GameFiles(corpora, demo);
  CommonEvents(corpora, demo);
  Texts(corpora);
  Fonts(corpora);
  Archives(corpora);
  ScenarioFolders(corpora);
  ScenarioScripts(corpora);
  ScenarioFiles(corpora);
  ScenarioRuns(corpora);
  Sounds(corpora);
  Movies(corpora);
  HttpResponses(corpora);
  MidiFiles(corpora, demo);
  SaveFiles(corpora);
  return corpora.Complete() ? 0 : 1;
}
