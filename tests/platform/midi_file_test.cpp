// Standard MIDI files read for the MIDI player: the song's timing from its
// tempo changes, and damaged files refused without reading past their bytes.
#include "platform/midi_file.h"
#include "tests/support/smf_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::optional<MidiSong> ReadSong(const std::string& file) {
  // A copy of exactly the file's size, so a read past it is seen by the sanitizer.
  const std::vector<uint8_t> bytes(file.begin(), file.end());
  return ReadMidiSong(bytes.data(), bytes.size());
}

std::optional<MidiSongTiming> Read(const std::string& file) {
  std::optional<MidiSong> song = ReadSong(file);
  return song ? std::optional(song->timing) : std::nullopt;
}

// 480 ticks a quarter; 120 beats a minute (1 ms = 0.96 ticks) for the first
// two seconds, then 240 (1 ms = 1.92 ticks) from tick 1920 in another track.
std::string TwoTempoSong() {
  SmfTrack conductor;
  conductor.Tempo(0, 500000).Tempo(1920, 250000).Marker(1920, "faster");
  SmfTrack notes;
  notes.Program(0, 0, 0).Note(960, 96, 0, 60).Note(2880, 96, 0, 64).End(3840);
  return SmfFile(1, 480, {conductor, notes});
}

TEST(MidiFileTest, TimeInTheSongFollowsEveryTempoChange) {
  const std::optional<MidiSongTiming> timing = Read(TwoTempoSong());
  ASSERT_TRUE(timing);
  EXPECT_EQ(timing->ticksPerQuarter, 480);
  EXPECT_EQ(timing->endTick, 3840u);
  EXPECT_EQ(timing->LengthMs(), 3000u);  // 2 s at 120, then 1920 ticks at 240
  const struct {
    uint64_t ms;
    uint32_t tick;
  } cases[] = {{0, 0},       {1000, 960},  {1999, 1919}, {2000, 1920},
               {2500, 2880}, {2999, 3838}, {3000, 3840}, {99999, 3840}};
  for (const auto& c : cases) {
    EXPECT_EQ(timing->TickAtMs(c.ms), c.tick) << c.ms;
    if (c.ms <= 3000) {
      EXPECT_LE(timing->MicrosecondsAtTick(c.tick) / 1000, c.ms) << c.ms;
    }
  }
  EXPECT_EQ(timing->MicrosecondsAtTick(2880), 2500000u);
}

TEST(MidiFileTest, ASongWithoutTempoPlaysAt120AndFormatZeroIsOneTrack) {
  SmfTrack track;
  track.Note(0, 480, 0, 60).End(1920);
  const std::optional<MidiSongTiming> timing = Read(SmfFile(0, 96, {track}));
  ASSERT_TRUE(timing);
  ASSERT_EQ(timing->tempos.size(), 1u);
  EXPECT_EQ(timing->tempos[0].microsecondsPerQuarter, 500000u);
  EXPECT_EQ(timing->LengthMs(), 10000u);  // 20 quarters of half a second
}

// The synthesiser reads the song written again: running status spelled out
// (after exclusive and meta events too), other chunks and bytes after a
// track's end left out, a missing end of track added.
TEST(MidiFileTest, TheSongIsWrittenAgainInItsPlainestForm) {
  const auto track = [](const std::string& events) {
    return "MTrk" + SmfBigEndian(static_cast<uint32_t>(events.size()), 4) + events;
  };
  const std::string runningStatus = std::string("\x00\x90\x3C\x64", 4) + SmfQuantity(100) + std::string("\x3C\x00", 2) +
                                    SmfQuantity(0) + "\xF0" + SmfQuantity(3) + "\x7E\x7F\xF7" + SmfQuantity(10) +
                                    std::string("\x40\x50", 2) +
                                    std::string(
                                        "\x00\xFF\x01\x01"
                                        "a",
                                        5) +
                                    std::string("\x0A\x40\x00", 3) + std::string("\x14\xFF\x2F\x00", 4) + "\x99\x99";
  const std::string noEnd("\x00\xC1\x05\x83\x60\x91\x3C\x64", 8);
  const std::string header = SmfFile(1, 480, {}).replace(10, 2, SmfBigEndian(2, 2));
  const std::string file = header + "XTRA" + SmfBigEndian(3, 4) + "abc" + track(runningStatus) + track(noEnd);

  const std::optional<MidiSong> song = ReadSong(file);
  ASSERT_TRUE(song);
  EXPECT_EQ(song->timing.endTick, 480u);
  const std::string plain = std::string("\x00\x90\x3C\x64", 4) + SmfQuantity(100) + std::string("\x90\x3C\x00", 3) +
                            SmfQuantity(0) + "\xF0" + SmfQuantity(3) + "\x7E\x7F\xF7" + SmfQuantity(10) +
                            std::string("\x90\x40\x50", 3) +
                            std::string(
                                "\x00\xFF\x01\x01"
                                "a",
                                5) +
                            std::string("\x0A\x90\x40\x00", 4) + std::string("\x14\xFF\x2F\x00", 4);
  EXPECT_EQ(song->file, header + track(plain) + track(noEnd + std::string("\x00\xFF\x2F\x00", 4)));
  EXPECT_EQ(ReadSong(song->file)->file, song->file);
}

