// karu-player: plays a game made with the KARU RPG construction kit.
// Usage: karu-player GAME_FOLDER [command line of the game]
#include "game/core/game_folder.h"
#include "platform/hooks.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  // On a display the box shows the problem; stderr gets its line too.
  if (!words.empty() && MessageBoxesOnDisplay()) {
    const std::string problem = GameFolderProblem(AbsoluteGameFolder(words[0]));
    if (!problem.empty()) std::fprintf(stderr, "karu-player: %s\n", problem.c_str());
  }
  return PlayFromCommandLine(words);
}
