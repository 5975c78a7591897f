/*
 * Holds the one shared record and resets it by saving the groups to keep, assigning a fresh record
 * and putting them back.
 */
#include "engine/core/library/system_record.h"

#include <utility>

SystemRecord& GetSystemRecord() {
  // Never destroyed, so blocks freed by static destructors still find the heap.
  static SystemRecord* const record = new SystemRecord();
  return *record;
}

void ResetSystemRecord() {
  SystemRecord& record = GetSystemRecord();
  LogRecord log = record.log;
  HeapState heap = std::move(record.heap);
  const WindowSettings windowSettings = record.windowSettings;
  const LibraryRunState run = record.run;
  const LibrarySettings settings = record.settings;
  const SystemInformation system = record.system;
  // Assigned in place, so references from GetSystemRecord stay valid; timer, window state and
  // requestedDrawArea fall back to their defaults.
  record = SystemRecord{};
  record.log = log;
  record.heap = std::move(heap);
  record.windowSettings = windowSettings;
  record.run = run;
  record.settings = settings;
  record.system = system;
}
