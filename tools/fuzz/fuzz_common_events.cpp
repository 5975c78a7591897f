// Fuzzes "BasicData\CommonEvent.dat" as the player runs it: the file is put
// into the demo game, which the headless runner plays through the player's
// own start-up for a few frames, so that its automatic and parallel common
// events run in the interpreter with everything their commands reach. A
// run is bounded by its frames and the interpreter's budget of commands a
// frame.
#include "game/core/frame_steps.h"
#include "game/data/screen/error_banner.h"
#include "platform/window/window.h"
#include "tests/support/graphics/library_records.h"
#include "tests/support/temp_folder.h"
#include "tools/demo_game/demo_game.h"
#include "tools/fuzz/fuzz_support.h"
#include "tools/headless_runner/headless_run.h"

#include <cstdlib>
#include <memory>

namespace {

struct DemoGame {
  TempFolder game;
  TempFolder locks;
  DemoGame() {
    WriteDemoGame(game.Path());
    SetWindowLockFolder(locks.Path().c_str());
  }
};

const DemoGame& Demo() {
  static const std::unique_ptr<DemoGame> demo = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    InstallQuietHooks();
    return std::make_unique<DemoGame>();
  }();
  return *demo;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const DemoGame& demo = Demo();
  demo.game.Write("Data/BasicData/CommonEvent.dat", std::string_view(reinterpret_cast<const char*>(data), size));
  HeadlessOptions options;
  options.folder = demo.game.Path();
  options.frames = 8;
  ResetLibraryRecords();
  // The player's start-up holds its screens, fonts and game data: a fixed
  // allowance well above what the demo game takes.
  WithinCost(
      size, [&] { (void)RunHeadless(options); }, 1024, size_t{256} << 20);
  FrameStepsSeam.Reset();
  ResetLibraryRecords();
  return 0;
}
