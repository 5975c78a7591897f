// The one way the game writes a file it must never lose (a save, the
// settings): the bytes go to a temporary file beside the target (its name
// plus ".tmp"), every write and the close are checked, the file is written
// out to the disk and only then renamed over the target in one step, and
// the folder is flushed so that the rename lasts too. Whatever stops it
// before the rename (a full disk, a failed write, flush or close, a crash)
// leaves the old file as it was; a failure removes the temporary file. The
// temporary file is a new file of its own (CreateFreshFileA): a file left
// there by a crash is never read, and a link a game folder ships under
// that name is removed, never written through, so the write reaches no
// file but the target.
#pragma once

#include "platform/files/files.h"
#include "platform/seam.h"

#include <string>
#include <string_view>

// The file calls the write goes through (and the downloader's writes of its
// temporary file, their write-back and its move into place); tests replace
// them to fail, or to stop as a killed process would, at a chosen step or
// byte, or to see which bytes were on their way to the disk when.
struct FileReplaceSteps {
  BOOL (*writeFile)(HANDLE file, const void* bytes, DWORD size, DWORD* written);
  BOOL (*startWriteBack)(HANDLE file);
  BOOL (*flushFile)(HANDLE file);
  BOOL (*closeFile)(HANDLE file);
  BOOL (*moveFile)(const char* from, const char* to);
  BOOL (*flushFolder)(const char* fileName);
};
extern constinit Seam<FileReplaceSteps> FileReplaceSeam;

// Writes the bytes as the whole file of the target name. True when the new
// file is in place (a folder that could not be flushed after the rename is
// logged; the file is whole under its name either way). False, with the
// reason in the log, when it could not be written: the old file untouched
// and no temporary file left.
bool ReplaceFileWhole(const std::string& target, std::string_view bytes);
