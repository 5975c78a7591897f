// The string operation (122): operations over source kinds on double-byte
// texts, text files read and written byte for byte, folder listings, and
// keyboard entry completed and cancelled.
#include "engine/core/input/text_entry.h"
#include "platform/files/files.h"
#include "platform/files/path_resolver.h"
#include "tests/game/event/event_test.h"
#include "tests/support/game_files/deep_folder.h"

#include <filesystem>

namespace {

// Most tests build one command with Strings, run it through Apply and compare the target text, and
// often the source text too, since a cut writes its rest back there. The flags number carries the
// source kind in its low bits and the operation from bit 8 up. File operations work in the
// fixture's temporary folder, and error reports are counted through BannerLines. The keyboard
// tests keep the interpreter and step it frame by frame, because that command holds the list until
// the entry ends.
constexpr int32_t kTarget = 3000001, kSource = 3000002;
constexpr int32_t kLiteral = 0, kVariable = 1, kVariableOrHeld = 2, kKeyboard = 3;
// Op(3) | kVariable is 0x301: operation 3 on a source of kind 1.
constexpr int32_t Op(int32_t operation) { return operation << 8; }

// The source number and the literal are both passed whatever the kind, and the flags decide which
// one counts. For keyboard entry the source number is the maximum length.
EventCommand Strings(int32_t flags, int32_t source = kSource, const std::string& literal = "",
                     int32_t target = kTarget) {
  return Cmd({kCmdStringOperation, target, flags, source}, {literal});
}

// "ア" (0x83 0x41) and "ソ" (0x83 0x5C, a backslash byte second).
const std::string kA = "\x83\x41", kSo = "\x83\x5C";

class StringOperation : public EventTest {
protected:
  // Returns the text of kTarget even if the command wrote elsewhere, so tests with another target
  // ignore the result and read the text themselves.
  std::string Apply(const EventCommand& command) {
    const CommandList list = {command};
    Run(list);
    return Text(kTarget);
  }
};

}  // namespace

TEST_F(StringOperation, OperationsOverSourceKinds) {
  struct Case {
    const char* what;
    int32_t flags;
    std::string source, literal;
    std::string target, sourceAfter;
  };
  // Cuts go by whole characters: kSo + kA splits into kSo and kA, where a cut by bytes would leave
  // a stray 0x5C, a backslash, at the front of the rest. The rest of a cut line keeps its own line
  // ends, as in "y\r\n". A literal has nowhere to put a rest, so kSource stays as it was.
  const Case cases[] = {
      {"set from a literal", Op(0) | kLiteral, "s", kA + "\\" + kSo, kA + "\\" + kSo, "s"},
      {"append", Op(1) | kLiteral, "s", kSo, "old" + kSo, "s"},
      {"set from a variable", Op(0) | kVariable, kA + "b", "", kA + "b", kA + "b"},
      {"first line", Op(2) | kVariable, "x\ny", "", "x", "x\ny"},
      {"cut the first line", Op(3) | kVariable, "x\ny\nz", "", "x", "y\nz"},
      {"cut the last line", Op(3) | kVariable, "z", "", "z", ""},
      {"cut from empty", Op(3) | kVariable, "", "", "", ""},
      {"cut at CR LF", Op(3) | kVariable, "x\r\ny\r\n", "", "x", "y\r\n"},  // the expansion drops the CR
      {"first line of a literal", Op(3) | kLiteral, "x\ny", "p\nq", "p", "x\ny"},
      {"cut a double-byte character", Op(4) | kVariable, kA + "bc", "", kA, "bc"},
      {"cut a character ending in 0x5C", Op(4) | kVariable, kSo + kA, "", kSo, kA},
      {"cut a single byte", Op(4) | kVariable, "b" + kA, "", "b", kA},
      {"cut from empty", Op(4) | kVariable, "", "", "", ""},
      {"a lone lead byte", Op(4) | kVariable, "\x83", "", "\x83", ""},
      {"no source", Op(0) | 4, "s", "lit", "", "s"},
      {"operations 8-15 set", Op(9) | kLiteral, "s", "lit", "lit", "s"},
  };
  for (const Case& c : cases) {
    // A known old text tells appending from replacing, and shows that a command without a source
    // empties the target.
    SetText(kTarget, "old");
    // Set anew for each case because the cutting operations shorten it.
    SetText(kSource, c.source);
    const std::string target = Apply(Strings(c.flags, kSource, c.literal));
    EXPECT_EQ(target, c.target) << c.what;
    EXPECT_EQ(Text(kSource), c.sourceAfter) << c.what;
  }
}

