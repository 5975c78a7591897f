// The string operation: a text slot set from a literal, another slot or the
// keyboard; the first line or character of a text cut out of its source
// variable; a text file read into a slot or written from it; a folder's
// names listed. Returns true.
//
// Flag word (int 2): bits 0-3 the source kind (0 text 0, 1 the text of
// variable int 3, 2 the same or, when int 3 names no text, the text whose
// ID variable int 3 holds, 3 the keyboard, 4-15 nothing), bit 4 indirect
// target, bits 8-11 the operation, bit 12 Escape cancels the keyboard entry.
#include "game/data/records/event_command_codes.h"
#include "game/data/records/game_text.h"
#include "game/data/screen/error_banner.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/utilities/game_utilities.h"
#include "game/event/command_arguments.h"
#include "game/event/command_families.h"
#include "game/event/command_table.h"
#include "game/event/command_text.h"
#include "game/event/commands/keyboard_entry.h"
#include "game/event/commands/text_files.h"
#include "game/event/local_variables.h"

#include <algorithm>

namespace {

enum Operation {
  kSet = 0,
  kAppend = 1,
  kFirstLine = 2,
  kCutFirstLine = 3,
  kCutFirstCharacter = 4,
  kReadFile = 5,
  kWriteFile = 6,
  kListFolder = 7
};
enum SourceKind { kLiteral = 0, kVariable = 1, kVariableOrHeld = 2, kKeyboard = 3 };

constexpr char kNoFile[] = "<NoFile>";
// "[文字列操作] テスト専用エラー:書き込み先が空欄です。ファイル出力しませんでした。"
constexpr char kNoFileNameError[] =
    "[\x95\xB6\x8E\x9A\x97\xF1\x91\x80\x8D\xEC] \x83"
    "e\x83X\x83g\x90\xEA\x97p\x83G\x83\x89\x81[:\x8F\x91\x82\xAB"
    "\x8D\x9E\x82\xDD\x90\xE6\x82\xAA\x8B\xF3\x97\x93\x82\xC5\x82\xB7\x81"
    "B\x83t\x83@\x83"
    "C\x83\x8B\x8Fo\x97\xCD"
    "\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81"
    "B";
// "ファイルを出力できませんでした、アクセス制限されている可能性があります"
constexpr char kWriteFailedError[] =
    "\x83t\x83@\x83"
    "C\x83\x8B\x82\xF0\x8Fo\x97\xCD\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD"
    "\x81"
    "A\x83"
    "A\x83N\x83Z\x83X\x90\xA7\x8C\xC0\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xE9\x89\xC2\x94\\\x90\xAB"
    "\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7";

// The source text and, for the variable kinds, the variable it came from.
// The text lies in the command, in the store (its own texts, read where they
// lie) or in the handler's held text.
struct Source {
  std::string_view text;
  int32_t variable = 0;  // 0: not a variable
};

// The text of a variable: where it lies for the store's own texts, else
// read out into held.
std::string_view VariableText(const EventInterpreter& interpreter, int32_t id, std::string& held) {
  if (const std::string* own = FindLocalOwnText(interpreter, id)) return *own;
  held = GetLocalTextVariable(interpreter, id);
  return held;
}

Source ReadSource(EventInterpreter& interpreter, const CommandArguments& args, int32_t flags, int32_t target,
                  std::string* base, std::string& held) {
  switch (flags & 0xF) {
    case kLiteral: return {args.Text(0)};
    case kVariable: return {VariableText(interpreter, args.Int(3), held), args.Int(3)};
    case kVariableOrHeld: {
      Source source{VariableText(interpreter, args.Int(3), held), args.Int(3)};
      if (source.text == kErrorText) {
        source.variable = GetLocalIntVariable(interpreter, args.Int(3));
        source.text = VariableText(interpreter, source.variable, held);
      }
      return source;
    }
    case kKeyboard: {
      TheMainInterpreter->textEntryResult = 1;
      const KeyboardEntry& entry = KeyboardEntrySeam.Get();
      entry.setDefaultFontSize(TheMainInterpreter->textSize * DisplayScale);
      interpreter.textEntryHandle = entry.create(GetLocalIntVariable(interpreter, args.Int(3)), (flags >> 12) & 1);
      entry.activate(interpreter.textEntryHandle);
      interpreter.textEntryTarget = target;
      interpreter.textEntryBase = *base;
      base->clear();
      return {};
    }
    default: return {};
  }
}

// Where what follows the first line starts: after the first CR LF, else
// after the first LF; npos (nothing follows) when there is neither.
size_t RestOfFirstLine(std::string_view text) {
  for (size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r', cr + 1)) {
    if (cr + 1 < text.size() && text[cr + 1] == '\n') return cr + 2;
  }
  const size_t lf = text.find('\n');
  return lf == std::string_view::npos ? lf : lf + 1;
}

// The source variable keeps its text from `from` on (npos: nothing), cut
// in its place when it is one of the store's own. The source's text is
// gone afterwards.
void KeepRest(const EventInterpreter& interpreter, const Source& source, size_t from) {
  if (source.variable == 0) return;
  if (std::string* own = LocalOwnTextPlace(interpreter, source.variable)) {
    own->erase(0, from);
  } else {
    const std::string rest(source.text.substr(std::min(from, source.text.size())));
    SetLocalTextVariable(interpreter, source.variable, rest);
  }
}

bool CmdStringOperation(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  const int32_t flags = args.Int(2);
  const int32_t target = (flags >> 4) & 1 ? GetLocalIntVariable(interpreter, args.Int(1)) : args.Int(1);
  int32_t operation = (flags >> 8) & 0xF;
  if (operation > kListFolder) operation = kSet;
  // A target among the store's own texts is written in its place, which is
  // made now as the write would make it: no later step grows the store's
  // lists, so a source text read where it lies stays there. An append to
  // it is made there too, without reading the target out.
  const bool ownTarget = operation != kWriteFile && LocalOwnTextPlace(interpreter, target) != nullptr;
  const bool appendInPlace = ownTarget && operation == kAppend && (flags & 0xF) != kKeyboard;
  std::string base;
  if ((operation == kAppend && !appendInPlace) || operation == kWriteFile) {
    base = GetLocalTextVariable(interpreter, target);
  }
  std::string held, piece;
  const Source source = ReadSource(interpreter, args, flags, target, &base, held);
  std::string_view s = source.text;
  switch (operation) {
    case kFirstLine:
    case kCutFirstLine:
      piece = s.substr(0, s.find('\n'));
      if (operation == kCutFirstLine) KeepRest(interpreter, source, RestOfFirstLine(s));
      s = piece;
      break;
    case kCutFirstCharacter: {
      const size_t n = s.empty() ? 0 : std::min<size_t>(GetSjisByteKind(s.data(), 0) == 1 ? 2 : 1, s.size());
      piece = s.substr(0, n);
      KeepRest(interpreter, source, n);
      s = piece;
      break;
    }
    case kReadFile: {
      std::string contents;
      piece = ReadTextFile(std::string(s), &contents) ? contents : kNoFile;
      s = piece;
      break;
    }
    case kWriteFile:
      if (s.empty()) {
        if (TestPlayFlag) ShowErrorBanner(kNoFileNameError, FormatErrorLocation(), "");
      } else if (!WriteTextFile(std::string(s), base)) {
        ShowErrorBanner(kWriteFailedError, std::string(s), "");
      }
      return true;
    case kListFolder:
      piece = ListFolder(std::string(s));
      s = piece;
      break;
    default: break;
  }
  std::string expanded;
  const std::string_view result = ExpandedCommandText(interpreter, s, expanded);
  if (!ownTarget) {
    base += result;
    SetLocalTextVariable(interpreter, target, base);
  } else if (appendInPlace) {
    LocalOwnTextPlace(interpreter, target)->append(result);
  } else {
    // The base is empty here: the only one read, an append's from the
    // keyboard, went to the entry.
    LocalOwnTextPlace(interpreter, target)->assign(result);
  }
  return true;
}

}  // namespace

void RegisterStringOperation(CommandTable& table) {
  table.Register(kCmdStringOperation, "CmdStringOperation", CommandKind::kReturns, CmdStringOperation);
}
