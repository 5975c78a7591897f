// The sound device's start and end, and the table of sound handles.
#include "engine/core/api.h"
#include "engine/core/sound/sound_operations.h"
#include "tests/engine/core/sound/sound_device_fixture.h"
#include "tests/support/media/wave_writer.h"

namespace {

TEST_F(SoundDeviceTest, StartsOnceReportsTheDeviceAndEnds) {
  EXPECT_TRUE(Logged("DirectSound の初期化を行います\n"));
  EXPECT_TRUE(Logged("DirectSound インターフェースの取得を行います....  成功\n"));
  EXPECT_TRUE(Logged("引き続きインターフェースの初期化処理...  成功\n"));
  EXPECT_TRUE(Logged("DirectSound デバイスを列挙します\n"));
  EXPECT_TRUE(Logged("モジュール名:"));
  EXPECT_TRUE(Logged("最大サンプリングレート:200.00KHz 最小サンプリングレート:0.10KHz "));
  EXPECT_TRUE(Logged(" プライマリ １６bit = OK  ８bit = OK "));
  EXPECT_TRUE(Logged("DirectSound の初期化は正常に終了しました\n"));
  EXPECT_NE(TheSoundDevice().silent, nullptr);
  EXPECT_EQ(InitSoundSystem(), -1);  // already started

  EXPECT_EQ(EndSoundSystem(), 0);
  EXPECT_TRUE(Logged("DirectSound の終了処理は正常に終了しました\n"));
  EXPECT_EQ(TheSoundDevice().device, nullptr);
  EXPECT_EQ(EndSoundSystem(), -1);
  EXPECT_EQ(DeleteAllSounds(), -1);
}

// Without an output the device is not made: every sound call answers -1 and
// the library goes on silent.
TEST_F(SoundDeviceTest, ADeviceThatCannotStartLeavesTheLibrarySilent) {
  EndSoundSystem();
  FailDirectSoundStart(true);
  EXPECT_EQ(InitSoundSystem(), -1);
  FailDirectSoundStart(false);
  EXPECT_TRUE(Logged("初期化に失敗しました\n"));
  EXPECT_EQ(TheSoundDevice().device, nullptr);
  const std::string wave = WaveFile(PcmFormatChunkBody(1, 8000, 16, true), Pcm16Bytes(ToneSamples(100, 1, 8000)));
  EXPECT_EQ(LoadSoundFile(wave.data(), wave.size(), 1, -1), -1);
  EXPECT_EQ(PlaySoundHandle(0x10000000, kPlayOnceBack, 0), -1);
  EXPECT_EQ(SetHandleVolume(255, 0x10000000), -1);
  EXPECT_EQ(DeleteAllSounds(), -1);
}

TEST_F(SoundDeviceTest, TheTableHolds4096SoundsAndRefusesStaleHandles) {
  std::vector<int> handles;
  for (int i = 0; i < kSoundSlots; ++i) {
    handles.push_back(AddSoundData(-1));
    ASSERT_GE(handles.back(), 0) << i;
  }
  // Type 2, the slot, and check values counted on from the first one's.
  const int firstCheck = (handles[0] >> 16) & 0x7FF;
  EXPECT_EQ(handles[5], 0x10000000 | ((firstCheck + 5) % 2048) << 16 | 5);
  EXPECT_EQ(AddSoundData(-1), -1);
  EXPECT_TRUE(Logged("サウンドの数が許容量を越えました\n"));

  const int deleted = handles[100];
  EXPECT_EQ(DeleteSound(deleted), 0);
  EXPECT_EQ(DeleteSound(deleted), -1);
  const int again = AddSoundData(-1);
  ASSERT_GE(again, 0);
  EXPECT_EQ(again & 0xFFFF, 100);  // the freed slot, with a new check value
  EXPECT_NE(again, deleted);
  EXPECT_EQ(FindSound(deleted), nullptr);
  EXPECT_NE(FindSound(again), nullptr);
  for (int bad : {-1, 0, 0x08000064, 0x10000000 | 5000, again | 0x40000000}) EXPECT_EQ(FindSound(bad), nullptr) << bad;
  EXPECT_EQ(DeleteAllSounds(), 0);
  EXPECT_EQ(FindSound(again), nullptr);
  EXPECT_GE(AddSoundData(-1), 0);
}

}  // namespace
