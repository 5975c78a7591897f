// The sound manager's cache: loading a row's file into a library sound
// handle, the SE limit, releasing cached sounds, and the scan of the rows'
// file names for Ogg Vorbis and MIDI files.
#include "engine/core/api.h"
#include "game/data/files/data_file_io.h"
#include "game/data/records/database.h"
#include "game/data/records/game_text.h"
#include "game/data/screen/error_banner.h"
#include "game/data/sound/midi_player.h"
#include "game/data/sound/sound_manager.h"
#include "game/data/sound/sound_rows.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/utilities/game_log.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

// "■SoundControl error:ファイル ｼｽﾃﾑDBﾀｲﾌﾟ%d-%d:%s が見つかりません\n"
constexpr char kSoundFileMissingFormat[] =
    "\x81\xA1SoundControl error:\x83t\x83@\x83"
    "C\x83\x8B \xBC\xBD\xC3\xD1"
    "DB\xC0\xB2\xCC\xDF%d-%d:%s "
    "\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n";

// Load types of the library's sound operations.
constexpr int kLoadDecoded = 0, kLoadStreamed = 2;
constexpr int kSoundEffectBuffers = 5;
constexpr int kNoShare = -1;
// Stored in the cache in place of a handle. Being nonzero, it keeps SoundControl from reading the
// file again; being negative, it fails the handle > 0 tests that guard counting and playing.
constexpr int32_t kRefused = -1;

void ShowSoundFileMissing(int32_t kind, int32_t number, const std::string& path) {
  ShowErrorBanner(kFileReadErrorCaption, FormatGameText(kSoundFileMissingFormat, kind + 1, number, path.c_str()), "");
}

// MPEG audio files (a frame header FF FB or FF F3, or an ID3 tag) are not
// played.
bool IsRefusedMpegAudio(const DataBytes& image) {
  // A read past the end gives -1, which equals no byte value, so an empty or one-byte file matches
  // neither test.
  const auto byte = [&](size_t at) { return at < image.size() ? int{image[at]} : -1; };
  if (byte(0) == 0xFF && (byte(1) == 0xFB || byte(1) == 0xF3)) return true;
  return byte(0) == 'I' && byte(1) == 'D' && byte(2) == '3';
}

// Stops and deletes the handle; its cache entry is cleared by the caller.
void DeleteCachedSound(int32_t handle) {
  ApiStopSoundPlayback(handle);
  ApiDeleteSound(handle);
}

// Looks at both channels whatever the kind. An idle channel's handle is 0, so a caller has to rule
// out 0 first, or an empty entry would pass for a sound in use.
bool IsCurrentChannelSound(const SoundManager& manager, int32_t handle) {
  return handle == manager.bgm.currentHandle || handle == manager.bgs.currentHandle;
}

// More than the limit of SEs loaded: the least recently requested ones that
// neither play nor wait in the queue are released, never the one just
// loaded.
void LimitLoadedSoundEffects(SoundManager& manager, int32_t justLoaded) {
  auto& cache = manager.handleCaches[kSoundSe];
  // Refused rows and empty entries stay in the map but hold no sound, so the map's size would
  // count too many.
  size_t loaded = static_cast<size_t>(
      std::count_if(cache.begin(), cache.end(), [](const auto& entry) { return entry.second > 0; }));
  while (loaded > kMaxLoadedSoundEffects) {
    int32_t oldest = -1, oldestStamp = std::numeric_limits<int32_t>::max();
    for (const auto& [number, handle] : cache) {
      // Each pass walks the whole cache again, because a sound may have stopped or been released
      // since the last pass.
      if (handle <= 0 || number == justLoaded || IsSoundEffectQueued(manager, handle) || ApiIsSoundPlaying(handle) == 1)
        continue;
      const auto stamp = manager.seUseStamps.find(number);
      // A row without a stamp counts as 0 and goes before the stamped ones. With stamps 7, 3 and 9
      // on rows 1, 4 and 6, row 4 is chosen; on a tie the lower row number wins, as only a smaller
      // stamp replaces the choice.
      const int32_t used = stamp == manager.seUseStamps.end() ? 0 : stamp->second;
      if (oldest < 0 || used < oldestStamp) {
        oldest = number;
        oldestStamp = used;
      }
    }
    // When every other SE is playing or queued, the limit is exceeded rather than a sound cut off.
    // A failed release must end the loop too, or the same row would be chosen forever. The release
    // waits until the walk is over because it erases from the map being walked.
    if (oldest < 0 || !ReleaseCachedSound(kSoundSe, oldest)) return;
    --loaded;
  }
}

