#include "tests/platform/files/file_fixture.h"

#include "platform/sjis.h"
#include "tests/support/game_files/deep_folder.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Shift-JIS and UTF-8 spellings of the same names.
const std::string kPictureSjis = "\x89\xE6\x91\x9C";          // 画像
const std::string kPictureUtf8 = "\xE7\x94\xBB\xE5\x83\x8F";  // 画像
const std::string kTestSjis = "\x83\x65\x83\x58\x83\x67";     // テスト
const std::string kDisplaySjis = "\x95\x5C\x8E\xA6";          // 表示: trail byte 0x5C
const std::string kDisplayUtf8 = "\xE8\xA1\xA8\xE7\xA4\xBA";
const std::string kFullAbcUtf8 = "\xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\xA3";  // ＡＢＣ
const std::string kFullAbcLowerSjis = "\x82\x81\x82\x82\x82\x83";         // ａｂｃ

class PathResolver : public FileFixture {
protected:
  void SetUp() override {
    FileFixture::SetUp();
    WriteDisk("Data/Picture/Title.png", "title");
    WriteDisk("Data/" + kPictureUtf8 + ".png", "utf8 name");
    WriteDisk("Data/" + kTestSjis + ".dat", "raw sjis name");  // bytes as stored by an old archiver
    WriteDisk(kDisplayUtf8 + "/" + kFullAbcUtf8 + ".txt", "full width");
  }
};

TEST_F(PathResolver, FindsTheSameFileWhateverTheSpelling) {
  const std::string current = CurrentFolderName();
  const std::string absolute = current + "\\DATA\\picture\\title.png";
  const std::string outside =
      "/" + current + "/../" + std::filesystem::path(root_).filename().string() + "/Data/Picture/Title.png";
  struct Case {
    std::string name;
    std::string content;
  } cases[] = {
      {"Data\\Picture\\Title.png", "title"},
      {"data\\PICTURE\\tItLe.PnG", "title"},
      {"Data\\\\Picture//Title.png", "title"},
      {".\\Data\\..\\Data\\.\\Picture\\Title.png", "title"},
      {"Data\\Picture\\Title.png. ", "title"},  // trailing dots and spaces are dropped
      {absolute, "title"},
      {outside, "title"},  // absolute, outside the current folder's prefix
      {"Data\\" + kPictureSjis + ".PNG", "utf8 name"},
      {"data\\" + kTestSjis + ".DAT", "raw sjis name"},
      {kDisplaySjis + "\\" + kFullAbcLowerSjis + ".TXT", "full width"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadAll(c.name.c_str()), c.content) << c.name;
    FlushPathCache();
    EXPECT_EQ(ReadAll(c.name.c_str()), c.content) << c.name << " (cold)";
  }
}

