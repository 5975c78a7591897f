// Scenario data files: each row's message box (a header row) or banners
// (any other word, and a row before the header), the placeholder word,
// skipped lines, a missing file, and lines and fields of any length.
#include "game/event/scenario/scenario_loading_texts.h"
#include "tests/game/event/scenario/scenario_loading_fixture.h"

namespace {

using Box = std::pair<std::string, std::string>;
using Banner = std::vector<std::string>;

// Writes small data files into the temporary game folder, reads each through a constructed entry,
// and compares the message boxes and banners shown with the expected ones. The entry itself is
// checked for two results: the type set from its kind, and headerSeen, which stays -1 until a
// header row turns it to 1. Box holds a text and its caption. Banner holds the three lines of an
// error banner, which for a row are the file's path, the message and the offending word.
class ScenarioDataFiles : public ScenarioLoading {
protected:
  // Writes the file and reads it as an entry of the kind.
  ScenarioDataFileEntry Read(int kind, const std::string& bytes) {
    // The entry's path leaves out "Data\", so the file is written with that prefix in front while
    // the entry and the row banners carry the shorter path.
    const std::string path = std::string("DataOfficial\\") + ScenarioDataSubfolder(kind) + "\\d.txt";
    folder_.Write("Data\\" + path, bytes);
    ScenarioDataFileEntry entry = ConstructScenarioDataFileEntry(path, kind);
    // The result is true for a missing file and for an unknown kind as well, so it says nothing
    // about what was read; the tests look at the messages and the entry for that.
    EXPECT_TRUE(ReadScenarioDataFile(entry));
    return entry;
  }
};

// Rows are given in UTF-8 but boxes and banners carry Shift-JIS bytes, so expected words pass
// through here before they are compared.
std::string S(const char* utf8) { return Sjis(utf8); }

// Two independent checks decide a row's banners: a non-header row before the header gives the
// header-first message, and a word that is neither header nor placeholder gives the other-word
// message. "年齢" as the first row fails both and gives two banners in that order; the placeholder
// there fails only the first.
TEST_F(ScenarioDataFiles, RowsGiveMessageBoxesAndBanners) {
  const std::string p0 = "DataOfficial\\CharaData\\d.txt";
  const std::string p2 = "DataOfficial\\Circle\\d.txt";
  const std::string p3 = "DataOfficial\\Home\\d.txt";
  const std::string p5 = "DataOfficial\\Training\\d.txt";
  struct Case {
    const char* what;
    int kind;
    std::vector<std::vector<std::string>> rows;  // UTF-8
    std::vector<Box> boxes;
    std::vector<Banner> banners;
    int32_t headerSeen;
  } cases[] = {
      {"a header row, then the placeholder: one box and nothing else",
       4,
       {{"位置名", "門前"}, {"ここに指定名！", "x"}},
       {{S("門前"), "EvPosition"}},
       {},
       1},
      {"another word first: the header-first and the other-word message",
       0,
       {{"年齢", "3"}},
       {},
       {{p0, kScenarioCharaHeaderFirst, S("年齢")}, {p0, kScenarioCharaOtherWord, S("年齢")}},
       -1},
      {"the placeholder before the header: the header-first message alone",
       2,
       {{"ここに指定名！"}, {"サークル名", "部"}},
       {{S("部"), "CharaName"}},
       {{p2, kScenarioCircleHeaderFirst, S("ここに指定名！")}},
       1},
      {"another word after the header: the other-word message alone",
       3,
       {{"ホーム名", "家"}, {"住所", "x"}},
       {{S("家"), "CharaName"}},
       {{p3, kScenarioHomeOtherWord, S("住所")}},
       1},
      {"another kind's header word is another word",
       3,
       {{"ホーム名", "家"}, {"キャラ名", "x"}},
       {{S("家"), "CharaName"}},
       {{p3, kScenarioHomeOtherWord, S("キャラ名")}},
       1},
      {"School reads as CharaData", 1, {{"キャラ名", "A"}}, {{"A", "CharaName"}}, {}, 1},
      {"every header row shows its box",
       5,
       {{"コマンド名", "走る"}, {"コマンド名", ""}},
       {{S("走る"), "Training"}, {"", "Training"}},
       {},
       1},
      {"spaces vanish, the marker and empty words are skipped",
       5,
       {{"コ マンド 名", "走 る"}, {"", "x"}, {"<>", "y"}, {" "}},
       {{S("走る"), "Training"}},
       {},
       1},
      {"a row of an empty word before the header is skipped too", 5, {{""}, {"コマンド名"}}, {{"", "Training"}}, {}, 1},
      {"other words of every kind",
       5,
       {{"コマンド名"}, {"力"}},
       {{"", "Training"}},
       {{p5, kScenarioTrainingOtherWord, S("力")}},
       1},
  };
  // Indexed by kind, so School (1) expects 11 although its rows are read with CharaData's header
  // word and caption.
  const int32_t types[] = {0, 11, 12, 13, 19, 8};
  for (const Case& c : cases) {
    // Made anew for each case and before the read, so the lists compared below hold this case's
    // messages alone.
    RecordingHooks hooks;
    RecordingBanner banner;
    const ScenarioDataFileEntry entry = Read(c.kind, ScenarioDataFile(c.rows));
    std::vector<Box> boxes;
    for (const RecordedMessageBox& box : hooks.MessageBoxes()) {
      boxes.emplace_back(box.text, box.caption);
      EXPECT_EQ(box.type, MB_OK) << c.what;
    }
    std::vector<Banner> banners;
    for (const ErrorBannerLayout& b : banner.Banners()) banners.push_back({b.lines[0], b.lines[1], b.lines[2]});
    EXPECT_EQ(boxes, c.boxes) << c.what;
    EXPECT_EQ(banners, c.banners) << c.what;
    EXPECT_EQ(entry.headerSeen, c.headerSeen) << c.what;
    EXPECT_EQ(entry.variableDbType, types[c.kind]) << c.what;
  }
}

TEST_F(ScenarioDataFiles, TheMessagesOfEachKind) {
  // A file whose only row is another word: the kind's two messages, in order.
  const char* const headerFirst[] = {kScenarioCharaHeaderFirst,    kScenarioCharaHeaderFirst,
                                     kScenarioCircleHeaderFirst,   kScenarioHomeHeaderFirst,
                                     kScenarioPositionHeaderFirst, kScenarioTrainingHeaderFirst};
  // CharaData, School and Circle share one other-word message, while Circle has a header-first
  // message of its own. Both arrays need one entry for each kind, in kind order, because the loop
  // indexes them up to kScenarioDataKindCount.
  const char* const otherWord[] = {kScenarioCharaOtherWord, kScenarioCharaOtherWord,    kScenarioCharaOtherWord,
                                   kScenarioHomeOtherWord,  kScenarioPositionOtherWord, kScenarioTrainingOtherWord};
  for (int kind = 0; kind < kScenarioDataKindCount; ++kind) {
    RecordingBanner banner;
    // A lone "w" comes before any header and is no known word, so it draws both messages at once.
    Read(kind, "w\r\n");
    ASSERT_EQ(banner.Banners().size(), 2u) << kind;
    EXPECT_EQ(banner.Banners()[0].lines[1], headerFirst[kind]) << kind;
    EXPECT_EQ(banner.Banners()[1].lines[1], otherWord[kind]) << kind;
  }
}

// Fixed bytes check the writer and the reader separately, so a mistake shared by both cannot
// cancel out.
TEST_F(ScenarioDataFiles, TheHandSpelledFile) {
  EXPECT_EQ(ScenarioDataFile({{"位置名", "門"}, {"ここに指定名！", "x"}}), kHandSpelledPositionFile);
  const ScenarioDataFileEntry entry = Read(kScenarioEvPosition, kHandSpelledPositionFile);
  EXPECT_EQ(Boxes(), (std::vector<Box>{{"\x96\xE5", "EvPosition"}}));
  EXPECT_TRUE(Banners().empty());
  EXPECT_EQ(entry.headerSeen, 1);
}

// The entry is built directly because Read would create the file. This banner starts with the
// message and gives the path with "Data\" in front, unlike the banners for rows.
TEST_F(ScenarioDataFiles, AMissingFileIsReportedAndItsTypeStillSet) {
  ScenarioDataFileEntry entry = ConstructScenarioDataFileEntry("DataOfficial\\Home\\gone.txt", kScenarioHome);
  EXPECT_TRUE(ReadScenarioDataFile(entry));
  EXPECT_EQ(Banners(), (std::vector<Banner>{{kScenarioDataFileMissing, "Data\\DataOfficial\\Home\\gone.txt", ""}}));
  EXPECT_EQ(entry.variableDbType, 13);
  EXPECT_EQ(entry.headerSeen, -1);
}

TEST_F(ScenarioDataFiles, LongLinesComeInPiecesOfTwoThousandFortySevenBytes) {
  // "位置名," is 7 bytes: the first piece holds 2040 bytes of field 1, the
  // rest of the line comes as a row of its own.
  const std::string header = S("位置名") + ",";
  const ScenarioDataFileEntry entry = Read(kScenarioEvPosition, header + std::string(2100, 'a') + "\r\n");
  EXPECT_EQ(Boxes(), (std::vector<Box>{{std::string(2040, 'a'), "EvPosition"}}));
  // The 2100 - 2040 = 60 bytes left over become the first field of a new row. The header has been
  // seen by then, so only the other-word message follows.
  EXPECT_EQ(Banners(), (std::vector<Banner>{{entry.path, kScenarioPositionOtherWord, std::string(60, 'a')}}));
}

TEST_F(ScenarioDataFiles, FieldsOfAnyLengthWithinALine) {
  // Fields of more than 511 bytes reach the box and the banner whole.
  std::string text;
  for (int i = 0; i < 250; ++i) text += "長い文";  // 1,500 bytes in Shift-JIS
  // Both rows stay under the 2047-byte piece, so neither is split. The long word stands before the
  // header and gives two banners, the second being the other-word one checked below.
  const ScenarioDataFileEntry entry =
      Read(kScenarioHome, ScenarioDataFile({{std::string(900, 'w'), "x"}, {"ホーム名", text}}));
  EXPECT_EQ(Boxes(), (std::vector<Box>{{Sjis(text), "CharaName"}}));
  ASSERT_EQ(Banners().size(), 2u);
  EXPECT_EQ(Banners()[1], (Banner{entry.path, kScenarioHomeOtherWord, std::string(900, 'w')}));
}

// The kinds lie just below the range, just above it and far outside it.
TEST_F(ScenarioDataFiles, AnEntryOfNoKnownKindReadsNothing) {
  for (int32_t kind : {-1, 6, 1000}) {
    ScenarioDataFileEntry entry = ConstructScenarioDataFileEntry("DataOfficial\\Home\\d.txt", kind);
    // The file exists and its row would draw two banners under a known kind, so the silence
    // checked after the loop means that the row was not processed.
    folder_.Write("Data\\DataOfficial\\Home\\d.txt", "w\r\n");
    EXPECT_TRUE(ReadScenarioDataFile(entry));
    EXPECT_EQ(entry.variableDbType, -1) << kind;
  }
  EXPECT_TRUE(Banners().empty());
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
