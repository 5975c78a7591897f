// Fuzzes the files of a scenario folder as the scenario command loads them.
// The first byte picks what the rest is: bit 0 clear, the list file of the
// official folder's automatic scripts and of one data kind's files (the
// named files mostly missing); set, a data file of one kind, named by its
// list file. The kind is (byte >> 1) mod 6. The folder is then listed and
// loaded slice by slice, on a fake clock, until the count done meets the
// total.
#include "game/data/state/game_values.h"
#include "game/event/scenario/scenario_loading.h"
#include "tests/support/environment/fake_clock.h"
#include "tests/support/game_files/scenario_folder_writer.h"
#include "tools/fuzz/fuzz_support.h"

#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const FreshGameState state;
  const FakeClock clock;
  const TempGameFolder& folder = FuzzFolder();
  std::filesystem::remove_all(folder.PathOf("Data"));  // the input before
  GameFolder = folder.Path() + "/";
  DataFolder = GameFolder + "\\Data\\";

  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string sub = std::string("Data/DataOfficial/") + ScenarioDataSubfolder((data[0] >> 1) % 6) + "/";
  if (data[0] & 1) {
    folder.Write(sub + "list.txt", "d.txt\r\n");
    folder.Write(sub + "d.txt", bytes);
  } else {
    folder.Write("Data/DataOfficial/Event_Auto/list.txt", bytes);
    folder.Write(sub + "list.txt", bytes);
  }
  WithinCost(size, [] {
    ScenarioManager manager;
    LoadOfficialFolder(manager, "DataOfficial");
    // One item at least per slice: the load ends within as many slices as
    // there are items.
    for (int32_t frame = 0; frame <= manager.listedCounts[0] + static_cast<int32_t>(manager.dataFileQueue.size());
         ++frame) {
      if (LoadScenarioSlice(manager) == manager.total) return;
    }
    __builtin_trap();
  });
  return 0;
}
