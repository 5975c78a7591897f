// The library's one record of window, state, options, log settings, system
// information, heap and lock state. Groups are added as the parts of the
// library that own them are built.
#pragma once

#include "engine/core/heap.h"
#include "platform/win_types.h"

#include <cstdint>
#include <vector>

// Log settings and state. Kept whole across ResetSystemRecord, so the log
// file made before the reset goes on being written to.
struct LogRecord {
  int logOff = 0;          // 1: no log file and no output
  int datedName = 0;       // 1: file named after the start time, not "Log.txt"
  int noTimeStamp = 0;     // 1: lines carry no "%d:" stamp
  char folder[MAX_PATH] = {};  // folder of the log file: current folder at start-up
  char fileName[64] = {};  // "Log.txt" or the dated name
  uint32_t startTime = 0;  // timeGetTime() when the log file was created
  int indentLevel = 0;     // TABs in front of each new line
  int midLine = 0;         // 1 when the last text did not end with LF
  // Set only when the library runs inside a window made by its host: text
  // then goes to the debugger output only. Never set by this program.
  int hostWindowMode = 0;
};

// Tracked-heap state (see heap.h). Kept whole across ResetSystemRecord.
struct HeapState {
  uint32_t head = kNoMemoryLink;      // newest block; kNoMemoryLink while the list was never made
  MemoryBlockHeader sentinel{};       // ends the list; link number kSentinelMemoryLink
  std::vector<MemoryBlockHeader*> links{nullptr, nullptr};  // link number -> header
  std::vector<uint32_t> freeLinks;    // link numbers given back by FreeMemory
  uint16_t serialCounter = 0;
  uint32_t totalSize = 0;             // modulo 2^32, like the 32-bit size fields
  int blockCount = 0;
  // Settings, all 0 at start.
  int traceAll = 0;       // 1: log every allocation and free
  int printTotals = 0;    // 1: log the totals after each allocation and free
  int checkGuards = 0;    // 1: check every guard on each allocation and free
  int traceSize = 0;      // log allocations of this size; negative: all of them
};

// Timer results of library start-up, read by ReadMicrosecondCounter.
struct TimerState {
  int performanceCounterFlag = 0;   // 1: the performance counter is used
  int64_t performanceFrequency = 0; // its counts per second
};

struct SystemRecord {
  LogRecord log;
  HeapState heap;
  TimerState timer;
};

SystemRecord& GetSystemRecord();

// Clears the record for a new start, keeping what the caller and the earlier
// start-up steps set: the log settings and state and the heap state.
void ResetSystemRecord();
