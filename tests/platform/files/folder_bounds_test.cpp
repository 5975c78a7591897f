// Whether a name stays inside a folder, judged on the disk: "..", doubled
// separators, letter case, absolute names, folders still to be made, files
// on the way, and links inside the folder that lead in, out or nowhere.
#include "tests/platform/files/file_fixture.h"

#include "platform/sjis.h"

namespace {

class FolderBounds : public FileFixture {};

TEST_F(FolderBounds, NamesAreJudgedWhereTheyLeadOnTheDisk) {
  MakeDiskFolder("Game/Save");
  MakeDiskFolder("Episode");
  WriteDisk("Game/file.txt", "");
  std::filesystem::create_directory_symlink(Disk("Episode"), Disk("Game/Out"));
  std::filesystem::create_directory_symlink(Disk("Game/Save"), Disk("Game/In"));
  std::filesystem::create_symlink(Disk("Episode/new.txt"), Disk("Game/Dangling.txt"));
  std::filesystem::create_symlink(Disk("Game/file.txt"), Disk("Game/Alias.txt"));
  std::filesystem::create_directory_symlink(Disk("Game"), Disk("GameLink"));
  MakeDiskFolder("Game/" + SjisToUtf8("\x83Z\x81[\x83u"));  // "セーブ"
  FlushPathCache();
  const std::string game = Reported("Game");
  const struct {
    std::string name;
    bool inside;
  } cases[] = {
      {"Game\\a.txt", true},
      {"Game", true},  // the folder itself
      {"Game\\Save\\..\\a.txt", true},
      {"Game\\\\Save\\\\\\a.txt", true},
      {"GAME\\SAVE\\a.txt", true},
      {"Game\\New\\Deeper\\a.txt", true},  // folders still to be made
      {"Game\\New\\..\\..\\a.txt", false},
      {"Game\\file.txt\\a.txt", true},  // a file on the way: the write fails on its own
      {"Game\\In\\a.txt", true},
      {"Game\\Alias.txt", true},
      {"Game\\\x83Z\x81[\x83u\\a.txt", true},
      {"Game\\..\\a.txt", false},
      {"Game\\..\\GameX\\a.txt", false},  // a name that begins like the folder's
      {"Game\\..\\Game\\a.txt", true},
      {"Game\\Out\\a.txt", false},
      {"Game\\Out\\..\\a.txt", true},  // ".." is taken as text first, as Windows does
      {"Game\\Dangling.txt", false},
      {"GameLink\\a.txt", true},
      {game + "\\a.txt", true},
      {game + "/../a.txt", false},
      {"\\a.txt", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LiesInsideFolder(c.name.c_str(), game.c_str()), c.inside) << c.name;
  }
  // The folder reached through a link of its own is still the folder.
  EXPECT_TRUE(LiesInsideFolder("Game\\a.txt", Reported("GameLink").c_str()));
  EXPECT_FALSE(LiesInsideFolder("", game.c_str()));
  EXPECT_FALSE(LiesInsideFolder("Game\\a.txt", Reported("Missing").c_str())) << "no folder to be inside";
  EXPECT_FALSE(OnDisk("Episode/new.txt"));
}

// Disk names are case-sensitive: a sibling spelled in other letters is
// another folder, judged by the letters the name resolves to. Where no
// exact name is found, the resolver takes the first spelling in listing
// order ("GAME" before "Game").
TEST_F(FolderBounds, ASiblingSpelledInOtherLettersIsAnotherFolder) {
  MakeDiskFolder("Game/Save");
  if (!std::filesystem::create_directory(Disk("GAME"))) GTEST_SKIP() << "the disk folds letter case";
  FlushPathCache();
  const struct {
    std::string name;
    const char* folder;
    bool inside;
  } cases[] = {
      {"GAME\\a.txt", "Game", false},            // the sibling by its exact name
      {"Game\\..\\GAME\\a.txt", "Game", false},  // through the game folder
      {"game\\a.txt", "Game", false},            // no exact name: the sibling comes first
      {"Game\\a.txt", "Game", true},             // the folder by its exact name
      {"GAME\\..\\Game\\a.txt", "Game", true},   // back from the sibling
      {"Game\\SAVE\\a.txt", "Game", true},       // other letters below the folder
      {"Game\\a.txt", "GAME", false},            // a game in GAME: Game is its sibling
      {"game\\a.txt", "GAME", true},             // taken as the folder's own spelling
      {"GAME\\a.txt", "GAME", true},             // the folder by its exact name
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LiesInsideFolder(c.name.c_str(), Reported(c.folder).c_str()), c.inside) << c.name << " in " << c.folder;
  }
}

}  // namespace
