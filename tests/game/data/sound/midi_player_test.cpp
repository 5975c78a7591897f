// The MIDI player's forwarders: the player loaded by the first device
// choice, whatever the game folder holds, and its failure shown in the box
// that sends the game on without MIDI.
#include "game/data/sound/midi_player.h"
#include "platform/files/files.h"
#include "platform/sjis.h"
#include "platform/sound/midi_player.h"
#include "platform/sound/sound_output.h"
#include "tests/support/environment/fake_clock.h"
#include "tests/support/environment/recording_hooks.h"
#include "tests/support/environment/scoped_environment.h"
#include "tests/support/media/smf_writer.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

std::string HeldNote() {
  SmfTrack track;
  track.Note(0, 4800, 0, 60, 127);
  return SmfFile(0, 480, {track});
}

// The loudest sample of the kept output's left channel from fromMs on.
int PeakFrom(uint64_t fromMs) {
  const KeptSound kept = KeptSoundOutput();
  int peak = 0;
  for (size_t i = 2 * (fromMs * kMixRate / 1000); i < kept.samples.size(); i += 2) {
    peak = std::max(peak, std::abs(static_cast<int>(kept.samples[i])));
  }
  return peak;
}

class MidiForwarderTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(OpenSoundOutput());
    ResetKeptSoundOutput();
    // The folder as the game names it: Shift-JIS, whatever the clone's path holds.
    ASSERT_TRUE(SetCurrentDirectoryA(Utf8ToSjis(folder_.Path()).c_str()));
  }
  void TearDown() override {
    ReleaseMidiDll();
    CloseSoundOutput();
    SetCurrentDirectoryA(previousFolder_.c_str());
  }

  const ScopedEnvironment driver_{"SDL_AUDIODRIVER", "dummy"};
  const std::string previousFolder_ = CurrentFolderName();
  FakeClock clock_;
  TempFolder folder_;
  RecordingHooks hooks_;
};

TEST_F(MidiForwarderTest, ThePlayerStandsInWhetherOrNotTheFolderHoldsItsLibrary) {
  const std::string song = HeldNote();
  for (const bool libraryInFolder : {false, true}) {
    if (libraryInFolder) folder_.Write("GuruGuruSMF.dll", "MZ not a library of this system");
    ASSERT_EQ(SetMidiDevice(libraryInFolder ? -1000 : -1, 0), 0) << libraryInFolder;
    EXPECT_EQ(LoadMidiIntoList(song.data(), static_cast<int32_t>(song.size()), 1, 4), 0);
    const uint64_t start = clock_.NowUs() / 1000;
    ASSERT_EQ(PlayMidi(1, 4, 0), 0);
    clock_.AdvanceMs(300);
    EXPECT_GT(PeakFrom(start), 500) << libraryInFolder;
    SetMidiMasterVolume(-2500);
    clock_.AdvanceMs(10);  // the change falls between two frames of a block
    const uint64_t silent = clock_.NowUs() / 1000;
    clock_.AdvanceMs(300);
    EXPECT_EQ(PeakFrom(silent), 0);
    SetMidiMasterVolume(0);
    StopMidi();
    ReleaseMidiDll();
    EXPECT_EQ(PlayMidi(1, 4, 0), -1) << "released";
  }
  EXPECT_TRUE(hooks_.MessageBoxes().empty());
}

// What the load checks at once: a SoundFont missing, or plainly none, shows
// the box and leaves every forwarder failing.
TEST_F(MidiForwarderTest, WithoutASoundFontTheBoxNamesTheLibraryAndEveryForwarderFails) {
  static std::string soundFont;
  MidiPlayerParts parts = MidiPlayerSeam.Get();
  parts.soundFont = [] { return soundFont.c_str(); };
  const Seam<MidiPlayerParts>::Override missing(MidiPlayerSeam, parts);
  // The current folder's name as the game reads it, in Shift-JIS already.
  const std::string path = CurrentFolderName() + "\\GuruGuruSMF.dll";
  const std::string song = HeldNote();
  for (const char* text : {"", "not a SoundFont"}) {
    soundFont = *text ? folder_.Write("font.sf2", text) : folder_.PathOf("missing.sf2");
    const size_t shown = hooks_.MessageBoxes().size();
    EXPECT_EQ(SetMidiDevice(-1, 0), -1) << text;
    const auto boxes = hooks_.MessageBoxes();
    ASSERT_EQ(boxes.size(), shown + 1) << text;
    EXPECT_EQ(boxes.back().text, Utf8ToSjis("GuruGuruSMF.dllがロードできませんでした。\n") + path +
                                     Utf8ToSjis("\n\nMIDI再生なしで起動します。"));
    EXPECT_EQ(boxes.back().caption, Utf8ToSjis("エラー"));
    EXPECT_EQ(LoadMidiIntoList(song.data(), static_cast<int32_t>(song.size()), 1, 1), -1);
    EXPECT_EQ(PlayMidi(1, 1, 0), -1);
    StopMidi();
    SetMidiTempo(50);
    ReleaseMidiDll();
  }
}

}  // namespace
