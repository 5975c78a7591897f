// MIDI music against Ogg music at one row volume, heard in the runner's
// kept output. An author who wants a MIDI tune as an Ogg renders it and
// normalises it; the player's synthesiser must play the MIDI file about as
// loud as that Ogg (within 3 dB by RMS over the tune), or maps with MIDI
// music sound far quieter than the rest of the game. The demo plays both at
// 80 %: its theme row (the start map's music) holds the normalised Ogg, its
// tune row (the second map's) the MIDI file; the start map's hum is
// silenced, so each music is heard alone.
#include "tests/game/core/game_run_fixture.h"
#include "tests/game/core/kept_sound.h"
#include "tests/support/environment/midi_recording.h"
#include "tests/support/media/ogg_vorbis_fixture.h"
#include "tests/support/media/smf_writer.h"
#include "tests/support/media/wave_writer.h"
#include "tools/demo_game/demo_game.h"

#include <cmath>

namespace {

constexpr int32_t kCurrentMapVariable = 9000023;  // system variable 23

// A bar of 4/4 at 120 beats a minute (two seconds), as General MIDI songs
// are made: a piano melody in eighths over a string chord, a fingered bass
// and drums (bass drum, snare, closed hi-hat), at the usual velocities and
// the channels' own volume.
std::string GeneralMidiTune() {
  constexpr uint32_t kEighth = 240;
  SmfTrack conductor;
  conductor.Tempo(0, 500000);
  SmfTrack melody, chord, bass, drums;
  melody.Program(0, 0, 0);
  const int notes[] = {72, 76, 79, 76, 74, 77, 81, 79};
  for (uint32_t i = 0; i < 8; ++i) melody.Note(i * kEighth, kEighth - 20, 0, notes[i], 100);
  chord.Program(0, 1, 48);
  for (const int key : {60, 64, 67}) chord.Note(0, 8 * kEighth - 20, 1, key, 80);
  bass.Program(0, 2, 33);
  for (uint32_t i = 0; i < 4; ++i) bass.Note(i * 2 * kEighth, 2 * kEighth - 20, 2, i < 2 ? 36 : 43, 100);
  for (uint32_t i = 0; i < 8; ++i) {
    if (i % 2 == 0) drums.Note(i * kEighth, 60, 9, i % 4 == 0 ? 36 : 38, 100);
    drums.Note(i * kEighth, 60, 9, 42, 80);
  }
  return SmfFile(1, 2 * kEighth, {conductor, melody, chord, bass, drums.End(8 * kEighth)});
}

}  // namespace

TEST_F(GameRunTest, MidiMusicIsAboutAsLoudAsTheSameTuneNormalisedIntoAnOgg) {
  // The sound is the same in either draw mode; software images draw the
  // scene's wipe on the way to the second map at a fraction of the cost.
  FreshDemoGame(DrawMode::SoftwareImages);
  const std::string tune = GeneralMidiTune();
  const std::vector<int16_t> recorded = RecordNormalisedMidi(tune, -1);
  ASSERT_EQ(recorded.size(), 2u * 2 * 44100) << "two seconds of stereo";
  game_.Write("Data/BGM/tune.mid", tune);
  game_.Write("Data/BGM/theme.ogg", EncodeOggVorbis(recorded, 2, 44100, 0.5f));
  game_.Write("Data/BGS/hum.wav",
              WaveFile(PcmFormatChunkBody(1, 22050, 16, false), Pcm16Bytes(std::vector<int16_t>(22050))));

  // Up onto the scene's tile at once: the start map's music plays from
  // frame 2 (at its volume from frame 7) until the scene's transfer to the
  // second map near frame 386, whose music is at its volume from about
  // frame 392.
  constexpr int kOggFrom = 8, kMidiFrom = 420, kTuneFrames = 120;
  TempFolder work;
  HeadlessOptions options;
  options.frames = kMidiFrom + kTuneFrames;
  options.script = "5 keydown Up\n21 keyup Up\n";
  options.soundOut = work.PathOf("run.wav");
  options.soundTraceOut = work.PathOf("run.trace");
  options.variablesOut = work.PathOf("run.txt");
  ASSERT_EQ(Play(options), 0);
  ASSERT_EQ(NumericVariables(work.Read("run.txt"))[kCurrentMapVariable], kDemoSecondMap);
  const Heard heard = ReadHeard(work.Read("run.wav"), work.Read("run.trace"));
  const double ogg = heard.RmsDb(kOggFrom, kOggFrom + kTuneFrames - 1);
  const double midi = heard.RmsDb(kMidiFrom, kMidiFrom + kTuneFrames - 1);
  ASSERT_GT(ogg, -40) << "the Ogg plays";
  EXPECT_NEAR(midi, ogg, 3) << "dB under full scale, by RMS over the tune";
}
