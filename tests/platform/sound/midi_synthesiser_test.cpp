// The synthesiser called directly, as the mixer calls it: whatever a song
// holds, a render does a bounded amount of work, and the events it drops
// leave no note sounding.
#include "platform/sound/midi_synthesiser.h"
#include "platform/sound/midi_file.h"
#include "platform/sound/midi_player.h"
#include "platform/sound/sound_mixer.h"
#include "tests/support/media/heavy_midi_songs.h"
#include "tests/support/media/smf_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The frames the output device asks for at a time.
constexpr int kRequest = 1024;
constexpr int kBlock = 64;

// Songs made to load the synthesiser (many notes at one tick of a song one
// tick or five seconds long, tempo changes one a tick or at one tick), at
// their full loads and within a fuzzer's input, each render a second of
// sound: the song restarts at most once a block and once a loop of its own
// length, and the synthesiser starts no more events than its starts allow
// (yet starts some). The second is rendered within 10 s of wall-clock time,
// far past its cost even in a sanitizer build, so that a render whose work
// grew with the song's load fails here rather than leaving the test
// running for good.
TEST(MidiSynthesiserTest, ASecondOfAHeavySongIsRenderedWithinItsBounds) {
  QuietSynthesiserMessages();
  std::vector<int16_t> out(2 * kRequest);
  std::vector<HeavyMidiSong> songs = HeavyMidiSongs();
  for (HeavyMidiSong& within : HeavyMidiSongs(kFuzzInputBytes)) {
    EXPECT_LE(within.file.size(), kFuzzInputBytes) << within.what << ": the fuzzer would cut it";
    songs.push_back(std::move(within));
  }
  for (const HeavyMidiSong& heavy : songs) {
    std::optional<MidiSong> read = ReadMidiSong(reinterpret_cast<const uint8_t*>(heavy.file.data()), heavy.file.size());
    ASSERT_TRUE(read) << heavy.what;
    const double lengthUs = static_cast<double>(read->timing.MicrosecondsAtTick(read->timing.endTick));
    std::unique_ptr<MidiSynthesiser> synth = MidiSynthesiser::Start(MidiPlayerSeam->soundFont());
    ASSERT_TRUE(synth);
    synth->Play(std::make_shared<const MidiSong>(std::move(*read)), 0, 1);
    const auto start = std::chrono::steady_clock::now();
    int frames = 0;
    for (; frames < kMixRate; frames += kRequest) {
      if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) break;
      synth->Render(out.data(), kRequest);
    }
    EXPECT_GE(frames, kMixRate) << heavy.what << ": a second of sound not rendered within 10 s";
    const MidiRenderCounts& counts = synth->Counts();
    EXPECT_GE(counts.blocks, static_cast<uint64_t>(frames / kBlock)) << heavy.what;
    EXPECT_LE(counts.restarts, std::min<double>(counts.blocks, 1 + frames * 1e6 / kMixRate / lengthUs)) << heavy.what;
    EXPECT_GT(counts.started, 0u) << heavy.what << ": it plays";
    EXPECT_LE(counts.started, kMidiKeptStarts + counts.blocks * kMidiStartsPerBlock) << heavy.what;
    EXPECT_LE(counts.mostStartedInABlock, static_cast<uint64_t>(kMidiKeptStarts)) << heavy.what;
  }
}

// Notes (an organ's, which sound until their note offs) whose note offs
// come in a flood of controller changes past what the blocks may start:
// the note offs are dropped with the rest of the flood, yet the notes end,
// and well before the song's end the synthesiser is silent.
TEST(MidiSynthesiserTest, NotesWhoseNoteOffsAreDroppedEndAllTheSame) {
  QuietSynthesiserMessages();
  // 480 ticks a quarter at 120 beats a minute: a tick is 1.04 ms, under a
  // block. Each tick from 1 to 10 holds as many volume changes on another
  // channel as a tick may; the note offs come last at tick 5, where the
  // starts have long run out.
  SmfTrack track;
  track.Program(0, 0, 19);
  for (int key = 48; key < 80; ++key) track.Raw(0, {'\x90', static_cast<char>(key), '\x64'});
  for (uint32_t tick = 1; tick <= 10; ++tick) {
    const int changes = tick == 5 ? kMidiOtherEventsAtOneTick - 32 : kMidiOtherEventsAtOneTick;
    for (int i = 0; i < changes; ++i) track.Raw(tick, "\xB1\x07\x64");
  }
  for (int key = 48; key < 80; ++key) track.Raw(5, {'\x80', static_cast<char>(key), '\x00'});
  const std::string file = SmfFile(0, 480, {track.End(2400)});  // 2.5 s
  std::optional<MidiSong> song = ReadMidiSong(reinterpret_cast<const uint8_t*>(file.data()), file.size());
  ASSERT_TRUE(song);
  ASSERT_EQ(song->othersLeftOut, 0u);
  std::unique_ptr<MidiSynthesiser> synth = MidiSynthesiser::Start(MidiPlayerSeam->soundFont());
  ASSERT_TRUE(synth);
  synth->Play(std::make_shared<const MidiSong>(std::move(*song)), 0, 1);
  const int frames = kMixRate * 2;  // before the song loops
  std::vector<int16_t> out(2 * static_cast<size_t>(frames));
  synth->Render(out.data(), frames);
  EXPECT_GT(synth->Counts().dropped, 0u) << "the flood is past the starts";
  // The last second: every note released and ended.
  EXPECT_TRUE(std::all_of(out.end() - 2 * kMixRate, out.end(), [](int16_t sample) { return sample == 0; }));
}

}  // namespace
