// Version, memory, component model and processor, from Linux and the
// processor's own instructions.
#include "platform/kernel/system_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#endif

// Answers questions about the machine it runs on, each function on its own. The version numbers
// are fixed and only the text comes from the running kernel; memory and processor data are read
// anew on each call. The one state kept between calls is the thread's count of CoInitialize calls.
BOOL GetVersionExA(OSVERSIONINFOA* info) {
  if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) return FALSE;
  info->dwMajorVersion = 6;
  info->dwMinorVersion = 0;
  info->dwBuildNumber = 0;
  info->dwPlatformId = 2;
  utsname names{};
  const std::string kernel = uname(&names) == 0 ? std::string(names.sysname) + " " + names.release : "Linux";
  // A longer text is cut to leave room for the terminator.
  const size_t length = std::min(kernel.size(), sizeof info->szCSDVersion - 1);
  std::memcpy(info->szCSDVersion, kernel.data(), length);
  info->szCSDVersion[length] = '\0';
  return TRUE;
}

namespace {

// A "Name: value kB" line of /proc/meminfo in bytes; 0 when missing.
uint64_t MemInfoBytes(const std::string& text, const char* name) {
  // The leading newline lets the name match only at the start of a line; the search text gets one
  // too, so that its first line can match.
  const std::string key = std::string("\n") + name + ":";
  const size_t at = ("\n" + text).find(key);
  if (at == std::string::npos) return 0;
  unsigned long long kib = 0;
  // The position found counts the added newline, hence the 1 taken off. With "MemTotal: 16 kB"
  // first, at is 0 and the key has 10 characters, so reading starts at index 9, just after the
  // colon.
  std::sscanf(text.c_str() + at + key.size() - 1, "%llu", &kib);
  return static_cast<uint64_t>(kib) * 1024;
}

}  // namespace

void GlobalMemoryStatus(MEMORYSTATUS* status) {
  if (!status) return;
  std::ifstream file("/proc/meminfo");
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  uint64_t total = MemInfoBytes(text, "MemTotal"), available = MemInfoBytes(text, "MemAvailable");
  const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  if (total == 0) total = static_cast<uint64_t>(sysconf(_SC_PHYS_PAGES)) * page;
  if (available == 0) available = static_cast<uint64_t>(sysconf(_SC_AVPHYS_PAGES)) * page;
  // Keeps the unsigned subtraction for the load from wrapping.
  if (available > total) available = total;
  status->dwLength = sizeof(MEMORYSTATUS);
  status->dwTotalPhys = total;
  status->dwAvailPhys = available;
  status->dwMemoryLoad = total ? static_cast<DWORD>((total - available) * 100 / total) : 0;
}

namespace {

thread_local int t_comUsers = 0;

}  // namespace

HRESULT CoInitialize(void*) { return t_comUsers++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize() {
  // A surplus call leaves the count at 0, so the next CoInitialize still gives S_OK.
  if (t_comUsers > 0) --t_comUsers;
}

ProcessorIdentity ReadProcessorIdentity() {
  ProcessorIdentity identity{};
#if defined(__x86_64__) || defined(__i386__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(0, &a, &b, &c, &d)) return identity;
  identity.available = true;
  // The vendor text lies in the registers in the order b, d, c; the zeroed record supplies its
  // terminator.
  std::memcpy(identity.vendor, &b, 4);
  std::memcpy(identity.vendor + 4, &d, 4);
  std::memcpy(identity.vendor + 8, &c, 4);
  if (a >= 1 && __get_cpuid(1, &a, &b, &c, &d)) {
    identity.timeStampCounter = (d >> 4 & 1) != 0;
    identity.mmx = (d >> 23 & 1) != 0;
  }
  // The brand takes three leaves of 16 bytes, so the highest one must exist before any is read.
  if (__get_cpuid_max(0x80000000u, nullptr) >= 0x80000004u) {
    unsigned words[12];
    for (unsigned leaf = 0; leaf < 3; ++leaf)
      __get_cpuid(0x80000002u + leaf, &words[leaf * 4], &words[leaf * 4 + 1], &words[leaf * 4 + 2],
                  &words[leaf * 4 + 3]);
    std::memcpy(identity.brand, words, 48);
  }
#endif
  return identity;
}

uint64_t ReadTimeStampCounter() {
#if defined(__x86_64__) || defined(__i386__)
  return __rdtsc();
#else
  return 0;
#endif
}
