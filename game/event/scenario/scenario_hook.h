// The scenario hook (event command 10001): its operations (int 1) and the
// variables through which it talks with the game's own events.
#pragma once

#include <cstdint>

enum ScenarioHookOperation : int32_t {
  kScenarioStepOrQueueFree = 0,   // no text: one step of a run queue; a text: queue the free events of that path
  kScenarioLoadFolder = 1,        // list the scripts and data files of the folder the text names
  kScenarioLoadSlice = 2,         // compile and read listed items for a slice of time
  kScenarioCollectStartable = 3,  // queue the startable automatic (or dungeon) events
  kScenarioListFreeEvents = 4,    // place the startable free events in the place table
  kScenarioRebuildNameMaps = 5,
  kScenarioHookNothing = 6,
  kScenarioLoadDungeon = 7,  // read the dungeon file the text names
};

// Read by operations 0 and 3: the run queue they serve.
inline constexpr int32_t kScenarioRunQueueChoice = 2000000;
inline constexpr int32_t kScenarioManagerQueue = 0, kScenarioDungeonQueue = 1;
// Written by operation 2: the items compiled or read so far, and the items
// listed for loading.
inline constexpr int32_t kScenarioItemsLoaded = 2800000;
inline constexpr int32_t kScenarioItemsTotal = 2800001;
// Written by operations 0 and 3: the groups left in the run queue served.
inline constexpr int32_t kScenarioGroupsLeft = 2800002;
// String variable 0, read by operation 7: the dungeon file's folder prefix.
inline constexpr int32_t kScenarioDungeonFolderText = 3000000;
