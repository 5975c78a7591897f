// The headless runner as a checker uses it: every run in a run-time folder
// of its own, whatever else runs on the machine, and the whole variable
// store written at the end of the run.
#include "platform/sjis.h"
#include "platform/window/window.h"
#include "tests/game/core/game_run_fixture.h"
#include "tests/support/environment/scoped_environment.h"
#include "tests/support/game_files/event_commands.h"
#include "tests/support/game_files/fibonacci_sort_program.h"
#include "tools/demo_game/demo_game.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

namespace {

// The caption the window has while the start-up runs, which names its class.
const std::string kStartingCaption = "起動中です、この処理にはしばらく時間がかかることがあります";

using HeadlessRunner = GameRunTest;

// The dump's lines, value by ID.
std::map<std::string, std::string> DumpLines(const std::string& dump) {
  std::map<std::string, std::string> lines;
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);) {
    const size_t space = line.find(' ');
    EXPECT_NE(space, std::string::npos) << line;
    EXPECT_TRUE(lines.emplace(line.substr(0, space), line.substr(space + 1)).second) << "twice: " << line;
  }
  return lines;
}

// The ID of a line that names no map; -1 when it is no number.
long long PlainId(const std::string& id) {
  char* end = nullptr;
  const long long number = std::strtoll(id.c_str(), &end, 10);
  return !id.empty() && *end == '\0' ? number : -1;
}

// A text set by the string operation (122).
EventCommand SetText(int32_t target, const std::string& text) { return Cmd({122, target, 0, 0}, {text}); }

// Common event 0, automatic as the game starts, runs once: a value of each
// kind the store holds, by the IDs the game writes them with.
CommonEvent ValuesOfEachKind() {
  CommonEvent event;
  event.trigger = 0x21;  // automatic, variable == value
  event.conditionVariable = 2000008;
  event.conditionValue = 0;
  event.commands = {commands::SetTo(2000008, 1),
                    commands::SetTo(1000012, 7),   // the map's event 1, slot 2
                    commands::SetTo(1600003, 9),   // this common event's number 3
                    SetText(1600005, "own text"),  // this common event's text 0
                    SetText(3000001, "two\nlines,\t100%"),
                    commands::SetTo(9000001, 123),  // the message window's x
                    SetText(9900026, "before"),     // put before every message
                    Cmd({0})};
  return event;
}

}  // namespace

// A player of this game open on the machine holds its window's lock in the
// user's run-time folder; a run neither sees it nor leaves a folder behind.
TEST_F(HeadlessRunner, ARunDoesNotMeetAPlayerWindowOpenOnTheMachine) {
  TempFolder runTime, temp;
  ScopedEnvironment userRunTime("XDG_RUNTIME_DIR", runTime.Path().c_str());
  ScopedEnvironment userTemp("TMPDIR", temp.Path().c_str());
  SetWindowLockFolder(nullptr);  // the user's run-time folder
  const std::string lock = WindowClassLockPath(Utf8ToSjis(kStartingCaption).c_str());
  ASSERT_EQ(lock.rfind(runTime.Path() + "/", 0), 0u) << lock;
  const int held = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

  HeadlessOptions options;
  options.frames = 5;
  options.pngFrames[5] = runTime.PathOf("5.png");
  EXPECT_EQ(Play(options), 0);
  close(held);
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  EXPECT_TRUE(runTime.Exists("5.png"));
  EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
  // The lock folder the process had before the run is in force again.
  EXPECT_EQ(WindowClassLockPath("x").rfind(runTime.Path() + "/", 0), 0u);
}

// Each kind of value under the ID the game reads it by; texts on one line
// ('%', line ends and other control bytes as %XX); the map events' self
// variables under their map; system variables and strings whole.
TEST_F(HeadlessRunner, TheVariableDumpIsTheWholeStoreAsTheGameReadsIt) {
  game_.Write("Data/BasicData/CommonEvent.dat",
              WriteCommonEventFile(fibonacci_sort::ProgramEvents(ValuesOfEachKind())));
  HeadlessOptions options;
  options.frames = 5;
  options.variablesOut = game_.PathOf("variables.txt");
  ASSERT_EQ(Play(options), 0);
  EXPECT_TRUE(Banners().empty()) << testing::PrintToString(Banners());
  const std::string dump = GameFile("variables.txt");
  const std::map<std::string, std::string> lines = DumpLines(dump);
  // In ID order, the self variables of map events (by map) first.
  std::istringstream in(dump);
  long long last = -1;
  for (std::string line; std::getline(in, line);) {
    if (line.find(':') < line.find(' ')) {
      EXPECT_EQ(last, -1) << line;
      continue;
    }
    const long long id = PlainId(line.substr(0, line.find(' ')));
    EXPECT_GT(id, last) << line;
    last = id;
  }

  const std::pair<std::string, std::string> expected[] = {
      {std::to_string(kDemoStartMap) + ":1000012", "7"},
      {"2000008", "1"},
      {"3000001", "two%0Alines,%09100%25"},
      {"9000001", "123"},
      {"9000023", std::to_string(kDemoStartMap)},  // the current map
      {"9900026", "before"},
      {"15000003", "9"},
      {"15000005", "own text"},
      {"15000100", "0"},  // the next common event's first number
  };
  for (const auto& [id, value] : expected) {
    const auto found = lines.find(id);
    ASSERT_NE(found, lines.end()) << id;
    EXPECT_EQ(found->second, value) << id;
  }
  // Whole ranges: the system variables 0-98 and, for each common event,
  // its 95 numbers and 5 texts.
  int systemVariables = 0, commonSelves = 0;
  for (const auto& [id, value] : lines) {
    if (id.find(':') != std::string::npos) continue;
    const long long number = PlainId(id);
    systemVariables += number >= 9000000 && number <= 9099999;
    commonSelves += number >= 15000000 && number <= 15999999;
  }
  EXPECT_EQ(systemVariables, 99);
  EXPECT_EQ(commonSelves % 100, 0);
  EXPECT_GE(commonSelves, 300);  // the three common events of the file
  EXPECT_EQ(lines.count("15000099"), 1u);
  EXPECT_EQ(lines.count("15000100"), 1u);
}

// Runs one after another in one process (as tests make them) each count
// their play time from their own start: 70 frames at 60 a second are one
// second (system variable 29), not one second a frame.
TEST_F(HeadlessRunner, EachRunInAProcessCountsItsOwnPlayTime) {
  for (const char* run : {"first", "second"}) {
    HeadlessOptions options;
    options.frames = 70;
    options.variablesOut = game_.PathOf("variables.txt");
    ASSERT_EQ(Play(options), 0);
    EXPECT_EQ(NumericVariables(GameFile("variables.txt"))[9000029], 1) << run;
  }
}
