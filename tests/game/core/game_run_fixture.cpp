/*
 * Plays a game folder in this process and gathers what the run showed. SetUp puts RecordBanner in
 * front of the banner function and writes the demo game; Play does the same with the passBegins
 * step for one run, and turns a thrown process end into an exit code. Both wrappers are plain
 * functions, so what they record and what they pass on to sit in file-level variables, which must
 * be set before the wrapper is installed. The remaining helpers pick values out of the variable
 * dump's text.
 */
#include "tests/game/core/game_run_fixture.h"

#include "tests/support/graphics/library_records.h"

#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/draw/draw_state.h"
#include "game/core/frame_steps.h"
#include "game/data/files/game_ini.h"
#include "game/data/screen/error_banner.h"
#include "game/data/variables/variable_store.h"
#include "platform/sjis.h"
#include "platform/window/window.h"
#include "tests/support/game_files/game_ini_writer.h"
#include "tools/demo_game/demo_game.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

std::vector<std::string> banners;
void (*showBanner)(const ErrorBannerLayout&) = nullptr;

void RecordBanner(const ErrorBannerLayout& layout) {
  banners.push_back(SjisToUtf8(layout.lines[0]) + " | " + SjisToUtf8(layout.lines[1]) + " | " +
                    SjisToUtf8(layout.lines[2]));
  showBanner(layout);
}

// The passes of a run note the drawing path in force as they begin.
std::set<std::string>* drawnIn = nullptr;
void (*passBegins)() = nullptr;

// The wrapped step runs first, then the path is read. Software images are asked about first, so
// they win over Direct3D; the set keeps a name once, however many passes drew that way.
void NoteDrawPath() {
  passBegins();
  const char* path = IsSoftwareImageMode()       ? DrawModeName(DrawMode::SoftwareImages)
                     : IsDirect3DDrawingActive() ? DrawModeName(DrawMode::Direct3D)
                                                 : "DirectDraw";
  drawnIn->insert(path);
}

}  // namespace

const char* DrawModeName(DrawMode mode) { return mode == DrawMode::SoftwareImages ? "software images" : "Direct3D"; }

void PrintTo(DrawMode mode, std::ostream* out) { *out << DrawModeName(mode); }

// GoogleTest allows only letters, digits and underscores here, so DrawModeName's "software images"
// would not do.
std::string DrawModeTestName(const testing::TestParamInfo<DrawMode>& info) {
  return info.param == DrawMode::SoftwareImages ? "SoftwareImages" : "Direct3D";
}

std::vector<std::string> GameRunTest::Banners() { return banners; }

void GameRunTest::SetUp() {
  banners.clear();
  ErrorBannerLinks.Reset();
  // Read before the override goes in; read after it, this would be RecordBanner itself, calling
  // itself without end.
  showBanner = ErrorBannerSeam->showErrorBanner;
  banner_.emplace(ErrorBannerSeam, ErrorBannerShow{.showErrorBanner = RecordBanner});
  SetWindowLockFolder(locks_.Path().c_str());
  ResetLibraryRecords();
  WriteDemoGame(game_.Path());
}

void GameRunTest::FreshDemoGame() {
  for (const auto& entry : std::filesystem::directory_iterator(game_.Path())) std::filesystem::remove_all(entry);
  WriteDemoGame(game_.Path());
}

void GameRunTest::FreshDemoGame(DrawMode mode) {
  FreshDemoGame();
  GameIniValues values;
  values.start = 0;
  values.softModeFlag = mode == DrawMode::SoftwareImages ? 1 : 0;
  // Written after the demo game, so that this Game.ini is the one the run finds.
  game_.Write("Game.ini", WriteGameIniFixture(values));
}

void GameRunTest::TearDown() {
  banner_.reset();
  ErrorBannerLinks.Reset();
  ResetLibraryRecords();
  // The lock folder is let go while locks_ still exists, as members are destroyed only after
  // TearDown.
  SetWindowLockFolder(nullptr);
}

int GameRunTest::Play(HeadlessOptions options) {
  if (options.folder.empty()) options.folder = game_.Path();
  ResetLibraryRecords();
  drawnIn_.clear();
  drawnIn = &drawnIn_;
  FrameSteps steps = FrameStepsSeam.Get();
  passBegins = steps.passBegins;
  steps.passBegins = NoteDrawPath;
  const Seam<FrameSteps>::Override noting(FrameStepsSeam, steps);
  int code;
  try {
    code = RunHeadless(options);
  } catch (const ProcessExit& exit) {
    code = exit.code;
  }
  ResetLibraryRecords();
  return code;
}

HeadlessOptions GameRunTest::RecordOrPlayBack(bool record, const std::string& script, const std::string& log,
                                              int frames) {
  HeadlessOptions options;
  options.frames = frames;
  if (record) {
    options.script = script;
    options.replayOut = log;
  } else {
    options.replayIn = log;
  }
  return options;
}

int GameRunTest::Play(int frames, const std::string& commandLine) {
  HeadlessOptions options;
  options.frames = frames;
  options.commandLine = commandLine;
  return Play(options);
}

std::vector<std::string> GameRunTest::Boxes() const {
  std::vector<std::string> boxes;
  for (const RecordedMessageBox& box : hooks_.MessageBoxes()) {
    boxes.push_back(SjisToUtf8(box.caption) + " | " + SjisToUtf8(box.text));
  }
  return boxes;
}

namespace {

// The ID a line of the dump begins with; -1 for "MAP:ID" and other words.
int64_t LineId(const std::string& line) {
  char* end = nullptr;
  const long long id = std::strtoll(line.c_str(), &end, 10);
  // "2000005 9" gives 2000005; "3:12 7" stops at the colon and gives -1, as does a line with no
  // leading number.
  return end != line.c_str() && *end == ' ' ? id : -1;
}

}  // namespace

std::map<int32_t, int32_t> GameRunTest::NumericVariables(const std::string& dump) {
  std::map<int32_t, int32_t> values;
  std::istringstream lines(dump);
  for (std::string line; std::getline(lines, line);) {
    const int64_t id = LineId(line);
    // Text variables must be skipped before the next line, since std::stoll throws on a value that
    // is not a number.
    if (id < 0 || !IsNumericVariableId(static_cast<int32_t>(id))) continue;
    values[static_cast<int32_t>(id)] = static_cast<int32_t>(std::stoll(line.substr(line.find(' ') + 1)));
  }
  return values;
}

std::string GameRunTest::WithoutClockValues(const std::string& dump) {
  const auto clockValue = [](int64_t id) {
    // Both ranges include their ends. Lines without an ID come in as -1, match neither range and
    // are kept.
    return (id >= 9000029 && id <= 9000032) || (id >= 9000077 && id <= 9000082);
  };
  std::string kept;
  std::istringstream lines(dump);
  for (std::string line; std::getline(lines, line);) {
    if (!clockValue(LineId(line))) kept += line + "\n";
  }
  return kept;
}

std::string GameRunTest::GameFile(const std::string& name) const {
  std::string text = game_.Read(name);
  std::erase(text, '\r');
  return text;
}

// A file that is already missing is no error: std::filesystem::remove just returns false.
void GameRunTest::Remove(const std::string& name) const { std::filesystem::remove(game_.Path() + "/" + name); }