TEST_F(PathResolver, RefusesBadNamesCleanly) {
  // Names the disk cannot hold: one name too long, and a whole path past
  // what the system takes, its folders missing or not.
  const std::string longName(MAX_PATH, 'a');
  std::string longPath = "Data";
  while (longPath.size() < 5000) longPath += "\\" + std::string(200, 'p');
  const char* names[] = {nullptr,
                         "",
                         longName.c_str(),
                         longPath.c_str(),
                         "Missing\\Title.png",
                         "Data\\Picture\\Title.png\\",
                         "Data\\Picture\\Title.png\\x",
                         "New.txt\\",
                         "\\",
                         "\\\\",
                         "..\\..\\..\\..\\..\\..\\..\\..",
                         "Data\\Picture"};
  for (const char* name : names) {
    EXPECT_EQ(CreateFileA(name, GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE) << (name ? name : "(null)");
    EXPECT_EQ(CreateFileA(name, GENERIC_WRITE, 0, CREATE_NEW), INVALID_HANDLE_VALUE) << (name ? name : "(null)");
  }
  EXPECT_FALSE(CreateDirectoryA(longName.c_str()));
  EXPECT_FALSE(SetCurrentDirectoryA(longPath.c_str()));
  // A lone lead byte at the end is kept as a byte, not read past.
  EXPECT_EQ(ReadAll("Data\\Picture\\Title.png\x81"), std::nullopt);
  EXPECT_EQ(ResolveWindowsPath("Data\\\x81"), Disk("Data/\x81"));
  EXPECT_EQ(ResolveWindowsPath(longPath.c_str()), "");
  EXPECT_EQ(ResolveWindowsPath("Missing\\x"), "");
}

TEST_F(PathResolver, ExactNameWinsThenTheFirstInListingOrder) {
  WriteDisk("Case/readme.txt", "lower");
  WriteDisk("Case/ReadMe.txt", "mixed");
  WriteDisk("Case/README.TXT", "upper");
  EXPECT_EQ(ReadAll("Case\\readme.txt"), "lower");
  EXPECT_EQ(ReadAll("Case\\ReadMe.txt"), "mixed");
  EXPECT_EQ(ReadAll("Case\\README.TXT"), "upper");
  // No exact match: the listing order puts "README.TXT" before "ReadMe.txt".
  EXPECT_EQ(ReadAll("Case\\README.txt"), "upper");
  EXPECT_EQ(ResolveWindowsPath("case\\rEADME.TXT"), Disk("Case/README.TXT"));
}

TEST_F(PathResolver, MissingLastNameResolvesToItsUtf8Spelling) {
  EXPECT_EQ(ResolveWindowsPath(("DATA\\" + kTestSjis + "2.dat").c_str()),
            Disk("Data/" + SjisToUtf8(kTestSjis) + "2.dat"));
  EXPECT_EQ(ResolveWindowsPath("data\\picture"), Disk("Data/Picture"));
  EXPECT_EQ(ResolveWindowsPath("\\"), "/");
}

TEST_F(PathResolver, SeesChangesMadeOutsideTheLayer) {
  WriteDisk("Save/Old.txt", "old");
  // Both a listing read right after the folder changed and one read long after.
  for (bool settle : {false, true}) {
    SCOPED_TRACE(settle);
    if (settle) std::this_thread::sleep_for(std::chrono::milliseconds(120));
    ASSERT_EQ(ReadAll("save\\old.TXT"), "old");
    ASSERT_EQ(std::rename(Disk("Save/Old.txt").c_str(), Disk("Save/New.txt").c_str()), 0);
    EXPECT_EQ(ReadAll("save\\old.TXT"), std::nullopt);
    EXPECT_EQ(ReadAll("SAVE\\new.txt"), "old");
    WriteDisk("Save/Extra.txt", "extra");
    EXPECT_EQ(ReadAll("save\\EXTRA.txt"), "extra");
    ASSERT_EQ(std::rename(Disk("Save/New.txt").c_str(), Disk("Save/Old.txt").c_str()), 0);
    ASSERT_EQ(unlink(Disk("Save/Extra.txt").c_str()), 0);
    EXPECT_EQ(ReadAll("save\\EXTRA.txt"), std::nullopt);
  }
}

TEST_F(PathResolver, ExactNamesTakenFromTheCacheAreLookedUpAgainWhenGone) {
  WriteDisk("Save/Old.txt", "old");
  std::this_thread::sleep_for(std::chrono::milliseconds(120));  // listings are trusted from now on
  auto renameOutside = [&](const char* from, const char* to) {
    ASSERT_EQ(std::rename(Disk(from).c_str(), Disk(to).c_str()), 0);
  };
  ASSERT_EQ(ReadAll("Save\\Old.txt"), "old");  // every listing on the way cached
  renameOutside("Save/Old.txt", "Save/OLD.TXT");
  EXPECT_EQ(ReadAll("Save\\Old.txt"), "old");
  renameOutside("Save", "SAVE");
  EXPECT_EQ(ReadAll("Save\\Old.txt"), "old");
  EXPECT_EQ(GetFileAttributesA("Save"), FILE_ATTRIBUTE_DIRECTORY);
  renameOutside("SAVE", "Save");
  EXPECT_EQ(GetFileAttributesA("SAVE"), FILE_ATTRIBUTE_DIRECTORY);
  ASSERT_EQ(ReadAll("Save\\OLD.TXT"), "old");
  renameOutside("Save/OLD.TXT", "Save/old.txt");
  EXPECT_TRUE(MoveFileReplaceA("Save\\OLD.TXT", "Save\\Moved.txt"));
  EXPECT_EQ(ReadDisk("Save/Moved.txt"), "old");
  ASSERT_EQ(ReadAll("Save\\Moved.txt"), "old");
  renameOutside("Save/Moved.txt", "Save/MOVED.txt");
  EXPECT_TRUE(DeleteFileA("Save\\Moved.txt"));
  EXPECT_FALSE(OnDisk("Save/MOVED.txt"));
  // Gone for good: still a clean failure.
  ASSERT_EQ(ReadAll("Save\\Moved.txt"), std::nullopt);
  EXPECT_EQ(GetFileAttributesA("Save\\Moved.txt"), INVALID_FILE_ATTRIBUTES);
}

// A walk memo serves a run of opens along one path (a file tried beside every
// folder of it) with what the first lookups found: each name resolves as it
// would without it, a remembered folder that has gone is looked up again,
// and a file that appears is found once the memo has gone.
TEST_F(PathResolver, AWalkMemoResolvesEveryNameAsWithoutIt) {
  WriteDisk("Game/Data/Map/Town/a.txt", "town");
  WriteDisk("Game/Data/Map.QZA", "beside map");
  WriteDisk("Game/" + kPictureUtf8 + "/b.txt", "utf8 folder");
  const std::string absolute = CurrentFolderName() + "\\GAME\\DATA\\MAP\\TOWN\\A.TXT";
  const struct {
    std::string name;
    std::optional<std::string> content;
  } cases[] = {
      {"GAME.QZA", std::nullopt},
      {"GAME\\DATA.QZA", std::nullopt},
      {"GAME\\DATA\\MAP.QZA", "beside map"},
      {"GAME\\DATA\\MAP\\TOWN.QZA", std::nullopt},
      {"game\\data\\map\\town\\A.TXT", "town"},
      {"Game\\Data\\Map\\Town\\a.txt", "town"},
      {"Game\\Data\\..\\Data\\Map\\.\\Town\\a.txt", "town"},
      {absolute, "town"},
      {"GAME\\MISSING\\TOWN\\A.TXT", std::nullopt},
      {"GAME\\DATA\\MAP\\TOWN\\A.TXT\\B", std::nullopt},
      {"Game\\" + kPictureSjis + "\\B.TXT", "utf8 folder"},
  };
  for (bool cold : {true, false}) {
    if (cold) FlushPathCache();
    const FolderWalkMemo memo;
    for (const auto& c : cases) EXPECT_EQ(ReadAll(c.name.c_str()), c.content) << c.name << (cold ? " (cold)" : "");
  }
  {
    const FolderWalkMemo memo;
    ASSERT_EQ(ReadAll("GAME\\DATA\\MAP\\TOWN\\A.TXT"), "town");
    std::filesystem::remove_all(Disk("Game/Data/Map"));
    WriteDisk("Game/Data/MAP/Town/a.txt", "moved");
    EXPECT_EQ(ReadAll("GAME\\DATA\\MAP\\TOWN\\A.TXT"), "moved");
    EXPECT_EQ(ReadAll("GAME\\DATA.QZA"), std::nullopt);
  }
  WriteDisk("Game/Data.QZA", "beside data");
  const FolderWalkMemo memo;
  EXPECT_EQ(ReadAll("GAME\\DATA.QZA"), "beside data");
}

TEST_F(PathResolver, ReadsFolderThatCannotBeListedByExactName) {
  WriteDisk("Locked/Inner.txt", "inner");
  ASSERT_EQ(chmod(root_.c_str(), 0711), 0);
  ASSERT_EQ(chmod(Disk("Locked").c_str(), 0311), 0);  // search but no listing
  // Permissions do not bind root: check as an ordinary user in a child process.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && setuid(65534) != 0) _exit(2);
    FlushPathCache();
    const bool ok = ReadAll("Locked\\Inner.txt") == "inner" && ReadAll("Locked\\INNER.txt") == std::nullopt;
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  chmod(Disk("Locked").c_str(), 0755);
}

TEST_F(PathResolver, ThreadsOpenWhileOthersChangeTheFolder) {
  std::atomic<bool> stop{false};
  std::atomic<int> failures{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&] {
      for (int i = 0; i < 300; ++i) {
        if (ReadAll("DATA\\picture\\TITLE.png") != "title") ++failures;
        if (i % 50 == 0) FlushPathCache();
      }
    });
  }
  std::thread writer([&] {
    for (int i = 0; !stop; ++i) {
      const std::string name = "Data\\Picture\\Scratch" + std::to_string(i % 8) + ".tmp";
      WriteAll(name.c_str(), "x");
      DeleteFileA(name.c_str());
    }
  });
  for (std::thread& reader : readers) reader.join();
  stop = true;
  writer.join();
  EXPECT_EQ(failures, 0);
}

