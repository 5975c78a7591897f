// The sound manager's step once a frame: the BGM and BGS fades, counted in
// ticks of 1/60 s advancing by FrameStep, and the queued sound effects.
#include "engine/core/api.h"
#include "game/data/records/game_text.h"
#include "game/data/sound/midi_player.h"
#include "game/data/sound/sound_manager.h"
#include "game/data/sound/sound_rows.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/utilities/game_log.h"

#include <algorithm>
#include <string>

namespace {

constexpr int32_t kMidiVolumeStep = 25;    // hundredths of a decibel per percent
constexpr int32_t kMidiSilentDrop = 2500;  // from full to silent

// The last step of a fade: no ticks left (below 0 for a fade of no length).
bool FadeEnds(const SoundChannel& channel) { return channel.ticksLeft <= 0; }

void StepFadeCounter(SoundChannel& channel) {
  if (FadeEnds(channel)) {
    channel.ticksLeft = -1;
  } else {
    channel.ticksLeft = std::max(channel.ticksLeft - FrameStep, 0);
  }
}

// The MIDI BGM fading out: from (start volume - 100) x 25 down by 2500 over
// the fade, stopped at its end.
void FadeOutMidi(const SoundChannel& bgm) {
  const int32_t left = bgm.ticksLeft, total = bgm.totalTicks;
  const int64_t start = (int64_t{bgm.startVolume} - 100) * kMidiVolumeStep;
  SetMidiMasterVolume(static_cast<int32_t>(start - FadingIn(kMidiSilentDrop, left, total)));
  if (FadeEnds(bgm)) StopMidi();
}

void FadeInMidi(SoundManager& manager) {
  const SoundChannel& bgm = manager.bgm;
  const int64_t reached = FadingIn(bgm.targetVolume, bgm.ticksLeft, bgm.totalTicks);
  SetMidiMasterVolume(static_cast<int32_t>((reached - 100) * kMidiVolumeStep));
  if (manager.midiSpeedCountdown >= 0 && --manager.midiSpeedCountdown == 0) {
    SetMidiTempo(MidiSpeedDepth(bgm.speedPercent));
  }
}

void FadeOutPrevious(const SoundChannel& channel) {
  ApiSetHandleVolume(FadingOut(channel.startVolume, channel.ticksLeft, channel.totalTicks), channel.previousHandle);
}

void FadeInCurrent(const SoundChannel& channel) {
  ApiSetHandleVolume(FadingIn(channel.targetVolume, channel.ticksLeft, channel.totalTicks), channel.currentHandle);
}

void FadeBgm(SoundManager& manager) {
  SoundChannel& bgm = manager.bgm;
  if (bgm.ticksLeft == -1) return;
  const bool midiFadesOut = manager.previousBgmWasMidi;
  if (TheMainInterpreter->currentBgm == -1) {
    if (midiFadesOut) {
      FadeOutMidi(bgm);
    } else {
      FadeOutPrevious(bgm);
    }
  } else {
    if (midiFadesOut && !manager.currentBgmIsMidi) {
      FadeOutMidi(bgm);
    } else {
      FadeOutPrevious(bgm);
      if (FadeEnds(bgm)) ReleaseSoundHandle(kSoundBgm, bgm.previousHandle);
    }
    if (manager.currentBgmIsMidi) {
      FadeInMidi(manager);
    } else {
      FadeInCurrent(bgm);
    }
  }
  StepFadeCounter(bgm);
}

void FadeBgs(SoundManager& manager) {
  SoundChannel& bgs = manager.bgs;
  if (bgs.ticksLeft == -1) return;
  FadeOutPrevious(bgs);
  FadeInCurrent(bgs);
  if (FadeEnds(bgs)) ReleaseSoundHandle(kSoundBgs, bgs.previousHandle);
  StepFadeCounter(bgs);
}

void StopEverySoundEffect(const SoundManager& manager) {
  for (const auto& [number, handle] : manager.handleCaches[kSoundSe]) ApiStopSoundPlayback(handle);
}

// Each queued SE once: played when its delay is 0, released once it has
// played and ended, its delay counted down. A stop request (handle -1)
// empties the queue and silences every SE.
void StepSoundEffectQueue(SoundManager& manager) {
  auto& queue = manager.seQueue;
  for (size_t i = 0; i < queue.size();) {
    QueuedSoundEffect& entry = queue[i];
    const bool playing = ApiIsSoundPlaying(entry.handle) == 1;
    if (!playing) ApiStopSoundPlayback(entry.handle);
    if (entry.delay == 0) {
      if (entry.handle == -1) {
        queue.clear();
        StopEverySoundEffect(manager);
        return;
      }
      ApiPlaySoundHandle(entry.handle, kPlayOnceBack, 1);
      if (entry.releaseAfter <= 0) {
        queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
    } else if (entry.delay < 0) {
      if (!playing) {
        const int32_t handle = entry.handle;
        queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
        // A request of the same SE still waiting keeps it.
        if (!IsSoundEffectQueued(manager, handle)) ReleaseSoundHandle(kSoundSe, handle);
        continue;
      }
    }
    entry.delay = entry.delay <= 0 ? -1 : std::max(entry.delay - FrameStep, 0);
    ++i;
  }
}

// The MIDI BGM that plays has had events dropped, coming faster than the
// player starts them: one line in the log a play.
void LogMidiDrops(const SoundManager& manager) {
  if (!manager.currentBgmIsMidi) return;
  const char* note = TakeMidiDropNote();
  if (!note) return;
  const std::string path = "Data\\" + ReadSoundRow(kSoundBgm, TheMainInterpreter->currentBgm).fileName;
  WriteGameLog(FormatGameText("MIDI: %s: %s", path.c_str(), note));
}

}  // namespace

void UpdateSound() {
  SoundManager& manager = *TheSoundManager;
  FadeBgm(manager);
  FadeBgs(manager);
  StepSoundEffectQueue(manager);
  LogMidiDrops(manager);
}
