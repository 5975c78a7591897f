// karu-demo-game FOLDER: writes the demo game into FOLDER; --help prints
// the usage (demo_game_command.h).
#include "tools/demo_game/demo_game.h"
#include "tools/demo_game/demo_game_command.h"

#include <cstdio>
#include <exception>

// Exit status 0 means the game was written or help was asked for, 1 that writing threw an
// exception, 2 that the command line was refused.
int main(int argc, char** argv) {
  const DemoGameCommand command = ReadDemoGameCommand(std::vector<std::string>(argv + 1, argv + argc));
  switch (command.action) {
    case DemoGameCommand::kHelp: std::fputs(kDemoGameUsage, stdout); return 0;
    case DemoGameCommand::kRefuse:
      std::fprintf(stderr, "karu-demo-game: %s\n%s", command.reason.c_str(), kDemoGameUsage);
      return 2;
    // Help and refusal have returned by now, so neither reaches the write below.
    case DemoGameCommand::kWrite: break;
  }
  try {
    WriteDemoGame(command.folder);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "karu-demo-game: %s\n", error.what());
    return 1;
  }
  return 0;
}