TEST_F(StringOperation, TheSecondSourceKindFallsBackToTheHeldId) {
  // The number held here is itself a text's id, so source 2000005 leads to the text of kSource. An
  // id that is already a text, like 3000005 below, is used directly.
  SetVar(2000005, kSource);
  SetText(kSource, "x\ny");
  EXPECT_EQ(Apply(Strings(Op(3) | kVariableOrHeld, 2000005)), "x");
  EXPECT_EQ(Text(kSource), "y") << "the rest goes back to the text the number names";
  SetText(3000005, "own");
  EXPECT_EQ(Apply(Strings(Op(4) | kVariableOrHeld, 3000005)), "o");
  EXPECT_EQ(Text(3000005), "wn");

  // With flag 0x10 the target number names a variable holding the real target: 2000006 holds
  // kTarget + 5, and the text lands there.
  SetVar(2000006, kTarget + 5);
  Apply(Strings(Op(0) | kLiteral | 0x10, 0, "indirect", 2000006));
  EXPECT_EQ(Text(kTarget + 5), "indirect") << "an indirect target";
}

// The pieces cut off a text keep the line ends and characters they had:
// the first CR LF decides the rest even behind a lone LF, and the
// expansion drops the CRs a piece keeps and converts alignment codes,
// which hold no backslash.
TEST_F(StringOperation, CutPiecesAreExpandedWhateverTheyHold) {
  struct Case {
    const char* what;
    int32_t operation;
    std::string source, target, sourceAfter;
  };
  // In "a\nb\r\nc" the piece ends at the first LF and the rest starts after the first CR LF, so
  // "b" is in neither. In "\r\nx" the character cut is the CR, which the expansion then drops,
  // leaving an empty target. A "<" cut from "<C>" is no longer part of a code and stays as it is.
  const Case cases[] = {
      {"an LF before the first CR LF", 3, "a\nb\r\nc", "a", "c"},
      {"a CR LF first", 3, "\r\nab", "", "ab"},
      {"a lone CR", 3, "a\rb\nc", "ab", "c"},
      {"the first line, kept", 2, "x\r\ny", "x", "x\r\ny"},
      {"an alignment code", 3, "<R>x\ny", "\x01\x15x", "y"},
      {"a CR first", 4, "\r\nx", "", "\nx"},
      {"a lead byte and a CR", 4, "\x83\rz", "\x83", "z"},
      {"a less-than sign", 4, "<C>", "<", "C>"},
      {"a backslash alone", 4, "\\v[5]", "\\", "v[5]"},
  };
  for (const Case& c : cases) {
    SetText(kSource, c.source);
    // The target needs no reset between cases, as operations 2, 3 and 4 replace it.
    EXPECT_EQ(Apply(Strings(Op(c.operation) | kVariable)), c.target) << c.what;
    EXPECT_EQ(Text(kSource), c.sourceAfter) << c.what;
  }
}

