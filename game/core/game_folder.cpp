/*
 * Takes the command line from a folder name to a finished game: the name is made absolute, checked
 * on disk, and only then is the game state built, run and torn down. Paths are handled in the
 * disk's own bytes and converted to Shift-JIS just where the file layer, the message box or the
 * game's start takes them.
 */
#include "game/core/game_folder.h"

#include "game/core/game_state.h"
#include "game/core/program_start.h"
#include "platform/files/files.h"
#include "platform/hooks.h"
#include "platform/sjis.h"

namespace {

constexpr char kCaption[] = "karu-player";
constexpr int kFolderExitCode = 2;

std::string CurrentFolder() {
  const std::string folder = CurrentFolderName();
  std::string utf8;
  return TrySjisToUtf8(folder, utf8) ? utf8 : folder;
}

}  // namespace

std::string GameFolderForFiles(const std::string& diskName) {
  std::string sjis;
  return TryUtf8ToSjis(diskName, sjis) ? sjis : diskName;
}

std::string AbsoluteGameFolder(const std::string& folder) {
  // An empty name gives the current folder itself. From /home/u, "a/../b" ends as "/home/u/b/".
  const std::string full = !folder.empty() && folder[0] == '/' ? folder : CurrentFolder() + "/" + folder;
  std::vector<std::string> parts;
  size_t at = 0;
  // The bound includes the size so that the last part is taken too; a trailing slash merely gives
  // an empty part, which is dropped.
  while (at <= full.size()) {
    size_t end = full.find('/', at);
    if (end == std::string::npos) end = full.size();
    const std::string part = full.substr(at, end - at);
    if (part == "..") {
      // At the root, ".." stays at the root.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string absolute = "/";
  for (const std::string& part : parts) absolute += part + "/";
  return absolute;
}

std::string GameFolderProblem(const std::string& absoluteFolder) {
  const std::string name = GameFolderForFiles(absoluteFolder);
  const DWORD attributes = GetFileAttributesA(name.c_str());
  // The message drops the trailing separator, except for the root, which is nothing else.
  const std::string shown = absoluteFolder.size() > 1 ? absoluteFolder.substr(0, absoluteFolder.size() - 1) : "/";
  const std::string quoted = "cannot play \"" + shown + "\": ";
  if (attributes == INVALID_FILE_ATTRIBUTES) return quoted + "no such folder";
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return quoted + "it is a file, not a folder";
  // The name must end in its separator, as AbsoluteGameFolder leaves it, for the file name to join
  // on.
  const DWORD gameDat = GetFileAttributesA((name + "Game.dat").c_str());
  if (gameDat == INVALID_FILE_ATTRIBUTES || (gameDat & FILE_ATTRIBUTE_DIRECTORY)) {
    return quoted + "the folder holds no Game.dat";
  }
  return "";
}

std::string SayGameFolderProblem(const std::string& absoluteFolder) {
  std::string problem = GameFolderProblem(absoluteFolder);
  if (!problem.empty()) MessageBoxA(nullptr, GameFolderForFiles(problem).c_str(), kCaption, MB_OK | MB_ICONERROR);
  return problem;
}

int PlayFromCommandLine(const std::vector<std::string>& words) {
  if (words.empty()) {
    MessageBoxA(nullptr, "no game folder given: karu-player GAME_FOLDER [command line]", kCaption, MB_OK);
    return kFolderExitCode;
  }
  const std::string folder = AbsoluteGameFolder(words[0]);
  if (!SayGameFolderProblem(folder).empty()) return kFolderExitCode;
  std::string commandLine;
  for (size_t i = 1; i < words.size(); ++i) commandLine += (i > 1 ? " " : "") + words[i];
  // Built after the checks, so the early returns have nothing to tear down.
  BuildGameState();
  const int code = RunGame(GameFolderForFiles(folder), commandLine);
  TearDownGameState();
  return code;
}
