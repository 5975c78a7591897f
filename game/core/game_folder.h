// The game folder named on the command line: made absolute (a relative one
// from the current folder, where the user started the program), checked
// before anything starts, and handed to the start-up with the words after
// it as the game's command line.
#pragma once

#include <string>
#include <vector>

// The absolute form of the folder (disk bytes, '/' separators, "." and ".."
// taken out) with its trailing separator.
std::string AbsoluteGameFolder(const std::string& folder);

// The folder as the file layer names it: Shift-JIS, or the disk's own bytes
// where they do not convert (the layer matches both).
std::string GameFolderForFiles(const std::string& diskName);

// "" when the folder can be played; otherwise the one line naming the
// folder and what is missing: no such path, a file rather than a folder,
// or no "Game.dat" in any letter case.
std::string GameFolderProblem(const std::string& absoluteFolder);

// "" when the folder can be played; otherwise its line is shown in a
// message box (and written to stderr) and returned.
std::string SayGameFolderProblem(const std::string& absoluteFolder);

// Plays the game of the command line's words (the folder, then the game's
// own command line): the game state built, the game run, the state torn
// down. A folder that cannot be played shows its line in a message box (and
// on stderr) and gives 2 before anything starts; no folder gives 2 as well.
// Otherwise the game's exit code.
int PlayFromCommandLine(const std::vector<std::string>& words);
