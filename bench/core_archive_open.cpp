// Opening (and closing) a file of a resource archive by name, in a folder of
// 1,000, 10,000 and 100,000 entries, against the same in a folder of 10
// entries of the same archive, interleaved in the same run. The name is
// given in another letter case than the archive's, as games give them. The
// counter "x_10_entries" is the ratio of the two times: a lookup that does
// not scan the folder keeps it near 1 at every size.
#include "bench/bench_archives.h"
#include "bench/bench_folder.h"
#include "engine/core/files/file_table.h"
#include "tests/support/game_files/archive_writer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr char kKey[] = "BenchKey1234";
constexpr int kFolderSizes[] = {10, 1000, 10000, 100000};

std::string FolderName(int entries) { return "Folder" + std::to_string(entries); }

// Data.karu with one folder of each size, every file empty. Made once;
// removed at exit.
void MakeGameFolder() {
  static const BenchFolder folder;
  static const bool made = [] {
    ArchiveWriter writer({.version = 3, .keyString = std::string(kKey)});
    for (int entries : kFolderSizes)
      for (int i = 0; i < entries; ++i)
        writer.AddFile(FolderName(entries) + "\\Entry" + std::to_string(i) + ".dat", "", false);
    writer.WriteTo(folder.Path() + "/Data.karu");
    UseArchivesIn(folder.Path(), kKey);
    return true;
  }();
  (void)made;
}

// 256 names of the folder's files, spread over it, in upper case.
std::vector<std::string> NamesIn(int entries) {
  std::mt19937 rng(static_cast<unsigned>(entries));
  std::vector<std::string> names;
  for (int i = 0; i < 256; ++i)
    names.push_back("DATA\\" + FolderName(entries) + "\\ENTRY" + std::to_string(rng() % entries) + ".DAT");
  for (std::string& name : names)
    for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return names;
}

bool OpenAndClose(const std::string& name) {
  const FileFunctionTable& set = GetBuiltInFileSet(0);
  const int file = set.open(name.c_str(), 0, 1, 0);
  if (!file) return false;
  set.close(file);
  return true;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_ArchiveOpenByName(benchmark::State& state) {
  MakeGameFolder();
  const std::vector<std::string> names = NamesIn(static_cast<int>(state.range(0)));
  const std::vector<std::string> small = NamesIn(10);
  if (!OpenAndClose(names[0]) || !OpenAndClose(small[0])) {
    state.SkipWithError("the archive's files do not open");
    return;
  }
  double ours = 0, reference = 0;
  size_t next = 0;
  for (auto _ : state) {
    const std::string& name = names[next % names.size()];
    const std::string& smallName = small[next % small.size()];
    ++next;
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(OpenAndClose(name));
    const auto middle = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(OpenAndClose(smallName));
    ours += Seconds(middle - start);
    reference += Seconds(std::chrono::steady_clock::now() - middle);
  }
  state.counters["x_10_entries"] = ours / reference;
}
BENCHMARK(BM_ArchiveOpenByName)->ArgName("entries")->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace
