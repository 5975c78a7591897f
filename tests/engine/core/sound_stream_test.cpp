// Stream sounds heard through the kept output: what their sources give, in
// which order, with which repeats and loop points, refilled by the pump.
#include "tests/engine/core/sound_stream_fixture.h"

namespace {

// Load types 1-3 make a primed stream sound; played once, it drains: its
// samples, then silence, and the ring stops once the cursor has passed the
// end.
TEST_F(StreamSoundTest, LoadTypesOneToThreeStreamAndDrainAtTheEnd) {
  const std::vector<int16_t> samples = Noise(44100, 1);
  const std::string file = MonoWave(samples);
  for (int loadType : {1, 2, 3}) {
    SCOPED_TRACE(loadType);
    const int sound = LoadAs(loadType, file);
    ASSERT_GE(sound, 0);
    const SoundRecord* record = FindSound(sound);
    EXPECT_EQ(record->stream, 1);
    EXPECT_EQ(record->s.primed, 1);
    EXPECT_EQ(record->s.sources[0].kind, loadType == 1 ? 0 : 2);
    EXPECT_EQ(QuerySoundLengthMs(sound), 1000);
    EXPECT_EQ(IsSoundPlaying(sound), 0);
    ASSERT_EQ(PlaySoundHandle(sound, 1, 1), 0);
    const uint64_t at = Frame();
    RunPumping(44100 + 10 * kPumpFrames);
    EXPECT_EQ(KeptLeft(at, at + 44100), samples);
    EXPECT_EQ(KeptLeft(at + 44100, Frame()), Silence(Frame() - at - 44100));
    EXPECT_EQ(IsSoundPlaying(sound), 0);
    EXPECT_EQ(QuerySoundPlayPositionMs(sound), 1000);
    EXPECT_EQ(DeleteSound(sound), 0);
  }
}

}  // namespace
