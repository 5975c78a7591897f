// The command line of karu-demo-game: one folder to write the demo game
// into, or --help (-h) for the usage. Any other word that starts with '-'
// is an option the command does not know and is refused, so a mistyped
// option never becomes a folder of that name.
#pragma once

#include <string>
#include <vector>

inline constexpr char kDemoGameUsage[] =
    "Usage: karu-demo-game FOLDER\n"
    "Writes the demo game into FOLDER (made when missing); ./play plays it.\n"
    "  -h, --help  this text\n";

struct DemoGameCommand {
  enum Action { kWrite, kHelp, kRefuse } action = kRefuse;
  std::string folder;  // kWrite: where the game goes
  std::string reason;  // kRefuse: one sentence on what is wrong
};

// What the words after the command's name ask for.
DemoGameCommand ReadDemoGameCommand(const std::vector<std::string>& words);
