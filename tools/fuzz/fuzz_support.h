// What the harnesses share: hooks that never block (message boxes answer at
// once, a process exit unwinds, banners and waits for a key return), one
// private game folder for the whole run, a fresh game state per input, the
// bound on what one input may cost, and the framing of inputs made of two
// parts.
#pragma once

#include "engine/core/files/streams.h"
#include "tests/support/game_files/temp_game_folder.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

// Thrown by the quiet hooks where the player would end the process.
struct FuzzExit {
  int code;
};

// Installs the quiet hooks (once); every banner shown adds one to
// ShownBanners().
void InstallQuietHooks();
int ShownBanners();

// The run's game folder: a fresh temporary folder, the file layer's current
// folder from the first call on (the quiet hooks installed with it).
const TempGameFolder& FuzzFolder();

// The game's objects built afresh, in the game scene, for one input; torn
// down with the object.
class FreshGameState {
public:
  FreshGameState();
  ~FreshGameState();
  FreshGameState(const FreshGameState&) = delete;
  FreshGameState& operator=(const FreshGameState&) = delete;
};

// Makes the run's game folder the game's folder and reads its game data
// into the fresh game state as the start-up does (Game.dat, the databases,
// the common events), with a main interpreter and variable store made for
// them and map n loaded: the running game a save is written from and loaded
// into. False when any of it cannot be read.
bool LoadFolderGame(int32_t map);

// Names the file of map 0 (under the data folder) in the system database,
// as the world's start reads it.
void NameMap0(const std::string& file);

// Runs one input's read; a process exit (FuzzExit) ends it like a return.
// Traps, so that the fuzzer keeps the input, when one allocation of the
// read, or what it holds at once, passes the allowance plus perByte bytes
// for each byte of the input: a count or length taken from a file without
// checking it against the file.
void WithinCost(size_t inputSize, const std::function<void()>& read, size_t perByte = 1024,
                size_t allowance = size_t{16} << 20);
// The same for a read of the input through a memory stream (the library's
// streams, as decoders take them), with the quiet hooks installed.
void WithinCostFromMemory(const uint8_t* data, size_t size, const std::function<void(MemoryStream*)>& read,
                          size_t perByte);

// An input of two parts: a 32-bit little-endian length, the first part of
// that length (cut at the input's end), the second part after it.
std::pair<std::string_view, std::string_view> SplitInput(const uint8_t* data, size_t size);
std::string JoinInput(std::string_view first, std::string_view second);
