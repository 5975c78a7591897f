// The DirectSound stand-in, heard through the headless output: buffers play
// into the kept output as a fake clock runs, and the tests read back what
// was mixed, frame by frame.
#include "platform/sound/dsound.h"
#include "platform/sound/sound_output.h"
#include "tests/support/environment/fake_clock.h"
#include "tests/support/environment/scoped_environment.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// What a buffer gets unless a test passes its own flags. Without the matching CTRL flag, SetVolume
// and SetFrequency answer DSERR_CONTROLUNAVAIL.
constexpr DWORD kNormalFlags =
    DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY | DSBCAPS_STATIC;

// The derived fields have to agree with the others, since a wrong block align is refused: 2
// channels of 16 bits give an align of 4 and, at 44100 Hz, 176400 bytes a second.
WAVEFORMATEX Pcm(int channels, int bits, int rate) {
  const WORD align = static_cast<WORD>(channels * bits / 8);
  return WAVEFORMATEX{.wFormatTag = WAVE_FORMAT_PCM,
                      .nChannels = static_cast<WORD>(channels),
                      .nSamplesPerSec = static_cast<DWORD>(rate),
                      .nAvgBytesPerSec = static_cast<DWORD>(rate) * align,
                      .nBlockAlign = align,
                      .wBitsPerSample = static_cast<WORD>(bits),
                      .cbSize = 0};
}

// Copies the samples in memory order, which on a little-endian machine is the order of 16-bit PCM.
std::vector<uint8_t> Bytes16(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> bytes(samples.size() * 2);
  std::memcpy(bytes.data(), samples.data(), bytes.size());
  return bytes;
}

// A started device on the headless output and a fake clock from 0; the
// kept output starts empty.
class HeadlessSoundTest : public testing::Test {
protected:
  // A member and not a local of SetUp, so the driver is chosen before the device opens and stays
  // chosen until after TearDown.
  const ScopedEnvironment driver_{"SDL_AUDIODRIVER", "dummy"};
  void SetUp() override {
    ASSERT_EQ(CoCreateDirectSound(&sound_), DS_OK);
    ASSERT_EQ(sound_->Initialize(nullptr), DS_OK);
    // Without this check a real device would run on its own time, and the frame counts below would
    // mean nothing.
    ASSERT_TRUE(SoundOutputIsHeadless());
    ResetKeptSoundOutput();
  }
  // Releases what Make and Duplicate recorded, then the device. A test that releases a recorded
  // buffer itself has to take it out of buffers_ first, or it would be released twice here.
  void TearDown() override {
    for (IDirectSoundBuffer* buffer : buffers_) buffer->Release();
    sound_->Release();
  }

