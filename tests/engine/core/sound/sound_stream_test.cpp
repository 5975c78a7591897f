// Stream sounds heard through the kept output: what their sources give, in
// which order, with which repeats and loop points, refilled by the pump.
#include "engine/core/api.h"
#include "tests/engine/core/sound/small_sounds.h"
#include "tests/engine/core/sound/sound_stream_fixture.h"
#include "tests/support/media/ogg_vorbis_fixture.h"
#include "tests/support/mutation_run.h"

#include <cmath>
#include <cstring>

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
    ASSERT_EQ(PlaySoundHandle(sound, kPlayOnceBack, 1), 0);
    const uint64_t at = Frame();
    RunPumping(44100 + 10 * kPumpFrames);
    EXPECT_EQ(KeptLeft(at, at + 44100), samples);
    EXPECT_EQ(KeptLeft(at + 44100, Frame()), Silence(Frame() - at - 44100));
    EXPECT_EQ(IsSoundPlaying(sound), 0);
    EXPECT_EQ(QuerySoundPlayPositionMs(sound), 1000);
    EXPECT_EQ(DeleteSound(sound), 0);
  }
}

// A rate no sound buffer plays is refused at the load, whatever the load
// type, with the log line of a file that does not decode: the game goes on.
TEST_F(StreamSoundTest, ARateNoBufferPlaysIsRefusedAtTheLoad) {
  const std::vector<int16_t> samples = Noise(4410, 3);
  for (uint32_t rate : {50u, 99u, 200001u, 1000000u}) {
    for (int loadType : {0, 1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << rate << " Hz, load type " << loadType);
      EXPECT_EQ(LoadAs(loadType, MonoWave(samples, rate)), -1);
      EXPECT_TRUE(Logged("音声ファイルのＰＣＭへの変換に失敗しました"));
    }
  }
  for (uint32_t rate : {100u, 200000u}) EXPECT_GE(LoadAs(2, MonoWave(samples, rate)), 0) << rate;
}

// An 8-bit stream drains to its own silence (128), which the output hears
// as 0.
TEST_F(StreamSoundTest, AnEightBitStreamDrainsToSilence) {
  const std::vector<int16_t> noise = Noise(44100, 19);
  const int sound = LoadStream(WaveFile(PcmFormatChunkBody(1, 44100, 8, true), Pcm8Bytes(noise)));
  ASSERT_EQ(PlaySoundHandle(sound, kPlayOnceBack, 1), 0);
  const uint64_t at = Frame();
  RunPumping(44100 + 20 * kPumpFrames);
  std::vector<int16_t> heard;
  for (int16_t s : noise) heard.push_back(static_cast<int16_t>((s >> 8) * 256));
  EXPECT_EQ(KeptLeft(at, at + 44100), heard);
  EXPECT_EQ(KeptLeft(at + 44100, Frame()), Silence(Frame() - at - 44100));
  EXPECT_EQ(IsSoundPlaying(sound), 0);
}

// Play type 3 wraps the sequence to its start, past the ring's six seconds
// too; the position counts from each restart.
TEST_F(StreamSoundTest, PlayTypeThreeWrapsToTheStart) {
  const std::vector<int16_t> samples = Noise(110250, 2);  // 2.5 s
  const int sound = LoadStream(MonoWave(samples));
  ASSERT_EQ(PlaySoundHandle(sound, kPlayLooping, 1), 0);
  const uint64_t at = Frame();
  RunPumping(5 * 110250 + 22050);
  EXPECT_EQ(KeptLeft(at, at + 5 * 110250 + 22050),
            Joined({samples, samples, samples, samples, samples, Slice(samples, 0, 22050)}));
  EXPECT_EQ(IsSoundPlaying(sound), 1);
  EXPECT_EQ(QuerySoundPlayPositionMs(sound), 500);
  EXPECT_EQ(StopSoundPlayback(sound), 0);
  EXPECT_EQ(IsSoundPlaying(sound), 0);
}

// Refills that come 2.9 s apart still find a tenth of a second queued: the
// output has no gap and no sample twice.
TEST_F(StreamSoundTest, RefillsLateByAlmostThreeSecondsLeaveNoSeam) {
  {
    SCOPED_TRACE("played once");
    const std::vector<int16_t> samples = Noise(20 * 44100, 3);
    const int sound = LoadStream(MonoWave(samples));
    ASSERT_EQ(PlaySoundHandle(sound, kPlayOnceBack, 1), 0);
    const uint64_t at = Frame();
    RunPumping(samples.size() + 3 * 44100, 127890);  // 2.9 s
    EXPECT_EQ(KeptLeft(at, at + samples.size()), samples);
    EXPECT_EQ(KeptLeft(at + samples.size(), Frame()), Silence(Frame() - at - samples.size()));
    EXPECT_EQ(IsSoundPlaying(sound), 0);
  }
  {
    SCOPED_TRACE("looped from a loop point");
    const std::vector<int16_t> samples = Noise(7 * 44100, 20);
    const int sound = LoadStream(MonoWave(samples));
    ASSERT_EQ(SetSoundLoopPointMs(2000, sound), 0);
    ASSERT_EQ(PlaySoundHandle(sound, kPlayLooping, 1), 0);
    const uint64_t at = Frame();
    RunPumping(7 * 44100 + 5 * 5 * 44100, 127890);
    const std::vector<int16_t> tail = Slice(samples, 2 * 44100, samples.size());
    EXPECT_EQ(KeptLeft(at, at + 32 * 44100), Joined({samples, tail, tail, tail, tail, tail}));
  }
}

// Three sources of one handle play in turn, each as often as its repeat
// count says; a seek lands in the source its time falls in.
TEST_F(StreamSoundTest, ThreeSourcesPlayInTurnWithTheirRepeats) {
  const std::vector<int16_t> a = Noise(44100, 4), b = Noise(22050, 5), c = Noise(30870, 6);
  const int sound = LoadStream(MonoWave(a));
  const std::string fileB = MonoWave(b), fileC = MonoWave(c);
  ASSERT_EQ(AddStreamFromMemory(fileB.data(), fileB.size(), 1, sound, 2, -1), 0);
  ASSERT_EQ(AddStreamFromMemory(fileC.data(), fileC.size(), 0, sound, 0, -1), 0);
  EXPECT_EQ(QuerySoundLengthSamples(sound), 44100 + 22050 + 30870);
  ASSERT_EQ(PlaySoundHandle(sound, kPlayOnceBack, 1), 0);
  uint64_t at = Frame();
  const std::vector<int16_t> sequence = Joined({a, b, b, c});
  RunPumping(sequence.size() + 20 * kPumpFrames);
  EXPECT_EQ(KeptLeft(at, at + sequence.size()), sequence);
  EXPECT_EQ(KeptLeft(at + sequence.size(), at + sequence.size() + 8000), Silence(8000));
  EXPECT_EQ(IsSoundPlaying(sound), 0);

  // 1.6 s: 0.1 s into the third source (the second counts once).
  ASSERT_EQ(SeekSoundMs(1600, sound), 0);
  ASSERT_EQ(PlaySoundHandle(sound, kPlayOnceBack, 0), 0);
  at = Frame();
  RunPumping(30870 - 4410 + 10 * kPumpFrames);
  EXPECT_EQ(KeptLeft(at, at + 30870 - 4410), Slice(c, 4410, 30870));
  EXPECT_EQ(IsSoundPlaying(sound), 0);
  EXPECT_EQ(SeekSoundMs(2200, sound), -1);  // past the last source
}

// Play type 0 returns once the stream has drained, the pump refilling it
// and each 1 ms sleep moving the clock.
TEST_F(StreamSoundTest, PlayTypeZeroWaitsForTheEnd) {
  const std::vector<int16_t> samples = Noise(3 * 44100, 7);
  const int sound = LoadStream(MonoWave(samples));
  const uint64_t startUs = clock_.NowUs();
  ASSERT_EQ(PlaySoundHandle(sound, kPlayOnceWaiting, 1), 0);
  EXPECT_EQ(IsSoundPlaying(sound), 0);
  EXPECT_GE(clock_.NowUs() - startUs, 3000000u);
  EXPECT_LE(clock_.NowUs() - startUs, 3100000u);
  EXPECT_EQ(KeptLeft(0, samples.size()), samples);
}

// fromTop 0 leaves a playing stream alone and resumes a stopped one where
// it stood; fromTop 1 restarts it from its first sample.
TEST_F(StreamSoundTest, FromTopRestartsAndOtherwiseResumes) {
  const std::vector<int16_t> samples = Noise(4 * 44100, 8);
  const int sound = LoadStream(MonoWave(samples));
  ASSERT_EQ(PlaySoundHandle(sound, kPlayOnceBack, 1), 0);
  RunPumping(44100);
  ASSERT_EQ(PlaySoundHandle(sound, kPlayOnceBack, 0), 0);  // plays: nothing changes
  RunPumping(22050);
  EXPECT_EQ(KeptLeft(0, 66150), Slice(samples, 0, 66150));
  ASSERT_EQ(StopSoundPlayback(sound), 0);
  EXPECT_EQ(QuerySoundPlayPositionMs(sound), 1500);
  RunPumping(10000);
  EXPECT_EQ(KeptLeft(66150, 76150), Silence(10000));
  ASSERT_EQ(PlaySoundHandle(sound, kPlayOnceBack, 0), 0);  // resumes
  uint64_t at = Frame();
  RunPumping(44100);
  EXPECT_EQ(KeptLeft(at, at + 44100), Slice(samples, 66150, 110250));
  ASSERT_EQ(PlaySoundHandle(sound, kPlayOnceBack, 1), 0);  // from the top
  at = Frame();
  RunPumping(44100);
  EXPECT_EQ(KeptLeft(at, at + 44100), Slice(samples, 0, 44100));
}

// A stream that has drained stands at its start: played again without
// fromTop it plays from its first sample, and its position counts from 0
// again instead of staying at the length.
TEST_F(StreamSoundTest, AnEndedStreamPlaysAgainFromItsStart) {
  const std::vector<int16_t> samples = Noise(44100, 23);
  const int sound = LoadStream(MonoWave(samples));
  ASSERT_EQ(PlaySoundHandle(sound, kPlayOnceBack, 1), 0);
  RunPumping(44100 + 20 * kPumpFrames);
  ASSERT_EQ(IsSoundPlaying(sound), 0);
  EXPECT_EQ(QuerySoundPlayPositionMs(sound), 1000);
  ASSERT_EQ(PlaySoundHandle(sound, kPlayOnceBack, 0), 0);
  EXPECT_EQ(QuerySoundPlayPositionMs(sound), 0);
  const uint64_t at = Frame();
  RunPumping(22050);
  EXPECT_EQ(KeptLeft(at, at + 22050), Slice(samples, 0, 22050));
  EXPECT_EQ(QuerySoundPlayPositionMs(sound), 500);
}

}  // namespace

namespace {

// Sources that give nothing on a whole pass (an empty one looped; a loop
// point inside the 44,100 samples an Ogg Vorbis stream counts past its
// data) end the sound as its end does: what data there is, then silence,
// and the ring stops. Nothing goes round for ever under the lock.
TEST_F(StreamSoundTest, APassOverSourcesThatGiveNothingDrains) {
  const std::vector<int16_t> tone = ToneSamples(22050, 1, 44100);
  const std::string ogg = EncodeOggVorbis(tone, 1, 44100);
  const std::vector<int16_t> oggPcm = ReferenceOggDecode(ogg);
  const struct {
    const char* name;
    std::vector<std::string> files;
    int loopPointMs;  // -1 none
    std::vector<int16_t> heard;
  } cases[] = {
      {"an empty source looped", {MonoWave({})}, -1, {}},
      {"three empty sources looped", {MonoWave({}), MonoWave({}), MonoWave({})}, -1, {}},
      {"a loop point past the Ogg data", {ogg}, 1000, oggPcm},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int sound = LoadStream(c.files[0]);
    ASSERT_GE(sound, 0);
    for (size_t i = 1; i < c.files.size(); ++i)
      ASSERT_EQ(AddStreamFromMemory(c.files[i].data(), c.files[i].size(), 0, sound, 2, -1), 0);
    if (c.loopPointMs >= 0) {
      // An Ogg Vorbis source counts 44,100 samples past its data.
      EXPECT_EQ(QuerySoundLengthSamples(sound), OggVorbisTotalSamples(ogg) + 44100);
      ASSERT_GT(QuerySoundLengthMs(sound), c.loopPointMs);
      ASSERT_EQ(SetSoundLoopPointMs(c.loopPointMs, sound), 0);
    }
    ASSERT_EQ(PlaySoundHandle(sound, kPlayLooping, 1), 0);
    const uint64_t at = Frame();
    RunPumping(c.heard.size() + 20 * kPumpFrames);
    EXPECT_EQ(KeptLeft(at, at + c.heard.size()), c.heard);
    EXPECT_EQ(KeptLeft(at + c.heard.size(), Frame()), Silence(Frame() - at - c.heard.size()));
    EXPECT_EQ(IsSoundPlaying(sound), 0);
    EXPECT_EQ(DeleteSound(sound), 0);
  }
}

}  // namespace

