#include "game/core/program_start.h"

#include "engine/core/api.h"
#include "game/core/added_fonts.h"
#include "game/core/banner_on_screen.h"
#include "game/core/game_scene.h"
#include "game/core/start_block.h"
#include "game/data/files/database_load_all.h"
#include "game/data/files/game_ini.h"
#include "game/data/records/game_info.h"
#include "game/data/screen/error_banner.h"
#include "game/data/sound/midi_player.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/state/system_state.h"
#include "game/data/utilities/game_log.h"
#include "game/display/display_objects.h"
#include "game/display/graphics_restore.h"
#include "game/display/text_resources.h"
#include "game/world/characters/character.h"
#include "platform/display/gdi_blit.h"
#include "platform/files/files.h"
#include "platform/hooks.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr char kTestPlayCommandLine[] = "Test_Of_Main";
constexpr int kIconResource = 101;
constexpr int kSlowestWalkFactor = 4;  // quarters: the walk-speed factors are at least 1

// "Main 初期化開始\n"
constexpr char kLogStart[] = "Main \x8F\x89\x8A\xFA\x89\xBB\x8AJ\x8En\n";
// "フォント読み込み完了\n"
constexpr char kLogFonts[] = "\x83t\x83H\x83\x93\x83g\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x8A\xAE\x97\xB9\n";
// "ゲーム基本情報ファイル読み込み完了\n"
constexpr char kLogGameInfo[] =
    "\x83Q\x81[\x83\x80\x8A\xEE\x96{\x8F\xEE\x95\xF1\x83t\x83@\x83"
    "C\x83\x8B\x93\xC7\x82\xDD\x8D\x9E\x82\xDD"
    "\x8A\xAE\x97\xB9\n";
// "第二次初期化　開始\n"
constexpr char kLogSecondStage[] = "\x91\xE6\x93\xF1\x8E\x9F\x8F\x89\x8A\xFA\x89\xBB\x81@\x8AJ\x8En\n";
// "起動中です、この処理にはしばらく時間がかかることがあります"
constexpr char kStartingCaption[] =
    "\x8BN\x93\xAE\x92\x86\x82\xC5\x82\xB7\x81"
    "A\x82\xB1\x82\xCC\x8F\x88\x97\x9D\x82\xC9\x82\xCD\x82\xB5\x82\xCE"
    "\x82\xE7\x82\xAD\x8E\x9E\x8A\xD4\x82\xAA\x82\xA9\x82\xA9\x82\xE9\x82\xB1\x82\xC6\x82\xAA\x82\xA0\x82\xE8\x82\xDC"
    "\x82\xB7";
// "24ビットカラーの画面モードでは、\r\nウィンドウモードでの起動ができません。\r\n強制的に全画面で起動します。"
constexpr char kDepth24Text[] =
    "24\x83r\x83"
    "b\x83g\x83J\x83\x89\x81[\x82\xCC\x89\xE6\x96\xCA\x83\x82\x81[\x83h\x82\xC5\x82\xCD\x81"
    "A\r\n"
    "\x83"
    "E\x83"
    "B\x83\x93\x83h\x83"
    "E\x83\x82\x81[\x83h\x82\xC5\x82\xCC\x8BN\x93\xAE\x82\xAA\x82\xC5\x82\xAB"
    "\x82\xDC\x82\xB9\x82\xF1\x81"
    "B\r\n\x8B\xAD\x90\xA7\x93I\x82\xC9\x91S\x89\xE6\x96\xCA\x82\xC5\x8BN\x93\xAE"
    "\x82\xB5\x82\xDC\x82\xB7\x81"
    "B";
// "画面モード調整"
constexpr char kDepth24Caption[] = "\x89\xE6\x96\xCA\x83\x82\x81[\x83h\x92\xB2\x90\xAE";
// "これより、処理が高速な「3Dモード」でゲームの起動を行います。\nもし起動しなかった場合は、もう一度実行して
// ください。\n次回実行時から、処理が安定している「ソフトウェアモード」で起動します。"
constexpr char kFirstStartText[] =
    "\x82\xB1\x82\xEA\x82\xE6\x82\xE8\x81"
    "A\x8F\x88\x97\x9D\x82\xAA\x8D\x82\x91\xAC\x82\xC8\x81u3D\x83\x82\x81["
    "\x83h\x81v\x82\xC5\x83Q\x81[\x83\x80\x82\xCC\x8BN\x93\xAE\x82\xF0\x8Ds\x82\xA2\x82\xDC\x82\xB7\x81"
    "B\n"
    "\x82\xE0\x82\xB5\x8BN\x93\xAE\x82\xB5\x82\xC8\x82\xA9\x82\xC1\x82\xBD\x8F\xEA\x8D\x87\x82\xCD\x81"
    "A\x82\xE0"
    "\x82\xA4\x88\xEA\x93x\x8E\xC0\x8Ds\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81"
    "B\n"
    "\x8E\x9F\x89\xF1\x8E\xC0\x8Ds\x8E\x9E\x82\xA9\x82\xE7\x81"
    "A\x8F\x88\x97\x9D\x82\xAA\x88\xC0\x92\xE8\x82\xB5"
    "\x82\xC4\x82\xA2\x82\xE9\x81u\x83\x5C\x83t\x83g\x83"
    "E\x83"
    "F\x83"
    "A\x83\x82\x81[\x83h\x81v\x82\xC5\x8BN"
    "\x93\xAE\x82\xB5\x82\xDC\x82\xB7\x81"
    "B";
