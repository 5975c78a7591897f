// Fuzzes a MIDI file as the MIDI player takes it: read (a refusal must say
// why; a song's events must lie in tick order within the song, no tick
// holding more than its bounds, the song holding the bytes of its kept
// exclusives and no others, and its tempo changes one a tick), registered,
// and played on the headless output for a moment from its start and from
// just before its end, across the loop and at double speed.
// Every render must end: a hang is the fuzzer's timeout.
#include "platform/sound/midi_file.h"
#include "platform/sound/midi_player.h"
#include "platform/sound/sound_output.h"
#include "tests/support/environment/fake_clock.h"
#include "tools/fuzz/fuzz_support.h"

#include <algorithm>

namespace {

// The song as the reader promises it.
bool WellFormed(const MidiSong& song) {
  const MidiSongTiming& timing = song.timing;
  if (timing.tempos.empty() || timing.tempos.front().tick != 0) return false;
  for (size_t i = 1; i < timing.tempos.size(); ++i) {
    if (timing.tempos[i].tick <= timing.tempos[i - 1].tick) return false;
  }
  int noteOns = 0, others = 0;
  uint64_t exclusiveBytes = 0;
  for (size_t i = 0; i < song.events.size(); ++i) {
    const MidiEvent& event = song.events[i];
    if (event.tick > timing.endTick || event.status < 0x80 || (event.status > 0xF0) || event.data1 >= 0x80 ||
        event.data2 >= 0x80) {
      return false;
    }
    if (event.status == 0xF0) {
      if (uint64_t{event.exclusiveAt} + event.exclusiveLength > song.exclusiveBytes.size()) return false;
      exclusiveBytes += event.exclusiveLength;
    }
    if (i > 0 && event.tick < song.events[i - 1].tick) return false;
    if (i == 0 || event.tick != song.events[i - 1].tick) noteOns = others = 0;
    const bool noteOn = (event.status & 0xF0) == 0x90 && event.data2 > 0;
    if (noteOn ? ++noteOns > kMidiNoteOnsAtOneTick : ++others > kMidiOtherEventsAtOneTick) return false;
  }
  return exclusiveBytes == song.exclusiveBytes.size();
}

// The headless output on a clock of the harness's own and the player with
// its synthesiser loaded, once for the run.
FakeClock& PlayerClock() {
  static FakeClock* const clock = [] {
    auto* made = new FakeClock;
    if (!OpenSoundOutput() || !LoadMidiPlayer() || !WaitForMidiSynthesiser()) __builtin_trap();
    return made;
  }();
  return *clock;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FakeClock& clock = PlayerClock();
  ResetKeptSoundOutput();
  // The synthesiser's own reading of the song, and the frames it renders.
  WithinCost(size, [&] {
    const char* refusal = nullptr;
    const std::optional<MidiSong> song = ReadMidiSong(data, size, &refusal);
    if (!song) {
      if (!refusal || MidiPlayerReadList(data, static_cast<int32_t>(size), 1, 1) != -1) __builtin_trap();
      return;
    }
    if (!WellFormed(*song)) __builtin_trap();
    if (MidiPlayerReadList(data, static_cast<int32_t>(size), 1, 1) != 0) __builtin_trap();
    MidiPlayerTempoDepth(0);
    if (MidiPlayerPlay(1, 1, 0) != 0) __builtin_trap();
    clock.AdvanceMs(30);
    const uint64_t length = song->timing.LengthMs();
    MidiPlayerTempoDepth(50);
    if (MidiPlayerPlay(1, 1, static_cast<int32_t>(std::min<uint64_t>(length, 1u << 30)) - 10) != 0) __builtin_trap();
    clock.AdvanceMs(30);
    MidiPlayerStop();
  });
  return 0;
}
