// Where a game writes and where it reads: one table of names, each through
// every command that writes a file (save, a value written into a save, a
// text file, a download) and every command that reads one (load, a value
// read from a save, a text file, a folder listing). Writes land only inside
// the game folder, whatever "..", doubled separators, letter case or links
// the name holds; a name leading out is refused with the command's own
// failure and a log line, and nothing outside changes. Reads go where the
// name leads, outside the game folder too: a sequel reads the save of the
// episode before it, in a folder beside its own.
#include "engine/core/library/log.h"
#include "game/core/core_objects.h"
#include "game/core/save_slot_manager.h"
#include "game/data/download/download_texts.h"
#include "game/data/download/downloader.h"
#include "game/data/files/game_ini.h"
#include "game/data/records/event_command_codes.h"
#include "game/data/state/game_values.h"
#include "game/event/commands/save_slot_links.h"
#include "game/event/interpreter_frame.h"
#include "tests/game/core/save_fixture.h"
#include "tests/support/environment/log_folder.h"
#include "tests/support/game_files/event_commands.h"
#include "tests/support/game_files/event_writer.h"
#include "tests/support/servers/download_environment.h"
#include "tests/support/servers/http_test_server.h"
#include "tests/support/wait_until.h"
#include "tools/demo_game/demo_game.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace commands;

namespace {

constexpr int32_t kNumber = 2000010, kRead = 2000020;
constexpr int32_t kName = 3000006, kContent = 3000007, kReadText = 3000008;
constexpr int32_t kWriteTextFile = 6 << 8, kReadTextFile = 5 << 8, kListFolder = 7 << 8;
constexpr int32_t kLiteral = 0, kVariable = 1;
// "ファイルを出力できませんでした、アクセス制限されている可能性があります"
constexpr char kTextFileFailed[] =
    "\x83t\x83@\x83"
    "C\x83\x8B\x82\xF0\x8Fo\x97\xCD\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD"
    "\x81"
    "A\x83"
    "A\x83N\x83Z\x83X\x90\xA7\x8C\xC0\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xE9\x89\xC2\x94\\\x90\xAB"
    "\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7";

std::string BaseName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

EventCommand SetText(int32_t id, const std::string& text) { return Cmd({kCmdStringOperation, id, 0, 0}, {text}); }

// The game folder (the fixture's) and, beside it, the folder of the episode
// before: its save of slot 1 holds 41 in the variable the commands use.
// Links in the game folder: "Out" to the episode's folder, "Self" to the
// game's own Save folder, "Dangling.sav" to a file in the episode's folder
// that does not exist.
class GameFolderBounds : public SaveGame {
protected:
  void SetUp() override {
    SaveGame::SetUp();
    WriteIntVariable(*TheVariableStore, kDemoStartedVariable, 1);
    CreateLogFile();
    WriteIntVariable(*TheVariableStore, kNumber, 41);
    ASSERT_TRUE(SaveGameSlot(0, true, "episode.sav"));
    std::filesystem::create_directories(episode_.PathOf("Save"));
    std::filesystem::rename(folder_.PathOf("episode.sav"), episode_.PathOf("Save/SaveData01.sav"));
    predecessorSave_ = episode_.Read("Save/SaveData01.sav");
    episode_.Write("notes.txt", "from the first episode");
    std::filesystem::create_directories(folder_.PathOf("Save"));
    std::filesystem::create_directory_symlink(episode_.Path(), folder_.PathOf("Out"));
    std::filesystem::create_directory_symlink(folder_.PathOf("Save"), folder_.PathOf("Self"));
    std::filesystem::create_symlink(episode_.PathOf("Nowhere.sav"), folder_.PathOf("Dangling.sav"));
    FlushPathCache();
    WriteIntVariable(*TheVariableStore, kNumber, 1);
  }

  void Run(const CommandList& list) {
    list_ = list;
    BeginEventList(*TheMainInterpreter, list_, -1, -1);
    RunInterpreterFrame(*TheMainInterpreter);
    InterpreterAbort = false;
  }
  static int32_t Var(int32_t id) { return ReadIntVariable(*TheVariableStore, id); }
  // The name of the episode's folder as the game names it from its own.
  std::string Episode() const { return "..\\" + BaseName(episode_.Path()); }

