// Fuzzes a MIDI file as the MIDI player takes it: read and written again
// (the plain form must read back as itself, and a refusal must say why),
// registered, and played on the headless output for a moment from its
// start and from just before its end, across the loop and at double speed.
// Every render must end: a hang is the fuzzer's timeout.
#include "platform/sound/midi_file.h"
#include "platform/sound/midi_player.h"
#include "platform/sound/sound_output.h"
#include "tests/support/environment/fake_clock.h"
#include "tools/fuzz/fuzz_support.h"

#include <algorithm>

namespace {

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
    const auto* plain = reinterpret_cast<const uint8_t*>(song->file.data());
    const std::optional<MidiSong> again = ReadMidiSong(plain, song->file.size());
    if (!again || again->file != song->file || again->timing.endTick != song->timing.endTick) __builtin_trap();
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
