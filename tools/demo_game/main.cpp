// karu-demo-game FOLDER: writes the demo game into FOLDER.
#include "tools/demo_game/demo_game.h"

#include <cstdio>
#include <cstring>
#include <exception>

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf("usage: karu-demo-game FOLDER\nWrites the demo game into FOLDER.\n");
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: karu-demo-game FOLDER\n");
    return 2;
  }
  try {
    WriteDemoGame(argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "karu-demo-game: %s\n", error.what());
    return 1;
  }
  return 0;
}
