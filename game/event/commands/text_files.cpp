/*
 * Moves whole files between disk and strings, with the file open only for the transfer: the reader
 * converts after closing its handle, the writer before opening one.
 */
#include "game/event/commands/text_files.h"

#include "game/data/files/game_folder_writes.h"
#include "platform/files/files.h"
#include "platform/kernel/kernel.h"

bool ReadTextFile(const std::string& name, std::string* text) {
  HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string bytes;
  const DWORD size = GetFileSize(file, nullptr);
  // An unknown size or a failed read leaves no bytes, and the function still returns true with an
  // empty text.
  if (size != INVALID_FILE_SIZE) {
    bytes.resize(size);
    DWORD got = 0;
    if (size > 0 && !ReadFile(file, bytes.data(), size, &got)) got = 0;
    bytes.resize(got);
  }
  CloseHandle(file);
  text->clear();
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\0' || c == '\x1A') break;
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    *text += c;
  }
  return true;
}

bool WriteTextFile(const std::string& name, const std::string& text) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  // Asked before the file is opened, since CREATE_ALWAYS would already empty an existing one.
  if (!MayWriteInGameFolder(name, "Text file")) return false;
  HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, CREATE_ALWAYS);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // CREATE_ALWAYS has already left an empty file for an empty text; a short write counts as
  // failure.
  const bool ok = bytes.empty() || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written) &&
                                    written == bytes.size());
  CloseHandle(file);
  return ok;
}

std::string ListFolder(const std::string& folder) {
  const std::string pattern = CurrentFolderName() + "\\" + folder + "\\*";
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return {};
  std::string list;
  bool first = true;
  do {
    const std::string name = found.cFileName;
    // In a do loop, continue goes to the FindNextFileA test, so a skipped name still advances the
    // search.
    if (name == "." || name == "..") continue;
    if (!first) list += '\n';
    list += name;
    first = false;
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return list;
}
