// Seeded mutants of message texts expanded as the message and choice
// commands expand them: a text with every code, and a string variable whose
// text names itself again. Cut short, flipped or stretched, each expands
// within time and memory, never throws, and shows at most one banner.
#include "game/data/variables/variable_store.h"
#include "game/display/message_codes.h"
#include "tests/support/game_state/game_state_fixture.h"
#include "tests/support/mutation_run.h"

#include <iterator>
#include <span>

namespace {

class MessageCodeMutation : public GameState {
protected:
  void SetUp() override {
    GameState::SetUp();
    for (Database* db : {&*TheUserDatabase, &*TheVariableDatabase, &*TheSystemDatabase}) {
      db->contents.resize(1);
      db->definitions.resize(1);
      db->contents[0].itemCodes = {1000, 2000};
      db->contents[0].rows = {{{100}, {"cell"}}, {{101}, {"\\s[2]"}}};
      db->definitions[0].contentDefaults = {0, 0};
    }
    WriteTextVariable(*TheVariableStore, 3000002, "two\\v[5]");
  }

  // Expands the text with each set of options; one banner at most each.
  MutantOutcome ExpandEachWay(const std::string& text, bool allWays = true) {
    const MessageExpansion ways[] = {
        {},
        {.variablesOnly = true},
        {.addAffixes = true, .prefix = "\\c[2]", .suffix = "\\!", .takeNumberLine = true},
    };
    for (const MessageExpansion& options : std::span(ways, allWays ? std::size(ways) : 1)) {
      const size_t banners = BannerLines().size();
      const std::string internal = ExpandMessageCodes(*TheVariableStore, text, {12, 2, 3}, options);
      EXPECT_LE(internal.size(), kMaxExpandedLength + text.size() + 16);
      EXPECT_LE(BannerLines().size(), banners + 1);
      (void)EscapeMessageCodes(internal);
    }
    return MutantOutcome::kLoaded;
  }

  // A text grows by design up to kMaxExpandedLength, held a few times over
  // while it is rebuilt.
  static constexpr MutationLimits kLimits{.cappedBytes = 4 * kMaxExpandedLength};
};

}  // namespace

// A long text with every code, and short ones that mutants cut inside
// their one code.
TEST_F(MessageCodeMutation, TextsWithEveryCode) {
  const std::string texts[] = {
      "@3\n\\c[3]A\\f[20]\\m[30]\\font[2]\\E\x8A\xBF\\N\\-[3]\\r[\x8A\xBF,\x82\xA9\x82\xF1]\\>a\\<\\sp[10]\\.\\!\\^"
      "\\space[4]<L><C><R>\\i[5]\\\\c[1] \\v[5]\\v3[12]\\self[2]\\cself[6]\\udb[0:1:1]\\cdb[0:0:1]\\sdb[0:1:1]\\s[2]",
      "\\udb[0:1:1]",
      "\\cdb[0:0:1]",
      "\\sdb[0:1:1]",
      "\\c[201]\\font[2]\\sp[3]",
  };
  uint32_t seed = 910;
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    RunMutants(text, seed++, [&](const Mutant& mutant) { return ExpandEachWay(mutant.bytes); },
               {.mutants = 60, .cappedBytes = kLimits.cappedBytes});
  }
}

// The string variable holds the mutant and the text inserts it: a mutant
// that still names the variable expands itself up to the bound (which takes
// a while: a few mutants).
TEST_F(MessageCodeMutation, AStringVariableThatNamesItself) {
  RunMutants("\\s[0]\\f[\\udb[0:0:", 920,
             [&](const Mutant& mutant) {
               WriteTextVariable(*TheVariableStore, 3000000, mutant.bytes);
               return ExpandEachWay("\\s[0]", false);
             },
             {.mutants = 24, .cappedBytes = kLimits.cappedBytes});
}
