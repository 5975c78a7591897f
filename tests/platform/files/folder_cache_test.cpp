#include "platform/files/folder_cache.h"

#include "platform/files/files.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int64_t kTick = 4'000'000;  // a 250 Hz coarse clock
constexpr int64_t kSecond = 1'000'000'000;

// A file system that stamps every change of the folder with the same times,
// as one whose clock has not ticked since, and a clock the test sets.
int64_t fixedStamp = 0;
int64_t clockNow = 0;

int StatWithFixedTimes(const char* path, struct stat* st) {
  const int result = stat(path, st);
  st->st_mtim = {static_cast<time_t>(fixedStamp / kSecond), static_cast<long>(fixedStamp % kSecond)};
  st->st_ctim = st->st_mtim;
  return result;
}

class FolderCache : public ::testing::Test {
protected:
  void SetUp() override { FlushPathCache(); }
  void TearDown() override { FlushPathCache(); }

  // Whether the listing holds a file of the name.
  static bool Lists(const FolderListingPtr& listing, const std::string& name) {
    return listing && listing->FindDiskName(name) != nullptr;
  }
  // Writes a file behind the file layer's back, as another program would.
  void WriteOutside(const std::string& name) const { std::ofstream(folder_.PathOf(name)) << "x"; }

  TempFolder folder_;
  const Seam<FolderTimes>::Override times_{
      FolderTimesSeam,
      {.coarseNow = [] { return clockNow; }, .coarseTick = [] { return kTick; }, .statFolder = StatWithFixedTimes}};
};

// Read while the clock is still this close to the folder's stamp, a listing
// could miss a change that gets the same stamp: each change made right after
// the read shows in the next listing.
TEST_F(FolderCache, ChangeRightAfterARacyReadIsSeen) {
  const int64_t fine = 1'700'000'000'123'456'789;  // a file system stamping in nanoseconds
  const int64_t whole = 1'700'000'000 * kSecond;   // one stamping in whole seconds
  struct Clock {
    const char* what;
    int64_t stamp;
    int64_t now;
  } clocks[] = {
      {"the same tick", fine, fine},
      {"a nanosecond short of a tick", fine, fine + kTick - 1},
      {"hundredths, a nanosecond short of one", whole + 120'000'000, whole + 130'000'000 - 1},
      {"whole seconds, a second later", whole, whole + kSecond},
      {"a stamp ahead of the clock", fine, fine - kSecond},
  };
  struct Change {
    const char* what;
    void (*make)(const TempFolder& folder);
    const char* present;
    const char* absent;
  } changes[] = {
      {"written", [](const TempFolder& f) { std::ofstream(f.PathOf("new.txt")) << "x"; }, "new.txt", nullptr},
      {"removed", [](const TempFolder& f) { std::filesystem::remove(f.PathOf("old.txt")); }, nullptr, "old.txt"},
      {"renamed", [](const TempFolder& f) { std::filesystem::rename(f.PathOf("old.txt"), f.PathOf("moved.txt")); },
       "moved.txt", "old.txt"},
  };
  for (const Clock& clock : clocks) {
    for (const Change& change : changes) {
      SCOPED_TRACE(std::string(clock.what) + ", " + change.what);
      FlushPathCache();
      std::filesystem::remove(folder_.PathOf("new.txt"));
      std::filesystem::remove(folder_.PathOf("moved.txt"));
      WriteOutside("old.txt");
      fixedStamp = clock.stamp;
      clockNow = clock.now;
      ASSERT_TRUE(Lists(GetFolderListing(folder_.Path()), "old.txt"));
      EXPECT_EQ(PeekFolderListing(folder_.Path()), nullptr);
      change.make(folder_);
      const FolderListingPtr after = GetFolderListing(folder_.Path());
      ASSERT_NE(after, nullptr);
      if (change.present) {
        EXPECT_TRUE(Lists(after, change.present));
      }
      if (change.absent) {
        EXPECT_FALSE(Lists(after, change.absent));
      }
    }
  }
}

// Once the clock is past the stamp by a tick and the stamp's unit, no later
// change can carry the stamp: the listing is kept and read no more.
TEST_F(FolderCache, ListingReadPastTheStampsUnitIsKept) {
  struct Clock {
    const char* what;
    int64_t stamp;
    int64_t now;
  } clocks[] = {
      {"nanoseconds, a tick later", 1'700'000'000'123'456'789, 1'700'000'000'127'456'789},
      {"hundredths, a hundredth later", 1'700'000'000'120'000'000, 1'700'000'000'130'000'000},
      {"whole seconds, two seconds later", 1'700'000'000 * kSecond, 1'700'000'002 * kSecond},
  };
  for (const Clock& clock : clocks) {
    SCOPED_TRACE(clock.what);
    FlushPathCache();
    fixedStamp = clock.stamp;
    clockNow = clock.now;
    const FolderListingPtr listing = GetFolderListing(folder_.Path());
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(PeekFolderListing(folder_.Path()), listing);
    EXPECT_EQ(GetFolderListing(folder_.Path()), listing);
  }
}

}  // namespace
