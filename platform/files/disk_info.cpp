/*
 * Fills a DiskInfo from one statx call, turning Unix mode bits and times into Windows attributes
 * and file times.
 */
#include "platform/files/disk_info.h"

#include "platform/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr int64_t kSecondsFrom1601To1970 = 11'644'473'600;
// Far enough to keep the tick count inside 64 bits.
constexpr int64_t kLatestSeconds = 900'000'000'000;

FILETIME FromStatx(const statx_timestamp& t) { return UnixTimeToFileTime(t.tv_sec, t.tv_nsec); }

}  // namespace

FILETIME UnixTimeToFileTime(int64_t seconds, uint32_t nanoseconds) {
  if (seconds < -kSecondsFrom1601To1970) return {0, 0};
  // Clamping before the sum keeps the tick count near 9.1e18 at most.
  if (seconds > kLatestSeconds) seconds = kLatestSeconds;
  // Ticks are 100 ns each: 1 s and 250 ns after 1970 adds 10000002 to the offset's ticks.
  const uint64_t ticks =
      static_cast<uint64_t>(seconds + kSecondsFrom1601To1970) * 10'000'000u + (nanoseconds % 1'000'000'000u) / 100u;
  return {static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

bool ReadDiskInfo(const std::string& diskPath, DiskInfo& info) {
  struct statx st;
  if (statx(AT_FDCWD, diskPath.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) return false;
  const bool folder = S_ISDIR(st.stx_mode);
  info.attributes = folder ? FILE_ATTRIBUTE_DIRECTORY : 0;
  if (!folder && !(st.stx_mode & S_IWUSR)) info.attributes |= FILE_ATTRIBUTE_READONLY;
  // NORMAL is valid only on its own, so it is set last.
  if (info.attributes == 0) info.attributes = FILE_ATTRIBUTE_NORMAL;
  info.size = folder ? 0 : st.stx_size;
  info.lastWrite = FromStatx(st.stx_mtime);
  info.lastAccess = FromStatx(st.stx_atime);
  // Needs lastWrite filled already, as it stands in when the mask reports no birth time.
  info.creation = (st.stx_mask & STATX_BTIME) ? FromStatx(st.stx_btime) : info.lastWrite;
  return true;
}
