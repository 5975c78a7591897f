// The party command (270): the walking party is the hero (member 1) and its
// followers (members 2-6); a member is present while its graphic name is
// not empty, so joining, leaving and replacing are edits of the six names.
// The command also closes the gaps, empties the party, gathers, switches
// the followers' single-slot mode, shows or hides the whole party, and
// stores and restores the six names.
#include "game/data/records/event_command_codes.h"
#include "game/data/records/game_text.h"
#include "game/data/screen/error_banner.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/main_interpreter.h"
#include "game/event/command_arguments.h"
#include "game/event/command_families.h"
#include "game/event/command_table.h"
#include "game/event/local_variables.h"
#include "game/world/characters/hero.h"
#include "game/world/characters/hero_update.h"
#include "game/world/world_objects.h"

#include <string>
#include <vector>

namespace {

// Int 1: bits 0-3 the operation, bits 4-7 the party operation of
// operation 4, bit 8 the text from a variable (int 3).
enum PartyOperation : int32_t { kLeave = 0, kInsert = 1, kReplace = 2, kRemoveByName = 3, kWholeParty = 4 };
enum WholePartyOperation : int32_t {
  kCloseGaps = 0x00,
  kEmptyParty = 0x10,
  kGather = 0x20,
  kSingleSlotOn = 0x30,
  kSingleSlotOff = 0x40,
  kHideParty = 0x50,
  kShowParty = 0x60,
  kStoreNames = 0x70,
  kRestoreNames = 0x80,
};
constexpr int32_t kTextFromVariable = 0x100;
constexpr int32_t kMembers = 6;
constexpr int16_t kHidden = 0, kShown = 255;

// "キャラ操作エラー：「0」人目以下の値が指定されました"
constexpr char kBelowOneLine1[] =
    "\x83L\x83\x83\x83\x89\x91\x80\x8D\xEC\x83G\x83\x89\x81[\x81"
    "F\x81u0\x81v\x90l\x96\xDA\x88\xC8\x89\xBA\x82\xCC"
    "\x92l\x82\xAA\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xDC\x82\xB5\x82\xBD";
// "この指定は「1」人目以上でなければなりません"
constexpr char kBelowOneLine2[] =
    "\x82\xB1\x82\xCC\x8Ew\x92\xE8\x82\xCD\x81u1\x81v\x90l\x96\xDA\x88\xC8\x8F\xE3\x82\xC5\x82\xC8\x82\xAF\x82\xEA"
    "\x82\xCE\x82\xC8\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// "キャラ操作エラー：「7」人目以上の値が指定されました"
constexpr char kAboveSixLine1[] =
    "\x83L\x83\x83\x83\x89\x91\x80\x8D\xEC\x83G\x83\x89\x81[\x81"
    "F\x81u7\x81v\x90l\x96\xDA\x88\xC8\x8F\xE3\x82\xCC"
    "\x92l\x82\xAA\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xDC\x82\xB5\x82\xBD";
// "この指定は「6」人目以下でなければなりません"
constexpr char kAboveSixLine2[] =
    "\x82\xB1\x82\xCC\x8Ew\x92\xE8\x82\xCD\x81u6\x81v\x90l\x96\xDA\x88\xC8\x89\xBA\x82\xC5\x82\xC8\x82\xAF\x82\xEA"
    "\x82\xCE\x82\xC8\x82\xE8\x82\xDC\x82\xB9\x82\xF1";

// Member m (1-6) of the party; null for a follower the list does not hold
// (a save may give a shorter one): it reads as empty and takes no write.
Character* Member(Hero& hero, int32_t m) {
  if (m == 1) return &hero;
  if (m < 2 || m > kMembers) return nullptr;
  const size_t follower = static_cast<size_t>(m - 2);
  return follower < hero.followers.size() ? &hero.followers[follower] : nullptr;
}

std::string MemberName(Hero& hero, int32_t m) {
  const Character* member = Member(hero, m);
  return member ? member->graphicName : std::string();
}

void SetMemberName(Hero& hero, int32_t m, const std::string& name) {
  if (Character* member = Member(hero, m)) member->graphicName = name;
}

// Every follower takes the party's shadow number again.
void ResetFollowerShadows(Hero& hero, const MainInterpreter& main) {
  for (Character& follower : hero.followers) {
    SetShadowNumber(follower, static_cast<uint8_t>(main.partyShadowNumber));
    follower.loadedShadowNumber = -1;
  }
}

// The member number of operations 0-2; false, with the banner, outside 1-6.
bool MemberInRange(int32_t m) {
  if (m < 1) {
    ShowErrorBanner(kBelowOneLine1, kBelowOneLine2, FormatErrorLocation());
    return false;
  }
  if (m > kMembers) {
    ShowErrorBanner(kAboveSixLine1, kAboveSixLine2, FormatErrorLocation());
    return false;
  }
  return true;
}

// The text of operations 1-3: text 0, or with bit 8 the text variable int 3
// names; a numeric variable there names the text variable by its value.
std::string OperationText(const EventInterpreter& interpreter, const CommandArguments& args) {
  if (!(args.Int(1) & kTextFromVariable)) return args.Text(0);
  std::string text = GetLocalTextVariable(interpreter, args.Int(3));
  if (text != kErrorText) return text;
  return GetLocalTextVariable(interpreter, GetLocalIntVariable(interpreter, args.Int(3)));
}

void SetOpacity(Hero& hero, int16_t opacity) {
  for (int32_t m = 1; m <= kMembers; ++m) {
    if (Character* member = Member(hero, m)) member->opacity = opacity;
  }
}

// Member p + 1 takes name p, the members past the list an empty name; a
// longer list (a save may hold any number of names) gives six at most.
void SetMemberNames(Hero& hero, const std::vector<std::string>& names) {
  for (int32_t m = 1; m <= kMembers; ++m) {
    const size_t p = static_cast<size_t>(m - 1);
    SetMemberName(hero, m, p < names.size() ? names[p] : std::string());
  }
}

// The names present move to the front in their order.
void CloseGaps(Hero& hero) {
  std::vector<std::string> present;
  for (int32_t m = 1; m <= kMembers; ++m) {
    std::string name = MemberName(hero, m);
    if (!name.empty()) present.push_back(std::move(name));
  }
  SetMemberNames(hero, present);
}

void RunWholePartyOperation(Hero& hero, MainInterpreter& main, int32_t operation) {
  switch (operation) {
    case kCloseGaps: CloseGaps(hero); break;
    case kEmptyParty: SetMemberNames(hero, {}); break;
    case kGather: GatherFollowers(hero); break;
    case kSingleSlotOn:
    case kSingleSlotOff:
      hero.singleSlotFollowers = operation == kSingleSlotOn ? 1 : 0;
      hero.lastStepDirection = 0;
      break;
    case kHideParty: SetOpacity(hero, kHidden); break;
    case kShowParty: SetOpacity(hero, kShown); break;
    case kStoreNames:
      main.partyTexts.clear();
      for (int32_t m = 1; m <= kMembers; ++m) main.partyTexts.push_back(MemberName(hero, m));
      break;
    case kRestoreNames: SetMemberNames(hero, main.partyTexts); break;
    default: break;
  }
}

bool CmdPartyOperation(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  Hero& hero = *TheHero;
  MainInterpreter& main = *TheMainInterpreter;
  ResetFollowerShadows(hero, main);
  const int32_t setting = args.Int(1);
  const int32_t operation = setting & 0xF;
  int32_t m = 0;
  if (operation == kLeave || operation == kInsert || operation == kReplace) {
    m = GetLocalIntVariable(interpreter, args.Int(2));
    if (!MemberInRange(m)) return true;
  }
  switch (operation) {
    case kLeave: SetMemberName(hero, m, ""); break;
    case kInsert: {
      const std::string text = OperationText(interpreter, args);
      for (int32_t k = kMembers - 1; k >= m; --k) SetMemberName(hero, k + 1, MemberName(hero, k));
      SetMemberName(hero, m, text);
      break;
    }
    case kReplace: SetMemberName(hero, m, OperationText(interpreter, args)); break;
    case kRemoveByName: {
      const std::string text = OperationText(interpreter, args);
      for (int32_t k = 1; k <= kMembers; ++k) {
        if (MemberName(hero, k) == text) SetMemberName(hero, k, "");
      }
      break;
    }
    case kWholeParty: RunWholePartyOperation(hero, main, setting & 0xF0); break;
    default: break;
  }
  return true;
}

}  // namespace

void RegisterPartyCommand(CommandTable& table) {
  table.Register(kCmdPartyOperation, "CmdPartyOperation", CommandKind::kReturns, CmdPartyOperation);
}
