/*
 * Runs the log's writing functions against a fake clock, recorded debugger output and a temporary
 * folder, and compares the bytes that arrive. Settings go straight into the log record inside the
 * global system record, so a test changes them before it calls CreateLogFile. That call starts the
 * file and the time from which stamps count; later writes append to the file and go to the
 * debugger as well.
 */
#include "engine/core/library/log.h"

#include "engine/core/library/system_record.h"
#include "engine/core/routines/clock_routines.h"
#include "platform/files/files.h"
#include "platform/files/path_resolver.h"
#include "tests/support/environment/fake_clock.h"
#include "tests/support/environment/log_folder.h"
#include "tests/support/environment/recording_hooks.h"
#include "tests/support/game_files/deep_folder.h"
#include "tests/support/game_files/temp_game_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// "ＣＯＭの初期化... " and "成功しました\n"
const char kComStart[] = "\x82\x62\x82\x6e\x82\x6c\x82\xcc\x8f\x89\x8a\xfa\x89\xbb... ";
const char kSucceeded[] = "\x90\xac\x8c\xf7\x82\xb5\x82\xdc\x82\xb5\x82\xbd\n";

class LogTest : public ::testing::Test {
protected:
  FakeClock clock_{7'000'000};  // the log starts at 7 s of the clock
  RecordingHooks hooks_;
  LogFolder folder_;
  LogRecord& log_ = GetSystemRecord().log;
};

// The second text has no line end, so the third write must continue its line with neither stamp
// nor tab, although the indent is still one step.
TEST_F(LogTest, LinesCarryStampIndentAndCrLf) {
  ASSERT_EQ(CreateLogFile(), 1);
  EXPECT_EQ(folder_.Read(), "");
  clock_.AdvanceMs(12);
  IncreaseLogIndent();
  IncreaseLogIndent();
  EXPECT_EQ(WriteLogText("abc\n"), -1);
  DecreaseLogIndent();
  clock_.AdvanceMs(1000);
  WriteLogText(kComStart);
  clock_.AdvanceMs(5);
  WriteLogText(kSucceeded);  // same line, no second stamp
  DecreaseLogIndent();
  EXPECT_EQ(DecreaseLogIndent(), 0);  // stays at 0
  WriteLogText("a\r\nb\r\n");         // already CR LF: unchanged
  WriteLogText("\x95\x5c\n");         // trail byte 0x5C
  // A converter that looked at single bytes would put a CR between 0x81 and 0x0A and split the
  // character.
  WriteLogText(
      "\x81\x0a"
      "z\n");  // trail byte 0x0A is not a line end

  // Stamps count from CreateLogFile, not from the clock's 7 s: 12, then 12 + 1000, then 1012 + 5.
  // One write gets one stamp even when it holds two lines, so b has none.
  const std::string expected = std::string("12:\t\tabc\r\n") + "1012:\t" + kComStart +
                               "\x90\xac\x8c\xf7\x82\xb5\x82\xdc\x82\xb5\x82\xbd\r\n" + "1017:a\r\nb\r\n" +
                               "1017:\x95\x5c\r\n" + "1017:\x81\x0az\r\n";
  EXPECT_EQ(folder_.Read(), expected);

  // The debugger gets the indentation and the text, never the stamp.
  const std::string debugger = std::string("\t\tabc\r\n") + "\t" + kComStart +
                               "\x90\xac\x8c\xf7\x82\xb5\x82\xdc\x82\xb5\x82\xbd\r\n" + "a\r\nb\r\n" + "\x95\x5c\r\n" +
                               "\x81\x0az\r\n";
  EXPECT_EQ(hooks_.DebugOutput(), debugger);
}

TEST_F(LogTest, LogOffCreatesNothingAndSendsNothing) {
  EnableLogOutput(0);
  EXPECT_EQ(CreateLogFile(), 1);
  // The result is -1 with the log on as well, so only the missing file and the empty debugger
  // output show that nothing was written.
  EXPECT_EQ(WriteLogText("abc\n"), -1);
  EXPECT_EQ(WriteLogFormat("%d", 5), -1);
  EXPECT_FALSE(folder_.Exists("Log.txt"));
  EXPECT_EQ(hooks_.DebugOutput(), "");

  EnableLogOutput(1);
  EXPECT_EQ(log_.logOff, 0);
}

// An empty folder name holds back the debugger output too, although that needs no file.
TEST_F(LogTest, NothingIsWrittenBeforeTheLogFolderIsKnown) {
  log_.folder.clear();
  WriteLogText("early\n");
  EXPECT_EQ(hooks_.DebugOutput(), "");
}

