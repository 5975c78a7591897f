#include "platform/files/write_back.h"
#include "platform/sjis.h"
#include "tests/platform/files/file_fixture.h"
#include "tests/support/environment/scoped_environment.h"
#include "tests/support/game_files/deep_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <set>

namespace {

using Files = FileFixture;

TEST_F(Files, CreationModesOnExistingAndMissingFiles) {
  struct Case {
    DWORD creation;
    bool exists;
    bool opens;
    std::optional<std::string> after;  // content once "new" was written at the start
  } cases[] = {
      {CREATE_NEW, false, true, "new"},
      {CREATE_NEW, true, false, "old content"},
      {CREATE_ALWAYS, false, true, "new"},
      {CREATE_ALWAYS, true, true, "new"},  // truncated first
      {OPEN_EXISTING, false, false, std::nullopt},
      {OPEN_EXISTING, true, true, "new content"},  // overwritten in place
      {OPEN_ALWAYS, false, true, "new"},
      {OPEN_ALWAYS, true, true, "new content"},
      {TRUNCATE_EXISTING, false, false, std::nullopt},
      {TRUNCATE_EXISTING, true, true, "new"},
      {0, true, false, "old content"},
      {9, false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "creation " << c.creation << " exists " << c.exists);
    std::filesystem::remove(Disk("file.txt"));
    std::filesystem::remove(Disk("FILE.TXT"));
    if (c.exists) WriteDisk("file.txt", "old content");
    // An existing file is opened under its own name; a new one gets the name given.
    const std::string onDisk = c.exists ? "file.txt" : "FILE.TXT";
    HANDLE file = CreateFileA("FILE.TXT", GENERIC_WRITE, 0, c.creation);
    ASSERT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
    if (file != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      EXPECT_TRUE(WriteFile(file, "new", 3, &written));
      EXPECT_EQ(written, 3u);
      EXPECT_TRUE(FlushFileBuffers(file));
      CloseHandle(file);
    }
    EXPECT_EQ(ReadDisk(onDisk), c.after);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_), {}), c.after ? 1 : 0);
  }
}

