// What the start-up learns of the system: version, processor, COM.
#include "engine/core/library/library_system.h"

#include "engine/core/library/library_texts.h"
#include "engine/core/library/log.h"
#include "engine/core/library/system_record.h"
#include "engine/core/routines/text_routines.h"
#include "platform/kernel/kernel.h"

namespace {

constexpr char kLibraryVersion[] = "1.0";
constexpr int kDirectXVersion = 0x70000;

// The operating system line, kept in the record too.
void LogOperatingSystem(SystemInformation& info) {
  OSVERSIONINFOA version{};
  // GetVersionExA reads the size to tell which structure layout it was given, so it is set before
  // the call.
  version.dwOSVersionInfoSize = sizeof version;
  GetVersionExA(&version);
  const char* name = "";
  info.osCode = WindowsVersionCode(version, &name);
  char windows[32];
  FormatString(windows, sizeof windows, "Windows%s", name);
  FormatString(info.osText, sizeof info.osText, "%s ( Build %d %s )", windows, static_cast<int>(version.dwBuildNumber),
               version.szCSDVersion);
  WriteLogText(kLogOsPrefix);
  WriteLogFormat("%s", info.osText);
}

// The time-stamp counter's advance over 100 ms of the millisecond clock,
// waited in sleeps.
void MeasureProcessorClock(SystemInformation& info) {
  const uint64_t before = ReadTimeStampCounter();
  const DWORD start = timeGetTime();
  // Each pass sleeps only the remainder: after 97 ms, 3 more. The unsigned subtraction stays right
  // when the millisecond clock wraps to 0.
  for (DWORD elapsed = 0; elapsed < 100; elapsed = timeGetTime() - start) Sleep(100 - elapsed);
  const uint64_t advance = ReadTimeStampCounter() - before;
  // The advance covers a tenth of a second: 300,000,000 ticks give 3000 MHz here, 3,000,000,000
  // ticks a second below, and 3.0 for the log line.
  info.processorMhz = static_cast<double>(advance) * 0.00001;
  info.timeStampFrequency = static_cast<int64_t>(advance * 10);
  WriteLogFormat(kLogCpuSpeed, info.processorMhz * 0.001);
}

void LogProcessor(SystemInformation& info) {
  const ProcessorIdentity cpu = ReadProcessorIdentity();
  // Without an identity the processor fields of the record keep what they held.
  if (!cpu.available) {
    WriteLogText(kLogNoCpuid);
    return;
  }
  info.timeStampCounter = cpu.timeStampCounter ? 1 : 0;
  // The measurement reads the time-stamp counter, so it runs only on a processor that reports
  // having one.
  if (cpu.timeStampCounter) MeasureProcessorClock(info);
  info.mmx = cpu.mmx ? 1 : 0;
  WriteLogText(cpu.mmx ? kLogMmxUsed : kLogNoMmx);
  WriteLogText(kLogCpuVendor);
  WriteLogFormat("%s", cpu.vendor);
  if (cpu.brand[0]) {
    CopyString(info.processorName, cpu.brand);
    WriteLogFormat(kLogCpuName, info.processorName);
  }
}

}  // namespace

int WindowsVersionCode(const OSVERSIONINFOA& version, const char** name) {
  // The first letter of the service text separates 95 from 95 OSR2 and 98 from 98 SE; it changes
  // the name, not the code.
  const char service = version.szCSDVersion[0];
  const DWORD platform = version.dwPlatformId, major = version.dwMajorVersion, minor = version.dwMinorVersion;
  struct Row {
    const char* name;
    int code;
  };
  // This row stands when no case below matches, for example platform 1 with minor 20.
  Row row{"", 0};
  if (platform == 0) {
    row = {"3.1", 0};
  } else if (platform == 1) {
    if (minor == 0) row = {service == 'C' ? "95 OSR2" : "95", 1};
    if (minor == 10) row = {service == 'A' ? "98 SE" : "98", 2};
    if (minor == 90) row = {"Me", 3};
  } else if (platform == 2) {
    if (major == 3) row = {"NT 3.51", 260};
    if (major == 4) row = {"4.0", 261};
    if (major == 5 && minor == 0) row = {"2000", 262};
    if (major == 5 && minor == 1) row = {"XP", 263};
    // Any minor version of major 6 gets 264, the code for which InitLibrary turns on the emulated
    // front screen.
    if (major == 6) row = {"Vista", 264};
  }
  *name = row.name;
  return row.code;
}

void LogSystemInformation() {
  SystemInformation& info = GetSystemRecord().system;
  WriteLogText(kLogSystemInfo);
  IncreaseLogIndent();
  char line[64];
  FormatString(line, sizeof line, kLogLibraryVersion, kLibraryVersion);
  WriteLogText(line);
  LogOperatingSystem(info);
  info.directXVersion = kDirectXVersion;
  TIMECAPS caps{};
  timeGetDevCaps(&caps, sizeof caps);
  // The finest timer period is set before LogProcessor, whose clock measurement depends on short
  // sleeps and the millisecond clock.
  timeBeginPeriod(caps.wPeriodMin);
  LogProcessor(info);
  DecreaseLogIndent();
}

// WriteLogText returns -1 on every path, so the refusal below logs its line and returns the
// failure in one statement.
int InitComSystem() {
  LibraryRunState& run = GetSystemRecord().run;
  if (run.comInitialised) return -1;
  WriteLogText(kLogComInit);
  // S_FALSE (initialised on this thread before) is a success too.
  if (CoInitialize(nullptr) < 0) return WriteLogText(kLogComInitFailed);
  WriteLogText(kLogComInitDone);
  // Set only after COM accepted, since EndLibrary calls CoUninitialize on the strength of this
  // flag and then clears it, which lets a later start pass the check above.
  run.comInitialised = 1;
  return 0;
}
