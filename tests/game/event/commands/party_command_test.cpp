// The party command run from command lists: the six members' graphic names
// edited by each operation, the member number's banners, the whole party's
// settings, and storing and restoring the names, also from a saved list of
// more than six names and onto a follower list shorter than five.
#include "game/world/characters/hero.h"
#include "tests/game/event/event_test.h"

#include <string>
#include <vector>

using namespace commands;

namespace {

constexpr int32_t kVar = 2000001, kText = 3000001, kOtherText = 3000002;
constexpr int32_t kLeave = 0, kInsert = 1, kReplace = 2, kRemove = 3, kParty = 4, kFromVariable = 0x100;

// "キャラ操作エラー：「0」人目以下の値が指定されました"
const std::string kBelowOne =
    "\x83L\x83\x83\x83\x89\x91\x80\x8D\xEC\x83G\x83\x89\x81[\x81"
    "F\x81u0\x81v\x90l\x96\xDA\x88\xC8\x89\xBA\x82\xCC"
    "\x92l\x82\xAA\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xDC\x82\xB5\x82\xBD";
// "キャラ操作エラー：「7」人目以上の値が指定されました"
const std::string kAboveSix =
    "\x83L\x83\x83\x83\x89\x91\x80\x8D\xEC\x83G\x83\x89\x81[\x81"
    "F\x81u7\x81v\x90l\x96\xDA\x88\xC8\x8F\xE3\x82\xCC"
    "\x92l\x82\xAA\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xDC\x82\xB5\x82\xBD";

using Names = std::vector<std::string>;

EventCommand Party(int32_t setting, int32_t member = 0, std::string text = "", int32_t textVariable = 0) {
  return Cmd({kCmdPartyOperation, setting, member, textVariable}, {std::move(text)});
}

class PartyCommand : public EventTest {
protected:
  static Names Members() {
    Names names = {TheHero->graphicName};
    for (const Character& follower : TheHero->followers) names.push_back(follower.graphicName);
    return names;
  }
  static void SetMembers(const Names& names) {
    TheHero->graphicName = names[0];
    for (size_t i = 1; i < names.size(); ++i) TheHero->followers[i - 1].graphicName = names[i];
  }
  // A follower list of exactly n entries: an entry past it lies outside
  // the allocation.
  static void KeepFollowers(size_t n) {
    std::vector<Character> kept(TheHero->followers.begin(), TheHero->followers.begin() + static_cast<ptrdiff_t>(n));
    TheHero->followers = std::move(kept);
  }
  void RunCommand(const EventCommand& command) {
    list_ = {command};
    Run(list_);
  }

  CommandList list_;
};

}  // namespace

TEST_F(PartyCommand, OperationsOnTheSixNames) {
  struct Case {
    const char* what;
    Names before;
    EventCommand command;
    Names after;
    std::string banner;
  };
  const Names six = {"A", "B", "C", "D", "E", "F"};
  // clang-format off
  const Case cases[] = {
      {"member 3 leaves", six, Party(kLeave, 3), {"A", "B", "", "D", "E", "F"}, ""},
      {"insert at 1 moves the hero's name to member 2; member 6's is dropped", six, Party(kInsert, 1, "X"),
       {"X", "A", "B", "C", "D", "E"}, ""},
      {"insert at 6 sets only member 6", six, Party(kInsert, 6, "X"), {"A", "B", "C", "D", "E", "X"}, ""},
      {"replace the member a variable names", six, Party(kReplace, kVar, "X"), {"A", "B", "X", "D", "E", "F"}, ""},
      {"remove by name takes every member of that name, the hero too", {"A", "B", "A", "C", "", "A"},
       Party(kRemove, 0, "A"), {"", "B", "", "C", "", ""}, ""},
      {"close the gaps", {"A", "", "", "B", "C", ""}, Party(kParty | 0x00), {"A", "B", "C", "", "", ""}, ""},
      {"close the gaps without gaps", {"A", "B", "C", "", "", ""}, Party(kParty | 0x00),
       {"A", "B", "C", "", "", ""}, ""},
      {"close the gaps of an empty party", {"", "", "", "", "", ""}, Party(kParty | 0x00),
       {"", "", "", "", "", ""}, ""},
      {"empty the party, the hero too", six, Party(kParty | 0x10), {"", "", "", "", "", ""}, ""},
      {"member 0: the banner, no change", six, Party(kLeave, 0), six, kBelowOne},
      {"a member from a variable below 1", six, Party(kReplace, kVar + 1, "X"), six, kBelowOne},
      {"member 7: the banner, no change", six, Party(kInsert, 7, "X"), six, kAboveSix},
      {"operations 3 and 4 ignore int 2", six, Party(kRemove, 9, "B"), {"A", "", "C", "D", "E", "F"}, ""},
      {"party operation 0x90 does nothing", six, Party(kParty | 0x90, -1), six, ""},
      {"operation 5 does nothing", six, Party(5, 1, "X"), six, ""},
      {"operation 15 does nothing", six, Party(15, 1, "X"), six, ""},
  };
  // clang-format on
  SetVar(kVar, 3);
  SetVar(kVar + 1, -1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetMembers(c.before);
    const size_t banners = BannerLines().size();
    RunCommand(c.command);
    EXPECT_EQ(Members(), c.after);
    const std::vector<std::string> lines = BannerLines();
    if (c.banner.empty()) {
      EXPECT_EQ(lines.size(), banners);
    } else {
      ASSERT_EQ(lines.size(), banners + 1);
      EXPECT_EQ(lines.back(), c.banner);
    }
  }
}

