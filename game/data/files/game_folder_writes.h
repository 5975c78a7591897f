// Where the game may write: only inside its own folder. Its saves, downloads,
// text files and screenshots all ask here before they make a file or a
// folder; a name leading out of the game folder (by "..", an absolute path,
// a link inside the folder that points out of it) is refused, and the
// writer fails as it fails for a file it cannot make. Reading is not bound:
// a game reads what its commands name, outside its folder too (a sequel
// reads its predecessor's saves).
#pragma once

#include <string>

// True when the path, taken as the file functions take it (a relative name
// from the current folder), lies inside GameFolder. Otherwise logs
// "<writer>: <path> was not written: it leads outside the game folder" and
// returns false.
bool MayWriteInGameFolder(const std::string& path, const char* writer);