// Appending, setting and cutting give the same texts in every range that
// holds texts: string variables (one past the list's end), common self
// texts (also as the running common event's own), system strings and
// database cells.
TEST_F(StringOperation, EveryRangeOfTextsIsReadAndWrittenAlike) {
  constexpr int32_t kCommon = 2;
  MakeType(*TheVariableDatabase, 0, {2000}, 2);
  struct Place {
    const char* what;
    // The id given to the command and the id the test reads by differ for the running common
    // event: 1600007 means text 7 of event kCommon, which is 15000000 + 2 * 100 + 7 = 15000207
    // from outside.
    int32_t id, readBack;
  };
  const Place places[] = {
      {"string variable", 3000007, 3000007},
      {"string variable past the list", 3000500, 3000500},
      {"common self text", 15000000 + 3 * 100 + 6, 15000000 + 3 * 100 + 6},
      {"the running common event's text", 1600007, 15000000 + kCommon * 100 + 7},
      {"system string", 9900026, 9900026},
      {"database cell", 1100000100, 1100000100},
  };
  for (const Place& p : places) {
    SetText(p.readBack, "old");
    // The expansion turns the three characters of <C> into the two bytes 0x01 0x14, so a raw copy
    // would fail the checks below.
    SetText(kSource, "<C>+");
    // kCommon is passed as the running common event on each run here, as 1600007 depends on it.
    Run({Strings(Op(1) | kVariable, kSource, "", p.id)}, -1, kCommon);
    EXPECT_EQ(Text(p.readBack), "old\x01\x14+") << p.what << ": appended from a variable";
    // Builds on the text left by the append before it, so what was already there must come through
    // unchanged.
    Run({Strings(Op(1) | kLiteral, 0, "-<L>", p.id)}, -1, kCommon);
    EXPECT_EQ(Text(p.readBack), "old\x01\x14+-\x01\x13") << p.what << ": appended from a literal";
    Run({Strings(Op(0) | kVariable, kSource, "", p.id)}, -1, kCommon);
    EXPECT_EQ(Text(p.readBack), "\x01\x14+") << p.what << ": set";

    // From here the place is the source and kTarget receives the pieces. The two cuts form a
    // chain: the line cut leaves "y" + kA, and the character cut takes "y" from that and leaves
    // kA.
    SetText(p.readBack, "x\r\ny" + kA);
    Run({Strings(Op(3) | kVariable, p.id)}, -1, kCommon);
    EXPECT_EQ(Text(kTarget), "x") << p.what << ": first line";
    EXPECT_EQ(Text(p.readBack), "y" + kA) << p.what << ": its rest";
    Run({Strings(Op(4) | kVariable, p.id)}, -1, kCommon);
    EXPECT_EQ(Text(kTarget), "y") << p.what << ": first character";
    EXPECT_EQ(Text(p.readBack), kA) << p.what << ": its rest";
  }
  Run({Strings(Op(3) | kVariable, 3000900)});
  EXPECT_EQ(Text(3000900), "") << "a cut from a string variable past the list's end";
  // The target's place grows the list that holds the source.
  SetText(kSource, "plain");
  // The source has to survive the growth of the list it shares with the target: a reference to it
  // taken before the growth must not be used afterwards.
  Run({Strings(Op(0) | kVariable, kSource, "", 3001000)});
  EXPECT_EQ(Text(3001000), "plain") << "set past the list's end";
  // Lies beyond the list as the previous command left it, so the list grows again, and the append
  // starts from an empty text.
  Run({Strings(Op(1) | kVariable, kSource, "", 3002000)});
  EXPECT_EQ(Text(3002000), "plain") << "appended past the list's end";
  // None of these ids, even those past the list's end, may raise an error report.
  EXPECT_TRUE(BannerLines().empty());
}

// A long text appended again and again is expanded by what it holds at each
// append: one changed in its place, at its very end or in its middle, its
// length kept, is expanded anew, and so is one that comes back unchanged.
TEST_F(StringOperation, ALongTextAppendedAgainIsExpandedByWhatItHoldsNow) {
  const std::string plain(100, 'a');
  // Both helpers overwrite part of the text and keep it at 100 bytes, so a change cannot be
  // noticed by length alone.
  const auto endingIn = [&](const std::string& tail) { return plain.substr(tail.size()) + tail; };
  const auto holding = [&](const std::string& middle) {
    return plain.substr(0, 50) + middle + plain.substr(50 + middle.size());
  };
  // The code \v[5] reads this variable. Its five characters become the single "7", so that step
  // appends 95 + 1 = 96 bytes.
  SetVar(2000005, 7);
  // The order is part of the test: plain text comes twice in a row and again after a code, so a
  // result kept from an earlier append would show up as a wrong piece.
  const struct {
    const char* what;
    std::string source, appended;
  } steps[] = {
      {"plain", plain, plain},
      {"the same again", plain, plain},
      {"a variable code at the end", endingIn("\\v[5]"), plain.substr(5) + "7"},
      {"plain once more", plain, plain},
      {"a code in the middle", holding("<C>"), plain.substr(0, 50) + "\x01\x14" + plain.substr(53)},
      {"a carriage return in the middle", holding("\r"), plain.substr(0, 50) + plain.substr(51)},
  };
  // Grows along with kTarget, which is not reset between steps; a wrong piece therefore makes
  // every later comparison fail too.
  std::string target;
  SetText(kTarget, "");
  for (const auto& step : steps) {
    SetText(kSource, step.source);
    target += step.appended;
    EXPECT_EQ(Apply(Strings(Op(1) | kVariable)), target) << step.what;
  }
}