  TempFolder episode_{"karu_episode_"};
  std::string predecessorSave_;
  LogFolder log_;
  CommandList list_;
};

// Where a name leads: a file of the game folder or of the episode's folder.
struct Place {
  bool inGame;
  std::string relative;
};

}  // namespace

TEST_F(GameFolderBounds, WritesStayInsideTheGameFolderAndReadsGoWhereTheNameLeads) {
  const std::string game = BaseName(folder_.Path());
  const struct Row {
    std::string name;  // as the game gives it, from the game folder
    Place place;       // where the file lies
  } rows[] = {
      {"Mine.sav", {true, "Mine.sav"}},
      {"Save\\..\\Dots.sav", {true, "Dots.sav"}},
      {"Save\\\\Double.sav", {true, "Save/Double.sav"}},
      {"SAVE\\Case.sav", {true, "Save/Case.sav"}},
      {"..\\" + Upper(game) + "\\Back.sav", {true, "Back.sav"}},
      {"Self\\Linked.sav", {true, "Save/Linked.sav"}},
      {Episode() + "\\Save\\SaveData01.sav", {false, "Save/SaveData01.sav"}},
      {"Save\\..\\..\\" + BaseName(episode_.Path()) + "\\Escape.sav", {false, "Escape.sav"}},
      {"Out\\Save\\SaveData01.sav", {false, "Save/SaveData01.sav"}},
      {"Out\\Linked.sav", {false, "Linked.sav"}},
      {"Dangling.sav", {false, "Nowhere.sav"}},
  };
  DownloadEnvironment environment;
  TestHttpServer server;
  const std::string body = "downloaded";
  const auto read = [&](const Place& place) {
    return place.inGame ? folder_.Read(place.relative) : episode_.Read(place.relative);
  };
  const auto remove = [&](const Place& place) {
    std::filesystem::remove(place.inGame ? folder_.PathOf(place.relative) : episode_.PathOf(place.relative));
    FlushPathCache();
  };

  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const bool inside = row.place.inGame;
    const std::string before = read(row.place);
    const size_t banners = banner_.Banners().size();
    const size_t requests = server.Requests().size();
    const std::string slash = row.name.substr(0, row.name.rfind('\\') + 1);
    const std::string leaf = row.name.substr(slash.size());
    server.Serve("/" + leaf, {.body = body});
    // The download's folder text passes through the message codes, where
    // "\." and "\\" are codes of their own: names holding them are left to
    // the other writers.
    const bool downloads = slash.find("\\.") == std::string::npos && slash.find("\\\\") == std::string::npos;
    const struct Writer {
      const char* what;
      CommandList commands;
      std::string bytes;  // what an inside file holds afterwards ("" a save)
    } writers[] = {
        {"save", {Cmd({kCmdSaveLoad, 0, kName}), Cmd({kCmdBlank})}, ""},
        {"value written into a save", {Cmd({kCmdWriteSaveValue, 7, kName, kNumber}), Cmd({kCmdBlank})}, ""},
        {"text file",
         {SetText(kContent, "a\nb"), Cmd({kCmdStringOperation, kContent, kWriteTextFile | kLiteral, 0}, {row.name}),
          Cmd({kCmdBlank})},
         "a\r\nb"},
        {"download", {Cmd({kCmdDownload, 0, 0}, {server.Url("/" + leaf), slash}), Cmd({kCmdBlank})}, body},
    };
    for (const Writer& writer : writers) {
      if (!downloads && std::string(writer.what) == "download") continue;
      SCOPED_TRACE(writer.what);
      if (inside) remove(row.place);
      WriteTextVariable(*TheVariableStore, kName, row.name);
      Run(writer.commands);
      ASSERT_TRUE(WaitUntil([] {
        StepDownload(*TheDownloader);
        return !TheDownloader->busy;
      }));
      const std::string after = read(row.place);
      if (!inside) {
        EXPECT_EQ(after, before) << "nothing outside changes";
      } else if (writer.bytes.empty()) {
        EXPECT_TRUE(after.size() > 20 && after[20] == '\x19') << "a save was written";
      } else {
        EXPECT_EQ(after, writer.bytes);
      }
    }
    // The failures the commands have for a file they cannot make: the text
    // file's banner, the download's temporary-file banner (and no request
    // to the server); the saves fail quietly, as for a full disk.
    const std::vector<std::string> shown = BannerLines(banners);
    std::vector<std::string> failures = {kTextFileFailed};
    if (downloads) failures.push_back(kDownloadTempFileFailed);
    EXPECT_EQ(shown, inside ? std::vector<std::string>() : failures);
    EXPECT_EQ(server.Requests().size() > requests, inside && downloads)
        << "the server is asked only for a file kept inside";
  }
  EXPECT_FALSE(episode_.Exists("Nowhere.sav")) << "the dangling link made nothing";
  EXPECT_NE(log_.Read().find("was not written: it leads outside the game folder"), std::string::npos);

  // Reading: the episode's save by three roads, for a value and for a load;
  // its text file and its folder's names.
  const std::string roads[] = {Episode() + "\\Save\\SaveData01.sav", "Out\\SAVE\\SaveData01.sav",
                               "Save\\..\\" + Episode() + "\\\\Save\\SaveData01.sav"};
  for (const std::string& name : roads) {
    SCOPED_TRACE(name);
    WriteIntVariable(*TheVariableStore, kNumber, 1);
    WriteTextVariable(*TheVariableStore, kName, name);
    Run({Cmd({kCmdReadSaveValue, kRead, kName, kNumber}), Cmd({kCmdBlank})});
    EXPECT_EQ(Var(kRead), 41) << "the value as the episode saved it";
    Run({Cmd({kCmdSaveLoad, 1, kName}), Cmd({kCmdBlank})});
    ReleaseReplacedLiveParts();
    TheSystemState->restartFlag = 0;
    EXPECT_EQ(Var(kNumber), 41) << "the episode's game loaded";
  }
  EXPECT_EQ(episode_.Read("Save/SaveData01.sav"), predecessorSave_);
  WriteTextVariable(*TheVariableStore, kName, Episode() + "\\notes.txt");
  Run({Cmd({kCmdStringOperation, kReadText, kReadTextFile | kVariable, kName}, {""}), Cmd({kCmdBlank})});
  EXPECT_EQ(ReadTextVariable(*TheVariableStore, kReadText), "from the first episode");
  Run({Cmd({kCmdStringOperation, kReadText, kListFolder | kLiteral, 0}, {Episode()}), Cmd({kCmdBlank})});
  EXPECT_EQ(ReadTextVariable(*TheVariableStore, kReadText), "notes.txt\nSave");
}