// Every SE request stamps its row, so the SE limit finds the least recently
// used. (Nothing reads a stamp of BGM or BGS: they are not kept.)
void StampUse(SoundManager& manager, int32_t kind, int32_t number) {
  if (kind != kSoundSe) return;
  // The counter goes back to 1 at the top of the int range instead of overflowing, so a stamp is
  // not mistaken for the 0 of an unstamped row.
  manager.useCounter = manager.useCounter == std::numeric_limits<int32_t>::max() ? 1 : manager.useCounter + 1;
  manager.seUseStamps[number] = manager.useCounter;
}

}  // namespace

void SoundControl(int32_t kind, int32_t number) {
  if (number < 0 || !SoundKindAudible(kind)) return;
  SoundManager& manager = *TheSoundManager;
  // Stamped before the cache test, so that asking for an SE already loaded also counts as a use.
  StampUse(manager, kind, number);
  ApiSelectSoundLoadType(kind == kSoundSe ? kLoadDecoded : kLoadStreamed);
  // A nonzero entry ends the request here, the -1 of a refused file included.
  if (CachedSoundHandle(manager, kind, number) != 0) return;
  const SoundRow row = ReadSoundRow(kind, number);
  const std::string path = DataFolder + row.fileName;
  DataFileBuffer file;
  // A missing file leaves no cache entry, so the next request for the row reads again and shows
  // the banner again. A row with no file name fails without a banner.
  if (!ReadWholeDataFile(path.c_str(), file)) {
    if (!row.fileName.empty()) ShowSoundFileMissing(kind, number, path);
    return;
  }
  const DataBytes& image = file.buffer;
  auto& cache = manager.handleCaches[kind];
  if (IsRefusedMpegAudio(image)) {
    cache[number] = kRefused;
    return;
  }
  const int size = static_cast<int>(image.size());
  // The result is stored as it comes; if it is nonzero, the row is not loaded again until its
  // entry is released.
  cache[number] = kind == kSoundSe ? ApiLoadSoundFile(image.data(), size, kSoundEffectBuffers, kNoShare)
                                   : ApiLoadSoundFileSimple(image.data(), size, kNoShare);
  // Runs after the new entry is in the cache, so that the new sound counts toward the limit; its
  // number is passed along to exempt it from release.
  if (kind == kSoundSe) LimitLoadedSoundEffects(manager, number);
}

bool ReleaseCachedSound(int32_t kind, int32_t number) {
  // The kind indexes an array of three caches, so it is checked before use.
  if (number < 0 || kind < kSoundBgm || kind > kSoundSe) return false;
  SoundManager& manager = *TheSoundManager;
  auto& cache = manager.handleCaches[kind];
  const auto entry = cache.find(number);
  if (entry == cache.end() || entry->second == 0 || IsCurrentChannelSound(manager, entry->second)) return false;
  // The handle is read from the entry, so the sound has to be deleted before the entry is erased.
  DeleteCachedSound(entry->second);
  cache.erase(entry);
  return true;
}

// The cache is keyed by row number, so the handle is searched for entry by entry. A handle that no
// entry holds is left alone, which makes a second release of the same handle harmless. Unlike
// ReleaseCachedSound, this compares only with the current sound of the handle's own kind.
void ReleaseSoundHandle(int32_t kind, int32_t handle) {
  if (handle <= 0 || kind < kSoundBgm || kind > kSoundSe) return;
  SoundManager& manager = *TheSoundManager;
  if ((kind == kSoundBgm && handle == manager.bgm.currentHandle) ||
      (kind == kSoundBgs && handle == manager.bgs.currentHandle))
    return;
  auto& cache = manager.handleCaches[kind];
  for (auto entry = cache.begin(); entry != cache.end(); ++entry) {
    if (entry->second != handle) continue;
    DeleteCachedSound(handle);
    cache.erase(entry);
    return;
  }
}

void ReleaseSounds(int32_t all) {
  SoundManager& manager = *TheSoundManager;
  for (int32_t kind : {kSoundBgm, kSoundBgs, kSoundSe}) {
    auto& cache = manager.handleCaches[kind];
    for (auto entry = cache.begin(); entry != cache.end();) {
      const int32_t handle = entry->second;
      // A nonzero flag takes playing sounds as well. With 0, a sound that plays stays, and so does
      // an SE still waiting in the queue, which has not begun to play and would otherwise be
      // deleted before its turn.
      const bool release =
          handle != 0 &&
          (all || (ApiIsSoundPlaying(handle) != 1 && !(kind == kSoundSe && IsSoundEffectQueued(manager, handle))));
      if (!release) {
        ++entry;
        continue;
      }
      DeleteCachedSound(handle);
      // Erasing ends the life of this iterator, so the walk goes on from the one that erase
      // returns.
      entry = cache.erase(entry);
    }
  }
  if (all) ApiDeleteAllSounds();
}

