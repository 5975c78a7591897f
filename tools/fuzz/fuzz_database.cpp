// Fuzzes a database as the player's start reads it: the input is two parts
// (fuzz_support.h), "BasicData\DataBase.project" with the type definitions
// and "BasicData\DataBase.dat" with the contents, read together by
// LoadDatabase.
#include "game/data/files/database_file.h"
#include "game/data/records/database.h"
#include "tools/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const FreshGameState state;
  const auto [project, contents] = SplitInput(data, size);
  FuzzFolder().Write("Data/BasicData/DataBase.project", project);
  FuzzFolder().Write("Data/BasicData/DataBase.dat", contents);
  WithinCost(size, [] {
    Database db;
    (void)LoadDatabase(db, kUserDatabaseName);
  });
  return 0;
}
