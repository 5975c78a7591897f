/*
 * Turns calls that would block or end the process into plain returns or a thrown FuzzExit, keeps
 * one temporary folder for the whole run, and rebuilds the game state for each FreshGameState.
 * That constructor goes through FuzzFolder, which installs the hooks first, so creating the object
 * is enough setup. LoadFolderGame and NameMap0 then fill the state, while WithinCost runs the
 * read, catches FuzzExit and traps when memory use passes the bound.
 */
#include "tools/fuzz/fuzz_support.h"

#include "engine/core/files/file_table.h"
#include "game/core/game_state.h"
#include "game/data/files/database_load_all.h"
#include "game/data/records/database.h"
#include "game/data/records/game_info.h"
#include "game/data/screen/error_banner.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/state/system_state.h"
#include "game/data/variables/variable_store.h"
#include "game/world/map_state.h"
#include "game/world/world_objects.h"
#include "platform/hooks.h"
#include "tests/support/mutator.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {
int banners = 0;
}  // namespace

void InstallQuietHooks() {
  static const bool installed = [] {
    // The exit hook throws rather than returning into code that expects the process to be gone.
    // WithinCost is what catches it, so game code that may exit belongs inside that call.
    PlatformHooksSeam.Set({
        .messageBox = [](const char*, const char*, unsigned) { return IDOK; },
        .exitProcess = [](int code) -> void { throw FuzzExit{code}; },
        .debugOutput = [](const char*) {},
        .waitForKey = [](int (*)()) { return 0; },
    });
    ErrorBannerSeam.Set({.showErrorBanner = [](const ErrorBannerLayout&) { ++banners; }});
    return true;
  }();
  (void)installed;
}

int ShownBanners() { return banners; }

const TempGameFolder& FuzzFolder() {
  InstallQuietHooks();
  // Kept until the process ends, so a file written for one input is still there for the next.
  static const std::unique_ptr<TempGameFolder> folder = [] {
    InstallFileFunctionTable(nullptr);
    return std::make_unique<TempGameFolder>();
  }();
  return *folder;
}

FreshGameState::FreshGameState() {
  FuzzFolder();
  BuildGameState();
  TheSystemState->sceneNumber = kSceneGame;
}

FreshGameState::~FreshGameState() { TearDownGameState(); }

bool LoadFolderGame(int32_t map) {
  GameFolder = FuzzFolder().Path() + "/";
  DataFolder = GameFolder + "\\Data\\";
  // The interpreter and variable store below are made from the common event list, so loading has
  // to come first; a failed load returns before either is remade.
  if (!LoadGameInfo(*TheGameInfo, "Game.dat") || !LoadAllDatabases()) return false;
  *TheMainInterpreter = MainInterpreter(*TheCommonEventList);
  ResetVariableStore(*TheVariableStore, *TheCommonEventList);
  TheVariableStore->interpreter = &*TheMainInterpreter;
  ResetMapState(*TheMapState);
  return LoadMap(*TheMapState, map);
}

void NameMap0(const std::string& file) {
  Database& db = *TheSystemDatabase;
  if (db.contents.empty()) db.contents.resize(1);
  DbTypeContents& maps = db.contents[0];
  maps.itemCodes = {2000, 1000, 1001, 1002, 1003};  // file, music, sound, loop, panorama
  DbDataRow row;
  row.texts = {file};
  row.numbers = {-2, -2, 0, -2};
  // Replaces all rows, so a second call renames map 0 rather than adding a map.
  maps.rows = {row};
}

void WithinCost(size_t inputSize, const std::function<void()>& read, size_t perByte, size_t allowance) {
  size_t largest = 0, held = 0;
  {
    AllocationWatch watch;
    try {
      read();
    } catch (const FuzzExit&) {
    }
    largest = watch.Largest();
    held = watch.MostHeld();
  }
  // With the default arguments, an input of 1000 bytes may use 16777216 + 1024 * 1000 = 17801216
  // bytes.
  const size_t bound = allowance + perByte * inputSize;
  if (largest > bound || held > bound) {
    std::fprintf(stderr, "input of %zu bytes: largest allocation %zu, held at once %zu, bound %zu\n", inputSize,
                 largest, held, bound);
    __builtin_trap();
  }
}

void WithinCostFromMemory(const uint8_t* data, size_t size, const std::function<void(MemoryStream*)>& read,
                          size_t perByte) {
  InstallQuietHooks();
  WithinCost(
      size,
      [&] {
        MemoryStream* stream = OpenMemoryStream(data, size);
        if (stream == nullptr) return;
        read(stream);
        CloseMemoryStream(stream);
      },
      perByte);
}

std::pair<std::string_view, std::string_view> SplitInput(const uint8_t* data, size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  if (size < 4) return {{}, all};
  const uint32_t length =
      uint32_t{data[0]} | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16 | uint32_t{data[3]} << 24;
  // With 10 bytes and a stated length of 100, the first part is cut to 6 bytes and the second is
  // empty, so neither substr starts past the end.
  const size_t first = std::min<size_t>(length, size - 4);
  return {all.substr(4, first), all.substr(4 + first)};
}

std::string JoinInput(std::string_view first, std::string_view second) {
  const auto length = static_cast<uint32_t>(first.size());
  std::string input{static_cast<char>(length), static_cast<char>(length >> 8), static_cast<char>(length >> 16),
                    static_cast<char>(length >> 24)};
  return input.append(first).append(second);
}