// The piece is made in full before the target changes: a text appended to
// itself, or a piece whose code reads the target, sees the target as it
// was; the piece is expanded, never the target's old text.
TEST_F(StringOperation, APieceSeesTheTargetAsItWas) {
  struct Case {
    const char* what;
    EventCommand command;
    std::string before, after;
  };
  // In the first case the old "a<C>" stays raw and only the appended copy is expanded. In the
  // second, \s[1] brings in the target's "ab\E", and the \E of that copy becomes 0x01 0x05 while
  // the original keeps its backslash. When a text is cut into itself, the piece is what remains
  // and the rest is lost.
  const Case cases[] = {
      {"appended to itself", Strings(Op(1) | kVariable, kTarget), "a<C>", "a<C>a\x01\x14"},
      {"a code that reads the target", Strings(Op(1) | kLiteral, 0, "-\\s[1]"), "ab\\E", "ab\\E-ab\x01\x05"},
      {"set from itself", Strings(Op(0) | kVariable, kTarget), "<R>\r", "\x01\x15"},
      {"set from itself as it is", Strings(Op(0) | kVariable, kTarget), "abc", "abc"},
      {"its own first line", Strings(Op(3) | kVariable, kTarget), "p\nq", "p"},
      {"its own first character", Strings(Op(4) | kVariable, kTarget), kA + "q", kA},
      {"the held ID naming it", Strings(Op(1) | kVariableOrHeld, 2000005), "z", "zz"},
  };
  // The last case finds its source through this variable when it runs, so setting it after the
  // commands are built is early enough.
  SetVar(2000005, kTarget);
  for (const Case& c : cases) {
    SetText(kTarget, c.before);
    EXPECT_EQ(Apply(c.command), c.after) << c.what;
  }
}

