// Standard MIDI files read for the MIDI player: the song's timing from its
// tempo changes, its events in one list, and damaged files refused without
// reading past their bytes.
#include "platform/sound/midi_file.h"
#include "tests/support/media/smf_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

std::optional<MidiSong> ReadSong(const std::string& file) {
  // A copy of exactly the file's size, so a read past it is seen by the sanitizer.
  const std::vector<uint8_t> bytes(file.begin(), file.end());
  return ReadMidiSong(bytes.data(), bytes.size());
}

std::optional<MidiSongTiming> Read(const std::string& file) {
  std::optional<MidiSong> song = ReadSong(file);
  return song ? std::optional(song->timing) : std::nullopt;
}

// The song's events, one a line: "tick: status data1 data2" in hex for a
// channel message, "tick: F0" and the bytes for an exclusive.
std::string EventsOf(const MidiSong& song) {
  std::string text;
  char line[32];
  for (const MidiEvent& event : song.events) {
    if (event.status == 0xF0) {
      std::snprintf(line, sizeof line, "%u: F0", event.tick);
      text += line;
      for (const char byte : song.Exclusive(event)) {
        std::snprintf(line, sizeof line, " %02X", static_cast<uint8_t>(byte));
        text += line;
      }
      text += "\n";
    } else {
      std::snprintf(line, sizeof line, "%u: %02X %02X %02X\n", event.tick, event.status, event.data1, event.data2);
      text += line;
    }
  }
  return text;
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

// Every track's events in one list in tick order (at one tick in track
// order): running status spelled out (after exclusive and meta events too),
// exclusives without their closing byte, meta events, other chunks and
// bytes after a track's end left out; a track without an end of track ends
// at its last event.
TEST(MidiFileTest, EveryTracksEventsComeInOneListInTickOrder) {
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
  EXPECT_EQ(EventsOf(*song),
            "0: 90 3C 64\n"
            "0: C1 05 00\n"
            "100: 90 3C 00\n"
            "100: F0 7E 7F\n"
            "110: 90 40 50\n"
            "120: 90 40 00\n"
            "480: 91 3C 64\n");
}

// Escape events (0xF7) are left out; the time they stood at goes to the
// next event.
TEST(MidiFileTest, EscapeEventsAreLeftOutAndTheirTimeKept) {
  const auto track = [](const std::string& events) {
    return "MTrk" + SmfBigEndian(static_cast<uint32_t>(events.size()), 4) + events;
  };
  const std::string header = SmfFile(0, 480, {}).replace(10, 2, SmfBigEndian(1, 2));
  const std::string note = "\x00\x90\x3C\x64"s, noteOff = "\x80\x3C\x00"s, end = "\xFF\x2F\x00"s;
  const std::string longest = SmfQuantity(0x0FFFFFFF);
  const struct {
    const char* what;
    std::string events, played;
    uint32_t endTick;
  } cases[] = {
      {"between two notes", note + "\x10\xF7\x02\x7E\x7F"s + "\x20"s + noteOff + "\x00"s + end,
       "0: 90 3C 64\n48: 80 3C 00\n", 0x30},
      {"before the end of track", note + "\x30"s + noteOff + "\x10\xF7\x00"s + "\x05"s + end,
       "0: 90 3C 64\n48: 80 3C 00\n", 0x45},
      {"before running status", note + "\x10\xF7\x01\x40"s + "\x20\x3C\x00"s + "\x00"s + end,
       "0: 90 3C 64\n48: 90 3C 00\n", 0x30},
      {"where the track ends without an end of track", note + "\x30"s + noteOff + "\x10\xF7\x00"s,
       "0: 90 3C 64\n48: 80 3C 00\n", 0x40},
      {"two of the longest delta times",
       note + longest + "\xF7\x00"s + longest + "\xF7\x00"s + "\x02"s + noteOff + "\x00"s + end,
       "0: 90 3C 64\n536870912: 80 3C 00\n", 2 * 0x0FFFFFFFu + 2},
  };
  for (const auto& c : cases) {
    const std::optional<MidiSong> song = ReadSong(header + track(c.events));
    ASSERT_TRUE(song) << c.what;
    EXPECT_EQ(EventsOf(*song), c.played) << c.what;
    EXPECT_EQ(song->timing.endTick, c.endTick) << c.what;
  }
}

// One tick holds at most kMidiNoteOnsAtOneTick note-ons and
// kMidiOtherEventsAtOneTick other events, counted over every track: the
// later ones of a tick are left out, and the next tick counts afresh. Of
// tempo changes at one tick the last read stands; the time is the same.
TEST(MidiFileTest, OneTickHoldsABoundedNumberOfEvents) {
  const int noteOns = kMidiNoteOnsAtOneTick, others = kMidiOtherEventsAtOneTick;
  SmfTrack first, second;
  for (int i = 0; i < noteOns - 6; ++i) first.Note(10, 1, 0, i % 128);  // and as many note offs at tick 11
  for (int i = 0; i < 10; ++i) second.Note(10, 1, 1, i);                // four past the bound
  for (int i = 0; i < others + 5; ++i) second.Raw(20, std::string("\xB2\x07") + static_cast<char>(i % 128));
  for (int i = 0; i < noteOns; ++i) second.Note(30, 1, 2, i % 128, 0);  // velocity 0: note offs, all kept
  for (int i = 0; i < 1000; ++i) first.Tempo(0, 400000 + static_cast<uint32_t>(i));
  second.Tempo(0, 250000).Note(480, 1, 3, 60).End(960);
  const std::optional<MidiSong> song = ReadSong(SmfFile(1, 480, {first, second}));
  ASSERT_TRUE(song);

  const auto count = [&](uint32_t tick, uint8_t status) {
    return std::count_if(song->events.begin(), song->events.end(), [&](const MidiEvent& event) {
      return event.tick == tick && event.status == status && (status != 0x91 || event.data2 > 0);
    });
  };
  EXPECT_EQ(count(10, 0x90), noteOns - 6);
  EXPECT_EQ(count(10, 0x91), 6) << "the second track's first six";
  EXPECT_EQ(count(11, 0x80) + count(11, 0x81), noteOns + 4) << "a tick of its own";
  EXPECT_EQ(count(20, 0xB2), others);
  EXPECT_EQ(count(30, 0x92), noteOns);
  EXPECT_EQ(count(480, 0x93), 1);
  EXPECT_EQ(song->noteOnsLeftOut, 4u);
  EXPECT_EQ(song->othersLeftOut, 5u);
  EXPECT_EQ(MidiSongLeftOut(*song), "4 note-ons past " + std::to_string(noteOns) +
                                        " at one tick and 5 other events past " + std::to_string(others) +
                                        " at one tick are left out");

  ASSERT_EQ(song->timing.tempos.size(), 1u);
  EXPECT_EQ(song->timing.tempos[0].microsecondsPerQuarter, 250000u) << "the second track's, read last";
  EXPECT_EQ(song->timing.LengthMs(), 500u);
  EXPECT_EQ(MidiSongLeftOut(*ReadSong(TwoTempoSong())), "");
}

// A song holds what it keeps and no more, however much the file repeats at
// one tick: no room past its lists' ends, and no bytes of an exclusive left
// out, whether its own track's bounds left it out or the merge with an
// earlier track's did. Every kept exclusive keeps its own bytes.
TEST(MidiFileTest, ASongHoldsOnlyWhatItKeeps) {
  // A track of the events and its end a tick later.
  const auto track = [](const std::string& events) {
    return "MTrk" + SmfBigEndian(static_cast<uint32_t>(events.size() + 4), 4) + events + "\x01\xFF\x2F\x00"s;
  };
  const auto file = [&](const std::vector<std::string>& tracks) {
    std::string made = SmfFile(1, 480, {}).replace(10, 2, SmfBigEndian(static_cast<uint32_t>(tracks.size()), 2));
    for (const std::string& events : tracks) made += track(events);
    return made;
  };
  const auto repeated = [](const std::string& event, int count) {
    std::string events;
    events.reserve(event.size() * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) events += event;
    return events;
  };
  // Exclusives at tick 0 of nine bytes each, all of one byte value.
  const auto exclusives = [&](char value, int count) {
    return repeated("\x00\xF0\x0A"s + std::string(9, value) + "\xF7", count);
  };
  const int others = kMidiOtherEventsAtOneTick;
  const struct {
    const char* what;
    std::string file;
    size_t events;
    std::string exclusiveBytes;  // of the kept exclusives, in their order
  } cases[] = {
      {"a million empty exclusives at tick 0", file({repeated("\x00\xF0\x00"s, 1000000)}), size_t(others), ""},
      {"a million note-ons at tick 0 in running status",
       file({"\x00\x90\x3C\x64"s + repeated("\x00\x3C\x64"s, 1000000)}), size_t(kMidiNoteOnsAtOneTick), ""},
      {"a million tempo changes at tick 0", file({repeated("\x00\xFF\x51\x03\x07\xA1\x20"s, 1000000)}), 0, ""},
      {"exclusives past a tick's bounds in their own track", file({exclusives('\x01', 10000)}), size_t(others),
       std::string(9 * size_t(others), '\x01')},
      {"exclusives past a tick's bounds once the tracks merge",
       file({exclusives('\x01', others - 100), exclusives('\x02', others)}), size_t(others),
       std::string(9 * size_t(others - 100), '\x01') + std::string(9 * 100, '\x02')},
  };
  for (const auto& c : cases) {
    const std::optional<MidiSong> song = ReadSong(c.file);
    ASSERT_TRUE(song) << c.what;
    EXPECT_EQ(song->events.size(), c.events) << c.what;
    std::string kept;
    for (const MidiEvent& event : song->events) kept += song->Exclusive(event);
    EXPECT_EQ(kept, c.exclusiveBytes) << c.what;
    EXPECT_EQ(song->exclusiveBytes.size(), c.exclusiveBytes.size()) << c.what << ": only the kept exclusives' bytes";
    const size_t content = song->events.size() * sizeof(MidiEvent) +
                           song->timing.tempos.size() * sizeof(MidiTempoChange) + song->exclusiveBytes.size();
    EXPECT_LE(song->HeldBytes(), content + content / 4 + 64) << c.what;
  }
}

// A last track whose stated length runs past the file, as when the file
// was cut short: its whole events play and it ends where the file does.
// Any other chunk past the file, or damage before the file's end, is
// refused all the same.
TEST(MidiFileTest, ALastTrackCutByTheFileEndPlaysWhatIsThere) {
  const std::string header = SmfFile(0, 480, {}).replace(10, 2, SmfBigEndian(1, 2));
  const std::string stated = "MTrk" + SmfBigEndian(0x100, 4);
  const std::string noteAndOff = "\x00\x90\x3C\x64\x83\x60\x80\x3C\x00"s;  // 480 ticks long
  const struct {
    const char* what;
    std::string cut;  // the events up to the file's end
  } cases[] = {
      {"after a whole event", noteAndOff},
      {"inside a note", noteAndOff + "\x00\x90\x40"s},
      {"inside a delta time", noteAndOff + "\x83"s},
      {"inside an exclusive", noteAndOff + "\x00\xF0\x05\x7E"s},
      {"inside a meta event", noteAndOff + "\x00\xFF\x01\x10text"s},
      {"inside an escape", noteAndOff + "\x00\xF7\x05\x01"s},
  };
  for (const auto& c : cases) {
    const std::optional<MidiSong> song = ReadSong(header + stated + c.cut);
    ASSERT_TRUE(song) << c.what;
    EXPECT_EQ(EventsOf(*song), "0: 90 3C 64\n480: 80 3C 00\n") << c.what;
    EXPECT_EQ(song->timing.endTick, 480u) << c.what;
  }

  const char* refusal = nullptr;
  const std::string damaged = header + stated + noteAndOff + "\x00\x90\x3C\x94"s;
  EXPECT_FALSE(ReadMidiSong(reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size(), &refusal));
  EXPECT_STREQ(refusal, "a status byte among data bytes");
  EXPECT_FALSE(Read(header + stated)) << "a song of no length";

  // The good file cut anywhere: refused up to the last track's events, then
  // played up to the cut, never past the song's own end.
  const std::string good = TwoTempoSong();
  const size_t lastEvents = good.rfind("MTrk") + 8;
  for (size_t size = 0; size < good.size(); ++size) {
    const std::optional<MidiSongTiming> timing = Read(good.substr(0, size));
    if (size < lastEvents) {
      EXPECT_FALSE(timing) << size;
    } else {
      ASSERT_TRUE(timing) << size;
      EXPECT_GE(timing->endTick, 1920u) << size;  // the first track's end
      EXPECT_LE(timing->endTick, 3840u) << size;
    }
  }
}

// Files damaged one way each: refused, never read past their end, with a
// word on why.
TEST(MidiFileTest, DamagedFilesAreRefused) {
  const std::string good = TwoTempoSong();
  ASSERT_TRUE(Read(good));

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
      {"a chunk past the file before the last track",
       good.substr(0, 14) + good.substr(14).replace(4, 4, SmfBigEndian(0x7FFFFFFF, 4))},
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
      // Meta events of a fixed length given another.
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
  for (const auto& c : cases) {
    const char* refusal = nullptr;
    EXPECT_FALSE(ReadMidiSong(reinterpret_cast<const uint8_t*>(c.file.data()), c.file.size(), &refusal)) << c.what;
    EXPECT_NE(refusal, nullptr) << c.what;
  }
  EXPECT_FALSE(ReadMidiSong(nullptr, 0));
}

}  // namespace
