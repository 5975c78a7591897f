// Event commands run by the interpreter frame after frame against the same
// work in plain C++, timed in the same run ("x_plain" is the ratio):
// - a counted loop of 1,000,000 passes, each three variable operations and
//   a branch on parity with two cases, against the loop on an int array;
// - string operations on texts of 1,000 and of 100,000 characters in lines
//   of 50, half of them double-byte: appending the text 50 times, cutting
//   off its first lines until it is empty, cutting off its first 1,019
//   characters (all of the short text), against std::string append, find,
//   substr and erase doing the same in place (the appended string, like the
//   store's text, keeps its capacity from round to round).
// Times are the thread's CPU time, so that other work on a loaded machine
// weighs on neither side; the text operations are timed over batches of
// rounds (kRoundsPerTiming).
#include "bench/ratio_timing.h"
#include "game/core/game_state.h"
#include "game/data/screen/error_banner.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/event_interpreter.h"
#include "game/data/state/system_state.h"
#include "game/data/variables/variable_store.h"
#include "game/event/interpreter_frame.h"
#include "tests/support/game_files/event_commands.h"
#include "tests/support/game_files/event_writer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace commands;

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
  // clang-format off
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
      Cmd({kCmdBlank}),
  };
  // clang-format on
  WriteIntVariable(*TheVariableStore, kPassCount, kPasses);
  EventInterpreter interpreter;
  std::vector<int32_t> v(6);
  double interpreted = 0, plain = 0;
  for (auto _ : state) {
    for (int32_t id : {kV1, kV2, kV3, kEven, kOdd}) WriteIntVariable(*TheVariableStore, id, 0);
    const double seconds = CpuSecondsOf([&] { RunToEnd(interpreter, list); });
    plain += CpuSecondsOf([&] {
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

// Lines of 25 single-byte and 25 double-byte characters, separated by LF:
// 50 characters a line, the LFs counted too.
std::string TextOfCharacters(int64_t characters) {
  const int64_t lines = std::max<int64_t>(1, characters / 50);
  std::string text;
  for (int64_t line = 0; line < lines; ++line) {
    for (int64_t i = 0; i < 25; ++i) {
      text += static_cast<char>('a' + (line + i) % 26);
      text += "\x83";
      text += static_cast<char>(0x40 + (line * 7 + i) % 60);
    }
    if (line + 1 < lines) text += '\n';
  }
  return text;
}

constexpr int32_t kText = 3000001, kSource = 3000002, kPiece = 3000003;
constexpr int32_t kAppends = 50;
// All the characters of the short text, the first ones of the long one.
constexpr int32_t kCharacterCuts = 1019;

std::string TextOf(int32_t id) { return ReadTextVariable(*TheVariableStore, id); }

// Rounds timed together: reading the thread's CPU time is a system call,
// which on a virtual machine costs about as much as the plain work on the
// short text; spread over this many rounds it weighs on neither side.
constexpr int kRoundsPerTiming = 16;

// Runs the list against the plain work, kRoundsPerTiming rounds each per
// iteration; the list's texts are set by prepare before each of its rounds
// (timed with it), and check tells what the list left wrong (empty when all
// is right).
template <typename Prepare, typename Plain, typename Check>
void CompareStrings(benchmark::State& state, const CommandList& list, Prepare prepare, Plain plainWork, Check check) {
  EventInterpreter interpreter;
  double interpreted = 0, plain = 0;
  for (auto _ : state) {
    const double seconds = CpuSecondsOf([&] {
                             for (int round = 0; round < kRoundsPerTiming; ++round) {
                               prepare();
                               RunToEnd(interpreter, list);
                             }
                           }) /
                           kRoundsPerTiming;
    plain += CpuSecondsOf([&] {
               for (int round = 0; round < kRoundsPerTiming; ++round) plainWork();
             }) /
             kRoundsPerTiming;
    interpreted += seconds;
    state.SetIterationTime(seconds);
  }
  const std::string wrong = check();
  if (!wrong.empty()) state.SkipWithError(wrong.c_str());
  state.counters["x_plain"] = interpreted / plain;
}

void BM_StringAppend(benchmark::State& state) {
  BenchGame game;
  const std::string text = TextOfCharacters(state.range(0));
  const CommandList list = {LoopCount(kAppends), Cmd({kCmdStringOperation, kText, 1 | 1 << 8, kSource}, {}, 1),
                            LoopEnd(), Cmd({kCmdBlank})};
  // The store's text is emptied before each round and keeps its capacity:
  // so does the plain string, and the two allocate alike.
  std::string appended;
  CompareStrings(
      state, list,
      [&] {
        WriteTextVariable(*TheVariableStore, kText, "");
        WriteTextVariable(*TheVariableStore, kSource, text);
      },
      [&] {
        appended.clear();
        for (int i = 0; i < kAppends; ++i) {
          benchmark::DoNotOptimize(appended.data());
          appended += text;
        }
        benchmark::DoNotOptimize(appended);
      },
      [&] { return TextOf(kText).size() == kAppends * text.size() ? "" : "the appends went wrong"; });
}

void BM_StringCutFirstLines(benchmark::State& state) {
  BenchGame game;
  const std::string text = TextOfCharacters(state.range(0));
  const auto lines = static_cast<int32_t>(std::count(text.begin(), text.end(), '\n') + 1);
  const CommandList list = {LoopCount(lines), Cmd({kCmdStringOperation, kPiece, 1 | 3 << 8, kSource}, {}, 1), LoopEnd(),
                            Cmd({kCmdBlank})};
  CompareStrings(
      state, list, [&] { WriteTextVariable(*TheVariableStore, kSource, text); },
      [&] {
        std::string source = text, piece;
        while (!source.empty()) {
          const size_t end = source.find('\n');
          piece = source.substr(0, end);
          source.erase(0, end == std::string::npos ? end : end + 1);
          benchmark::DoNotOptimize(piece);
        }
      },
      [&] {
        const bool right = TextOf(kSource).empty() && TextOf(kPiece) == text.substr(text.rfind('\n') + 1);
        return right ? "" : "the cuts went wrong";
      });
}

void BM_StringCutFirstCharacters(benchmark::State& state) {
  BenchGame game;
  const std::string text = TextOfCharacters(state.range(0));
  const CommandList list = {LoopCount(kCharacterCuts), Cmd({kCmdStringOperation, kPiece, 1 | 4 << 8, kSource}, {}, 1),
                            LoopEnd(), Cmd({kCmdBlank})};
  size_t cutBytes = 0;
  CompareStrings(
      state, list, [&] { WriteTextVariable(*TheVariableStore, kSource, text); },
      [&] {
        std::string source = text, piece;
        for (int32_t cut = 0; cut < kCharacterCuts; ++cut) {
          const auto c = static_cast<unsigned char>(source[0]);
          const size_t n = std::min<size_t>((c >= 0x81 && c <= 0x9F) || c >= 0xE0 ? 2 : 1, source.size());
          piece = source.substr(0, n);
          source.erase(0, n);
          benchmark::DoNotOptimize(piece);
        }
        cutBytes = text.size() - source.size();
      },
      [&] { return TextOf(kSource) == text.substr(cutBytes) ? "" : "the cuts went wrong"; });
}

}  // namespace

BENCHMARK(BM_CountedLoop)->UseManualTime()->Unit(benchmark::kMillisecond);
// The text operations on 1,000 and 100,000 characters: a cost linear in the
// text's length keeps the two ratios alike.
void TextLengths(benchmark::internal::Benchmark* b) {
  b->UseManualTime()->Unit(benchmark::kMicrosecond)->ArgName("characters")->Arg(1000)->Arg(100000);
}
BENCHMARK(BM_StringAppend)->Apply(TextLengths);
BENCHMARK(BM_StringCutFirstLines)->Apply(TextLengths);
BENCHMARK(BM_StringCutFirstCharacters)->Apply(TextLengths);
