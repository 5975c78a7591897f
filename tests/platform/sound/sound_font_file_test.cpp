// The SoundFont's file as the synthesiser's load reads it: a walk of reads
// and seeks, small ones inside and across the buffer's 64 KiB and long
// ones past it, gives the file's own bytes; a read or seek outside the file
// fails and leaves the place where it was; and the synthesiser starts from
// the real SoundFont read so, but not from one cut short.
#include "platform/sound/sound_font_file.h"
#include "platform/sound/midi_player.h"
#include "platform/sound/midi_synthesiser.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Bytes that tell every place in the file from its neighbours.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

TEST(SoundFontFileTest, ReadsAndSeeksGiveTheFilesBytesAndStayWithinIt) {
  TempFolder folder;
  const std::string bytes = Pattern(200000);
  const int64_t size = static_cast<int64_t>(bytes.size());
  const std::unique_ptr<SoundFontFile> file = SoundFontFile::Open(folder.Write("font.sf2", bytes).c_str());
  ASSERT_TRUE(file);
  const struct {
    const char* what;
    int origin;  // -1: a read of `count` bytes; else a seek by `count`
    int64_t count;
    bool done;
    int64_t at;  // the place afterwards
  } steps[] = {
      {"a field", -1, 4, true, 4},
      {"another", -1, 2, true, 6},
      {"three short of the buffer's end", -1, 65536 - 6 - 3, true, 65533},
      {"across the buffer's end", -1, 10, true, 65543},
      {"long: past the buffer", -1, 100000, true, 165543},
      {"back into the first buffer", SEEK_SET, 100, true, 100},
      {"read there", -1, 8, true, 108},
      {"on from here", SEEK_CUR, 70000, true, 70108},
      {"read there too", -1, 3, true, 70111},
      {"back from the end", SEEK_END, -16, true, size - 16},
      {"past the end", -1, 17, false, size - 16},
      {"up to the end", -1, 16, true, size},
      {"nothing at the end", -1, 0, true, size},
      {"one more byte", -1, 1, false, size},
      {"a seek past the end", SEEK_CUR, 1, false, size},
      {"a seek before the start", SEEK_SET, -1, false, size},
      {"an origin that is none", 7, 0, false, size},
      {"a negative count", -1, -1, false, size},
      {"to the start", SEEK_END, -size, true, 0},
      {"the whole file", -1, size, true, size},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    const int64_t from = file->Position();
    if (step.origin == -1) {
      std::string read(static_cast<size_t>(std::max<int64_t>(step.count, 0)), '?');
      EXPECT_EQ(file->Read(read.data(), step.count), step.done);
      if (step.done) {
        EXPECT_EQ(read, bytes.substr(static_cast<size_t>(from), read.size()));
      }
    } else {
      EXPECT_EQ(file->Seek(step.count, step.origin), step.done);
    }
    EXPECT_EQ(file->Position(), step.at);
  }
  EXPECT_FALSE(SoundFontFile::Open(folder.PathOf("missing.sf2").c_str()));
  EXPECT_FALSE(SoundFontFile::Open(folder.Path().c_str())) << "a folder";
}

// The real SoundFont starts a synthesiser; cut inside its headers, its
// samples or its presets, the same file starts none.
TEST(SoundFontFileTest, TheSynthesiserStartsFromTheWholeSoundFontOnly) {
  std::ifstream in(MidiPlayerSeam.Real().soundFont(), std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(whole.size(), 100000u);
  QuietSynthesiserMessages();
  TempFolder folder;
  EXPECT_TRUE(MidiSynthesiser::Start(folder.Write("whole.sf2", whole)));
  for (const size_t cut : {size_t{0}, size_t{100}, whole.size() / 2, whole.size() - 100}) {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(MidiSynthesiser::Start(folder.Write("cut.sf2", whole.substr(0, cut))));
  }
}

}  // namespace
