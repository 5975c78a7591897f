// The sound manager's requests: playing and stopping BGM, BGS and SEs, the
// values the game reads back and system variables 95-98.
#include "game/data/sound/sound_manager.h"

#include "engine/core/api.h"
#include "game/data/sound/midi_player.h"
#include "game/data/sound/sound_rows.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/main_interpreter.h"

#include <algorithm>
#include <limits>

// constinit makes the compiler fill this table in before any run-time initialiser runs, so code
// that starts early already finds the functions.
constinit Seam<SoundRequests> SoundRequestSeam{{
    .playGameSound = PlayGameSound,
    .soundControl = SoundControl,
    .releaseCachedSound = ReleaseCachedSound,
}};

namespace {

constexpr int32_t kStopNumber = 0xFFFF;  // taken as -1
constexpr int32_t kMidiSilent = -2500;
constexpr int32_t kMidiSpeedDelay = 20;    // frames until the MIDI speed is set again
constexpr int32_t kVolumeChangeTicks = 3;  // the fade of a system-variable volume write
constexpr int32_t kOggPaddingMs = -1000;

// A database row with 0 means full volume or normal speed, so a row cannot ask for silence with 0.
int32_t PercentOr100(int32_t value) { return value == 0 ? 100 : value; }

// ticks + 1 without wrapping past the int range.
int32_t FadeLength(int32_t ticks) { return ticks == std::numeric_limits<int32_t>::max() ? ticks : ticks + 1; }

// A fade of 0 ticks gets a length of 1 and one of 30 gets 31, so the total is not 0 for an
// immediate change.
void StartFade(SoundChannel& channel, int32_t ticks) { channel.ticksLeft = channel.totalTicks = FadeLength(ticks); }

// The channel's new sound: its volume, loop point and speed set, playing
// looping from startMs (from the top when below 1), at volume 0 until the
// fade raises it.
void StartChannelSound(SoundChannel& channel, int32_t handle, const SoundRow& row, int32_t ticks, int32_t startMs) {
  channel.currentHandle = handle;
  // The old sound's target has to be saved before the next line replaces it. Going from volume 80
  // to a row with volume 0 gives a start of 80 and a target of 100.
  channel.startVolume = channel.targetVolume;
  channel.targetVolume = PercentOr100(row.volume);
  StartFade(channel, ticks);
  ApiSetSoundLoopPointMs(row.extra, handle);
  channel.speedPercent = row.speed != 0 ? row.speed : 100;
  ApiApplySoundFrequency(SpeedFrequency(handle, row.speed), handle);
  ApiSetHandleVolume(0, handle);
  if (startMs >= 1) {
    ApiSeekSoundMs(startMs, handle);
    // The last argument 0 keeps the position just sought; 1 in the other branch starts from the
    // top.
    ApiPlaySoundHandle(handle, kPlayLooping, 0);
  } else {
    ApiPlaySoundHandle(handle, kPlayLooping, 1);
  }
}

// The channel fades out to nothing.
void SilenceChannel(SoundChannel& channel, int32_t ticks) {
  // Saves the old target before it is cleared. The outgoing sound itself is no longer reachable
  // through currentHandle, so the caller must have moved it to previousHandle beforehand.
  channel.startVolume = channel.targetVolume;
  channel.targetVolume = 0;
  channel.currentHandle = 0;
  StartFade(channel, ticks);
}

void PlayMidiBgm(SoundManager& manager, int32_t number, const SoundRow& row, int32_t ticks, int32_t startMs) {
  SoundChannel& bgm = manager.bgm;
  // PlayBgm has already moved the flags on, so this one now tells whether the song being left was
  // MIDI. The player is needed for the new song, so the old one stops at once instead of fading.
  if (manager.previousBgmWasMidi) StopMidi();
  manager.currentBgmIsMidi = true;
  bgm.currentHandle = 0;
  bgm.startVolume = bgm.targetVolume;
  // Silenced before the song starts, so that it is not heard at the level of the last one before
  // the fade begins.
  SetMidiMasterVolume(kMidiSilent);
  bgm.speedPercent = PercentOr100(row.speed);
  SetMidiTempo(MidiSpeedDepth(bgm.speedPercent));
  manager.midiSpeedCountdown = kMidiSpeedDelay;
  PlayMidi(1, number + 1, startMs);
  bgm.targetVolume = PercentOr100(row.volume);
  StartFade(bgm, ticks);
}

bool IsMidiRow(const SoundManager& manager, int32_t number) {
  return static_cast<size_t>(number) < manager.midiFlags.size() && manager.midiFlags[static_cast<size_t>(number)];
}

// Keeps up to two sounds alive, the new one and the one it replaces. The order matters: release
// the older sound, move current to previous, then start the new one. For rows 1, 2, 1 the third
// request deletes row 1's first handle and then loads its file again, so the two handles never
// name the same sound.
void PlayBgm(SoundManager& manager, int32_t number, int32_t ticks, int32_t startMs) {
  MainInterpreter& main = *TheMainInterpreter;
  // Asking for the music already playing changes nothing: its volume, fade and start position are
  // ignored.
  if (number == main.currentBgm) return;
  SoundChannel& bgm = manager.bgm;
  if (bgm.previousHandle != 0) ReleaseSoundHandle(kSoundBgm, bgm.previousHandle);
  // If the current music is MIDI too, the player already holds that later song, which must not be
  // stopped here.
  if (manager.previousBgmWasMidi && !manager.currentBgmIsMidi) StopMidi();
  manager.previousBgmWasMidi = manager.currentBgmIsMidi;
  bgm.previousHandle = bgm.currentHandle;
  main.currentBgm = number;
  if (number >= 0 && IsMidiRow(manager, number)) {
    PlayMidiBgm(manager, number, ReadSoundRow(kSoundBgm, number), ticks, startMs);
    return;
  }
  manager.currentBgmIsMidi = false;
  if (number >= 0) {
    SoundControl(kSoundBgm, number);
    // A refused file gives -1 and a missing one 0; both fall through to the silent ending below.
    const int32_t handle = CachedSoundHandle(manager, kSoundBgm, number);
    if (handle > 0) {
      StartChannelSound(bgm, handle, ReadSoundRow(kSoundBgm, number), ticks, startMs);
      return;
    }
  }
  // Stopped, or a sound that cannot play: the old one fades out all the same.
  main.currentBgm = -1;
  SilenceChannel(bgm, ticks);
}

void PlayBgs(SoundManager& manager, int32_t number, int32_t ticks, int32_t startMs) {
  MainInterpreter& main = *TheMainInterpreter;
  // currentBgs is set only for a row that has a usable handle and is -1 otherwise, so a request
  // for a row that failed is not dropped here and tries its file again.
  if (number == main.currentBgs) return;
  SoundChannel& bgs = manager.bgs;
  if (bgs.previousHandle != 0) ReleaseSoundHandle(kSoundBgs, bgs.previousHandle);
  if (number >= 0) SoundControl(kSoundBgs, number);
  bgs.previousHandle = bgs.currentHandle;
  const int32_t handle = number >= 0 ? CachedSoundHandle(manager, kSoundBgs, number) : 0;
  if (handle > 0) {
    main.currentBgs = number;
    StartChannelSound(bgs, handle, ReadSoundRow(kSoundBgs, number), ticks, startMs);
    return;
  }
  main.currentBgs = -1;
  SilenceChannel(bgs, ticks);
}

void PlaySoundEffect(SoundManager& manager, int32_t number, int32_t delay) {
  // The SE is only loaded and queued here, not started; its start is left to the queue entry with
  // its delay.
  if (number >= 0) SoundControl(kSoundSe, number);
  // A refused file's entry (-1) queues as nothing: -1 in the queue stops every SE.
  const int32_t handle = number == -1 ? -1 : std::max(CachedSoundHandle(manager, kSoundSe, number), 0);
  const SoundRow row = number >= 0 ? ReadSoundRow(kSoundSe, number) : SoundRow{};
  manager.seQueue.push_back({handle, delay, row.extra});
  if (handle <= 0) return;
  // Volume and speed belong to the handle, so they are set now, ahead of the delayed start.
  ApiSetHandleVolume(PercentOr100(row.volume), handle);
  ApiApplySoundFrequency(SpeedFrequency(handle, row.speed), handle);
}

SoundChannel& ChannelOfVariable(SoundManager& manager, int32_t number) {
  // Variables 95 and 96 belong to the music, 97 and 98 to the background sound; callers have
  // already checked the range.
  return number <= 96 ? manager.bgm : manager.bgs;
}

}  // namespace

