// Library start-up, end and fatal end, in the order of library_start.h.
#include "engine/core/library/library_start.h"

#include "engine/core/api/api_lock.h"
#include "engine/core/archive/archive_manager.h"
#include "engine/core/files/file_table.h"
#include "engine/core/input/input_devices.h"
#include "engine/core/input/text_entry.h"
#include "engine/core/library/heap.h"
#include "engine/core/library/library_links.h"
#include "engine/core/library/library_pending_parts.h"
#include "engine/core/library/library_system.h"
#include "engine/core/library/library_texts.h"
#include "engine/core/library/log.h"
#include "engine/core/library/on_screen_log.h"
#include "engine/core/library/system_record.h"
#include "engine/core/network/network_layer.h"
#include "engine/core/routines/text_routines.h"
#include "engine/core/sound/sound_device.h"
#include "engine/core/window/main_window.h"
#include "platform/hooks.h"
#include "platform/kernel/kernel.h"

#include <cstdarg>

namespace {

constexpr int kNewestWindowsFamilyCode = 264;
constexpr int kBackScreen = -2;
constexpr int kFrontScreen = -4;

SystemRecord& Record() { return GetSystemRecord(); }
const LibraryGraphics& Graphics() { return LibraryGraphicsLinks.Get(); }

template <typename... Arguments>
void Run(void (*step)(Arguments...), Arguments... arguments) {
  if (step) step(arguments...);
}

// Files through the built-in table, archives registered, the log in the
// current folder (the game folder the caller made current).
void StartFilesAndLog() {
  InitArchiveManager();
  InstallFileFunctionTable(nullptr);
  GetLibraryDirectory(&Record().log.folder);
  CreateLogFile();
}

// A 24-bit screen is not supported: a 24-bit desktop in window mode, or 24
// bits asked of the screen mode.
bool ColourDepthUnsupported() {
  if (Record().windowSettings.noWindow) return false;
  const int desktopBits = ReadDesktopColorBits();
  const int requestedBits = Graphics().requestedColorBits ? Graphics().requestedColorBits() : 16;
  return (desktopBits == 24 && Record().windowSettings.windowMode) || requestedBits == 24;
}

// What a failed step leaves behind is ended again.
int FailStart() {
  EndLibrary();
  Record().run.starting = 0;
  return -1;
}

}  // namespace

int InitLibrary() {
  SystemRecord& record = Record();
  const LibrarySettings& settings = record.settings;
  record.run.starting = 1;
  record.run.doubleStartRefused = 0;
  Run(Graphics().chooseDrawModeBeforeStart);
  StartFilesAndLog();
  if (ColourDepthUnsupported()) {
    WriteLogText(kLogNo24BitColor);
    record.run.starting = 0;
    return -1;
  }
  QueryPerformanceCounterFlag();
  LogSystemInformation();
  if (record.system.osCode == kNewestWindowsFamilyCode) Run(Graphics().setEmulatedFrontScreen, 1);
  // The file and memory stream tables are constant tables here.
  Run(Graphics().clearGraphRestoreHandler);
  if (InitComSystem() != 0) return FailStart();
  if (InitSystemAndWindow() != 0) return FailStart();
  ClearHttpTransferTable();
  if (!settings.noInput && InitInputDevices() < 0) return FailStart();
  if (!settings.noSound) InitSoundSystem();
  if (!settings.noGraphics && Graphics().initGraphicsDevice &&
      Graphics().initGraphicsDevice(record.windowSettings.handle) < 0)
    return FailStart();
  InitTextEntry();
  record.run.running = 1;
  Run(Graphics().setVSyncWait, 1);
  if (!record.windowSettings.windowMode && !record.log.hostWindowMode)
    ForceForegroundWindow(record.windowSettings.handle, 1);
  InitOnScreenLog();
  Run(Graphics().selectDrawScreen, kBackScreen);
  Run(Graphics().selectDrawScreen, kFrontScreen);
  if (!settings.noGraphics) Run(Graphics().blackenScreens);
  record.run.starting = 0;
  return 0;
}

int DoubleStartRefused() { return Record().run.doubleStartRefused; }

int EndLibrary() {
  SystemRecord& record = Record();
  record.run.ending = 1;
  EndOnScreenLog();
  DeleteAllHttpTransfers();
  EndNetwork();
  ReleaseCurrentMusic();
  Run(Graphics().endGraphicsDevice);
  EndInputDevices();
  EndSoundSystem();
  EndWindow();
  if (record.run.comInitialised) {
    CoUninitialize();
    WriteLogText(kLogComEnd);
    record.run.comInitialised = 0;
  }
  record.run.running = 0;
  // The pump's end was requested by the window's end (WM_DESTROY). A start
  // that failed before its window existed has no pump to end: waiting for
  // the request would never return.
  ChangeLibraryDirectory(record.log.folder.c_str());
  CloseAllArchives();
  DumpMemoryList();
  return 0;
}

void EndWithError(const char* text) {
  WriteLogText(text);
  WriteLogText("\n");
  EndLibrary();
  DestroyApiLock();
  ExitProcess(-1);
}

void EndWithErrorFormat(const char* format, ...) {
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  FormatStringV(text, sizeof text, format, arguments);
  va_end(arguments);
  EndWithError(text);
}
