// The string command's access to plain text files and folders, through the
// platform's file layer: names are Windows names in Shift-JIS, a relative
// name is taken from the game folder (the current folder value; the
// process never changes folders). Texts are bytes in the game's code page,
// converted only at line ends.
#pragma once

#include <string>

// The file's text as a text-mode read gives it: each CR LF becomes LF, and
// a zero byte or a 0x1A byte ends the text. False when it cannot be opened.
bool ReadTextFile(const std::string& name, std::string* text);
// Creates or truncates the file and writes the text with each LF written
// as CR LF. False when the file cannot be created or written, or lies
// outside the game folder (game_folder_writes.h); a file is read wherever
// it lies.
bool WriteTextFile(const std::string& name, const std::string& text);
// The names in the game folder's sub-folder (every file and folder but "."
// and ".."), in the file layer's fixed order, joined by LF. Empty when the
// folder does not exist or holds nothing.
std::string ListFolder(const std::string& folder);
