// What the library asks of the system at start-up: the version, the memory,
// the apartment of the component model (COM), the processor.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

// --- Version. The platform reports the newer Windows family (platform id 2,
// version 6.0); the service text names the running kernel ("Linux 6.1.0")
// and the build number is 0.
struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  char szCSDVersion[128];
};
// FALSE when the size field is not set to the record's size.
BOOL GetVersionExA(OSVERSIONINFOA* info);

// --- Memory, in bytes: the machine's physical memory and what is available
// to a new program (MemTotal and MemAvailable of /proc/meminfo, else the page
// counts of sysconf).
struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;  // per cent in use
  uint64_t dwTotalPhys;
  uint64_t dwAvailPhys;
};
void GlobalMemoryStatus(MEMORYSTATUS* status);

// --- The component model: nothing to set up here. The first call of a
// thread gives S_OK, later ones S_FALSE, as on Windows; every call is to be
// paired with CoUninitialize.
using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
HRESULT CoInitialize(void* reserved);
void CoUninitialize();

// --- Processor. On x86 the identification instruction is read; elsewhere
// every field stays 0 and available is false.
struct ProcessorIdentity {
  bool available;   // the identification instruction exists
  char vendor[13];  // 12 characters
  bool timeStampCounter;
  bool mmx;
  char brand[49];  // empty when the processor gives none
};
ProcessorIdentity ReadProcessorIdentity();
// The processor's time-stamp counter; 0 where there is none.
uint64_t ReadTimeStampCounter();