namespace {

// A sound loaded with another's handle plays through that sound's ring:
// one plays at a time, the other stopping; the owner deleted while shared
// stays until the last sharer goes.
TEST_F(StreamSoundTest, SharingARingAndTheDeferredDelete) {
  const std::vector<int16_t> a = Noise(2 * 44100, 9), b = Noise(2 * 44100, 10);
  const int owner = LoadStream(MonoWave(a));
  const int sharer = LoadStream(MonoWave(b), owner);
  ASSERT_GE(sharer, 0);
  EXPECT_EQ(FindSound(sharer)->s.shareHandle, owner);
  EXPECT_EQ(FindSound(sharer)->buffers[0].inUse, 0);  // no ring of its own
  EXPECT_EQ(FindSound(owner)->s.shareCount, 1);
  // Another format cannot share: its own ring.
  const int stereo = LoadAs(2, WaveFile(PcmFormatChunkBody(2, 44100, 16, true), Pcm16Bytes(Noise(8820, 11))), owner);
  EXPECT_EQ(FindSound(stereo)->s.shareHandle, -1);

  ASSERT_EQ(PlaySoundHandle(sharer, kPlayLooping, 1), 0);
  uint64_t at = Frame();
  RunPumping(66150);
  EXPECT_EQ(KeptLeft(at, at + 66150), Slice(b, 0, 66150));
  EXPECT_EQ(IsSoundPlaying(sharer), 1);
  ASSERT_EQ(PlaySoundHandle(owner, kPlayOnceBack, 0), 0);  // takes the ring: the sharer stops
  EXPECT_EQ(IsSoundPlaying(sharer), 0);
  EXPECT_EQ(IsSoundPlaying(owner), 1);
  at = Frame();
  RunPumping(2 * 44100 + 10 * kPumpFrames);
  EXPECT_EQ(KeptLeft(at, at + 2 * 44100), a);  // from its own start, not the sharer's data
  EXPECT_EQ(KeptLeft(at + 2 * 44100, Frame()), Silence(Frame() - at - 2 * 44100));
  // The sharer again, from exactly where it was heard: what it had queued
  // (across its wrap) was kept, and its position counts on.
  ASSERT_EQ(PlaySoundHandle(sharer, kPlayLooping, 0), 0);
  at = Frame();
  RunPumping(5 * 44100);
  EXPECT_EQ(KeptLeft(at, at + 5 * 44100), Joined({Slice(b, 66150, 88200), b, b, Slice(b, 0, 22050)}));
  EXPECT_EQ(QuerySoundPlayPositionMs(sharer), 500);

  EXPECT_EQ(DeleteSound(owner), 0);  // deferred: the sharer plays on through it
  ASSERT_NE(FindSound(owner), nullptr);
  EXPECT_EQ(FindSound(owner)->s.pendingDelete, 1);
  EXPECT_EQ(IsSoundPlaying(sharer), 1);
  EXPECT_EQ(DeleteSound(sharer), 0);  // the last sharer takes the owner with it
  EXPECT_EQ(FindSound(sharer), nullptr);
  EXPECT_EQ(FindSound(owner), nullptr);
  EXPECT_EQ(IsSoundPlaying(owner), -1);
  RunPumping(2000);
  EXPECT_EQ(KeptLeft(Frame() - 1000, Frame()), Silence(1000));
}

// A sound that has to give up its ring while draining keeps its end: at
// its next play the rest of its data comes, then silence, and it stops.
TEST_F(StreamSoundTest, ARingTakenDuringTheDrainKeepsTheEnd) {
  const std::vector<int16_t> a = Noise(2 * 44100, 21), b = Noise(44100, 22);
  const int owner = LoadStream(MonoWave(a));
  const int sharer = LoadStream(MonoWave(b), owner);
  ASSERT_EQ(PlaySoundHandle(sharer, kPlayOnceBack, 1), 0);  // its one second drains from the first fill on
  RunPumping(39690);
  ASSERT_EQ(PlaySoundHandle(owner, kPlayOnceBack, 1), 0);
  RunPumping(22050);
  ASSERT_EQ(PlaySoundHandle(sharer, kPlayOnceBack, 0), 0);
  const uint64_t at = Frame();
  RunPumping(4410 + 20 * kPumpFrames);
  EXPECT_EQ(KeptLeft(at, at + 4410), Slice(b, 39690, 44100));
  EXPECT_EQ(KeptLeft(at + 4410, Frame()), Silence(Frame() - at - 4410));
  EXPECT_EQ(IsSoundPlaying(sharer), 0);
}

// Loop points: from the next repeat on, the source plays from the loop
// point for ever, sample-exact; a normal sound becomes a stream sound for
// it under its own handle.
TEST_F(StreamSoundTest, LoopPointsRepeatFromTheirSample) {
  const std::vector<int16_t> samples = Noise(88200, 12);  // 2 s
  const std::string file = MonoWave(samples);
  for (int loadType : {0, 2}) {
    SCOPED_TRACE(loadType);
    const int sound = LoadAs(loadType, file);
    EXPECT_EQ(SetSoundLoopPointMs(2000, sound), 0);  // at the length: nothing changes
    EXPECT_EQ(FindSound(sound)->stream, loadType == 0 ? 0 : 1);
    ASSERT_EQ(SetSoundLoopPointMs(1250, sound), 0);
    EXPECT_EQ(FindSound(sound)->stream, 1);
    EXPECT_EQ(QuerySoundLengthMs(sound), 2000);
    ASSERT_EQ(PlaySoundHandle(sound, kPlayOnceBack, 1), 0);  // play type 1: the loop point still repeats
    const uint64_t at = Frame();
    const std::vector<int16_t> tail = Slice(samples, 55125, 88200);
    RunPumping(88200 + 4 * tail.size());
    EXPECT_EQ(KeptLeft(at, at + 88200 + 4 * tail.size()), Joined({samples, tail, tail, tail, tail}));
    EXPECT_EQ(QuerySoundPlayPositionMs(sound), 2000);  // the played time stops at the length
    EXPECT_EQ(DeleteSound(sound), 0);
  }
}

// A loop point past 97 s: ms x rate passes 32 bits and still names its
// sample.
TEST_F(StreamSoundTest, ALoopPointPastNinetySevenSeconds) {
  const std::vector<int16_t> samples = Noise(99 * 44100, 13);
  const int sound = LoadStream(MonoWave(samples));
  ASSERT_EQ(SetSoundLoopPointMs(98000, sound), 0);
  ASSERT_EQ(SeekSoundMs(97500, sound), 0);
  ASSERT_EQ(PlaySoundHandle(sound, kPlayLooping, 0), 0);
  const uint64_t at = Frame();
  RunPumping(3 * 44100);
  const size_t loopStart = 98 * 44100, seekTo = 97 * 44100 + 22050;
  EXPECT_EQ(KeptLeft(at, at + 3 * 44100),
            Joined({Slice(samples, seekTo, samples.size()), Slice(samples, loopStart, samples.size()),
                    Slice(samples, loopStart, loopStart + 22050)}));
}

}  // namespace

