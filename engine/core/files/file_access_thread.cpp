// FileAccessThread: one per threaded plain file. It owns its own handle of the
// file and serves open, close, read and seek commands handed over through the
// command event and the done event. With a read cache it reads ahead into a
// 128 KB buffer whenever no command came for 100 ms. It never takes ApiLock.
#include "engine/core/files/file_texts.h"
#include "engine/core/files/plain_file_record.h"
#include "engine/core/library/heap.h"
#include "engine/core/library/log.h"
#include "platform/files/files.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/kernel_object.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr DWORD kReadAheadWaitMs = 100;
// A hand-over usually completes within microseconds: both sides poll the
// event a few dozen times, yielding, before they block on it, which saves a
// sleep and a wake-up per command.
constexpr int kHandOverPolls = 64;

bool PollEvent(HANDLE event) {
  for (int i = 0; i < kHandOverPolls; ++i) {
    if (WaitForSingleObject(event, 0) == WAIT_OBJECT_0) return true;
    Sleep(0);
  }
  return false;
}

void RestartCacheAt(PlainFileRecord* r, int position) {
  r->cachePosition = position;
  r->cacheValid = 0;
  r->cacheStart = 0;
}

// Fills the free rest of the cache from the file, behind its valid bytes.
void ReadAhead(PlainFileRecord* r) {
  if (!IsRealHandle(r->threadFile) || r->cacheValid >= kFileReadCacheSize) return;
  if (r->cacheStart > 0) {
    std::memmove(r->cache, r->cache + r->cacheStart, static_cast<size_t>(r->cacheValid));
    r->cacheStart = 0;
  }
  if (SetFilePointer(r->threadFile, r->cachePosition + r->cacheValid, nullptr, FILE_BEGIN) ==
      INVALID_SET_FILE_POINTER) {
    return;
  }
  DWORD got = 0;
  if (ReadFile(r->threadFile, r->cache + r->cacheValid, static_cast<DWORD>(kFileReadCacheSize - r->cacheValid), &got)) {
    r->cacheValid += static_cast<int>(got);
  }
}

void RunRead(PlainFileRecord* r) {
  uint8_t* destination = r->readDestination;
  int position = r->readPosition;
  int remaining = r->readSize;
  int total = 0;
  if (r->cache && position == r->cachePosition && r->cacheValid > 0) {
    const int n = std::min(remaining, r->cacheValid);
    std::memcpy(destination, r->cache + r->cacheStart, static_cast<size_t>(n));
    destination += n;
    position += n;
    remaining -= n;
    total += n;
    r->cachePosition += n;
    r->cacheValid -= n;
    r->cacheStart = r->cacheValid > 0 ? r->cacheStart + n : 0;
  }
  if (remaining > 0) {
    DWORD got = 0;
    if (SetFilePointer(r->threadFile, position, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER)
      ReadFile(r->threadFile, destination, static_cast<DWORD>(remaining), &got);
    total += static_cast<int>(got);
    if (r->cache) RestartCacheAt(r, position + static_cast<int>(got));
  }
  r->readSize = total;
}

void RunSeek(PlainFileRecord* r) {
  SetFilePointer(r->threadFile, r->seekPosition, nullptr, FILE_BEGIN);
  if (r->cache) RestartCacheAt(r, r->seekPosition);
}

void CloseThreadFile(PlainFileRecord* r) {
  if (IsRealHandle(r->threadFile)) CloseHandle(r->threadFile);
  r->threadFile = nullptr;
}

DWORD FileAccessThread(void* argument) {
  auto* r = static_cast<PlainFileRecord*>(argument);
  for (;;) {
    const DWORD timeout = r->cache ? kReadAheadWaitMs : INFINITE;
    if (!PollEvent(r->commandEvent)) {
      while (WaitForSingleObject(r->commandEvent, timeout) == WAIT_TIMEOUT) ReadAhead(r);
    }
    ResetEvent(r->commandEvent);
    ResetEvent(r->doneEvent);
    switch (r->command) {
      case kFileCommandOpen:
        r->threadFile = CreateFileA(r->name, GENERIC_READ, 0, OPEN_EXISTING);
        if (!IsRealHandle(r->threadFile)) {
          r->threadFile = nullptr;
          r->openFailed = 1;
          r->threadFinished = 1;
          SetEvent(r->doneEvent);
          return 1;
        }
        break;
      case kFileCommandClose: CloseThreadFile(r); break;
      case kFileCommandRead: RunRead(r); break;
      case kFileCommandSeek: RunSeek(r); break;
      case kFileCommandCloseAndEnd:
        CloseThreadFile(r);
        r->threadFinished = 1;
        SetEvent(r->doneEvent);
        return 1;
      default: break;
    }
    SetEvent(r->doneEvent);
  }
}

void ReleaseThreadResources(PlainFileRecord* r) {
  if (r->thread) {
    WaitForSingleObject(r->thread, INFINITE);
    CloseHandle(r->thread);
    r->thread = nullptr;
  }
  if (r->commandEvent) CloseHandle(r->commandEvent);
  if (r->doneEvent) CloseHandle(r->doneEvent);
  r->commandEvent = r->doneEvent = nullptr;
  if (r->cache) FreeMemory(r->cache);
  r->cache = nullptr;
}

}  // namespace

void WaitForFileCommand(PlainFileRecord* record) {
  if (!PollEvent(record->doneEvent)) WaitForSingleObject(record->doneEvent, INFINITE);
}

void BeginFileCommand(PlainFileRecord* record, int command) {
  record->command = command;
  ResetEvent(record->doneEvent);
  SetEvent(record->commandEvent);
}

bool StartFileAccessThread(PlainFileRecord* r) {
  if (r->readCache) {
    r->cache = static_cast<uint8_t*>(AllocMemory(kFileReadCacheSize, __FILE__, __LINE__));
    if (!r->cache) {
      WriteLogText(kLogReadCacheNoMemory);
      return false;
    }
    RestartCacheAt(r, 0);
  }
  r->commandEvent = CreateEventA(TRUE, FALSE);
  r->doneEvent = CreateEventA(TRUE, TRUE);
  if (r->commandEvent && r->doneEvent) r->thread = CreateThread(FileAccessThread, r, &r->threadId);
  if (!r->thread) {
    ReleaseThreadResources(r);
    WriteLogText(kLogFileThreadFailed);
    return false;
  }
  BeginFileCommand(r, kFileCommandOpen);
  WaitForFileCommand(r);
  if (r->openFailed) {
    // The thread has ended itself; its events are closed only once it is gone.
    ReleaseThreadResources(r);
    WriteLogText(kLogFileOpenFailed);
    return false;
  }
  return true;
}

void StopFileAccessThread(PlainFileRecord* record) {
  WaitForFileCommand(record);
  BeginFileCommand(record, kFileCommandCloseAndEnd);
  WaitForFileCommand(record);
  ReleaseThreadResources(record);
}