// Without bit 8 the text is text 0; with it, the string variable int 3
// names, or the one whose number the numeric variable int 3 holds; a number
// that names no text gives "<<ERROR>>", which becomes the name.
TEST_F(PartyCommand, TheTextFromTheCommandOrAVariable) {
  SetText(kText, "from text");
  SetText(kOtherText, "from other");
  SetVar(kVar, kOtherText);
  SetVar(kVar + 1, 5);
  struct Case {
    const char* what;
    EventCommand command;
    std::string name;
  };
  const Case cases[] = {
      {"text 0", Party(kReplace, 2, "plain", kText), "plain"},
      {"a string variable", Party(kReplace | kFromVariable, 2, "plain", kText), "from text"},
      {"a numeric variable naming a string variable", Party(kReplace | kFromVariable, 2, "", kVar), "from other"},
      {"a numeric variable naming no text", Party(kReplace | kFromVariable, 2, "", kVar + 1), "<<ERROR>>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunCommand(c.command);
    EXPECT_EQ(TheHero->followers[0].graphicName, c.name);
  }
}

// Every run first gives each follower the party's shadow number (its low
// byte) and clears its loaded shadow, even when a banner refuses the rest.
TEST_F(PartyCommand, TheWholePartysSettings) {
  Hero& hero = *TheHero;
  SetMembers({"A", "B", "C", "D", "E", "F"});
  TheMainInterpreter->partyShadowNumber = 0x1234;
  for (Character& follower : hero.followers) follower.loadedShadowNumber = 7;
  hero.followers[2].byteList.clear();
  RunCommand(Party(kLeave, 0));
  for (const Character& follower : hero.followers) {
    ASSERT_EQ(follower.byteList.size(), 1u);
    EXPECT_EQ(follower.byteList[0], 0x34);
    EXPECT_EQ(follower.loadedShadowNumber, -1);
  }

  RunCommand(Party(kParty | 0x50));
  EXPECT_EQ(hero.opacity, 0);
  for (const Character& follower : hero.followers) EXPECT_EQ(follower.opacity, 0);
  EXPECT_EQ(Members(), (Names{"A", "B", "C", "D", "E", "F"})) << "hidden, the names stay";
  RunCommand(Party(kParty | 0x60));
  EXPECT_EQ(hero.opacity, 255);
  for (const Character& follower : hero.followers) EXPECT_EQ(follower.opacity, 255);

  hero.lastStepDirection = 6;
  RunCommand(Party(kParty | 0x30));
  EXPECT_EQ(hero.singleSlotFollowers, 1);
  EXPECT_EQ(hero.lastStepDirection, 0);
  hero.lastStepDirection = 4;
  RunCommand(Party(kParty | 0x40));
  EXPECT_EQ(hero.singleSlotFollowers, 0);
  EXPECT_EQ(hero.lastStepDirection, 0);

  hero.x = 7;
  hero.y = 3;
  hero.followers[4].x = 1;
  RunCommand(Party(kParty | 0x20));
  for (const Character& follower : hero.followers) {
    EXPECT_EQ(follower.x, 7);
    EXPECT_EQ(follower.y, 3);
  }
}

// Store keeps the six names; restore gives member p + 1 saved name p and
// empties the rest. A save may hold any number of names: only six are
// restored.
TEST_F(PartyCommand, StoreAndRestoreTheNames) {
  MainInterpreter& main = *TheMainInterpreter;
  SetMembers({"A", "B", "C", "D", "E", "F"});
  RunCommand(Party(kParty | 0x80));
  EXPECT_EQ(Members(), Names(6)) << "restore before any store empties all six";

  SetMembers({"A", "", "C", "", "", "F"});
  RunCommand(Party(kParty | 0x70));
  EXPECT_EQ(main.partyTexts, (Names{"A", "", "C", "", "", "F"}));
  SetMembers({"X", "X", "X", "X", "X", "X"});
  RunCommand(Party(kParty | 0x80));
  EXPECT_EQ(Members(), (Names{"A", "", "C", "", "", "F"}));

  main.partyTexts = {"P", "Q"};
  RunCommand(Party(kParty | 0x80));
  EXPECT_EQ(Members(), (Names{"P", "Q", "", "", "", ""}));

  KeepFollowers(5);
  main.partyTexts = {"1", "2", "3", "4", "5", "6", "7", "8"};
  RunCommand(Party(kParty | 0x80));
  EXPECT_EQ(Members(), (Names{"1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(main.partyTexts.size(), 8u) << "the saved names stay as they are";
}

// A follower list shorter than five (from a save) holds only its members:
// every operation reads the others as empty and writes nothing past it.
TEST_F(PartyCommand, AShortFollowerListIsNeverIndexedPast) {
  MainInterpreter& main = *TheMainInterpreter;
  KeepFollowers(2);
  SetMembers({"A", "B", "C"});
  // clang-format off
  const EventCommand commands[] = {
      Party(kLeave, 6), Party(kReplace, 5, "X"), Party(kInsert, 1, "X"), Party(kRemove, 0, "Z"),
      Party(kParty | 0x00), Party(kParty | 0x50), Party(kParty | 0x60), Party(kParty | 0x70), Party(kParty | 0x10),
  };
  // clang-format on
  for (const EventCommand& command : commands) RunCommand(command);
  EXPECT_EQ(main.partyTexts, (Names{"X", "A", "B", "", "", ""}));
  EXPECT_EQ(Members(), (Names{"", "", ""}));
  main.partyTexts = {"1", "2", "3", "4", "5", "6", "7"};
  RunCommand(Party(kParty | 0x80));
  EXPECT_EQ(Members(), (Names{"1", "2", "3"}));
  EXPECT_EQ(TheHero->followers.size(), 2u);
}