namespace {

// Volume and frequency act on the ring a stream sound plays through; at
// twice its rate the refills keep up with a ring emptied twice as fast.
TEST_F(StreamSoundTest, VolumeAndFrequencyActOnTheRing) {
  const std::vector<int16_t> samples = Noise(8 * 44100, 14);
  const int sound = LoadStream(MonoWave(samples));
  ASSERT_EQ(SetHandleVolume(128, sound), 0);  // -299: gain 0.7083
  ASSERT_EQ(ApplySoundFrequency(88200, sound), 0);
  EXPECT_EQ(QuerySoundFrequency(sound), 44100);
  ASSERT_EQ(PlaySoundHandle(sound, kPlayOnceBack, 1), 0);
  const uint64_t at = Frame();
  RunPumping(samples.size() / 2 + 10 * kPumpFrames);
  const auto gain = static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, -299 / 2000.0)));
  std::vector<int16_t> expected;
  for (size_t i = 0; i < samples.size(); i += 2)
    expected.push_back(static_cast<int16_t>((samples[i] * gain + 32768) >> 16));
  EXPECT_EQ(KeptLeft(at, at + expected.size()), expected);
  EXPECT_EQ(IsSoundPlaying(sound), 0);
}

TEST_F(StreamSoundTest, RefusalsLeaveNothingBehind) {
  const std::vector<int16_t> a = Noise(22050, 15), b = Noise(11025, 16);
  const std::string fileA = MonoWave(a), fileB = MonoWave(b);
  EXPECT_EQ(SelectSoundLoadType(4), -1);
  EXPECT_EQ(SelectSoundLoadType(-1), -1);
  EXPECT_EQ(TheSoundDevice().loadType, 0);
  EXPECT_EQ(LoadStream("not a sound at all"), -1);
  EXPECT_TRUE(Logged("音声データのオープンに失敗しました"));
  EXPECT_TRUE(Logged("ＷＡＶファイルのストリームイメージのセットアップに失敗しました \n"));
  EXPECT_EQ(LoadAs(1, "not a sound at all"), -1);
  EXPECT_TRUE(Logged("音声データの変換に失敗しました"));

  const int sound = LoadStream(fileA);
  EXPECT_EQ(sound & 0xFFFF, 0);  // the failed loads left no handle
  const std::string stereo = WaveFile(PcmFormatChunkBody(2, 44100, 16, true), Pcm16Bytes(Noise(2000, 17)));
  EXPECT_EQ(AddStreamFromMemory(stereo.data(), stereo.size(), 0, sound, 2, -1), -1);
  EXPECT_TRUE(Logged("フォーマットの違う音声データは同時に使うことは出来ません"));
  ASSERT_EQ(AddStreamFromMemory(fileB.data(), fileB.size(), 0, sound, 2, -1), 0);
  ASSERT_EQ(AddStreamFromMemory(fileB.data(), fileB.size(), 0, sound, 2, -1), 0);
  EXPECT_EQ(AddStreamFromMemory(fileB.data(), fileB.size(), 0, sound, 2, -1), -1);
  EXPECT_TRUE(Logged("ストリーム風サウンドの制御データ領域がいっぱいです\n"));
  EXPECT_EQ(SetSoundLoopPointMs(100, sound), 0);  // answers 0, changes nothing
  EXPECT_TRUE(Logged("二つ以上の音声ファイルから作成されたサウンドハンドルにループポイントを指定する事は出来ません\n"));
  EXPECT_EQ(QuerySoundLengthMs(sound), 1000);

  ASSERT_EQ(PlaySoundHandle(sound, kPlayOnceBack, 1), 0);
  EXPECT_EQ(AddStreamFromMemory(fileB.data(), fileB.size(), 0, sound, 2, -1), -1);
  EXPECT_TRUE(Logged("既に再生中のストリームサウンドデータにデータを追加しようとしました\n"));
  EXPECT_EQ(SeekSoundMs(100, sound), -1);  // plays: the ring would loop stale data
  const uint64_t at = Frame();
  RunPumping(44100 + 10 * kPumpFrames);
  EXPECT_EQ(KeptLeft(at, at + 44100), Joined({a, b, b}));  // the sources taken play as they were

  EXPECT_EQ(DeleteSound(sound), 0);
  const int deleted = sound;
  for (int bad : {-1, 0, deleted, deleted + 1}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(PlaySoundHandle(bad, kPlayOnceBack, 1), -1);
    EXPECT_EQ(StopSoundPlayback(bad), -1);
    EXPECT_EQ(IsSoundPlaying(bad), -1);
    EXPECT_EQ(SetHandleVolume(100, bad), -1);
    EXPECT_EQ(ApplySoundFrequency(22050, bad), -1);
    EXPECT_EQ(QuerySoundFrequency(bad), -1);
    EXPECT_EQ(SeekSoundMs(0, bad), -1);
    EXPECT_EQ(QuerySoundPlayPositionMs(bad), -1);
    EXPECT_EQ(QuerySoundLengthMs(bad), -1);
    EXPECT_EQ(SetSoundLoopPointMs(0, bad), -1);
    EXPECT_EQ(DeleteSound(bad), -1);
    EXPECT_EQ(AddStreamFromMemory(fileA.data(), fileA.size(), 0, bad, 2, -1), -1);
    EXPECT_EQ(StartStreamSound(bad), -1);
    EXPECT_EQ(RefillStreamSound(bad), -1);
  }
  // A share handle that names no stream sound: a ring of its own.
  const int normal = LoadAs(0, fileA);
  const int own = LoadStream(fileA, normal);
  EXPECT_EQ(FindSound(own)->s.shareHandle, -1);
  EXPECT_EQ(FindSound(own)->buffers[0].inUse, 1);
  EndSoundSystem();
  EXPECT_EQ(StepStreamSounds(), -1);
}

}  // namespace

