// karu-player: plays a game made with the KARU RPG construction kit.
// Usage: karu-player GAME_FOLDER [command line of the game]
#include "game/core/game_folder.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  return PlayFromCommandLine(words);
}
