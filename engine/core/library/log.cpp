#include "engine/core/library/log.h"

#include "engine/core/library/heap.h"
#include "engine/core/library/system_record.h"
#include "engine/core/routines/clock_routines.h"
#include "engine/core/routines/text_routines.h"
#include "platform/files/files.h"
#include "platform/kernel/kernel.h"
#include "platform/sjis.h"

#include <cstdarg>
#include <cstring>
#include <string>

namespace {

LogRecord& Log() { return GetSystemRecord().log; }

// Converts every LF that has no CR before it into CR LF, stepping over
// double-byte characters (a trail byte 0x0A is not a line end). Writes into
// out when it is not null; returns the converted length without NUL.
size_t ConvertLineEnds(const char* text, char* out) {
  size_t length = 0;
  auto put = [&](char c) {
    if (out) out[length] = c;
    ++length;
  };
  for (const char* p = text; *p != '\0'; ++p) {
    if (IsSjisLeadByte(static_cast<unsigned char>(*p))) {
      put(*p);
      if (p[1] == '\0') break;  // lone lead byte at the end
      put(*++p);
      continue;
    }
    if (*p == '\n' && (p == text || p[-1] != '\r')) put('\r');
    put(*p);
  }
  return length;
}

// True when the folder text ends with a '\' or '/' that is a character of
// its own, not the trail byte of a double-byte character.
bool EndsWithSeparator(const std::string& folder) {
  bool separator = false;
  for (size_t i = 0; i < folder.size(); ++i) {
    separator = folder[i] == '\\' || folder[i] == '/';
    if (IsSjisLeadByte(static_cast<unsigned char>(folder[i])) && i + 1 < folder.size()) ++i;
  }
  return separator;
}

// The log file's path: the log folder, whatever its length, and the file
// name. The file is reached by this path rather than by changing the current
// folder, so writing the log never changes process-wide state.
std::string LogFilePath(const LogRecord& log) {
  if (log.folder.empty()) return log.fileName;
  return log.folder + (EndsWithSeparator(log.folder) ? "" : "\\") + log.fileName;
}

void WriteBytes(HANDLE file, const char* bytes, size_t count) {
  if (file == INVALID_HANDLE_VALUE || count == 0) return;
  DWORD written = 0;
  WriteFile(file, bytes, static_cast<DWORD>(count), &written);
}

// TABs of the indent level, into the file and the debugger output.
void WriteIndent(HANDLE file, int level) {
  static constexpr char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
  constexpr int kTabCount = sizeof kTabs - 1;
  while (level > 0) {
    const int count = level < kTabCount ? level : kTabCount;
    WriteBytes(file, kTabs, static_cast<size_t>(count));
    OutputDebugStringA(kTabs + (kTabCount - count));
    level -= count;
  }
}

// Appends a converted text to the log file; a file that cannot be opened or
// written is passed over, and the debugger output still gets the text.
void AppendToLogFile(LogRecord& log, const char* text, size_t length) {
  HANDLE file = CreateFileA(LogFilePath(log).c_str(), GENERIC_WRITE, 0, OPEN_ALWAYS);
  if (file != INVALID_HANDLE_VALUE) SetFilePointer(file, 0, nullptr, FILE_END);
  if (log.midLine == 0) {
    if (log.noTimeStamp == 0) {
      char stamp[16];
      FormatString(stamp, sizeof stamp, "%d:", static_cast<int>(timeGetTime() - log.startTime));
      WriteBytes(file, stamp, std::strlen(stamp));
    }
    WriteIndent(file, log.indentLevel);
  }
  WriteBytes(file, text, length);
  OutputDebugStringA(text);
  log.midLine = text[length - 1] != '\n';
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

}  // namespace

int CreateLogFile() {
  LogRecord& log = Log();
  if (log.logOff == 1 || log.hostWindowMode) return 1;
  if (log.datedName) {
    LocalDateTime now;
    ReadLocalDateTime(&now);
    FormatString(log.fileName, sizeof log.fileName, "Log%d_%d_%d_%d_%d_%d.txt", now.year, now.month, now.day, now.hour,
                 now.minute, now.second);
  } else {
    CopyString(log.fileName, "Log.txt");
  }
  const std::string path = LogFilePath(log);
  HANDLE file = CreateFreshFileA(path.c_str());
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  log.indentLevel = 0;
  log.midLine = 0;
  log.startTime = timeGetTime();
  return 1;
}

int WriteLogText(const char* text) {
  if (!text || text[0] == '\0') return -1;
  LogRecord& log = Log();
  // Texts that fit convert in a local buffer; longer ones in a heap block.
  char local[256];
  const size_t length = ConvertLineEnds(text, nullptr);
  char* converted = local;
  if (length >= sizeof local) {
    converted = static_cast<char*>(AllocMemory(length + 1, nullptr, -1));
    if (!converted) return -1;
  }
  ConvertLineEnds(text, converted);
  converted[length] = '\0';

  if (log.hostWindowMode) {
    OutputDebugStringA(converted);
  } else if (log.logOff == 0 && !log.folder.empty()) {
    AppendToLogFile(log, converted, length);
  }
  if (converted != local) FreeMemory(converted);
  return -1;
}

namespace {

int WriteLogFormatV(bool endLine, const char* format, va_list args) {
  // Room for the line end behind the longest text.
  char buffer[1024];
  int length = FormatStringV(buffer, sizeof buffer - 1, format, args);
  if (length < 0) length = 0;
  if (endLine) buffer[length++] = '\n';
  buffer[length] = '\0';
  return WriteLogText(buffer);
}

}  // namespace

int WriteLogFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = WriteLogFormatV(true, format, args);
  va_end(args);
  return result;
}

int WriteLogFormatOpen(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = WriteLogFormatV(false, format, args);
  va_end(args);
  return result;
}

int IncreaseLogIndent() {
  ++Log().indentLevel;
  return 0;
}

int DecreaseLogIndent() {
  LogRecord& log = Log();
  if (log.indentLevel > 0) --log.indentLevel;
  return 0;
}

int EnableLogOutput(int flag) {
  Log().logOff = flag == 0;
  return 0;
}
