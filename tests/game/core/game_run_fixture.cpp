#include "tests/game/core/game_run_fixture.h"

#include "tests/support/library_records.h"

#include "game/data/error_banner.h"
#include "platform/sjis.h"
#include "platform/window.h"
#include "tools/demo_game/demo_game.h"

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

}  // namespace

std::vector<std::string> GameRunTest::Banners() { return banners; }


void GameRunTest::SetUp() {
  banners.clear();
  ErrorBannerLinks.Reset();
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

void GameRunTest::TearDown() {
  banner_.reset();
  ErrorBannerLinks.Reset();
  ResetLibraryRecords();
  SetWindowLockFolder(nullptr);
}

int GameRunTest::Play(HeadlessOptions options) {
  if (options.folder.empty()) options.folder = game_.Path();
  ResetLibraryRecords();
  int code;
  try {
    code = RunHeadless(options);
  } catch (const ProcessExit& exit) {
    code = exit.code;
  }
  ResetLibraryRecords();
  return code;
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

std::map<int32_t, int32_t> GameRunTest::NumericVariables(const std::string& dump) {
  std::map<int32_t, int32_t> values;
  std::istringstream lines(dump);
  int64_t id = 0, value = 0;
  while (lines >> id >> value) values[static_cast<int32_t>(id)] = static_cast<int32_t>(value);
  return values;
}

std::string GameRunTest::GameFile(const std::string& name) const {
  std::string text = game_.Read(name);
  std::erase(text, '\r');
  return text;
}

void GameRunTest::Remove(const std::string& name) const { std::filesystem::remove(game_.Path() + "/" + name); }
