/*
 * Sorts the words into help, write or refusal; the action starts as kRefuse, so a refusing return
 * sets only the reason.
 */
#include "tools/demo_game/demo_game_command.h"

DemoGameCommand ReadDemoGameCommand(const std::vector<std::string>& words) {
  DemoGameCommand command;
  // Help is looked for in all words first, so "--bad -h" gives the usage, not a refusal.
  for (const std::string& word : words) {
    if (word == "--help" || word == "-h") {
      command.action = DemoGameCommand::kHelp;
      return command;
    }
  }
  for (const std::string& word : words) {
    if (!word.empty() && word[0] == '-') {
      command.reason = "unknown option " + word;
      return command;
    }
  }
  if (words.size() != 1 || words[0].empty()) {
    command.reason = words.empty() ? "no folder given" : words.size() > 1 ? "one folder only" : "an empty folder name";
    return command;
  }
  command.action = DemoGameCommand::kWrite;
  command.folder = words[0];
  return command;
}