TEST_F(PathResolver, CurrentFolderIsAValueApartFromTheProcess) {
  char processBefore[4096];
  ASSERT_NE(getcwd(processBefore, sizeof processBefore), nullptr);
  EXPECT_TRUE(SetCurrentDirectoryA("data\\PICTURE"));
  std::string current(Reported("Data/Picture").size() + 1, '\0');
  EXPECT_EQ(GetCurrentDirectoryA(static_cast<DWORD>(current.size()), current.data()), current.size() - 1);
  EXPECT_EQ(current.c_str(), Reported("Data/Picture"));  // disk spelling, '/' separators
  char processAfter[4096];
  ASSERT_NE(getcwd(processAfter, sizeof processAfter), nullptr);
  EXPECT_STREQ(processAfter, processBefore);
  EXPECT_EQ(ReadAll("title.png"), "title");

  // The process moving elsewhere changes nothing for the value.
  ASSERT_EQ(chdir("/"), 0);
  EXPECT_EQ(ReadAll("title.png"), "title");
  ASSERT_EQ(chdir(processBefore), 0);

  EXPECT_FALSE(SetCurrentDirectoryA("Missing"));
  EXPECT_FALSE(SetCurrentDirectoryA("title.png"));  // a file, not a folder
  EXPECT_FALSE(SetCurrentDirectoryA(""));
  EXPECT_TRUE(SetCurrentDirectoryA("..\\.."));
  EXPECT_EQ(CurrentFolderName(), Reported());

  // Too small a buffer: the size needed, counting the terminating zero.
  char small[4] = "xyz";
  EXPECT_EQ(GetCurrentDirectoryA(sizeof small, small), Reported().size() + 1);
  EXPECT_STREQ(small, "xyz");
  EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), Reported().size() + 1);
}

