// The record of one open plain file, shared by the plain set and the file's
// FileAccessThread. The done event is the hand-over between the two: the
// client writes a request only while done is set, and the thread touches the
// request fields and the cache only between its reset and set of done.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

constexpr int kFileReadCacheSize = 131072;

// Commands to a FileAccessThread.
enum FileThreadCommand : int {
  kFileCommandOpen = 0,
  kFileCommandClose = 1,
  kFileCommandRead = 2,
  kFileCommandSeek = 3,
  kFileCommandCloseAndEnd = 4,
};

struct PlainFileRecord {
  HANDLE file;   // synchronous files
  int threaded;  // 1 when the file has a FileAccessThread
  int readCache;
  int asynchronous;
  int endOfFile;
  int position;
  int size;  // taken at open
  DWORD threadId;
  HANDLE thread;
  HANDLE threadFile;    // the thread's own handle of the file
  HANDLE commandEvent;  // manual reset, initially clear
  HANDLE doneEvent;     // manual reset, initially set
  int command;
  int threadFinished;
  int openFailed;
  // The name being opened, of any length: the caller's text, read by the
  // open command only, which the client waits for.
  const char* name;
  uint8_t* readDestination;
  int readPosition;
  int readSize;  // after the read: the bytes read
  int seekPosition;
  uint8_t* cache;     // kFileReadCacheSize bytes, or null
  int cachePosition;  // file position of the first valid cache byte
  int cacheValid;     // bytes valid in the cache
  int cacheStart;     // where the valid bytes begin inside the buffer
};

// Starts the file's thread and has it open the file (command 0). On failure
// everything made is released and a log line written; returns false.
bool StartFileAccessThread(PlainFileRecord* record);
// Has the thread close the file and end, and releases the thread, its events
// and the cache.
void StopFileAccessThread(PlainFileRecord* record);
// Blocks until the thread has finished its last command (done is set).
void WaitForFileCommand(PlainFileRecord* record);
// Hands a command to the thread. The caller first waits for the previous
// command and writes the request fields.
void BeginFileCommand(PlainFileRecord* record, int command);
