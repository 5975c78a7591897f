// Plain value types shared by the platform stand-ins. The engine was designed
// against these names; every definition here is our own.
#pragma once

#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using BOOL = int;
using UINT = unsigned;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// A kernel object: event, thread, open file or folder search. Opaque to callers.
struct KernelObject;
using HANDLE = KernelObject*;

// The failure value of CreateFileA, FindFirstFileA and CreateThread.
HANDLE InvalidHandleValue();
#define INVALID_HANDLE_VALUE (InvalidHandleValue())

constexpr DWORD MAX_PATH = 260;

struct SYSTEMTIME {
  WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};

// 100-nanosecond intervals since 1601-01-01 UTC, as file times are counted.
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