TEST_F(LogTest, CreateLogFileStartsAnEmptyFile) {
  folder_.Write("Log.txt", "an older run\n");
  // Time that passes before CreateLogFile must not show in the stamp: the line below reads 0, not
  // 50.
  clock_.AdvanceMs(50);
  CreateLogFile();
  EXPECT_EQ(folder_.Read(), "");
  WriteLogText("x\n");
  EXPECT_EQ(folder_.Read(), "0:x\r\n");
}

TEST_F(LogTest, LongTextsAreConvertedWhole) {
  CreateLogFile();
  // The text is 602 bytes with its two line ends and grows to 604 when each gets a CR.
  const std::string a(300, 'a'), b(300, 'b');
  WriteLogText((a + "\n" + b + "\n").c_str());
  EXPECT_EQ(folder_.Read(), "0:" + a + "\r\n" + b + "\r\n");
  EXPECT_EQ(GetSystemRecord().heap.blockCount, 0);  // the conversion block is given back
}

TEST_F(LogTest, FormatAppendsALineEndAndCutsLongResults) {
  log_.noTimeStamp = 1;
  CreateLogFile();
  WriteLogFormat("%d-%s", 7, "q");
  // Of the 2000 characters 1022 are kept, and the line end is added after the cut, so a long
  // result still closes its line.
  const std::string huge(2000, 'x');
  WriteLogFormat("%s", huge.c_str());
  EXPECT_EQ(folder_.Read(), "7-q\r\n" + std::string(1022, 'x') + "\r\n");
}

// Builds the name from the current local time. The numbers carry no leading zeros, so March is 3,
// not 03.
std::string DatedName() {
  LocalDateTime now;
  ReadLocalDateTime(&now);
  return "Log" + std::to_string(now.year) + "_" + std::to_string(now.month) + "_" + std::to_string(now.day) + "_" +
         std::to_string(now.hour) + "_" + std::to_string(now.minute) + "_" + std::to_string(now.second) + ".txt";
}

TEST_F(LogTest, DatedNameFollowsTheLocalTime) {
  log_.datedName = 1;
  // The second may change while the file is being created, so the name is read on both sides of
  // the call and may match either one.
  const std::string before = DatedName();  // the local time is the wall clock's
  CreateLogFile();
  const std::string after = DatedName();
  const std::string name = log_.fileName;
  EXPECT_TRUE(name == before || name == after) << name;
  WriteLogText("dated\n");
  EXPECT_EQ(folder_.Read(name), "0:dated\r\n");
  EXPECT_FALSE(folder_.Exists("Log.txt"));
}

TEST_F(LogTest, StaysInTheLogFolderWhateverTheCurrentFolder) {
  // The file is created before the current folder changes, so the later write has to find it
  // through the log folder and not through a relative name.
  CreateLogFile();
  TempGameFolder elsewhere;  // the current folder while it lives
  const std::string before = CurrentFolderName();

  WriteLogText("here\n");

  EXPECT_EQ(CurrentFolderName(), before);  // writing the log leaves the current folder alone
  EXPECT_EQ(folder_.Read(), "0:here\r\n");
  EXPECT_FALSE(elsewhere.Exists("Log.txt"));
}

// The log folder is the game's, wherever the game lies.
TEST_F(LogTest, AFolderOverAThousandBytesDeepHoldsItsLog) {
  const std::string deep = folder_.PathOf(DeepJapaneseFolder(1000));
  std::filesystem::create_directories(deep);
  log_.folder = DiskPathToSjis(deep);  // as the current folder reports it
  // Both kinds of name are tried, as each adds its own length to the deep path. The record's
  // fileName tells which file to read back.
  for (const int datedName : {0, 1}) {
    log_.datedName = datedName;
    CreateLogFile();
    WriteLogText("deep\n");
    EXPECT_EQ(folder_.Read(DeepJapaneseFolder(1000) + "/" + log_.fileName), "0:deep\r\n") << log_.fileName;
  }
}

TEST_F(LogTest, HostWindowModeSendsToTheDebuggerOnly) {
  log_.hostWindowMode = 1;
  CreateLogFile();
  WriteLogText("host\n");
  EXPECT_FALSE(folder_.Exists("Log.txt"));
  EXPECT_EQ(hooks_.DebugOutput(), "host\r\n");
}

}  // namespace
