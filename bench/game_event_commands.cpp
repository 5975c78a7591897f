// Event commands run by the interpreter frame after frame against the same
// work in plain C++, timed in the same run ("x_plain" is the ratio):
// - a counted loop of 1,000,000 passes, each three variable operations and
//   a branch on parity with two cases, against the loop on an int array;
// - string operations on a text of 1,000 characters in 20 lines, half of
//   them double-byte: appending it 50 times, cutting off its first lines
//   until it is empty, cutting off its first characters until it is empty,
//   against std::string append, find and substr, and erase.
#include "game/core/game_state.h"
#include "game/data/data_objects.h"
#include "game/data/error_banner.h"
#include "game/data/event_interpreter.h"
#include "game/data/system_state.h"
#include "game/data/variable_store.h"
#include "game/event/interpreter_frame.h"
#include "tests/support/event_commands.h"
#include "tests/support/event_writer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace commands;

double SecondsOf(auto&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The game state, with the frame budget's banner returning at once.
class BenchGame {
public:
  BenchGame() {
    BuildGameState();
    TheSystemState->sceneNumber = kSceneGame;
  }
  ~BenchGame() { TearDownGameState(); }

private:
  Seam<ErrorBannerShow>::Override banner_{ErrorBannerSeam, {.showErrorBanner = [](const ErrorBannerLayout&) {}}};
};

// Runs the list frame after frame until it ends.
void RunToEnd(EventInterpreter& interpreter, const CommandList& list) {
  BeginEventList(interpreter, list, -1, -1);
  while (IsInterpreterRunning(interpreter)) RunInterpreterFrame(interpreter);
}

constexpr int32_t kPasses = 1000000;
constexpr int32_t kV1 = 2000001, kV2 = 2000002, kV3 = 2000003, kEven = 2000004, kOdd = 2000005;
constexpr int32_t kPassCount = 2000009;  // 1,000,000 is a variable ID, not a number

void BM_CountedLoop(benchmark::State& state) {
  BenchGame game;
  const int32_t set = kPlainA | kPlainB;
  const CommandList list = {
      LoopCount(kPassCount),
      Variable(kV1, 0, 1, set | Assign(1), 1),                  // v1 += 1
      Variable(kV2, kV1, 2, kPlainB | Operand(4), 1),           // v2 = v1 mod 2
      Variable(kV3, kV1, 0, kPlainB | Assign(1), 1),            // v3 += v1
      BranchOnVariables({{kV2, 0, 2}}, 1),
      CaseMarker(1, 1),
      Variable(kEven, 0, 1, set | Assign(1), 2),
      CaseMarker(0, 1),
      Variable(kOdd, 0, 1, set | Assign(1), 2),
      BranchEnd(1),
      LoopEnd(),
      Cmd({0}),
  };
  WriteIntVariable(*TheVariableStore, kPassCount, kPasses);
  EventInterpreter interpreter;
  std::vector<int32_t> v(6);
  double interpreted = 0, plain = 0;
  for (auto _ : state) {
    for (int32_t id : {kV1, kV2, kV3, kEven, kOdd}) WriteIntVariable(*TheVariableStore, id, 0);
    const double seconds = SecondsOf([&] { RunToEnd(interpreter, list); });
    plain += SecondsOf([&] {
      std::fill(v.begin(), v.end(), 0);
      for (int32_t pass = 0; pass < kPasses; ++pass) {
        benchmark::DoNotOptimize(v.data());
        v[1] += 1;
        v[2] = v[1] % 2;
        v[3] = static_cast<int32_t>(std::min<int64_t>(int64_t{v[3]} + v[1], 2000000000));
        if (v[2] == 0) {
          v[4] += 1;
        } else {
          v[5] += 1;
        }
      }
      benchmark::ClobberMemory();
    });
    interpreted += seconds;
    state.SetIterationTime(seconds);
  }
  if (ReadIntVariable(*TheVariableStore, kEven) != kPasses / 2) state.SkipWithError("the loop did not run through");
  state.counters["x_plain"] = interpreted / plain;
}

// 20 lines of 25 single-byte and 25 double-byte characters.
std::string TwentyLines() {
  std::string text;
  for (int line = 0; line < 20; ++line) {
    for (int i = 0; i < 25; ++i) {
      text += static_cast<char>('a' + (line + i) % 26);
      text += "\x83";
      text += static_cast<char>(0x40 + (line * 7 + i) % 60);
    }
    if (line < 19) text += '\n';
  }
  return text;
}

constexpr int32_t kText = 3000001, kSource = 3000002, kPiece = 3000003;

// Runs the list once per iteration against the plain work; the list's
// texts are set by prepare first.
template <typename Prepare, typename Plain>
void CompareStrings(benchmark::State& state, const CommandList& list, Prepare prepare, Plain plainWork) {
  EventInterpreter interpreter;
  double interpreted = 0, plain = 0;
  for (auto _ : state) {
    prepare();
    const double seconds = SecondsOf([&] { RunToEnd(interpreter, list); });
    plain += SecondsOf(plainWork);
    interpreted += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["x_plain"] = interpreted / plain;
}

void BM_StringAppend(benchmark::State& state) {
  BenchGame game;
  const std::string text = TwentyLines();
  const CommandList list = {LoopCount(50), Cmd({122, kText, 1 | 1 << 8, kSource}, {}, 1), LoopEnd(), Cmd({0})};
  CompareStrings(
      state, list,
      [&] {
        WriteTextVariable(*TheVariableStore, kText, "");
        WriteTextVariable(*TheVariableStore, kSource, text);
      },
      [&] {
        std::string appended;
        for (int i = 0; i < 50; ++i) {
          benchmark::DoNotOptimize(appended.data());
          appended += text;
        }
        benchmark::DoNotOptimize(appended);
      });
}

void BM_StringCutFirstLines(benchmark::State& state) {
  BenchGame game;
  const std::string text = TwentyLines();
  const CommandList list = {LoopCount(20), Cmd({122, kPiece, 1 | 3 << 8, kSource}, {}, 1), LoopEnd(), Cmd({0})};
  CompareStrings(
      state, list, [&] { WriteTextVariable(*TheVariableStore, kSource, text); },
      [&] {
        std::string source = text, piece;
        while (!source.empty()) {
          const size_t end = source.find('\n');
          piece = source.substr(0, end);
          source = end == std::string::npos ? std::string() : source.substr(end + 1);
          benchmark::DoNotOptimize(piece);
        }
      });
}

void BM_StringCutFirstCharacters(benchmark::State& state) {
  BenchGame game;
  const std::string text = TwentyLines();
  const CommandList list = {LoopCount(1019), Cmd({122, kPiece, 1 | 4 << 8, kSource}, {}, 1), LoopEnd(), Cmd({0})};
  CompareStrings(
      state, list, [&] { WriteTextVariable(*TheVariableStore, kSource, text); },
      [&] {
        std::string source = text, piece;
        while (!source.empty()) {
          const auto c = static_cast<unsigned char>(source[0]);
          const size_t n = std::min<size_t>((c >= 0x81 && c <= 0x9F) || c >= 0xE0 ? 2 : 1, source.size());
          piece = source.substr(0, n);
          source.erase(0, n);
          benchmark::DoNotOptimize(piece);
        }
      });
}

}  // namespace

BENCHMARK(BM_CountedLoop)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringAppend)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StringCutFirstLines)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StringCutFirstCharacters)->UseManualTime()->Unit(benchmark::kMicrosecond);
