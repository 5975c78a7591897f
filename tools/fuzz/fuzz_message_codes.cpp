// Fuzzes the message codes as a message, a choice or a command's text is
// expanded: the input is two parts (fuzz_support.h), the text and a value.
// The value's first byte picks the options (variables only, affixes, the
// number line); the rest is held by string variables 0, 1 and 5 and by the
// text cell of every database's row 0, so that codes insert it (and the
// codes it holds). The result is escaped and expanded again as the picture
// command does. One text shows at most one banner.
#include "game/data/records/database.h"
#include "game/data/state/data_objects.h"
#include "game/data/variables/variable_store.h"
#include "game/display/message_codes.h"
#include "tools/fuzz/fuzz_support.h"

namespace {

void HoldValue(const std::string& value) {
  VariableStore& store = *TheVariableStore;
  for (int32_t id : {3000000, 3000001, 3000005}) WriteTextVariable(store, id, value);
  for (Database* db : {&*TheUserDatabase, &*TheVariableDatabase, &*TheSystemDatabase}) {
    db->contents.resize(1);
    db->definitions.resize(1);
    db->contents[0].itemCodes = {1000, 2000};
    db->contents[0].rows = {{{100}, {value}}, {{-7}, {"row"}}};
    db->definitions[0].contentDefaults = {0, 0};
  }
  WriteIntVariable(store, 2000005, -42);
}

void ExpandOnce(const std::string& text, const MessageExpansion& options) {
  const int before = ShownBanners();
  const std::string internal = ExpandMessageCodes(*TheVariableStore, text, {12, 2, 3}, options);
  if (ShownBanners() - before > 1) __builtin_trap();
  (void)ExpandMessageCodes(*TheVariableStore, EscapeMessageCodes(internal), {12, 2, 3});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const FreshGameState state;
  const auto parts = SplitInput(data, size);
  const std::string text(parts.first);
  const std::string_view rest = parts.second;
  const uint8_t flags = rest.empty() ? 0 : static_cast<uint8_t>(rest[0]);
  const std::string value(rest.empty() ? rest : rest.substr(1));
  HoldValue(value);
  MessageExpansion options;
  options.variablesOnly = flags & 1;
  options.addAffixes = flags & 2;
  options.takeNumberLine = flags & 4;
  options.prefix = "\\c[2]\\s[1]";
  options.suffix = "\\!";
  // A text grows to 1 MiB by design: a few copies of it at once.
  WithinCost(
      size, [&] { ExpandOnce(text, options); }, 1024, size_t{64} << 20);
  return 0;
}