// A fresh file takes its name from whatever stands there, and nothing a
// link leads to is opened, truncated or made; a folder and a read-only file
// stay, and the call fails. The name's letter case finds what stands there
// as every other call finds it.
TEST_F(Files, AFreshFileIsANewFileWhateverStandsUnderItsName) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;  // at the disk path "fresh.tmp"
    const char* made;                              // the new file's name on disk, or null: the call fails
  };
  const std::string kept = "elsewhere, kept";
  const Case cases[] = {
      {"nothing", [](const std::string&) {}, "FRESH.TMP"},
      {"a file", [&](const std::string&) { WriteDisk("fresh.tmp", "stale"); }, "fresh.tmp"},
      {"a link to a file", [&](const std::string& at) { std::filesystem::create_symlink(Disk("Else/kept.txt"), at); },
       "fresh.tmp"},
      {"a link that leads nowhere",
       [&](const std::string& at) { std::filesystem::create_symlink(Disk("Else/nowhere.txt"), at); }, "fresh.tmp"},
      {"a link to a folder",
       [&](const std::string& at) { std::filesystem::create_directory_symlink(Disk("Else"), at); }, "fresh.tmp"},
      {"a folder", [&](const std::string&) { MakeDiskFolder("fresh.tmp/inside"); }, nullptr},
      {"a read-only file",
       [&](const std::string& at) {
         WriteDisk("fresh.tmp", "stale");
         chmod(at.c_str(), 0444);
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"fresh.tmp", "FRESH.TMP", "Else"}) std::filesystem::remove_all(Disk(name));
    WriteDisk("Else/kept.txt", kept);
    c.make(Disk("fresh.tmp"));
    FlushPathCache();
    const HANDLE file = CreateFreshFileA("FRESH.TMP");
    ASSERT_EQ(file != INVALID_HANDLE_VALUE, c.made != nullptr);
    if (c.made) {
      DWORD written = 0;
      EXPECT_TRUE(WriteFile(file, "new", 3, &written));
      EXPECT_TRUE(CloseHandle(file));
      EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(Disk(c.made))));
      EXPECT_EQ(ReadDisk(c.made), "new");
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_), {}), 2) << "the new file and Else";
    } else {
      EXPECT_TRUE(OnDisk("fresh.tmp/inside") || ReadDisk("fresh.tmp") == "stale") << "what stood there stays";
    }
    EXPECT_EQ(ReadDisk("Else/kept.txt"), kept);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Disk("Else")), {}), 1) << "nothing made elsewhere";
  }
  EXPECT_EQ(CreateFreshFileA("Missing\\fresh.tmp"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(CreateFreshFileA("Else\\"), INVALID_HANDLE_VALUE);
}

TEST_F(Files, NewNamesAreWrittenInUtf8) {
  const std::string sjis = "\x83\x5A\x81\x5B\x83\x75";  // セーブ
  const std::string utf8 = "\xE3\x82\xBB\xE3\x83\xBC\xE3\x83\x96";
  ASSERT_TRUE(CreateDirectoryA(sjis.c_str()));
  ASSERT_TRUE(WriteAll((sjis + "\\" + sjis + ".dat").c_str(), "saved"));
  EXPECT_EQ(ReadDisk(utf8 + "/" + utf8 + ".dat"), "saved");
  EXPECT_FALSE(CreateDirectoryA(sjis.c_str()));  // exists already
  EXPECT_FALSE(CreateDirectoryA("Missing\\Folder"));
}

TEST_F(Files, AccessRightsAndKindsAreChecked) {
  WriteDisk("data.bin", "0123456789");
  MakeDiskFolder("Folder");
  char buffer[4];
  DWORD count = 99;
  HANDLE writeOnly = CreateFileA("data.bin", GENERIC_WRITE, 0, OPEN_EXISTING);
  ASSERT_NE(writeOnly, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(ReadFile(writeOnly, buffer, sizeof buffer, &count));
  EXPECT_EQ(count, 0u);
  CloseHandle(writeOnly);
  HANDLE readOnly = CreateFileA("data.bin", GENERIC_READ, 0, OPEN_EXISTING);
  ASSERT_NE(readOnly, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteFile(readOnly, "x", 1, &count));
  CloseHandle(readOnly);

  EXPECT_EQ(CreateFileA("folder", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(CreateFileA("folder", GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);

  // A read-only file opens for reading only, and is not deleted.
  chmod(Disk("data.bin").c_str(), 0444);
  EXPECT_EQ(GetFileAttributesA("DATA.BIN"), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(CreateFileA("data.bin", GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadAll("data.bin"), "0123456789");
  EXPECT_FALSE(DeleteFileA("data.bin"));

  // Calls on handles that are not open files fail without touching anything.
  EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, buffer, sizeof buffer, &count));
  EXPECT_FALSE(ReadFile(nullptr, buffer, sizeof buffer, nullptr));
  EXPECT_EQ(GetFileSize(INVALID_HANDLE_VALUE, nullptr), INVALID_FILE_SIZE);
  EXPECT_EQ(SetFilePointer(nullptr, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
}

TEST_F(Files, SeekReadAndSize) {
  WriteDisk("data.bin", "0123456789");
  HANDLE file = CreateFileA("data.bin", GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  auto next = [&] {
    char c = 0;
    DWORD got = 0;
    return ReadFile(file, &c, 1, &got) && got == 1 ? c : '\0';
  };
  EXPECT_EQ(SetFilePointer(file, 4, nullptr, FILE_BEGIN), 4u);
  EXPECT_EQ(next(), '4');
  EXPECT_EQ(SetFilePointer(file, -3, nullptr, FILE_CURRENT), 2u);
  EXPECT_EQ(next(), '2');
  EXPECT_EQ(SetFilePointer(file, -3, nullptr, FILE_END), 7u);
  // A position before the start fails and leaves the position alone.
  EXPECT_EQ(SetFilePointer(file, -8, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, 7), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(next(), '7');

  // A short read at the end succeeds with fewer bytes; at the end, none.
  char buffer[16];
  DWORD got = 0;
  EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &got));
  EXPECT_EQ(std::string(buffer, got), "89");
  EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &got));
  EXPECT_EQ(got, 0u);

  // Positions past 4 GiB need the high part.
  LONG high = 0;
  EXPECT_EQ(SetFilePointer(file, -1, &high, FILE_BEGIN), INVALID_SET_FILE_POINTER);  // -1 as 64 bits
  high = 0;
  EXPECT_EQ(SetFilePointer(file, static_cast<LONG>(0xFFFFFFFFu), &high, FILE_BEGIN), 0xFFFFFFFFu);
  EXPECT_EQ(high, 0);
  EXPECT_EQ(SetFilePointer(file, 1, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);  // no high part
  high = 0;
  EXPECT_EQ(SetFilePointer(file, 1, &high, FILE_CURRENT), 0u);
  EXPECT_EQ(high, 1);
  high = -1;
  EXPECT_EQ(SetFilePointer(file, 0, &high, FILE_CURRENT), 0u);  // back by 4 GiB
  EXPECT_EQ(high, 0);

  // Writing past the end grows the file; the size has a high part too.
  EXPECT_EQ(SetFilePointer(file, 12, nullptr, FILE_BEGIN), 12u);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, "X", 1, &written));
  DWORD sizeHigh = 99;
  EXPECT_EQ(GetFileSize(file, &sizeHigh), 13u);
  EXPECT_EQ(sizeHigh, 0u);
  CloseHandle(file);
  EXPECT_EQ(ReadDisk("data.bin"), std::string("0123456789\0\0X", 13));
}

// A copy replaces the target only whole: one that cannot be made leaves
// the target as it was and no part of the copy in its folder.
TEST_F(Files, CopyOverATarget) {
  WriteDisk("Downloads/data.bin", "old");
  WriteDisk("data.bin_tmp", std::string(3u << 20, 'n'));  // several chunks of the copy
  EXPECT_FALSE(CopyFileA("data.bin_tmp", "downloads\\DATA.BIN", TRUE)) << "the target exists";
  EXPECT_EQ(ReadDisk("Downloads/data.bin"), "old");
  EXPECT_TRUE(CopyFileA("DATA.BIN_TMP", "downloads\\DATA.BIN", FALSE));
  EXPECT_EQ(ReadDisk("Downloads/data.bin"), std::string(3u << 20, 'n'));
  EXPECT_TRUE(OnDisk("data.bin_tmp")) << "the source stays";
  EXPECT_TRUE(CopyFileA("data.bin_tmp", "Downloads\\new.bin", TRUE));
  EXPECT_TRUE(OnDisk("Downloads/new.bin"));

  MakeDiskFolder("Downloads/folder.bin");
  EXPECT_FALSE(CopyFileA("data.bin_tmp", "Downloads\\folder.bin", FALSE)) << "a folder is no file to replace";
  EXPECT_FALSE(CopyFileA("missing", "Downloads\\data.bin", FALSE));
  EXPECT_FALSE(CopyFileA("data.bin_tmp", "Missing\\data.bin", FALSE));
  EXPECT_FALSE(CopyFileA("Downloads", "Downloads\\data.bin", FALSE)) << "a folder is no file to copy";
  EXPECT_EQ(ReadDisk("Downloads/data.bin"), std::string(3u << 20, 'n'));
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Disk("Downloads"))) {
    names.insert(entry.path().filename());
  }
  EXPECT_EQ(names, (std::set<std::string>{"data.bin", "new.bin", "folder.bin"}));
}

TEST_F(Files, DeleteMoveAndFolderOperations) {
  WriteDisk("Save/Save01.sav", "old save");
  WriteDisk("Save/Save01.tmp", "new save");
  // The atomic save: the new file renamed over the old one, names in any case.
  EXPECT_TRUE(MoveFileReplaceA("save\\SAVE01.TMP", "SAVE\\save01.SAV"));
  EXPECT_EQ(ReadDisk("Save/Save01.sav"), "new save");
  EXPECT_FALSE(OnDisk("Save/Save01.tmp"));
  EXPECT_FALSE(OnDisk("Save/save01.SAV"));
  // To a new name; and a change of letter case only.
  EXPECT_TRUE(MoveFileReplaceA("Save\\Save01.sav", "Save\\Backup.sav"));
  EXPECT_EQ(ReadDisk("Save/Backup.sav"), "new save");
  EXPECT_TRUE(MoveFileReplaceA("Save\\Backup.sav", "Save\\BACKUP.SAV"));
  EXPECT_TRUE(OnDisk("Save/BACKUP.SAV"));
  EXPECT_FALSE(OnDisk("Save/Backup.sav"));
  EXPECT_FALSE(MoveFileReplaceA("Save\\Missing.sav", "Save\\X.sav"));
  EXPECT_FALSE(MoveFileReplaceA("Save\\BACKUP.SAV", "Missing\\X.sav"));

  EXPECT_EQ(GetFileAttributesA("save"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesA("save\\backup.sav"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributesA("save\\none.sav"), INVALID_FILE_ATTRIBUTES);

  EXPECT_FALSE(RemoveDirectoryA("SAVE"));  // not empty
  EXPECT_FALSE(DeleteFileA("SAVE"));       // a folder
  EXPECT_TRUE(DeleteFileA("save\\backup.sav"));
  EXPECT_FALSE(DeleteFileA("save\\backup.sav"));
  EXPECT_TRUE(RemoveDirectoryA("SAVE\\"));
  EXPECT_FALSE(OnDisk("Save"));
  EXPECT_EQ(GetFileAttributesA("save"), INVALID_FILE_ATTRIBUTES);
}

// What a never-lost write needs besides the file calls: its folder flushed
// after the rename, the disk's free space, the write-back started as the
// file grows (each call's range from the last one's end, waiting for the
// ranges before), a close that says how it went.
TEST_F(Files, FolderFlushDiskSpaceAndCheckedClose) {
  WriteDisk("Save/Save01.sav", "save");
  EXPECT_TRUE(FlushFolderOfFile("SAVE\\save01.sav"));
  EXPECT_TRUE(FlushFolderOfFile("Save\\NotYet.sav")) << "the folder of a file still to be made";
  EXPECT_FALSE(FlushFolderOfFile("Missing\\X.sav"));

  ULARGE_INTEGER free{}, total{}, totalFree{};
  ASSERT_TRUE(GetDiskFreeSpaceExA("Save", &free, &total, &totalFree));
  EXPECT_GT(total.QuadPart, 0u);
  EXPECT_LE(free.QuadPart, totalFree.QuadPart);
  EXPECT_LE(totalFree.QuadPart, total.QuadPart);
  ULARGE_INTEGER current{};
  EXPECT_TRUE(GetDiskFreeSpaceExA(nullptr, &current, nullptr, nullptr)) << "the current folder's disk";
  EXPECT_GT(current.QuadPart, 0u);
  EXPECT_FALSE(GetDiskFreeSpaceExA("Missing", &free, nullptr, nullptr));

  HANDLE file = CreateFileA("Save\\Closed.sav", GENERIC_WRITE, 0, CREATE_ALWAYS);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  const std::string part(5000, 'p');
  for (int round = 0; round < 4; ++round) {
    EXPECT_TRUE(WriteFile(file, part.data(), static_cast<DWORD>(part.size()), &written));
    EXPECT_TRUE(StartFileWriteBack(file)) << round;
  }
  EXPECT_TRUE(StartFileWriteBack(file)) << "nothing new";
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 4 * part.size()) << "the position stays";
  EXPECT_TRUE(WriteFile(file, "abc", 3, &written));
  EXPECT_TRUE(FlushFileBuffers(file));
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(ReadDisk("Save/Closed.sav"), part + part + part + part + "abc");
  EXPECT_FALSE(StartFileWriteBack(INVALID_HANDLE_VALUE));
}

// What a write-back call waits for: nothing while the disk may still be
// within the slack of the writer, then only what lies further behind than
// that; it starts what the file gained since the last call.
TEST(WriteBack, ACallWaitsOnlyForWhatLiesBeyondTheSlack) {
  constexpr int64_t kMiB = int64_t{1} << 20;
  constexpr int64_t kSlack = kWriteBackSlackBytes;
  static_assert(kSlack >= 2 * kMiB && kSlack <= 16 * kMiB, "a few MiB");
  const struct {
    const char* name;
    int64_t started, size;
    WriteBackPlan plan;
  } cases[] = {
      {"the first call", 0, kMiB, {0, 0, kMiB}},
      {"all started lies within the slack", kSlack, kSlack + kMiB, {0, kSlack, kSlack + kMiB}},
      {"one page beyond it", kSlack + 4096, kSlack + kMiB, {4096, kSlack + 4096, kSlack + kMiB}},
      {"far on", 10 * kMiB, 11 * kMiB, {10 * kMiB - kSlack, 10 * kMiB, 11 * kMiB}},
      {"much written since the last call", 10 * kMiB, 30 * kMiB, {10 * kMiB - kSlack, 10 * kMiB, 30 * kMiB}},
      {"nothing new", 5 * kMiB, 5 * kMiB, {0, 5 * kMiB, 5 * kMiB}},
      {"the file cut shorter", 5 * kMiB, 3 * kMiB, {0, 5 * kMiB, 5 * kMiB}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WriteBackPlan plan = PlanWriteBack(c.started, c.size);
    EXPECT_EQ(plan.waitEnd, c.plan.waitEnd);
    EXPECT_EQ(plan.startBegin, c.plan.startBegin);
    EXPECT_EQ(plan.startEnd, c.plan.startEnd);
  }

  // A writer that calls after every MiB: each call waits for no more than
  // the previous range beyond what the call before it waited for, and what
  // is on its way after a call is never more than the slack and one range.
  int64_t started = 0, waited = 0, previousRange = 0;
  for (int64_t size = kMiB; size <= 64 * kMiB; size += kMiB) {
    const WriteBackPlan plan = PlanWriteBack(started, size);
    EXPECT_LE(plan.waitEnd - waited, previousRange) << size;
    EXPECT_LE(plan.startEnd - plan.waitEnd, kSlack + kMiB) << size;
    waited = std::max(waited, plan.waitEnd);
    previousRange = plan.startEnd - plan.startBegin;
    started = plan.startEnd;
  }
}

TEST_F(Files, TempPathAndUniqueTempFiles) {
  char path[8];
  {
    ScopedEnvironment temp("TMPDIR", root_.c_str());
    EXPECT_EQ(GetTempPathA(0, nullptr), Reported().size() + 2);
    EXPECT_EQ(GetTempPathA(sizeof path, path), Reported().size() + 2);
  }
  {
    ScopedEnvironment unset("TMPDIR", nullptr);
    EXPECT_EQ(GetTempPathA(sizeof path, path), 5u);
    EXPECT_STREQ(path, "/tmp/");
  }

  std::string first, second;
  const DWORD a = GetTempFileNameA(root_.c_str(), "tmpfile", 0, &first);
  const DWORD b = GetTempFileNameA((root_ + "\\").c_str(), "tmp", 0, &second);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(first, second);
  char expected[64];
  std::snprintf(expected, sizeof expected, "/tmp%X.tmp", a);
  EXPECT_EQ(first, root_ + expected);
  EXPECT_EQ(ReadAll(first.c_str()), "");  // created, empty
  EXPECT_EQ(ReadAll(second.c_str()), "");

  // A given number only builds the name.
  std::string named;
  EXPECT_EQ(GetTempFileNameA(".", "abc", 0x1A2B, &named), 0x1A2Bu);
  EXPECT_EQ(named, "./abc1A2B.tmp");
  EXPECT_FALSE(OnDisk("abc1A2B.tmp"));
  EXPECT_EQ(GetTempFileNameA("Missing", "tmp", 0, &named), 0u);
}

// A temporary folder deep in a home folder serves as well as "/tmp".
TEST_F(Files, TempFilesInAFolderOverAThousandBytesDeep) {
  const std::string deep = Disk(DeepJapaneseFolder(1000));
  std::filesystem::create_directories(deep);
  ScopedEnvironment temp("TMPDIR", deep.c_str());
  const std::string folder = DiskPathToSjis(deep) + "/";
  std::string reported(folder.size() + 1, '\0');
  EXPECT_EQ(GetTempPathA(static_cast<DWORD>(reported.size()), reported.data()), folder.size());
  EXPECT_EQ(reported.c_str(), folder);
  std::string name;
  const DWORD number = GetTempFileNameA(folder.c_str(), "tmp", 0, &name);
  ASSERT_NE(number, 0u);
  char expected[32];
  std::snprintf(expected, sizeof expected, "tmp%X.tmp", number);
  EXPECT_EQ(name, folder + expected);
  EXPECT_TRUE(std::filesystem::exists(deep + "/" + expected));
}

}  // namespace