void PlayGameSound(int32_t kind, int32_t number, int32_t ticks, int32_t startMs) {
  // A kind that is not heard still has its row number remembered, so GetSoundValue codes 1 and 2
  // answer as if it played. An SE leaves no trace.
  if (!SoundKindAudible(kind)) {
    if (number < -1) return;
    if (kind == kSoundBgm) TheMainInterpreter->currentBgm = number;
    if (kind == kSoundBgs) TheMainInterpreter->currentBgs = number;
    return;
  }
  // Has to come before the channels compare numbers: 65535 then equals the -1 of a stopped
  // channel, and a second stop does nothing.
  if (number == kStopNumber) number = -1;
  SoundManager& manager = *TheSoundManager;
  // PlayBgm tells MIDI rows from files by the flags this scan sets, so it has to run before the
  // first play.
  if (!manager.scanned) ScanSoundFiles();
  switch (kind) {
    case kSoundBgm: PlayBgm(manager, number, ticks, startMs); break;
    case kSoundBgs: PlayBgs(manager, number, ticks, startMs); break;
    default: PlaySoundEffect(manager, number, ticks); break;
  }
}

int32_t GetOggOffset(int32_t kind) {
  if (kind != kSoundBgm && kind != kSoundBgs) return 0;
  const SoundManager& manager = *TheSoundManager;
  const int32_t number = kind == kSoundBgm ? TheMainInterpreter->currentBgm : TheMainInterpreter->currentBgs;
  const std::vector<uint8_t>& flags = kind == kSoundBgm ? manager.bgmOggFlags : manager.bgsOggFlags;
  // Also covers -1, when nothing plays, and a row beyond the scanned ones.
  if (number < 0 || static_cast<size_t>(number) >= flags.size()) return 0;
  return flags[static_cast<size_t>(number)] ? kOggPaddingMs : 0;
}

