// karu-player: plays a game made with the KARU RPG construction kit.
// Usage: karu-player GAME_FOLDER [command line of the game]
#include "game/core/game_folder.h"
#include "platform/window/window.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr char kUsage[] =
    "Usage: karu-player GAME_FOLDER [WORDS...]\n"
    "Plays the game in GAME_FOLDER (the folder that holds its Game.dat).\n"
    "The words after the folder are the game's command line; Test_Of_Main starts test play.\n";
constexpr char kNoDisplay[] =
    "karu-player: no display found: neither DISPLAY nor WAYLAND_DISPLAY opens one. "
    "Start the game from a desktop session.\n";
constexpr int kNoDisplayExitCode = 3;

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  if (!words.empty() && (words[0] == "--help" || words[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // A folder that cannot be played is said first; a game is started only
  // where its window will be seen.
  const bool playable = !words.empty() && GameFolderProblem(AbsoluteGameFolder(words[0])).empty();
  if (playable && !DisplayFound()) {
    std::fputs(kNoDisplay, stderr);
    return kNoDisplayExitCode;
  }
  return PlayFromCommandLine(words);
}