namespace {

// A "data" chunk that ends inside a sample frame: the stray bytes are not
// played, so whatever follows in the ring (the next round, the next source)
// stays on whole frames instead of turning into noise.
TEST_F(StreamSoundTest, DataEndingInsideAFrameKeepsTheRingOnWholeFrames) {
  for (const char* stray : {"\x11", "\x11\x22\x33"}) {
    SCOPED_TRACE(std::strlen(stray));
    const std::vector<int16_t> stereo = Noise(2 * 15000, 18);
    const std::string file = WaveFile(PcmFormatChunkBody(2, 44100, 16, true), Pcm16Bytes(stereo) + stray);
    const int sound = LoadStream(file);
    ASSERT_EQ(QuerySoundLengthSamples(sound), 15000);
    ASSERT_EQ(PlaySoundHandle(sound, kPlayLooping, 1), 0);
    const uint64_t at = Frame();
    RunPumping(45000);
    std::vector<int16_t> left;
    for (size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
    EXPECT_EQ(KeptLeft(at, at + 45000), Joined({left, left, left}));
    EXPECT_EQ(DeleteSound(sound), 0);
  }
}

}  // namespace

namespace {

// Damaged files of every kind streamed with a loop point, sought, played
// and deleted: they load or are refused, and none crashes or hangs while
// its sources are decoded piece by piece and sought back to the loop.
TEST_F(StreamSoundTest, SeededMutantsStreamOrAreRefused) {
  uint32_t seed = 2610;
  for (const SoundKind& kind : SmallSounds()) {
    SCOPED_TRACE(kind.name);
    MutationLimits limits;
    limits.mutants = 60;
    limits.largestPerInputByte = 400;
    limits.heldPerInputByte = 2048;
    limits.cappedBytes = size_t{6} * 200000 * 4;  // a six-second ring of the largest format
    const MutantCase streamed{[](const Mutant&) { ResetKeptSoundOutput(); },
                              [&](const Mutant& mutant) {
                                const int sound = LoadStream(mutant.bytes);
                                if (sound < 0) return MutantOutcome::kRefused;
                                const int length = QuerySoundLengthMs(sound);
                                SetSoundLoopPointMs(length / 2, sound);
                                PlaySoundHandle(sound, kPlayLooping, 1);
                                RunPumping(22050);
                                StopSoundPlayback(sound);
                                SeekSoundMs(length / 3, sound);
                                PlaySoundHandle(sound, kPlayOnceBack, 0);
                                RunPumping(11025);
                                EXPECT_LE(QuerySoundPlayPositionMs(sound), std::max(length, 0)) << mutant.what;
                                EXPECT_EQ(DeleteSound(sound), 0) << mutant.what;
                                return MutantOutcome::kLoaded;
                              }};
    const MutationTally tally = RunMutants(kind.bytes, seed++, streamed, limits);
    EXPECT_GT(tally.loaded, 0);
  }
}

}  // namespace