// The text file command takes a name from the current folder, so an
// absolute name is a place of its own: written inside the game folder,
// refused outside it.
TEST_F(GameFolderBounds, AbsoluteNamesOfTheTextFileCommand) {
  for (const auto& [name, written] :
       {std::pair{folder_.PathOf("Save/Abs.txt"), true}, std::pair{episode_.PathOf("Abs.txt"), false}}) {
    SCOPED_TRACE(name);
    Run({SetText(kContent, "x"), Cmd({kCmdStringOperation, kContent, kWriteTextFile | kLiteral, 0}, {name}),
         Cmd({kCmdBlank})});
    EXPECT_EQ(std::filesystem::exists(name), written);
  }
}

// The files written on the way to another (a save's and Game.ini's
// "<name>.tmp", a download's "<name>_tmp") are new files of their own,
// whatever the game folder ships under their names: a link (to a file
// inside the game folder or outside it, or to nowhere) and a plain file are
// removed, never written through, and the write succeeds with its file in
// place; a folder there stays, and the write fails with the writer's own
// failure. The download asks the folder bounds about its temporary file's
// name too: where a link there leads outside the game folder (or nowhere)
// it is refused, the link left standing and no file put in place.
TEST_F(GameFolderBounds, TemporaryFilesAreNewFilesOfTheirOwn) {
  DownloadEnvironment environment;
  TestHttpServer server;
  server.Serve("/data.bin", {.body = "downloaded"});
  const std::string outside = "a file outside the game folder", inside = "another file of the game";
  const struct Writer {
    const char* what;
    std::string temporary, target;  // in the game folder
    std::function<bool()> write;
    std::function<bool(const std::string&)> wrote;  // the target's bytes are the new file
    bool boundsAskTemporary;
  } writers[] = {
      {"save", "Save/SaveData01.sav.tmp", "Save/SaveData01.sav", [] { return SaveGameSlot(1, true, kSaveDataName); },
       [](const std::string& bytes) { return bytes.size() > 20 && bytes[20] == '\x19'; }, false},
      {"Game.ini", "Game.ini.tmp", "Game.ini", [] { return WriteGameIni(1, 0, 2); },
       [](const std::string& bytes) { return bytes.starts_with("Start=1\r\n"); }, false},
      {"download", "data.bin_tmp", "data.bin",
       [&] {
         StartDownload(*TheDownloader, server.Url("/data.bin"), "", false, 0);
         EXPECT_TRUE(WaitUntil([] {
           StepDownload(*TheDownloader);
           return !TheDownloader->busy;
         }));
         return TheDownloader->status == 1;
       },
       [](const std::string& bytes) { return bytes == "downloaded"; }, true},
  };
  using Make = std::function<void(const std::filesystem::path&)>;
  const struct Standing {
    const char* what;
    Make make;
    bool written;
    bool leadsOutside;
  } standing[] = {
      {"nothing", [](const std::filesystem::path&) {}, true, false},
      {"a link to a file outside",
       [&](const std::filesystem::path& at) { std::filesystem::create_symlink(episode_.PathOf("kept.txt"), at); }, true,
       true},
      {"a link that leads nowhere",
       [&](const std::filesystem::path& at) { std::filesystem::create_symlink(episode_.PathOf("Nowhere.txt"), at); },
       true, true},
      {"a link to another file of the game",
       [&](const std::filesystem::path& at) { std::filesystem::create_symlink(folder_.PathOf("Save/Kept.sav"), at); },
       true, false},
      {"a plain file", [](const std::filesystem::path& at) { std::ofstream(at) << "left by a crash"; }, true, false},
      {"a folder", [](const std::filesystem::path& at) { std::filesystem::create_directories(at / "inside"); }, false,
       false},
  };
  for (const Writer& writer : writers) {
    for (const Standing& s : standing) {
      SCOPED_TRACE(std::string(writer.what) + ", " + s.what);
      const std::filesystem::path temporary = folder_.PathOf(writer.temporary);
      std::filesystem::remove(folder_.PathOf(writer.target));
      std::filesystem::remove_all(temporary);
      episode_.Write("kept.txt", outside);
      folder_.Write("Save/Kept.sav", inside);
      s.make(temporary);
      FlushPathCache();
      const bool written = s.written && !(writer.boundsAskTemporary && s.leadsOutside);
      EXPECT_EQ(writer.write(), written);
      EXPECT_TRUE(episode_.Read("kept.txt") == outside) << "nothing outside changes";
      EXPECT_FALSE(episode_.Exists("Nowhere.txt")) << "nothing is made where a link leads";
      EXPECT_TRUE(folder_.Read("Save/Kept.sav") == inside) << "no other file of the game changes";
      const std::filesystem::file_status target = std::filesystem::symlink_status(folder_.PathOf(writer.target));
      const bool temporaryThere = std::filesystem::exists(std::filesystem::symlink_status(temporary));
      if (written) {
        EXPECT_TRUE(std::filesystem::is_regular_file(target)) << "the file in place is no link";
        EXPECT_TRUE(writer.wrote(folder_.Read(writer.target)));
        EXPECT_FALSE(temporaryThere) << "nothing left behind";
      } else {
        EXPECT_FALSE(std::filesystem::exists(target));
        EXPECT_TRUE(temporaryThere) << "what stood there stays";
      }
    }
  }
}