// "『%s』 初回起動メッセージ"
constexpr char kFirstStartCaptionFormat[] =
    "\x81w%s\x81x \x8F\x89\x89\xF1\x8BN\x93\xAE\x83\x81\x83"
    "b\x83Z\x81[\x83W";
// "DirectDraw未使用で起動"
constexpr char kNoDirectDrawText[] = "DirectDraw\x96\xA2\x8Eg\x97p\x82\xC5\x8BN\x93\xAE";
// "起動に失敗しました"
constexpr char kStartFailedText[] = "\x8BN\x93\xAE\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// "エラー"
constexpr char kErrorCaption[] = "\x83G\x83\x89\x81[";
// Said on the terminal beside the box above when the start met another game.
constexpr char kAnotherGameOpen[] =
    "karu-player: the game did not start: another game of this player is open, and only one plays at a time. "
    "Close it, then start this one again.";

constexpr char kArchiveExtension[] = "karu";

void Reached(const char* step) { StartUpWatchLinks->reached(step); }

void TestPlayLog(const char* line) {
  if (TestPlayFlag) WriteGameLog(line);
}

int DesktopColourDepth() {
  HDC screen = GetDC(nullptr);
  const int depth = GetDeviceCaps(screen, PLANES) * GetDeviceCaps(screen, BITSPIXEL);
  ReleaseDC(nullptr, screen);
  return depth;
}

// The screen and frame timing that Game.dat asks for.
void ApplyScreenSettings(GameInfo& info) {
  const int chip = info.Setting(kSettingChipSize);
  if (chip == 32 || chip == 16) {
    ChipSize = chip;
    DisplayScale = chip == 16 ? 2 : 1;
    ApiSetScreenModeParams(640, 480, 16, 60);
  }
  FrameStep = FrameStepFromRate(info.Setting(kSettingFramesPerSecond));
  ApplyTileSizeDefaults(*TheMainInterpreter);
}

// The start-up guard: a run that never got past the library's start leaves
// Start=1, and the next run starts in software images, as every run after it.
void ChooseDrawingMode(int start) {
  if (start == 1 || SoftModeFlag == 1) {
    WriteGameIni(1, 1, 0);
    SoftModeFlag = 1;
    ApiEnable3DDrawing(0);
    ApiSetSoftwareRenderFlag(0);
    if (TheSystemState->platformId < 2) {
      MessageBoxA(nullptr, kNoDirectDrawText, "", MB_OK);
      ApiEnableDirectDrawDevice(0);
    }
  } else {
    WriteGameIni(1, SoftModeFlag, 0);
  }
}

void StartMidi(const GameInfo& info) {
  if (info.Setting(kSettingMidiOn) != 1) return;
  const int device = info.Setting(kSettingMidiDevice) == 0 ? -1 : -1000;
  if (SetMidiDevice(device, 0) != 0) {
    MidiAvailable = 0;
    ReleaseMidiDll();
  }
}

// The process end that was in force when the library started; the library's
// end puts it back.
void (*exitBeforeLibrary)(int code) = nullptr;

void SetProcessExit(void (*exit)(int code)) {
  PlatformHooks hooks = PlatformHooksSeam.Get();
  hooks.exitProcess = exit;
  PlatformHooksSeam.Set(hooks);
}

void LibraryEnding() {
  ErrorBannerLinks.Reset();
  LibraryRunning = false;
  if (exitBeforeLibrary) {
    SetProcessExit(exitBeforeLibrary);
    exitBeforeLibrary = nullptr;
  }
}

// A process end while the library runs (a damaged data file) ends the
// library first, so its window, log and heap report are closed as at a
// normal end. An end with -1 is the library's own fatal end, which has
// ended it already.
void ExitEndingLibrary(int code) {
  void (*exit)(int) = exitBeforeLibrary;
  const bool libraryToEnd = code != -1;
  LibraryEnding();
  if (libraryToEnd) ApiEndLibrary();
  exit(code);
}

