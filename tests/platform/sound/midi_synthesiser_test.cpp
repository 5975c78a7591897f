// The synthesiser called directly, as the mixer calls it: whatever a song
// holds, a render does a bounded amount of work.
#include "platform/sound/midi_synthesiser.h"
#include "platform/sound/midi_file.h"
#include "platform/sound/midi_player.h"
#include "platform/sound/sound_mixer.h"
#include "tests/support/media/heavy_midi_songs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The frames the output device asks for at a time.
constexpr int kRequest = 1024;
constexpr int kBlock = 64;

// Songs made to load the synthesiser (many notes at one tick of a song one
// tick or five seconds long, a million tempo changes) each render a second
// of sound: the song restarts at most once a block and once a loop of its
// own length, and the synthesiser starts no more events than its starts
// allow (yet starts some). A second rendered also ends within 10 s,
// however slow the build: without the bounds some of these never finished
// one request.
TEST(MidiSynthesiserTest, ASecondOfAHeavySongIsRenderedWithinItsBounds) {
  QuietSynthesiserMessages();
  std::vector<int16_t> out(2 * kRequest);
  for (const HeavyMidiSong& heavy : HeavyMidiSongs()) {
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

}  // namespace