int32_t GetSoundValue(int32_t code) {
  const SoundManager& manager = *TheSoundManager;
  const MainInterpreter& main = *TheMainInterpreter;
  const int32_t bgm = CachedSoundHandle(manager, kSoundBgm, main.currentBgm);
  const int32_t bgs = CachedSoundHandle(manager, kSoundBgs, main.currentBgs);
  switch (code) {
    case 1: return main.currentBgm;
    case 2: return main.currentBgs;
    case 3: return manager.currentBgmIsMidi ? -1 : ApiQuerySoundPlayPositionMs(bgm);
    case 4: return ApiQuerySoundPlayPositionMs(bgs);
    // An Ogg that the library measures at 61000 ms is reported as 60000. MIDI music has no sound
    // handle to ask, hence -1.
    case 5: return manager.currentBgmIsMidi ? -1 : ApiQuerySoundLengthMs(bgm) + GetOggOffset(kSoundBgm);
    case 6: return ApiQuerySoundLengthMs(bgs) + GetOggOffset(kSoundBgs);
    default: return 0;
  }
}

int32_t GetSoundSystemVariable(int32_t number) {
  if (!TheSoundManager.IsBuilt() || number < 95 || number > 98) return -1;
  const SoundChannel& channel = ChannelOfVariable(*TheSoundManager, number);
  // Odd numbers are volumes and even ones speeds. During a fade this gives the volume the fade is
  // heading for, not the level heard at that moment.
  return number % 2 == 1 ? channel.targetVolume : channel.speedPercent;
}

void SetSoundSystemVariable(int32_t number, int32_t value) {
  if (!TheSoundManager.IsBuilt() || number < 95 || number > 98) return;
  SoundManager& manager = *TheSoundManager;
  SoundChannel& channel = ChannelOfVariable(manager, number);
  if (number % 2 == 1) {
    // The sound restarts its fade from 0 toward the new volume.
    channel.startVolume = channel.targetVolume;
    channel.targetVolume = value;
    // Exactly 3 ticks, without the extra tick that StartFade would add.
    channel.ticksLeft = channel.totalTicks = kVolumeChangeTicks;
    return;
  }
  // Stored as given: unlike a row's speed, a 0 written here is not turned into 100.
  channel.speedPercent = value;
  // MIDI music leaves currentHandle at 0, so its speed goes to the player as a tempo depth instead
  // of to a handle as a frequency.
  if (number == 96 && manager.currentBgmIsMidi) {
    SetMidiTempo(MidiSpeedDepth(value));
    return;
  }
  ApiApplySoundFrequency(SpeedFrequency(channel.currentHandle, value), channel.currentHandle);
}
