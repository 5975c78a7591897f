/*
 * Replaces a file by way of a temporary one, in the order write, flush, close, rename, flush the
 * folder. The steps from the first write on go through the functions held in FileReplaceSeam,
 * while OpenTemporary owns the handle until the close. Every failure before the rename is done
 * leaves through Refuse, which removes the temporary file and logs the reason.
 */
#include "game/data/files/file_replace.h"

#include "game/data/records/game_text.h"
#include "game/data/utilities/game_log.h"
#include "platform/files/files.h"
#include "platform/kernel/kernel.h"

#include <algorithm>
#include <utility>

namespace {

// The temporary file's name for a target.
std::string TemporaryFileName(const std::string& target) { return target + ".tmp"; }

// Closes the temporary file when a step ends the write by unwinding (a
// killed process lets go of its files too); a checked close takes it first.
struct OpenTemporary {
  // INVALID_HANDLE_VALUE means there is nothing left to close.
  HANDLE file;
  ~OpenTemporary() {
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
};

// Writes in pieces the 32-bit size of a write can hold.
bool WriteAll(const FileReplaceSteps& steps, HANDLE file, std::string_view bytes) {
  constexpr size_t kMostPerWrite = size_t{1} << 30;
  while (!bytes.empty()) {
    const DWORD size = static_cast<DWORD>(std::min(bytes.size(), kMostPerWrite));
    DWORD written = 0;
    // A write that reports success but took fewer bytes than asked counts as a failure. Empty
    // input makes no write and gives true, so the new file is empty.
    if (!steps.writeFile(file, bytes.data(), size, &written) || written != size) return false;
    bytes.remove_prefix(size);
  }
  return true;
}

bool Refuse(const std::string& target, const std::string& temporary, const char* why) {
  DeleteFileA(temporary.c_str());
  WriteGameLog(FormatGameText("File write: %s could not be written (%s); the old file is kept", target.c_str(), why));
  return false;
}

}  // namespace

constinit Seam<FileReplaceSteps> FileReplaceSeam{{
    .writeFile = WriteFile,
    .startWriteBack = StartFileWriteBack,
    .flushFile = FlushFileBuffers,
    .closeFile = CloseHandle,
    .moveFile = MoveFileReplaceA,
    .flushFolder = FlushFolderOfFile,
}};

bool ReplaceFileWhole(const std::string& target, std::string_view bytes) {
  const FileReplaceSteps& steps = FileReplaceSeam.Get();
  const std::string temporary = TemporaryFileName(target);
  OpenTemporary open{CreateFreshFileA(temporary.c_str())};
  if (open.file == INVALID_HANDLE_VALUE) return Refuse(target, temporary, "the temporary file cannot be made");
  const bool written = WriteAll(steps, open.file, bytes);
  const bool flushed = written && steps.flushFile(open.file);
  // Closes even after a failed write or flush, so the handle is given up before Refuse deletes the
  // file. The exchange empties the owner first, which keeps the destructor from closing the handle
  // a second time.
  const bool closed = steps.closeFile(std::exchange(open.file, INVALID_HANDLE_VALUE));
  // The tests follow the order of the steps: a failed write also leaves flushed false, and testing
  // that first would log the wrong reason.
  if (!written) return Refuse(target, temporary, "a write failed, the disk may be full");
  if (!flushed) return Refuse(target, temporary, "the file could not be written out to the disk");
  if (!closed) return Refuse(target, temporary, "the file could not be closed");
  if (!steps.moveFile(temporary.c_str(), target.c_str())) {
    return Refuse(target, temporary, "the new file cannot take the old one's place");
  }
  // The new file already has the target's name, so a failure here is only logged; false would tell
  // the caller that the old file is still there.
  if (!steps.flushFolder(target.c_str())) {
    WriteGameLog(FormatGameText("File write: %s is in place, but its folder could not be flushed", target.c_str()));
  }
  return true;
}