namespace {

// Calls visit(kind, number) for each loaded sound CountLoadedSounds counts,
// kind by kind, each by number.
template <typename Visit>
void ForEachLoadedSound(const SoundManager& manager, const Database& system, Visit visit) {
  for (int32_t kind : {kSoundBgm, kSoundBgs, kSoundSe}) {
    const int32_t rows = GetDbDataCount(system, kind + 1);
    for (const auto& [number, handle] : manager.handleCaches[kind]) {
      // Row numbers outside the given database are skipped, so a visitor can read the row's text
      // by number.
      if (number >= 0 && number < rows && handle > 0) visit(kind, number);
    }
  }
}

}  // namespace

int32_t CountLoadedSounds(const SoundManager& manager, const Database& system) {
  int32_t loaded = 0;
  ForEachLoadedSound(manager, system, [&](int32_t, int32_t) { ++loaded; });
  return loaded;
}

// Uses the same walk as CountLoadedSounds, so the list has one name per counted sound. Two rows
// that name the same file give the name twice.
std::vector<std::string> LoadedSoundNames(const SoundManager& manager, const Database& system) {
  std::vector<std::string> names;
  ForEachLoadedSound(manager, system, [&](int32_t kind, int32_t number) {
    names.push_back(GetDbText(system, kind + 1, number, kSoundFileContent));
  });
  return names;
}

void ScanSoundFiles() {
  SoundManager& manager = *TheSoundManager;
  const int32_t bgmRows = SoundRowCount(kSoundBgm), bgsRows = SoundRowCount(kSoundBgs);
  // Sized to the row count and zeroed first, so a new scan keeps nothing of an earlier one.
  manager.midiFlags.assign(static_cast<size_t>(bgmRows), 0);
  manager.bgmOggFlags.assign(static_cast<size_t>(bgmRows), 0);
  manager.bgsOggFlags.assign(static_cast<size_t>(bgsRows), 0);
  std::vector<std::string> bgmNames;
  for (int32_t row = 0; row < bgmRows; ++row) {
    bgmNames.push_back(ReadSoundRow(kSoundBgm, row).fileName);
    manager.bgmOggFlags[static_cast<size_t>(row)] = HasSoundExtension(bgmNames.back(), ".ogg", ".OGG");
  }
  for (int32_t row = 0; row < bgsRows; ++row) {
    manager.bgsOggFlags[static_cast<size_t>(row)] =
        HasSoundExtension(ReadSoundRow(kSoundBgs, row).fileName, ".ogg", ".OGG");
  }
  // The Ogg flags are complete by now, so they hold even without MIDI.
  if (!MidiAvailable) return;
  for (int32_t row = 0; row < bgmRows; ++row) {
    const std::string path = "Data\\" + bgmNames[static_cast<size_t>(row)];
    if (!HasSoundExtension(path, ".mid", ".MID")) continue;
    DataFileBuffer file;
    // A missing file leaves its row's MIDI flag at 0, so PlayBgm takes the row for an ordinary
    // sound file.
    if (!ReadWholeDataFile(path.c_str(), file)) {
      ShowSoundFileMissing(kSoundBgm, row, path);
      continue;
    }
    const int32_t size = static_cast<int32_t>(file.buffer.size());
    // List numbers start at 1: row 0 is registered as 1, the same number + 1 that PlayMidiBgm
    // later asks for.
    if (LoadMidiIntoList(file.buffer.data(), size, 1, row + 1) != 0) {
      // The row stays MIDI music, which then plays nothing: the log says why.
      WriteGameLog(
          FormatGameText("MIDI: %s is not played: %s", path.c_str(), MidiFileRefusal(file.buffer.data(), size)));
    } else if (const std::string leftOut = MidiRowLeftOut(row + 1); !leftOut.empty()) {
      WriteGameLog(FormatGameText("MIDI: %s: %s", path.c_str(), leftOut.c_str()));
    }
    manager.midiFlags[static_cast<size_t>(row)] = 1;
  }
  manager.scanned = true;
}