TEST_F(StringOperation, TextFilesAreReadAsTextMode) {
  // The NUL case passes a length of 3, or the string would end at the NUL. The literal after \x1A
  // is split because a hex escape takes all the hex digits that follow, and "b" is one.
  struct Case {
    std::string bytes, text;
  };
  // clang-format off
  const Case cases[] = {
      {"a\r\nb\r\n", "a\nb\n"},
      {"a\nb", "a\nb"},
      {"a\rb\r", "ab"},  // lone CRs stay in the text read, and the expansion drops them
      {std::string("a\0b", 3), "a"},
      {"a\x1A" "b", "a"},
      {kSo + "\r\n" + kA, kSo + "\n" + kA},
      {"", ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Written as raw bytes, so the changes to line ends and the stop at NUL or 0x1A come from the
    // command's reading.
    folder_.Write("in.txt", c.bytes);
    EXPECT_EQ(Apply(Strings(Op(5) | kLiteral, 0, "in.txt")), c.text) << c.bytes;
  }
  // A file that cannot be found gives a text of its own, so a game can tell it from an empty file,
  // which gives "".
  EXPECT_EQ(Apply(Strings(Op(5) | kLiteral, 0, "missing.txt")), "<NoFile>");
  EXPECT_EQ(Apply(Strings(Op(5) | kLiteral, 0, "")), "<NoFile>");
  folder_.Write("Data\\Text.TXT", "deep");
  SetText(kSource, "data\\text.txt");
  EXPECT_EQ(Apply(Strings(Op(5) | kVariable)), "deep") << "a Windows name, any letter case";
}

TEST_F(StringOperation, TextFilesAreWrittenWithCrLfLineEnds) {
  struct Case {
    std::string text, bytes;
  };
  // Each LF gets a CR even if one is already there, so "a\r\nb\n" becomes "a\r\r\nb\r\n". A NUL
  // does not end the text on writing, though it does on reading.
  const Case cases[] = {
      {"a\nb", "a\r\nb"},
      {"a\r\nb\n", "a\r\r\nb\r\n"},
      {kSo + "\n", kSo + "\r\n"},
      {std::string("n\0l", 3), std::string("n\0l", 3)},
      {"", ""},
  };
  for (const Case& c : cases) {
    SetText(kTarget, c.text);
    // For writing, the source is the file's name and the target is the text to write.
    Apply(Strings(Op(6) | kLiteral, 0, "out.txt"));
    EXPECT_EQ(folder_.Read("out.txt"), c.bytes);
    EXPECT_EQ(Text(kTarget), c.text) << "the target is unchanged";
  }
  EXPECT_TRUE(BannerLines().empty());

  Apply(Strings(Op(6) | kLiteral, 0, ""));
  EXPECT_TRUE(BannerLines().empty()) << "an empty name is reported in test play only";
  // The same command now adds the first banner, so the failed write below must add the second.
  TestPlayFlag = true;
  Apply(Strings(Op(6) | kLiteral, 0, ""));
  EXPECT_EQ(BannerLines().size(), 1u);

  Apply(Strings(Op(6) | kLiteral, 0, "nofolder\\out.txt"));
  // An assertion, not an expectation, because the next line indexes the second banner.
  ASSERT_EQ(banner_.Banners().size(), 2u);
  EXPECT_EQ(banner_.Banners()[1].lines[1], "nofolder\\out.txt");
}

TEST_F(StringOperation, FolderListings) {
  // The listing of "list" must show the folder A but not inner.txt inside it, so listings go one
  // level deep. Names are joined by LF with none at the end.
  folder_.Write("list\\b.txt", "");
  folder_.Write("list\\A\\inner.txt", "");
  std::filesystem::create_directories(folder_.PathOf("empty"));
  folder_.Write("file.txt", "");
  struct Case {
    std::string folder, names;
  };
  // An empty folder, a missing one and a plain file all give an empty text, so the result alone
  // does not tell them apart.
  for (const Case& c : {Case{"list", "A\nb.txt"}, Case{"LIST\\a", "inner.txt"}, Case{"empty", ""}, Case{"missing", ""},
                        Case{"file.txt", ""}}) {
    EXPECT_EQ(Apply(Strings(Op(7) | kLiteral, 0, c.folder)), c.names) << c.folder;
  }
}

// Text files and listings of a game that lies over a thousand bytes deep,
// with Japanese names: the game names them from its own folder.
TEST_F(StringOperation, FilesAndListingsOfAGameOverAThousandBytesDeep) {
  const std::string deep = DeepJapaneseFolder(1000);
  folder_.Write(deep + "/list/b.txt", "");
  folder_.Write(deep + "/list/A/inner.txt", "");
  // The commands use short relative names, so the long path enters only through the current
  // directory. If this failed, the files would go to the wrong folder, hence the assertion.
  ASSERT_TRUE(SetCurrentDirectoryA(DiskPathToSjis(folder_.PathOf(deep)).c_str()));
  SetText(kTarget, "x\ny");
  Apply(Strings(Op(6) | kLiteral, 0, "list\\out.txt"));
  EXPECT_EQ(folder_.Read(deep + "/list/out.txt"), "x\r\ny");
  EXPECT_EQ(Apply(Strings(Op(5) | kLiteral, 0, "LIST\\OUT.TXT")), "x\ny");
  // Includes out.txt, which the write above has just added.
  EXPECT_EQ(Apply(Strings(Op(7) | kLiteral, 0, "list")), "A\nb.txt\nout.txt");
  EXPECT_TRUE(BannerLines().empty());
  // Leaves the deep folder again, so that it is not the current directory when the test ends.
  ASSERT_TRUE(SetCurrentDirectoryA(folder_.Path().c_str()));
}

namespace {

// A keyboard entry whose progress the test sets.
struct FakeEntry {
  // The callbacks below capture nothing, so what they record and what they answer has to live in
  // statics.
  static inline int state = 0, maxLength = 0, escapeCancels = 0, fontSize = 0, activated = 0;
  static inline std::string typed;
  // The fake's entries, its progress back at the start.
  static KeyboardEntry Entries() {
    state = 0;
    activated = 0;
    KeyboardEntry entry = KeyboardEntrySeam.Get();
    entry.setDefaultFontSize = [](int size) { fontSize = size; };
    // The fixed handle 7 is what the test later expects to have been activated.
    entry.create = [](int length, int escape) {
      maxLength = length;
      escapeCancels = escape;
      return 7;
    };
    entry.activate = [](int handle) { return activated = handle; };
    entry.state = [](int) { return state; };
    entry.copyText = [](char* destination, int) {
      std::snprintf(destination, 512, "%s", typed.c_str());
      return 0;
    };
    entry.destroy = [](int) { return 0; };
    return entry;
  }
};

}  // namespace

TEST_F(StringOperation, KeyboardEntryCompletedAndCancelled) {
  // Has to be a named object: a temporary would be destroyed at the end of the statement, before
  // the command runs.
  const Seam<KeyboardEntry>::Override fake(KeyboardEntrySeam, FakeEntry::Entries());
  // A scale other than 1 shows that the font size is multiplied by it.
  DisplayScale = 2;
  struct Case {
    int32_t operation, state;
    std::string typed, target;
    int32_t result;  // system variable 39
  };
  // State 1 completes the entry and state 2 cancels it. Typed backslashes are doubled, so a\b is
  // stored as a\\b, but the 0x5C inside kSo is half a character and stays single. A cancelled
  // append brings back "old"; a cancelled set leaves the target empty.
  for (const Case& c : {Case{1, 1, "a\\b", "olda\\\\b", 0}, Case{0, 1, kSo, kSo, 0}, Case{1, 2, "gone", "old", -1},
                        Case{0, 2, "gone", "", -1}}) {
    SetText(kTarget, "old");
    FakeEntry::state = 0;
    FakeEntry::typed = c.typed;
    // Flag 0x1000 is what reaches the fake as escapeCancels = 1, and 40 arrives as the maximum
    // length.
    const CommandList list = {Strings(Op(c.operation) | kKeyboard | 0x1000, 40), Cmd({kCmdBlank})};
    EventInterpreter& main = Run(list);
    // The old text must be kept aside meanwhile, since the append cases expect "old" in the final
    // text.
    EXPECT_EQ(Text(kTarget), "") << "the target is emptied when the command runs";
    EXPECT_EQ(Var(9000039), 1) << "an entry runs";
    EXPECT_EQ(FakeEntry::maxLength, 40);
    EXPECT_EQ(FakeEntry::escapeCancels, 1);
    EXPECT_EQ(FakeEntry::activated, 7);
    EXPECT_EQ(FakeEntry::fontSize, TheMainInterpreter->textSize * 2);
    // The state is still 0 here, so this frame must leave the command waiting.
    RunInterpreterFrame(main);
    EXPECT_TRUE(IsInterpreterRunning(main)) << "held while typing";
    FakeEntry::state = c.state;
    RunInterpreterFrame(main);
    EXPECT_EQ(Text(kTarget), c.target);
    EXPECT_EQ(Var(9000039), c.result);
    EXPECT_FALSE(IsInterpreterRunning(main));
  }
}

TEST_F(StringOperation, KeyboardEntryThroughTheLibrarysTextEntry) {
  SetText(kTarget, "old");
  const CommandList list = {Strings(Op(1) | kKeyboard, 10), Cmd({kCmdBlank})};
  EventInterpreter& main = Run(list);
  // Copied now, because it is needed after the entry has ended to check that the entry is gone.
  const int handle = main.textEntryHandle;
  TextEntry* entry = FindTextEntry(handle);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->maxLength, 10);
  EXPECT_EQ(GetTextEntrySettings().active, handle);
  RunInterpreterFrame(main);
  EXPECT_TRUE(IsInterpreterRunning(main)) << "typing";
  // Typing is simulated by writing the entry's text directly. The lone backslash must come out
  // doubled, the one inside kSo must not.
  entry->text = "x\\" + kSo;
  entry->ended = 1;  // Return
  RunInterpreterFrame(main);
  EXPECT_FALSE(IsInterpreterRunning(main));
  EXPECT_EQ(Text(kTarget), "oldx\\\\" + kSo);
  EXPECT_EQ(Var(9000039), 0);
  EXPECT_EQ(FindTextEntry(handle), nullptr) << "the entry is deleted";
}