// Once the library runs, the error banner is drawn on the screen.
void LibraryStarted() {
  LibraryRunning = true;
  ErrorBannerLinks.Set({.drawOnScreen = DrawErrorBannerOnScreen});
  exitBeforeLibrary = PlatformHooksSeam->exitProcess;
  SetProcessExit(ExitEndingLibrary);
}

// The main loop: scenes until the game quits or the window closes; a return
// to the title runs the start block again.
void RunTitleLoop(GameScene& scene) {
  bool firstPass = true;
  for (;;) {
    RunStartBlock(firstPass);
    firstPass = false;
    Reached("start block");
    for (;;) {
      if (ApiProcessMessage() != 0) return;
      DispatchScene(scene);
      const int32_t number = TheSystemState->sceneNumber;
      if (number == kSceneStartBlock) break;
      if (number == kSceneQuit) return;
    }
  }
}

}  // namespace

constinit Seam<StartUpWatch> StartUpWatchLinks{{.reached = [](const char*) {}}};

int RunGame(const std::string& gameFolder, const std::string& commandLine) {
  TestPlayFlag = commandLine == kTestPlayCommandLine;
  const int desktopDepth = DesktopColourDepth();
  TestPlayLog(kLogStart);
  ApiSetWindowIconResource(kIconResource);
  ApiEnable3DDrawing(1);
  GameFolder = gameFolder;
  DataFolder = GameFolder + "\\Data\\";
  SetCurrentDirectoryA(GameFolder.c_str());
  const std::vector<std::string> fonts = AddGameFonts(GameFolder);
  TestPlayLog(kLogFonts);
  Reached("process set-up");

  GameInfo& info = *TheGameInfo;
  if (!LoadGameInfo(info, "Game.dat")) {
    RemoveGameFonts(GameFolder, fonts);
    return 1;  // a failure, as the other data files' failures end
  }
  ApiSetRunWhileInactive(1);
  for (size_t walk : {kSettingEventSpeed, kSettingPartySpeed}) {
    if (walk < info.settings.size()) info.settings[walk] = std::max<int8_t>(info.settings[walk], kSlowestWalkFactor);
  }
  MidiAvailable = 1;
  TestPlayLog(kLogGameInfo);
  ApiEnableLogOutput(TestPlayFlag);
  ApplyScreenSettings(info);
  TestPlayLog(kLogSecondStage);
  ApiSetWindowCaption(kStartingCaption);

  int start = 0;
  ReadGameIni(&start, &SoftModeFlag, &WindowModeFlag, &SEandBGM, &FrameSkip);
  if (desktopDepth == 24 && WindowModeFlag == 1) {
    WindowModeFlag = 0;
    MessageBoxA(nullptr, kDepth24Text, kDepth24Caption, MB_OK);
  }
  ApiChangeWindowMode(WindowModeFlag);
  if (start == -1) {
    std::vector<char> caption(sizeof kFirstStartCaptionFormat + info.Text(kTextTitle).size());
    std::snprintf(caption.data(), caption.size(), kFirstStartCaptionFormat, info.Text(kTextTitle).c_str());
    MessageBoxA(nullptr, kFirstStartText, caption.data(), MB_OK);
  }
  const std::optional<std::string> iniBeforeStart = ReadGameIniBytes();
  ChooseDrawingMode(start);
  Reached("Game.dat and Game.ini");

  if (ApiInitLibrary() == -1) {
    // A start refused because another game of this player is open never
    // reached the devices the guard's Start=1 is for: the settings stay as
    // they were, and the terminal is told why.
    if (ApiDoubleStartRefused()) {
      RestoreGameIniBytes(iniBeforeStart);
      WriteTerminalLine(kAnotherGameOpen);
    }
    MessageBoxA(nullptr, kStartFailedText, kErrorCaption, MB_OK);
    RemoveGameFonts(GameFolder, fonts);
    return -1;
  }
  LibraryStarted();
  StartMidi(info);
  WriteGameIni(0, SoftModeFlag, 0);
  ApiEnableArchiveAccess(1);
  ApiSetArchiveExtension(kArchiveExtension);
  ApiSetArchiveKey(info.Text(kTextArchiveKey).c_str());
  ApiSetTransparentKeyColor(254, 0, 254);
  Reached("library start");

  LoadAllDatabases();
  Reached("databases");
  {
    GameScene scene;
    LoadIconList(*TheTextResources);
    RegisterGameGraphicsRestore();
    Reached("scene");
    RunTitleLoop(scene);

    ApiDeleteAllSounds();
    ApiResetFontSystem();
    LibraryEnding();
    ApiEndLibrary();
    if (info.Setting(kSettingMidiOn) == 1) ReleaseMidiDll();
    WriteGameIni(0, SoftModeFlag, FrameSkip);
  }
  SetCurrentDirectoryA(GameFolder.c_str());
  RemoveGameFonts(GameFolder, fonts);
  return GameDataFailed ? 1 : 0;
}
