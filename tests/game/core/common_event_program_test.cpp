// The Fibonacci-and-sort common events played as a game: written into the
// demo game's folder, read by the player's start-up and run by the main
// interpreter inside the frame loop; the results read from the runner's
// variable dump.
#include "tests/game/core/game_run_fixture.h"
#include "tests/support/game_files/event_commands.h"
#include "tests/support/game_files/fibonacci_sort_program.h"

#include <map>

using namespace fibonacci_sort;

namespace {

constexpr int32_t kSetUpDone = 2000008;

// Common event 0, automatic while its flag is 0 (as the game starts): the
// numbers to sort, its flag, and the main program's condition.
CommonEvent SetUpEvent() {
  CommonEvent event;
  event.name = "Set up";
  event.trigger = 0x21;  // automatic, variable == value
  event.conditionVariable = kSetUpDone;
  event.conditionValue = 0;
  const std::vector<int32_t>& numbers = InputNumbers();
  for (size_t i = 0; i < numbers.size(); ++i) {
    event.commands.push_back(commands::SetTo(kNumbers + static_cast<int32_t>(i), numbers[i]));
  }
  event.commands.push_back(commands::SetTo(kSetUpDone, 1));
  event.commands.push_back(commands::SetTo(kCondition, 1));
  event.commands.push_back(Cmd({kCmdBlank}));
  return event;
}

std::vector<int32_t> Range(const std::map<int32_t, int32_t>& values, int32_t first, int32_t count) {
  std::vector<int32_t> range;
  for (int32_t id = first; id < first + count; ++id) {
    const auto found = values.find(id);
    range.push_back(found == values.end() ? -1 : found->second);
  }
  return range;
}

class GameCommonEvents : public GameRunTest {};

}  // namespace

TEST_F(GameCommonEvents, FibonacciAndSortRunInTheFrameLoop) {
  game_.Write("Data/BasicData/CommonEvent.dat", WriteCommonEventFile(ProgramEvents(SetUpEvent())));
  HeadlessOptions options;
  options.frames = 30;
  options.variablesOut = game_.Path() + "/variables.txt";
  ASSERT_EQ(Play(options), 0);
  EXPECT_TRUE(Banners().empty()) << testing::PrintToString(Banners());
  EXPECT_TRUE(Boxes().empty()) << testing::PrintToString(Boxes());

  const std::string dump = GameFile("variables.txt");
  const std::map<int32_t, int32_t> values = NumericVariables(dump);
  EXPECT_EQ(Range(values, kSetUpDone, 1), std::vector<int32_t>{1}) << "the set-up ran";
  EXPECT_EQ(Range(values, kCondition, 1), std::vector<int32_t>{0}) << "the main program ran once";
  EXPECT_EQ(Range(values, kFibonacci, kFibonacciCount), ExpectedFibonacci()) << dump;
  EXPECT_EQ(Range(values, kNumbers, kNumberCount), ExpectedSorted()) << dump;
  EXPECT_EQ(Range(values, kSwaps, 1), std::vector<int32_t>{ExpectedSwaps()});
}