// Every truncation of a good file, and files damaged one way each: refused,
// never read past their end.
TEST(MidiFileTest, DamagedFilesAreRefused) {
  const std::string good = TwoTempoSong();
  ASSERT_TRUE(Read(good));
  for (size_t size = 0; size < good.size(); ++size) EXPECT_FALSE(Read(good.substr(0, size))) << size;

  const auto oneTrack = [](const std::string& events) {
    return "MThd" + SmfBigEndian(6, 4) + SmfBigEndian(0, 2) + SmfBigEndian(1, 2) + SmfBigEndian(480, 2) + "MTrk" +
           SmfBigEndian(static_cast<uint32_t>(events.size()), 4) + events;
  };
  const std::string end("\x00\xFF\x2F\x00", 4);
  const std::string note = std::string("\x00\x90\x3C\x64\x60\x80\x3C\x00", 8) + end;  // a song with a length
  std::string longest("\x00\x90\x3C\x64", 4);  // nine of the longest delta times: past 2^31 ticks
  for (int i = 0; i < 9; ++i) longest += SmfQuantity(0x0FFFFFFF) + std::string("\x80\x3C\x00", 3);
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"no header", "MTrk" + good.substr(4)},
      {"a header under 6 bytes", "MThd" + SmfBigEndian(4, 4) + good.substr(8)},
      {"a header past the file", "MThd" + SmfBigEndian(0xFFFFFFF0u, 4) + good.substr(8)},
      {"format 3", good.substr(0, 8) + SmfBigEndian(3, 2) + good.substr(10)},
      {"time-code division", good.substr(0, 12) + "\xE7\x28" + good.substr(14)},
      {"division 0", good.substr(0, 12) + std::string(2, '\0') + good.substr(14)},
      {"no track", good.substr(0, 10) + SmfBigEndian(0, 2) + good.substr(12)},
      {"a song of no length", oneTrack("\x00\x90\x3C\x64\x00\x80\x3C\x00" + end)},
      {"more tracks counted than present", good.substr(0, 10) + SmfBigEndian(3, 2) + good.substr(12)},
      {"a chunk past the file", oneTrack(end).replace(18, 4, SmfBigEndian(0x7FFFFFFF, 4))},
      {"a five-byte quantity", oneTrack("\x81\x81\x81\x81\x01\x90\x3C\x64" + end)},
      {"a quantity cut by the chunk's end", oneTrack(std::string("\x00\x90\x3C\x64\x81", 5))},
      {"a data byte without running status", oneTrack(std::string("\x00\x3C\x64", 3) + end)},
      {"a status byte among the data", oneTrack(std::string("\x00\x90\x3C\x94", 4) + end)},
      {"running status of a status byte among the data",
       oneTrack(std::string("\x00\x90\x3C\x64\x00\x3C\x80", 7) + end)},
      {"a note cut by the chunk's end", oneTrack(std::string("\x00\x90\x3C", 3))},
      {"a system status no file holds", oneTrack(std::string("\x00\xF4", 2) + end)},
      {"a meta event past its chunk", oneTrack(std::string("\x00\xFF\x01\x40text", 8))},
      {"an exclusive past its chunk", oneTrack(std::string("\x00\xF0\x10\x7E", 4))},
      {"a tempo of 0", oneTrack(std::string("\x00\xFF\x51\x03\x00\x00\x00", 7) + note)},
      // Meta events of a fixed length given another: the synthesiser would
      // stall on them for ever.
      {"a tempo of two bytes", oneTrack(std::string("\x00\xFF\x51\x02\x07\xA1", 6) + note)},
      {"a tempo of four bytes", oneTrack(std::string("\x00\xFF\x51\x04\x07\xA1\x20\x00", 8) + note)},
      {"a time offset of three bytes", oneTrack(std::string("\x00\xFF\x54\x03\x00\x00\x00", 7) + note)},
      {"a time signature of three bytes", oneTrack(std::string("\x00\xFF\x58\x03\x04\x02\x18", 7) + note)},
      {"a key signature of one byte", oneTrack(std::string("\x00\xFF\x59\x01\x00", 5) + note)},
      {"an end of track of one byte",
       oneTrack(std::string("\x00\x90\x3C\x64\x60\x80\x3C\x00", 8) + std::string("\x00\xFF\x2F\x01\x00", 5))},
      {"a song past 2^31 - 1 ticks", oneTrack(longest + end)},
  };
  ASSERT_TRUE(Read(oneTrack(note)));  // the cases that add to it are refused for their damage
  for (const auto& c : cases) EXPECT_FALSE(Read(c.file)) << c.what;
  EXPECT_FALSE(ReadMidiSong(nullptr, 0));
}

}  // namespace
