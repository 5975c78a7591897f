// Texts shared across the game's readers and accessors, and printf-style
// formatting into a string.
#pragma once

#include <string>

// "読み込みエラー": caption of the data-file read failures.
inline constexpr char kReadErrorCaption[] = "\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x83G\x83\x89\x81[";
// "ファイル読み込みエラー": caption of the image files that cannot be read.
inline constexpr char kFileReadErrorCaption[] =
    "\x83t\x83@\x83"
    "C\x83\x8B\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x83G\x83\x89\x81[";
// "<<ERROR>>": the text of anything that cannot be read as a text.
inline constexpr char kErrorText[] = "<<ERROR>>";

// The format filled with the arguments, whatever its length.
std::string FormatGameText(const char* format, ...) __attribute__((format(printf, 1, 2)));
