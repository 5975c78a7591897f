// Fuzzes the data-file buffer readers: the first input byte picks the
// record, the rest is the plain (unscrambled) bytes it is read from.
// Message boxes answer at once and a process exit unwinds, as in tests.
#include "game/data/files/database_file.h"
#include "game/data/files/event_record_file.h"
#include "game/data/files/save_buffer.h"
#include "game/data/records/common_event.h"
#include "game/data/records/game_info.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/variables/variable_store.h"
#include "tools/fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>

namespace {

void ReadRecord(uint8_t kind, DataFileBuffer& file) {
  switch (kind % 8) {
    case 0: {
      GameInfo info;
      bool endMarkerOk = false;
      (void)ParseGameInfo(info, file.buffer, &endMarkerOk);
      break;
    }
    case 1: {
      DbTypeContents contents;
      // One contents object is reused for each read, until the reader returns false.
      while (ReadDbTypeContents(contents, file)) {
      }
      break;
    }
    case 2:
    case 3: {
      DbTypeDefinition definition;
      // A first byte of 10 gives 10 % 8 = 2, the old version; 11 gives 3, the new one.
      while (ReadDbTypeDefinition(definition, file, kind % 8 == 2 ? kDbVersionOld : kDbVersionNew)) {
      }
      break;
    }
    case 4: {
      CommonEvent event;
      while (ReadCommonEvent(event, file)) {
      }
      break;
    }
    case 5: {
      MapHeader header;
      MapEvent event;
      if (ReadMapHeader(header, file)) {
        // The count comes from the input itself, so the loop also stops at the first event that
        // cannot be read.
        for (int32_t i = 0; i < header.eventCount && ReadMapEvent(event, file); ++i) {
        }
      }
      break;
    }
    case 6: {
      VariableStore store;
      (void)ReadVariables(store, file, false);
      break;
    }
    default: {
      // The bits above the record choice pick a version from 96 to 105: byte 7 gives 96, byte 79
      // gives 96 + 9 = 105, byte 87 wraps to 96.
      SaveVersion = static_cast<int16_t>(96 + kind / 8 % 10);
      MainInterpreter interpreter{CommonEventList()};
      (void)ReadMainInterpreterState(interpreter, file);
      break;
    }
  }
  // The cursor may stand at the end of the buffer but not past it. A FuzzExit skips this check.
  if (file.cursor < 0 || static_cast<size_t>(file.cursor) > file.buffer.size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Without a first byte there is no record to pick; a single byte is enough and leaves the buffer
  // empty.
  if (size == 0) return 0;
  InstallQuietHooks();
  DataFileBuffer file;
  file.buffer.assign(data + 1, data + size);
  try {
    ReadRecord(data[0], file);
  } catch (const FuzzExit&) {
  }
  return 0;
}