TEST_F(PathResolver, CurrentFolderIsReportedInShiftJis) {
  ASSERT_TRUE(SetCurrentDirectoryA(kDisplaySjis.c_str()));
  const std::string current = CurrentFolderName();
  EXPECT_EQ(current, Reported() + "/" + kDisplaySjis);
  // A name built on the reported value comes back to the same folder.
  EXPECT_EQ(ReadAll((current + "\\" + kFullAbcLowerSjis + ".txt").c_str()), "full width");
}

// Where a game lies has no bearing on its files: a folder over a thousand
// bytes deep, with Japanese names, named absolutely or made current.
TEST_F(PathResolver, AFolderOverAThousandBytesDeepWorksLikeAShallowOne) {
  const std::string deep = DeepJapaneseFolder(1000);
  std::string deepSjis = Utf8ToSjis(deep);
  for (size_t i = 0; i < deepSjis.size(); ++i) {
    if (IsSjisLeadByte(static_cast<unsigned char>(deepSjis[i]))) {
      ++i;
    } else if (deepSjis[i] == '/') {
      deepSjis[i] = '\\';
    }
  }
  const std::string absolute = root_ + "\\" + deepSjis;
  // Made a folder at a time through the layer: the disk gets UTF-8 names.
  for (size_t at = absolute.find('\\'); at != std::string::npos; at = absolute.find('\\', at + 1)) {
    if (at > root_.size()) {
      ASSERT_TRUE(CreateDirectoryA(absolute.substr(0, at).c_str())) << at;
    }
  }
  ASSERT_TRUE(CreateDirectoryA(absolute.c_str()));
  ASSERT_TRUE(OnDisk(deep));

  ASSERT_TRUE(WriteAll((absolute + "\\Game.dat").c_str(), "game"));
  EXPECT_EQ(ReadDisk(deep + "/Game.dat"), "game");
  EXPECT_EQ(ReadAll((absolute + "\\GAME.DAT").c_str()), "game");
  EXPECT_EQ(ResolveWindowsPath((absolute + "\\game.dat").c_str()), Disk(deep + "/Game.dat"));
  EXPECT_EQ(GetFileAttributesA(absolute.c_str()), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_TRUE(MoveFileReplaceA((absolute + "\\Game.dat").c_str(), (absolute + "\\Saved.dat").c_str()));
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA((absolute + "\\*.dat").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(found.cFileName, "Saved.dat");
  FindClose(search);

  // Made current, the folder is reported whole and names go on from it.
  ASSERT_TRUE(SetCurrentDirectoryA(absolute.c_str()));
  const std::string reported = Reported(deep);
  EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), reported.size() + 1);
  EXPECT_EQ(CurrentFolderName(), reported);
  EXPECT_EQ(ReadAll("saved.dat"), "game");
  EXPECT_TRUE(WriteAll("New.txt", "new"));
  EXPECT_EQ(ReadDisk(deep + "/New.txt"), "new");
  search = FindFirstFileA("*.TXT", &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(found.cFileName, "New.txt");
  FindClose(search);
  ASSERT_TRUE(SetCurrentDirectoryA(".."));
  EXPECT_EQ(CurrentFolderName(), reported.substr(0, reported.rfind('/')));
  EXPECT_TRUE(DeleteFileA((absolute + "\\New.txt").c_str()));
  EXPECT_TRUE(DeleteFileA((absolute + "\\Saved.dat").c_str()));
  EXPECT_TRUE(RemoveDirectoryA(absolute.c_str()));
  EXPECT_FALSE(OnDisk(deep));
}

}  // namespace

namespace {

// A folder whose name is taken in its raw disk bytes (UTF-8 that does not
// convert, as "ȁ", or that a caller passed unconverted, as "テスト") may end in
// a byte that Shift-JIS calls a lead byte: the '/' after it, as the layer
// writes disk paths, still separates.
TEST_F(PathResolver, NamesInRawDiskBytesKeepTheirSeparators) {
  for (const std::string folder : {"\xC8\x81", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88", "a b \xC8\x81"}) {
    WriteDisk(folder + "/inner/file.txt", "kept");
    for (const char* separator : {"/", "\\"}) {
      const std::string name = root_ + "/" + folder + "/inner" + separator + "FILE.TXT";
      EXPECT_EQ(ReadAll(name.c_str()), "kept") << name;
    }
  }
}

}  // namespace