  // A buffer of the format holding the bytes, written through a lock.
  IDirectSoundBuffer* Make(const WAVEFORMATEX& format, const std::vector<uint8_t>& bytes, DWORD flags = kNormalFlags) {
    // The description takes a pointer to a format that is not const, so a local copy stands in for
    // the parameter.
    WAVEFORMATEX f = format;
    const DSBUFFERDESC desc{.dwSize = sizeof(DSBUFFERDESC),
                            .dwFlags = flags,
                            .dwBufferBytes = static_cast<DWORD>(bytes.size()),
                            .dwReserved = 0,
                            .lpwfxFormat = &f};
    IDirectSoundBuffer* buffer = nullptr;
    EXPECT_EQ(sound_->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    if (!buffer) return nullptr;
    // Recorded before the write, so the buffer is released at the end even when writing fails.
    buffers_.push_back(buffer);
    Write(buffer, 0, bytes);
    return buffer;
  }
  IDirectSoundBuffer* Make16(int channels, const std::vector<int16_t>& samples, int rate = 44100) {
    return Make(Pcm(channels, 16, rate), Bytes16(samples));
  }
  // The copy is recorded for TearDown like a buffer from Make. On failure the expectation reports
  // it and the caller gets null.
  IDirectSoundBuffer* Duplicate(IDirectSoundBuffer* original) {
    IDirectSoundBuffer* copy = nullptr;
    EXPECT_EQ(sound_->DuplicateSoundBuffer(original, &copy), DS_OK);
    if (copy) buffers_.push_back(copy);
    return copy;
  }

  // Fills a range that may run over the buffer's end: the lock then hands out a second region at
  // the start, and the bytes continue there. The ASSERT macros need a function that returns void,
  // and a failure leaves this function but not the test.
  static void Write(IDirectSoundBuffer* buffer, DWORD offset, const std::vector<uint8_t>& bytes) {
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0, secondBytes = 0;
    ASSERT_EQ(buffer->Lock(offset, static_cast<DWORD>(bytes.size()), &first, &firstBytes, &second, &secondBytes, 0),
              DS_OK);
    std::memcpy(first, bytes.data(), firstBytes);
    if (second) std::memcpy(second, bytes.data() + firstBytes, secondBytes);
    ASSERT_EQ(buffer->Unlock(first, firstBytes, second, secondBytes), DS_OK);
  }

  // Runs the clock until the output has mixed frame `frame` (counted from
  // the start of the test): exactly that many frames are due then.
  void RunToFrame(uint64_t frame) {
    // Rounds up, because a frame is due only once its whole time has passed. Frame 1 lies at 22.7
    // us at 44100 Hz: 22 us would be too early, 23 us is enough. A frame lasts longer than the
    // microsecond gained, so the next one is not reached. The frame must not lie behind the clock,
    // as the difference is unsigned.
    const uint64_t us = (frame * 1000000 + kMixRate - 1) / kMixRate;
    clock_.AdvanceUs(us - clock_.NowUs());
    frame_ = frame;
  }
  // Counts from the last frame run to, not from the clock. Advancing clock_ directly leaves frame_
  // behind, so a later Run would start from an old position.
  void Run(uint64_t frames) { RunToFrame(frame_ + frames); }

  // Kept frames as (left, right) pairs, from the start of the test.
  static std::vector<std::pair<int, int>> Kept() {
    // ResetKeptSoundOutput drops what was kept before it, so after a reset index 0 is the first
    // frame mixed since then.
    const KeptSound kept = KeptSoundOutput();
    std::vector<std::pair<int, int>> frames;
    for (size_t i = 0; i + 1 < kept.samples.size(); i += 2) frames.emplace_back(kept.samples[i], kept.samples[i + 1]);
    return frames;
  }

  // In bytes, as DirectSound counts: frame 500 of a mono 16-bit buffer is 1000. The tests multiply
  // their frame numbers by the frame size.
  static DWORD Cursor(IDirectSoundBuffer* buffer) {
    DWORD play = 0, write = 0;
    EXPECT_EQ(buffer->GetCurrentPosition(&play, &write), DS_OK);
    return play;
  }
  // A buffer that was stopped or ran to its end has status 0.
  static DWORD Status(IDirectSoundBuffer* buffer) {
    DWORD status = 0;
    EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
    return status;
  }

  FakeClock clock_;
  // The frame the clock was last run to, kept by RunToFrame.
  uint64_t frame_ = 0;
  IDirectSound* sound_ = nullptr;
  // References the fixture holds and TearDown gives back.
  std::vector<IDirectSoundBuffer*> buffers_;
};

TEST_F(HeadlessSoundTest, VolumesInHundredthsOfADecibelScaleByTenToTheVOver2000) {
  // The volumes the game's 255, 128, 1 and 0 become, and one between.
  for (const LONG volume : {0, -299, -2406, -600, -10000}) {
    SCOPED_TRACE(volume);
    ResetKeptSoundOutput();
    // A single stereo frame, looped, makes a constant output, so the same gain can be checked on
    // each of the 100 frames.
    IDirectSoundBuffer* buffer = Make16(2, {20000, -12000});
    ASSERT_EQ(buffer->SetVolume(volume), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    Run(100);
    // Stopped so that this buffer is not summed into the output of the next volume.
    buffer->Stop();
    // For -600 this is 10^-0.3, about 0.501, so 20000 becomes about 10024.
    const double gain = std::pow(10.0, volume / 2000.0);
    const auto kept = Kept();
    ASSERT_EQ(kept.size(), 100u);
    for (const auto& [left, right] : kept) {
      ASSERT_NEAR(left, 20000 * gain, 1.0);
      ASSERT_NEAR(right, -12000 * gain, 1.0);
    }
    // The tolerance above would let a sample of 1 pass; the lowest volume has to be exact silence.
    if (volume == -10000) {
      EXPECT_EQ(kept[0], std::make_pair(0, 0));
    }
  }
}

TEST_F(HeadlessSoundTest, EveryFormatPlaysAtItsRateWithLinearInterpolation) {
  // Frames 0, 1, 2, 3 of a ramp, in each format at 22050 Hz: the output
  // takes two frames per source frame, the second half-way to the next.
  struct Case {
    int channels, bits;
    std::vector<uint8_t> bytes;
    // An 8-bit sample b stands for (b - 128) * 256, so 132 becomes 1024 and 124 becomes -1024; a
    // mono value goes to both sides.
    std::vector<std::pair<int, int>> values;  // the source frames as 16-bit values
  };
  // clang-format off
  const std::vector<Case> cases = {
      {1, 16, Bytes16({0, 1000, 3000, -1000}), {{0, 0}, {1000, 1000}, {3000, 3000}, {-1000, -1000}}},
      {2, 16, Bytes16({0, 0, 1000, -2000, 3000, -4000, -1000, 2000}), {{0, 0}, {1000, -2000}, {3000, -4000}, {-1000, 2000}}},
      {1, 8, {128, 132, 140, 124}, {{0, 0}, {1024, 1024}, {3072, 3072}, {-1024, -1024}}},
      {2, 8, {128, 128, 132, 120, 140, 112, 124, 136}, {{0, 0}, {1024, -2048}, {3072, -4096}, {-1024, 2048}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.bits << " bits");
    ResetKeptSoundOutput();
    IDirectSoundBuffer* buffer = Make(Pcm(c.channels, c.bits, 22050), c.bytes);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    // Four source frames at half the mix rate fill eight output frames; the last two show that
    // silence follows.
    Run(10);
    const auto kept = Kept();
    ASSERT_EQ(kept.size(), 10u);
    for (int i = 0; i < 4; ++i) {
      const auto [left, right] = c.values[i];
      const auto [nextLeft, nextRight] = c.values[i < 3 ? i + 1 : 3];  // the last frame is held
      EXPECT_EQ(kept[2 * i], std::make_pair(left, right)) << "frame " << 2 * i;
      // Between 1000 and 3000 this expects 2000, and between 3000 and -1000 it expects 1000. After
      // the last source frame there is no neighbour, so output frame 7 repeats -1000 and does not
      // fade towards zero or the first frame.
      EXPECT_EQ(kept[2 * i + 1], std::make_pair((left + nextLeft) / 2, (right + nextRight) / 2))
          << "frame " << 2 * i + 1;
    }
    EXPECT_EQ(kept[8], std::make_pair(0, 0));  // ended after its four frames
    EXPECT_EQ(Status(buffer), 0u);
  }
}

TEST_F(HeadlessSoundTest, ANewBufferHoldsSilenceInEveryFormat) {
  for (const int bits : {8, 16}) {
    for (const int channels : {1, 2}) {
      ResetKeptSoundOutput();
      WAVEFORMATEX format = Pcm(channels, bits, 44100);
      // Created directly because Make would write samples, and the point is what the buffer holds
      // before a write.
      const DSBUFFERDESC desc{.dwSize = sizeof(DSBUFFERDESC),
                              .dwFlags = kNormalFlags,
                              .dwBufferBytes = 64,
                              .dwReserved = 0,
                              .lpwfxFormat = &format};
      IDirectSoundBuffer* buffer = nullptr;
      ASSERT_EQ(sound_->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
      buffers_.push_back(buffer);
      ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
      Run(40);
      buffer->Stop();
      // Silence is 128 in 8-bit samples and 0 in 16-bit ones. An 8-bit buffer filled with zeros
      // would play as -32768.
      for (const auto& frame : Kept()) ASSERT_EQ(frame, std::make_pair(0, 0)) << bits << " bits";
    }
  }
}

TEST_F(HeadlessSoundTest, DoubleFrequencyDoublesPitchAndHalvesLengthAndTheOriginalRestores) {
  // 4410 frames of a square wave of period 100.
  std::vector<int16_t> square(4410);
  for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 50) % 2 ? -8000 : 8000;
  IDirectSoundBuffer* buffer = Make16(1, square);

  // Twice the mix rate, so each output frame moves on two source frames, and the 4410 frames last
  // 2205.
  ASSERT_EQ(buffer->SetFrequency(88200), DS_OK);
  ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
  // One frame short of the end, so that the next single frame pins down exactly when the status
  // drops.
  Run(2204);
  EXPECT_EQ(Status(buffer), DSBSTATUS_PLAYING);
  Run(1);
  EXPECT_EQ(Status(buffer), 0u);  // ended after half its frames
  Run(100);
  auto kept = Kept();
  // 2204 + 1 + 100 frames since SetUp's reset.
  ASSERT_EQ(kept.size(), 2305u);
  // Positions fall on whole source frames at this rate, so the samples match exactly, with no
  // interpolation between neighbours.
  for (size_t k = 0; k < 2205; ++k) ASSERT_EQ(kept[k].first, square[2 * k]) << k;  // period 50
  EXPECT_EQ(kept[2205].first, 0);

  // Goes back to the rate of the buffer's format, 44100 Hz, where one output frame is one source
  // frame again.
  ASSERT_EQ(buffer->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
  ResetKeptSoundOutput();
  ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);  // from 0: an ended buffer's cursor went back there
  Run(4410);
  EXPECT_EQ(Status(buffer), 0u);
  kept = Kept();
  ASSERT_EQ(kept.size(), 4410u);
  for (size_t k = 0; k < kept.size(); ++k) ASSERT_EQ(kept[k].first, square[k]) << k;
}

TEST_F(HeadlessSoundTest, PlayCursorFollowsTheOutputThroughLoopsStopsAndSeeks) {
  std::vector<int16_t> ramp(1000);
  // Each frame has its own value, up to 9990, so a kept sample tells which source frame was
  // played.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i * 10);
  IDirectSoundBuffer* buffer = Make16(1, ramp);

  ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  EXPECT_EQ(Status(buffer), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  Run(2500);
  EXPECT_EQ(Cursor(buffer), 500u * 2);  // twice round, then half way
  ASSERT_EQ(buffer->Stop(), DS_OK);
  Run(300);  // stopped: silence, the cursor stays
  EXPECT_EQ(Cursor(buffer), 500u * 2);
  ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);  // resumes where it stopped, once
  // 500 frames are left from the cursor to the end, so the buffer ends after those and the other
  // 200 are silent.
  Run(700);
  EXPECT_EQ(Status(buffer), 0u);
  // Running out puts the cursor back to the start, while Stop left it in place.
  EXPECT_EQ(Cursor(buffer), 0u);

  // Byte 1801 is the second half of a 2-byte sample. The position goes down to the frame's start,
  // 1800, which keeps the two bytes of a sample together.
  ASSERT_EQ(buffer->SetCurrentPosition(2 * 900 + 1), DS_OK);  // inside frame 900
  EXPECT_EQ(Cursor(buffer), 2u * 900);
  ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
  Run(100);
  // The buffer is 2000 bytes long, so its size is the first position outside it.
  EXPECT_EQ(buffer->SetCurrentPosition(2000), DSERR_INVALIDPARAM);

  const auto kept = Kept();
  // 2500 looping, 300 stopped, 700 for the resumed run and 100 after the seek.
  ASSERT_EQ(kept.size(), 3600u);
  for (size_t k = 0; k < 2500; ++k) ASSERT_EQ(kept[k].first, ramp[k % 1000]) << k;
  for (size_t k = 2500; k < 2800; ++k) ASSERT_EQ(kept[k].first, 0) << k;
  // Output frame 2800 is source frame 500, where the buffer was stopped.
  for (size_t k = 2800; k < 3300; ++k) ASSERT_EQ(kept[k].first, ramp[k - 2300]) << k;
  for (size_t k = 3300; k < 3500; ++k) ASSERT_EQ(kept[k].first, 0) << k;
  // Output frame 3500 is source frame 900, the target of the seek.
  for (size_t k = 3500; k < 3600; ++k) ASSERT_EQ(kept[k].first, ramp[k - 2600]) << k;
}

TEST_F(HeadlessSoundTest, LockHandsOutTwoRegionsAcrossTheEndAndWritesLandAtUnlock) {
  IDirectSoundBuffer* buffer = Make16(1, std::vector<int16_t>(500, 0));
  void* first = nullptr;
  void* second = nullptr;
  DWORD firstBytes = 0, secondBytes = 0;
  // The buffer has 1000 bytes, so 400 from offset 800 split into 200 up to the end and 200 from
  // the start.
  ASSERT_EQ(buffer->Lock(800, 400, &first, &firstBytes, &second, &secondBytes, 0), DS_OK);
  EXPECT_EQ(firstBytes, 200u);
  EXPECT_EQ(secondBytes, 200u);
  std::vector<int16_t> tail(100, 1111), head(100, 2222);
  std::memcpy(first, tail.data(), 200);
  std::memcpy(second, head.data(), 200);
  // The refused call gets the variables that the Unlock below still needs, so it also has to leave
  // the first lock's pointers and sizes as they were.
  EXPECT_EQ(buffer->Lock(0, 4, &first, &firstBytes, &second, &secondBytes, 0), DSERR_INVALIDCALL);  // one at a time
  ASSERT_EQ(buffer->Unlock(first, firstBytes, second, secondBytes), DS_OK);
  // The first Unlock ended the lock, so there is nothing left to give back.
  EXPECT_EQ(buffer->Unlock(first, firstBytes, second, secondBytes), DSERR_INVALIDCALL);

  // A lock sees what the buffer holds.
  ASSERT_EQ(buffer->Lock(0, 0, &first, &firstBytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
  ASSERT_EQ(firstBytes, 1000u);
  std::vector<int16_t> whole(500);
  std::memcpy(whole.data(), first, 1000);
  // The lock was for reading; declaring 0 bytes leaves the samples unchanged.
  ASSERT_EQ(buffer->Unlock(first, 0, nullptr, 0), DS_OK);  // nothing written back
  // Bytes 0 to 199 came from the second region and are frames 0 to 99; bytes 800 to 999 came from
  // the first and are frames 400 to 499.
  EXPECT_EQ(whole[0], 2222);
  EXPECT_EQ(whole[99], 2222);
  EXPECT_EQ(whole[100], 0);
  EXPECT_EQ(whole[400], 1111);
  EXPECT_EQ(whole[499], 1111);

  // Refused: past the end, more than the buffer, a second region without a place to put it.
  EXPECT_EQ(buffer->Lock(1000, 4, &first, &firstBytes, &second, &secondBytes, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->Lock(0, 1002, &first, &firstBytes, &second, &secondBytes, 0), DSERR_INVALIDPARAM);
  // Bytes 900 to 1099 pass the end by 100, and without the second pointer those could not be
  // handed out.
  EXPECT_EQ(buffer->Lock(900, 200, &first, &firstBytes, nullptr, nullptr, 0), DSERR_INVALIDPARAM);

  ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
  Run(500);
  const auto kept = Kept();
  ASSERT_EQ(kept.size(), 500u);
  EXPECT_EQ(kept[0].first, 2222);
  EXPECT_EQ(kept[250].first, 0);
  EXPECT_EQ(kept[499].first, 1111);
}

// Locks of 64 KB and more take a copy larger than the lock: each hands out
// exactly the locked bytes, writes back only those, and takes a second
// region back only where the lock has one.
TEST_F(HeadlessSoundTest, LargeLocksHandOutAndWriteBackExactlyTheLockedBytes) {
  constexpr DWORD kSize = 300000;
  std::vector<uint8_t> expected(kSize);
  // The i / 251 part makes the pattern drift, so a run taken from 256 bytes further on does not
  // match, as it would with i * 7 alone.
  for (DWORD i = 0; i < kSize; ++i) expected[i] = static_cast<uint8_t>(i * 7 + i / 251);
  IDirectSoundBuffer* buffer = Make(Pcm(1, 16, 44100), expected);
  // firstBytes is the part before the end at 300000: 250000 + 100000 leaves 50000 there and 50000
  // from the start, and 299998 leaves 2. The last entry is a small lock, taken after the large
  // ones.
  const struct {
    DWORD offset, bytes, firstBytes;
  } locks[] = {{0, kSize, kSize}, {250000, 100000, 50000}, {1000, 70000, 70000}, {299998, 65538, 2}, {4, 600, 600}};
  // A new value for each lock, so bytes left by an earlier one can be told apart.
  uint8_t mark = 1;
  for (const auto& l : locks) {
    SCOPED_TRACE(l.offset);
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0, secondBytes = 0;
    ASSERT_EQ(buffer->Lock(l.offset, l.bytes, &first, &firstBytes, &second, &secondBytes, 0), DS_OK);
    ASSERT_EQ(firstBytes, l.firstBytes);
    ASSERT_EQ(secondBytes, l.bytes - l.firstBytes);
    // From the second lock on, this also checks what the Unlock before it wrote, since expected
    // carries the earlier marks.
    EXPECT_EQ(std::memcmp(first, expected.data() + l.offset, firstBytes), 0);
    if (secondBytes > 0) {
      EXPECT_EQ(std::memcmp(second, expected.data(), secondBytes), 0);
    } else {
      EXPECT_EQ(second, nullptr);
      // Claims four bytes of a second region that the lock did not hand out. The refusal must
      // leave the lock open, because the proper Unlock below is expected to succeed.
      EXPECT_EQ(buffer->Unlock(first, firstBytes, static_cast<uint8_t*>(first) + firstBytes, 4), DSERR_INVALIDPARAM);
    }
    std::memset(first, mark, firstBytes);
    if (second) std::memset(second, mark, secondBytes);
    // Mirrors the write in expected: the first part at the offset, the second, possibly empty,
    // from the start.
    std::fill_n(expected.begin() + l.offset, firstBytes, mark);
    std::fill_n(expected.begin(), secondBytes, mark);
    ASSERT_EQ(buffer->Unlock(first, firstBytes, second, secondBytes), DS_OK);
    ++mark;
  }
  void* whole = nullptr;
  DWORD wholeBytes = 0;
  // Compares the whole buffer at the end, which would show bytes changed outside the locked
  // ranges.
  ASSERT_EQ(buffer->Lock(0, 0, &whole, &wholeBytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
  ASSERT_EQ(wholeBytes, kSize);
  EXPECT_EQ(std::memcmp(whole, expected.data(), kSize), 0);
  ASSERT_EQ(buffer->Unlock(whole, 0, nullptr, 0), DS_OK);
}

// A lock's bytes reach the output only at Unlock, and only those declared
// written: whatever plays the buffer during the lock (itself, playing before
// or started meanwhile, or a duplicate) hears what it held before, a
// duplicate's own lock sees that too, and afterwards the output plays
// exactly the declared bytes over what was there. In both sample sizes,
// whose silences differ.
TEST_F(HeadlessSoundTest, LockedBytesReachTheOutputOnlyAsDeclaredAtUnlock) {
  constexpr DWORD kBytes = 2000;
  // Two values that differ from each other and from both silences, 0 and 0x80, so the byte found
  // tells who wrote it.
  constexpr uint8_t kWritten = 0x44, kDuplicateWrote = 0x22;
  // One situation during a lock. playingBefore and duplicateBefore are arranged ahead of the lock
  // and act runs halfway through the writing. The duplicate goes in by reference, so that act can
  // hand back one it made and the loop can stop it later.
  struct During {
    const char* what;
    bool playingBefore;
    bool duplicateBefore;
    std::function<void(IDirectSoundBuffer* buffer, IDirectSoundBuffer*& duplicate)> act;
  } durings[] = {
      {"nothing plays", false, false, [](IDirectSoundBuffer*, IDirectSoundBuffer*&) {}},
      {"it starts playing", false, false,
       [&](IDirectSoundBuffer* buffer, IDirectSoundBuffer*&) {
         ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
       }},
      {"it was playing", true, false, [](IDirectSoundBuffer*, IDirectSoundBuffer*&) {}},
      {"an older duplicate starts", false, true,
       [&](IDirectSoundBuffer*, IDirectSoundBuffer*& duplicate) {
         ASSERT_EQ(duplicate->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
       }},
      {"a new duplicate starts", false, false,
       [&](IDirectSoundBuffer* buffer, IDirectSoundBuffer*& duplicate) {
         duplicate = Duplicate(buffer);
         ASSERT_EQ(duplicate->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
       }},
      {"a new duplicate writes", false, false,
       [&](IDirectSoundBuffer* buffer, IDirectSoundBuffer*& duplicate) {
         duplicate = Duplicate(buffer);
         void* first = nullptr;
         DWORD firstBytes = 0;
         ASSERT_EQ(duplicate->Lock(0, kBytes, &first, &firstBytes, nullptr, nullptr, 0), DS_OK);
         // The buffer's own lock is still open with half its bytes set to 0x44, and the duplicate,
         // though it shares the samples, must not see them.
         EXPECT_EQ(std::count(static_cast<uint8_t*>(first), static_cast<uint8_t*>(first) + kBytes, kWritten), 0);
         std::memset(first, kDuplicateWrote, kBytes);
         // Succeeds while the original is locked: a lock belongs to one buffer, not to the shared
         // samples.
         ASSERT_EQ(duplicate->Unlock(first, kBytes, nullptr, 0), DS_OK);
       }},
  };
  for (const int bits : {16, 8}) {
    const uint8_t silence = bits == 8 ? 0x80 : 0;
    for (const During& during : durings) {
      // Declares first the whole lock, then half of it. All 2000 bytes are written in both cases,
      // so the half case shows that undeclared bytes are dropped.
      for (const DWORD declared : {kBytes, kBytes / 2}) {
        SCOPED_TRACE(std::to_string(bits) + " bits, " + during.what + ", " + std::to_string(declared) + " declared");
        WAVEFORMATEX format = Pcm(1, bits, 44100);
        const DSBUFFERDESC desc{.dwSize = sizeof(DSBUFFERDESC),
                                .dwFlags = kNormalFlags,
                                .dwBufferBytes = kBytes,
                                .dwReserved = 0,
                                .lpwfxFormat = &format};
        IDirectSoundBuffer* buffer = nullptr;
        ASSERT_EQ(sound_->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
        buffers_.push_back(buffer);
        IDirectSoundBuffer* duplicate = during.duplicateBefore ? Duplicate(buffer) : nullptr;
        if (during.playingBefore) {
          ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        }
        ResetKeptSoundOutput();
        // Lets a buffer that is already playing get under way before the lock is taken.
        Run(100);

        void* first = nullptr;
        DWORD firstBytes = 0;
        ASSERT_EQ(buffer->Lock(0, kBytes, &first, &firstBytes, nullptr, nullptr, 0), DS_OK);
        ASSERT_EQ(firstBytes, kBytes);
        auto* locked = static_cast<uint8_t*>(first);
        EXPECT_EQ(std::count(locked, locked + kBytes, silence), kBytes);
        // Half the bytes are written before the action and half after it, with the output running
        // after each step, so a leak of either half would be heard.
        std::memset(locked, kWritten, kBytes / 2);
        during.act(buffer, duplicate);
        Run(300);
        std::memset(locked + kBytes / 2, kWritten, kBytes / 2);
        Run(300);
        // Holds for the duplicate that writes as well, since it is not played and its 0x22 bytes
        // reach no output.
        for (const auto& frame : Kept()) ASSERT_EQ(frame, std::make_pair(0, 0)) << "heard during the lock";
        ASSERT_EQ(buffer->Unlock(first, declared, nullptr, 0), DS_OK);

        // What the output plays now, from the buffer's start.
        for (IDirectSoundBuffer* playing : {buffer, duplicate}) {
          // Both are stopped, so that the playback below is the buffer alone; duplicate is null in
          // the situations without one.
          if (playing) {
            ASSERT_EQ(playing->Stop(), DS_OK);
          }
        }
        ASSERT_EQ(buffer->SetCurrentPosition(0), DS_OK);
        ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
        // The clock stands still between Play and this reset, so the kept output begins with the
        // buffer's frame 0.
        ResetKeptSoundOutput();
        // 2000 bytes are 1000 frames at 16 bits and 2000 at 8 bits.
        const DWORD frames = kBytes / (bits / 8);
        Run(frames);
        const auto kept = Kept();
        ASSERT_EQ(kept.size(), frames);
        // What lies beyond the declared bytes: the silence the buffer began with, or the bytes the
        // duplicate stored during the lock, which the Unlock must not overwrite with its older
        // copy.
        const uint8_t after = std::string_view(during.what) == "a new duplicate writes" ? kDuplicateWrote : silence;
        for (DWORD i = 0; i < frames; ++i) {
          const uint8_t byte = i * (bits / 8) < declared ? kWritten : after;
          // Byte 0x44 is heard as 0x4444 = 17476 in 16 bits and as (68 - 128) * 256 = -15360 in 8
          // bits.
          const int value = bits == 8 ? (byte - 128) * 256 : static_cast<int16_t>(byte | byte << 8);
          ASSERT_EQ(kept[i], std::make_pair(value, value)) << "frame " << i;
        }
        ASSERT_EQ(buffer->Stop(), DS_OK);
      }
    }
  }
}

TEST_F(HeadlessSoundTest, DuplicatesShareSamplesButNotTheirCursors) {
  IDirectSoundBuffer* original = Make16(1, std::vector<int16_t>(1000, 100));
  // Set before duplicating, so the copy starts out with the same volume.
  ASSERT_EQ(original->SetVolume(-600), DS_OK);
  IDirectSoundBuffer* copy = Duplicate(original);
  ASSERT_NE(copy, nullptr);
  Write(original, 0, Bytes16(std::vector<int16_t>(1000, 4000)));  // after duplicating

  ASSERT_EQ(copy->Play(0, 0, 0), DS_OK);
  Run(300);
  ASSERT_EQ(original->Play(0, 0, 0), DS_OK);
  Run(200);
  // The copy has run 300 + 200 frames and the original 200, although both read the same samples.
  EXPECT_EQ(Cursor(copy), 2u * 500);
  EXPECT_EQ(Cursor(original), 2u * 200);
  const auto kept = Kept();
  const int one = static_cast<int>(std::lround(4000 * std::pow(10.0, -600 / 2000.0)));  // the volume went along
  EXPECT_NEAR(kept[0].first, one, 1);
  // At frame 400 both are playing, so their equal values add up; at frame 0 the copy was alone.
  EXPECT_NEAR(kept[400].first, 2 * one, 2);

  copy->Release();  // the original keeps the samples
  // Taken out of the list because it was released just above, and TearDown would release it again.
  buffers_.erase(std::find(buffers_.begin(), buffers_.end(), copy));
  ResetKeptSoundOutput();
  Run(10);
  EXPECT_NEAR(Kept()[0].first, one, 1);
}

TEST_F(HeadlessSoundTest, VoicesAreSummedInThirtyTwoBitsThenSaturated) {
  struct Case {
    std::vector<int16_t> voices;
    int expected;
  };
  // The third case tells the order of clipping: saturating after each voice would give 32767 -
  // 30000 = 2767, not 30000.
  const std::vector<Case> cases = {
      {{30000, 30000}, 32767},
      {{-30000, -30000}, -32768},
      {{30000, 30000, -30000}, 30000},  // clipped once, at the end
      {{32767, -32768}, -1},
  };
  for (const Case& c : cases) {
    ResetKeptSoundOutput();
    std::vector<IDirectSoundBuffer*> playing;
    for (int16_t value : c.voices) {
      playing.push_back(Make16(2, {value, value, value, value}));
      playing.back()->Play(0, 0, DSBPLAY_LOOPING);
    }
    Run(4);
    // Voices left playing would be added to the next case.
    for (IDirectSoundBuffer* buffer : playing) buffer->Stop();
    for (const auto& [left, right] : Kept()) {
      EXPECT_EQ(left, c.expected);
      EXPECT_EQ(right, c.expected);
    }
  }
}

TEST_F(HeadlessSoundTest, RefusesWhatNoBufferHolds) {
  struct Case {
    const char* what;
    DWORD flags;
    DWORD bytes;
    WAVEFORMATEX format;
    HRESULT expected;
  };
  WAVEFORMATEX wrongAlign = Pcm(2, 16, 44100);
  // Two channels of 16 bits need 4; the rest of the format stays valid, so the align is what gets
  // refused.
  wrongAlign.nBlockAlign = 2;
  WAVEFORMATEX compressed = Pcm(1, 16, 44100);
  compressed.wFormatTag = 2;
  // Cases on both sides of a limit pin it down: 3 bytes are refused and 4 accepted, and 5 bytes
  // are accepted although the last is half a frame.
  const std::vector<Case> cases = {
      {"no bytes", kNormalFlags, 0, Pcm(1, 16, 44100), DSERR_INVALIDPARAM},
      {"one frame", kNormalFlags, 4, Pcm(2, 16, 44100), DS_OK},
      {"four bytes and a half frame", kNormalFlags, 5, Pcm(1, 16, 44100), DS_OK},
      {"three bytes", kNormalFlags, 3, Pcm(1, 8, 44100), DSERR_INVALIDPARAM},
      {"too large", kNormalFlags, DSBSIZE_MAX + 1, Pcm(1, 8, 44100), DSERR_INVALIDPARAM},
      {"three channels", kNormalFlags, 600, Pcm(3, 16, 44100), DSERR_BADFORMAT},
      {"24 bits", kNormalFlags, 600, Pcm(2, 24, 44100), DSERR_BADFORMAT},
      {"rate below 100", kNormalFlags, 600, Pcm(1, 16, 50), DSERR_BADFORMAT},
      {"rate above 200000", kNormalFlags, 600, Pcm(1, 16, 200001), DSERR_BADFORMAT},
      {"block align", kNormalFlags, 600, wrongAlign, DSERR_BADFORMAT},
      {"compressed", kNormalFlags, 600, compressed, DSERR_BADFORMAT},
      {"unknown flag", kNormalFlags | 0x4, 600, Pcm(1, 16, 44100), DSERR_INVALIDPARAM},
      {"primary with bytes", DSBCAPS_PRIMARYBUFFER, 600, Pcm(1, 16, 44100), DSERR_INVALIDPARAM},
  };
  // A copy of the case, because the description needs a pointer to a format that is not const.
  for (Case c : cases) {
    DSBUFFERDESC desc{.dwSize = sizeof(DSBUFFERDESC),
                      .dwFlags = c.flags,
                      .dwBufferBytes = c.bytes,
                      .dwReserved = 0,
                      .lpwfxFormat = &c.format};
    IDirectSoundBuffer* buffer = nullptr;
    EXPECT_EQ(sound_->CreateSoundBuffer(&desc, &buffer, nullptr), c.expected) << c.what;
    // A refusal has to leave the pointer null, so a caller may test either the code or the
    // pointer.
    EXPECT_EQ(buffer != nullptr, c.expected == DS_OK) << c.what;
    if (buffer) buffer->Release();
  }

  WAVEFORMATEX format = Pcm(1, 16, 44100);
  DSBUFFERDESC unsized{
      .dwSize = 0, .dwFlags = kNormalFlags, .dwBufferBytes = 600, .dwReserved = 0, .lpwfxFormat = &format};
  IDirectSoundBuffer* buffer = nullptr;
  EXPECT_EQ(sound_->CreateSoundBuffer(&unsized, &buffer, nullptr), DSERR_INVALIDPARAM);

  // Controls the description did not ask for, and values out of range.
  IDirectSoundBuffer* plain =
      Make(Pcm(1, 16, 44100), std::vector<uint8_t>(8), DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_STATIC);
  // 22050 is within the allowed range, so the answer is about the missing control and not about
  // the value.
  EXPECT_EQ(plain->SetFrequency(22050), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(plain->SetVolume(-10001), DSERR_INVALIDPARAM);
  // The range runs from -10000 to 0: a volume can attenuate but not amplify.
  EXPECT_EQ(plain->SetVolume(1), DSERR_INVALIDPARAM);
  IDirectSoundBuffer* fixed = Make(Pcm(1, 16, 44100), std::vector<uint8_t>(8), DSBCAPS_CTRLFREQUENCY);
  EXPECT_EQ(fixed->SetVolume(-100), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(fixed->SetFrequency(99), DSERR_INVALIDPARAM);
  // One past the limit of 200000, as 99 is one below the limit of 100.
  EXPECT_EQ(fixed->SetFrequency(200001), DSERR_INVALIDPARAM);
  EXPECT_EQ(fixed->Play(0, 0, 0x2), DSERR_INVALIDPARAM);
}

TEST_F(HeadlessSoundTest, PrimaryBufferTakesAFormatAndTheDeviceReportsItsCaps) {
  DSBUFFERDESC desc{.dwSize = sizeof(DSBUFFERDESC),
                    .dwFlags = DSBCAPS_PRIMARYBUFFER,
                    .dwBufferBytes = 0,
                    .dwReserved = 0,
                    .lpwfxFormat = nullptr};
  IDirectSoundBuffer* primary = nullptr;
  // DirectSound lets a program set the primary buffer's format at priority level or above.
  ASSERT_EQ(sound_->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
  ASSERT_EQ(sound_->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
  buffers_.push_back(primary);
  WAVEFORMATEX format = Pcm(2, 16, 44100);
  EXPECT_EQ(primary->SetFormat(&format), DS_OK);
  format.nChannels = 4;
  EXPECT_EQ(primary->SetFormat(&format), DSERR_BADFORMAT);
  EXPECT_EQ(primary->Stop(), DS_OK);
  void* region = nullptr;
  DWORD bytes = 0;
  // A primary buffer is made without bytes of its own here, so locking and duplicating are refused
  // as calls, not as bad parameters.
  EXPECT_EQ(primary->Lock(0, 4, &region, &bytes, nullptr, nullptr, 0), DSERR_INVALIDCALL);
  IDirectSoundBuffer* copy = nullptr;
  EXPECT_EQ(sound_->DuplicateSoundBuffer(primary, &copy), DSERR_INVALIDCALL);
  IDirectSoundBuffer* secondary = Make16(1, {0, 0});
  // Restores the channel count changed above, so the refusal is about the buffer being secondary
  // and not about the format.
  format = Pcm(2, 16, 44100);
  EXPECT_EQ(secondary->SetFormat(&format), DSERR_INVALIDCALL);

  DSCAPS caps{};
  // dwSize is still 0; GetCaps wants the caller to say how large the structure is.
  EXPECT_EQ(sound_->GetCaps(&caps), DSERR_INVALIDPARAM);  // no size
  caps.dwSize = sizeof(DSCAPS);
  ASSERT_EQ(sound_->GetCaps(&caps), DS_OK);
  EXPECT_TRUE(caps.dwFlags & DSCAPS_PRIMARYSTEREO);
  EXPECT_TRUE(caps.dwFlags & DSCAPS_PRIMARY16BIT);
  EXPECT_LE(caps.dwMinSecondarySampleRate, 8000u);
  EXPECT_GE(caps.dwMaxSecondarySampleRate, 44100u);
  SetDirectSoundReportedRates(8000, 48000);
  ASSERT_EQ(sound_->GetCaps(&caps), DS_OK);
  EXPECT_EQ(caps.dwMaxSecondarySampleRate, 48000u);
  // The reported rates are set through a free function and not on this device, so they are put
  // back for later tests.
  ResetDirectSoundCaps();

  std::vector<std::string> devices;
  // The lambda captures nothing, so it converts to a plain callback; the list travels through the
  // context pointer.
  ASSERT_EQ(DirectSoundEnumerateA(
                [](void* device, const char* description, const char* module, void* list) {
                  EXPECT_EQ(device, nullptr);
                  EXPECT_NE(*module, 0);
                  static_cast<std::vector<std::string>*>(list)->push_back(description);
                  // TRUE asks for the next device, so the size check below would notice a second
                  // one.
                  return TRUE;
                },
                &devices),
            DS_OK);
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_NE(devices[0].find("dummy"), std::string::npos);
}

TEST_F(HeadlessSoundTest, KeptOutputFollowsTheClockAndSavesAsWave) {
  IDirectSoundBuffer* buffer = Make16(2, {1000, -1000, 2000, -2000});
  // Puts 100 silent frames ahead of the sound.
  RunToFrame(100);
  ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  clock_.AdvanceMs(1000);
  KeptSound kept = KeptSoundOutput();
  // The kept output grows with the clock, so a whole second adds 44100 frames without a call to
  // Run.
  ASSERT_EQ(kept.Frames(), 100u + 44100);
  EXPECT_EQ(kept.samples[0], 0);
  // Samples are interleaved: frame 100 has its left side at index 200, and frame 101 its right
  // side at 203.
  EXPECT_EQ(kept.samples[2 * 100], 1000);
  EXPECT_EQ(kept.samples[2 * 101 + 1], -2000);

  const TempFolder folder;
  const std::string path = folder.PathOf("out.wav");
  ASSERT_TRUE(SaveKeptSoundOutputWav(path));
  const std::string file = folder.Read("out.wav");
  // A RIFF header with one format chunk of 16 bytes takes 44, and each sample takes 2 more.
  ASSERT_EQ(file.size(), 44 + kept.samples.size() * 2);
  const auto word = [&](size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, file.data() + at, 4);
    return v;
  };
  EXPECT_EQ(file.substr(0, 4), "RIFF");
  // The RIFF size leaves out its own 8-byte chunk header.
  EXPECT_EQ(word(4), file.size() - 8);
  EXPECT_EQ(file.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(word(24), 44100u);
  // Four bytes per stereo frame of 16-bit samples.
  EXPECT_EQ(word(28), 44100u * 4);
  EXPECT_EQ(file.substr(36, 4), "data");
  EXPECT_EQ(word(40), kept.samples.size() * 2);
  EXPECT_EQ(std::memcmp(file.data() + 44, kept.samples.data(), kept.samples.size() * 2), 0);
  // The folder in the path does not exist, so the file cannot be created and the failure has to be
  // returned.
  EXPECT_FALSE(SaveKeptSoundOutputWav(folder.PathOf("missing/out.wav")));

  ResetKeptSoundOutput();
  clock_.AdvanceMs(10);
  kept = KeptSoundOutput();
  // The reset drops the samples but does not restart the count, so firstFrame is the frame number
  // since the output began.
  EXPECT_EQ(kept.firstFrame, 100u + 44100);
  EXPECT_EQ(kept.Frames(), 441u);
}

// --- Start-up.

TEST(DirectSoundStartTest, FailsAsADeviceThatCannotOpenAndLeavesNothingOpen) {
  const ScopedEnvironment headless("SDL_AUDIODRIVER", "dummy");
  IDirectSound* sound = nullptr;
  ASSERT_EQ(CoCreateDirectSound(&sound), DS_OK);
  DSBUFFERDESC desc{.dwSize = sizeof(DSBUFFERDESC),
                    .dwFlags = DSBCAPS_PRIMARYBUFFER,
                    .dwBufferBytes = 0,
                    .dwReserved = 0,
                    .lpwfxFormat = nullptr};
  IDirectSoundBuffer* buffer = nullptr;
  // Creating an object does not open a device, so buffers are refused until Initialize has
  // succeeded.
  EXPECT_EQ(sound->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_UNINITIALIZED);
  {
    // The inner scope overrides the driver for one attempt; after it the dummy driver is back,
    // which the successful start below relies on.
    const ScopedEnvironment missing("SDL_AUDIODRIVER", "no-such-driver");
    EXPECT_EQ(sound->Initialize(nullptr), DSERR_NODRIVER);
  }
  FailDirectSoundStart(true);
  EXPECT_EQ(sound->Initialize(nullptr), DSERR_NODRIVER);
  FailDirectSoundStart(false);
  // Two failed starts must leave the object as uninitialised as before, so that a third attempt
  // can still succeed.
  EXPECT_EQ(sound->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DSERR_UNINITIALIZED);
  ASSERT_EQ(sound->Initialize(nullptr), DS_OK);
  EXPECT_EQ(sound->Initialize(nullptr), DSERR_ALREADYINITIALIZED);
  sound->Release();
}

// The real device path: SDL's disk driver pulls the mixer's samples through
// the callback in real time and writes them to a file. A looping buffer of
// a constant plays; the tests wait (polling, up to the time-limit) until
// the output has gone round it a number of times.
class DeviceSoundTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(CoCreateDirectSound(&sound_), DS_OK);
    ASSERT_EQ(sound_->Initialize(nullptr), DS_OK);
    // A headless output would wait for a clock, and nothing here would move it.
    ASSERT_FALSE(SoundOutputIsHeadless());
    looping_ = Make(std::vector<int16_t>(2000, 1234));
    ASSERT_NE(looping_, nullptr);
    ASSERT_EQ(looping_->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  }
  void TearDown() override {
    // Written may have released both already and set them to null.
    if (looping_) looping_->Release();
    if (sound_) sound_->Release();
  }

  // Unlike the headless fixture, this one does not record the buffer: the caller has to release
  // it.
  IDirectSoundBuffer* Make(const std::vector<int16_t>& samples) {
    WAVEFORMATEX format = Pcm(1, 16, 44100);
    const DSBUFFERDESC desc{.dwSize = sizeof(DSBUFFERDESC),
                            .dwFlags = kNormalFlags,
                            .dwBufferBytes = static_cast<DWORD>(samples.size() * 2),
                            .dwReserved = 0,
                            .lpwfxFormat = &format};
    IDirectSoundBuffer* buffer = nullptr;
    EXPECT_EQ(sound_->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    if (!buffer) return nullptr;
    void* region = nullptr;
    DWORD bytes = 0;
    EXPECT_EQ(buffer->Lock(0, desc.dwBufferBytes, &region, &bytes, nullptr, nullptr, 0), DS_OK);
    std::memcpy(region, samples.data(), bytes);
    EXPECT_EQ(buffer->Unlock(region, bytes, nullptr, 0), DS_OK);
    return buffer;
  }

  // Runs step until the output has gone round the looping buffer `turns` times.
  template <class Step>
  bool WhileTheOutputTurns(int turns, Step step) {
    // Counts a turn whenever the cursor has moved backwards since the last look. Two turns between
    // looks count as one or none, so seen can fall short of the true number but not exceed it, and
    // the minimum sample counts in the tests hold. A round of 2000 frames lasts about 45 ms.
    DWORD last = 0;
    looping_->GetCurrentPosition(&last, nullptr);
    int seen = 0;
    return WaitUntil([&] {
      step();
      DWORD cursor = 0;
      looping_->GetCurrentPosition(&cursor, nullptr);
      if (cursor < last) ++seen;
      last = cursor;
      return seen >= turns;
    });
  }

  // The samples the device has written so far (closes the device first).
  std::vector<int16_t> Written() {
    // Ends the playing part of a test: both pointers are null afterwards, so WhileTheOutputTurns
    // cannot be called again.
    looping_->Release();
    looping_ = nullptr;
    sound_->Release();  // closes the device: the file is complete
    sound_ = nullptr;
    std::ifstream in(path_, std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    return samples;
  }

  // The order of these members matters: path_ is made from folder_, and file_ passes path_ on to
  // SDL. The environment is complete before SetUp opens the device, and members are destroyed in
  // reverse, so the folder goes last.
  const TempFolder folder_;
  const std::string path_ = folder_.PathOf("device.raw");
  const ScopedEnvironment driver_{"SDL_AUDIODRIVER", "disk"};
  const ScopedEnvironment file_{"SDL_DISKAUDIOFILE", path_.c_str()};
  IDirectSound* sound_ = nullptr;
  IDirectSoundBuffer* looping_ = nullptr;
};

TEST_F(DeviceSoundTest, DeviceCallbackPullsTheMixersSamples) {
  EXPECT_TRUE(WhileTheOutputTurns(2, [] {}));
  const std::vector<int16_t> samples = Written();
  EXPECT_GE(std::count(samples.begin(), samples.end(), 1234), 2 * 2 * 2000);  // both sides, twice round
}

TEST_F(DeviceSoundTest, BuffersComeAndGoWhileTheDeviceMixes) {
  // Silent buffers made, duplicated, played, written and released as fast
  // as they can be, while the callback mixes: the constant is all it hears.
  const std::vector<int16_t> silence(300, 0);
  // Counts the steps that ran to their end; a failed ASSERT returns from the lambda before the
  // increment.
  int made = 0;
  EXPECT_TRUE(WhileTheOutputTurns(3, [&] {
    IDirectSoundBuffer* buffer = Make(silence);
    IDirectSoundBuffer* copy = nullptr;
    ASSERT_EQ(sound_->DuplicateSoundBuffer(buffer, &copy), DS_OK);
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    copy->Play(0, 0, 0);
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0, secondBytes = 0;
    // The buffer has 600 bytes, so the lock wraps, with 200 up to the end and 200 from the start,
    // and both regions exist.
    ASSERT_EQ(buffer->Lock(400, 400, &first, &firstBytes, &second, &secondBytes, 0), DS_OK);
    std::memset(first, 0, firstBytes);
    std::memset(second, 0, secondBytes);
    ASSERT_EQ(buffer->Unlock(first, firstBytes, second, secondBytes), DS_OK);
    // Released while it is still looping, so the mixer has to let go of a voice it may be reading;
    // the copy keeps the shared samples a little longer.
    buffer->Release();
    copy->Release();
    ++made;
  }));
  EXPECT_GT(made, 0);
  const std::vector<int16_t> samples = Written();
  // Zeros and the constant together account for the whole file. A voice read after its release, or
  // a sample torn between two writes, would most likely appear as a third value.
  EXPECT_EQ(std::count(samples.begin(), samples.end(), 0) + std::count(samples.begin(), samples.end(), 1234),
            static_cast<ptrdiff_t>(samples.size()));
  EXPECT_GE(std::count(samples.begin(), samples.end(), 1234), 2 * 3 * 2000);
}

}  // namespace
