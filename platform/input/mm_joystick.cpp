/*
 * Sixteen device slots under one mutex open their Linux joystick device on demand and keep what
 * its events said last. joyGetPosEx drains the queued events into the slot and then reports from
 * the slot, while joyGetDevCapsA answers from what was read at opening. The descriptors are
 * non-blocking, so an empty queue does not hold up the caller, and a read failure closes the slot
 * so that a later call can open it anew.
 */
#include "platform/input/mm_joystick.h"

#include "platform/kernel/kernel.h"
#include "platform/sjis.h"

#include <fcntl.h>
#include <linux/joystick.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr UINT kDevices = 16;
constexpr DWORD kRetryMs = 1000;

struct MmJoystick {
  int fd = -1;
  // Tells a slot that was never opened from one whose lastTry happens to be 0, so the first call
  // is not held back by the retry delay.
  bool tried = false;
  DWORD lastTry = 0;
  int axisCount = 0;
  int buttonCount = 0;
  int16_t axes[6] = {};
  uint32_t buttons = 0;
  char name[32] = {};
};

std::mutex g_mutex;
std::array<MmJoystick, kDevices> g_joysticks;
std::string g_folder = "/dev/input";

void Close(MmJoystick& joystick) {
  if (joystick.fd >= 0) close(joystick.fd);
  joystick.fd = -1;
}

bool OpenIfClosed(MmJoystick& joystick, UINT id) {
  if (joystick.fd >= 0) return true;
  const DWORD now = timeGetTime();
  // Unsigned subtraction stays right when the timer wraps: a try at 0xFFFFFF00 and now at 0x100
  // are 512 ms apart, still under kRetryMs.
  if (joystick.tried && now - joystick.lastTry < kRetryMs) return false;
  // Axes and buttons of the device that was here before must not carry over to the next one.
  joystick = MmJoystick{};
  joystick.tried = true;
  joystick.lastTry = now;
  const std::string path = g_folder + "/js" + std::to_string(id);
  joystick.fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (joystick.fd < 0) return false;
  // What the driver does not tell (a device without these calls): two axes,
  // 32 buttons.
  unsigned char count = 0;
  joystick.axisCount = ioctl(joystick.fd, JSIOCGAXES, &count) == 0 ? count : 2;
  joystick.buttonCount = ioctl(joystick.fd, JSIOCGBUTTONS, &count) == 0 ? count : 32;
  char name[128] = {};
  if (ioctl(joystick.fd, JSIOCGNAME(sizeof(name) - 1), name) < 0) std::strcpy(name, "Joystick");
  const std::string sjis = Utf8ToSjis(name);
  std::memcpy(joystick.name, sjis.data(), std::min(sjis.size(), sizeof(joystick.name) - 1));
  return true;
}

void Apply(MmJoystick& joystick, const js_event& event) {
  // The driver reports the state at opening as events with JS_EVENT_INIT set; dropping that bit
  // lets them fill the slot as later changes do.
  const int type = event.type & ~JS_EVENT_INIT;
  if (type == JS_EVENT_AXIS && event.number < 6) joystick.axes[event.number] = event.value;
  if (type == JS_EVENT_BUTTON && event.number < 32) {
    const uint32_t bit = uint32_t{1} << event.number;
    joystick.buttons = event.value ? joystick.buttons | bit : joystick.buttons & ~bit;
  }
}

// Takes every queued event; false once the device is gone.
bool TakeEvents(MmJoystick& joystick) {
  js_event events[32];
  for (;;) {
    const ssize_t got = read(joystick.fd, events, sizeof(events));
    if (got < 0 && errno == EINTR) continue;
    // EAGAIN only means that the queue is empty; any other error counts as the device being gone.
    if (got < 0) return errno == EAGAIN;
    const size_t whole = static_cast<size_t>(got) / sizeof(js_event);
    for (size_t i = 0; i < whole; ++i) Apply(joystick, events[i]);
    if (static_cast<size_t>(got) < sizeof(events)) return true;
  }
}

// -32767..32767 as 0..65535.
DWORD AxisPosition(int16_t value) {
  // The centre 0 gives 32767 * 65535 / 65534 = 32767 after rounding down, and -32768 gives -1,
  // which the clamp lifts to 0. The product can pass 32 bits, hence int64_t.
  const int64_t position = (static_cast<int64_t>(value) + 32767) * 65535 / 65534;
  return static_cast<DWORD>(std::clamp<int64_t>(position, 0, 65535));
}

}  // namespace

MMRESULT joyGetDevCapsA(UINT id, JOYCAPSA* caps, UINT size) {
  if (id >= kDevices || !caps || size < sizeof(JOYCAPSA)) return JOYERR_PARMS;
  std::lock_guard lock(g_mutex);
  MmJoystick& joystick = g_joysticks[id];
  if (!OpenIfClosed(joystick, id)) return JOYERR_UNPLUGGED;
  *caps = JOYCAPSA{};
  std::memcpy(caps->szPname, joystick.name, sizeof(caps->szPname));
  caps->wNumButtons = static_cast<UINT>(joystick.buttonCount);
  caps->wNumAxes = static_cast<UINT>(joystick.axisCount);
  if (joystick.axisCount >= 3) caps->wCaps |= JOYCAPS_HASZ;
  if (joystick.axisCount >= 4) caps->wCaps |= JOYCAPS_HASR;
  return JOYERR_NOERROR;
}

MMRESULT joyGetPosEx(UINT id, JOYINFOEX* info) {
  if (id >= kDevices || !info) return JOYERR_PARMS;
  std::lock_guard lock(g_mutex);
  MmJoystick& joystick = g_joysticks[id];
  if (!OpenIfClosed(joystick, id)) return JOYERR_UNPLUGGED;
  if (!TakeEvents(joystick)) {
    Close(joystick);
    return JOYERR_UNPLUGGED;
  }
  // Clearing the structure would lose the caller's size and flags, so they are saved and put back.
  const DWORD size = info->dwSize, flags = info->dwFlags;
  *info = JOYINFOEX{};
  info->dwSize = size;
  info->dwFlags = flags;
  DWORD* positions[6] = {&info->dwXpos, &info->dwYpos, &info->dwZpos, &info->dwRpos, &info->dwUpos, &info->dwVpos};
  for (int i = 0; i < 6; ++i) *positions[i] = AxisPosition(joystick.axes[i]);
  info->dwButtons = joystick.buttons;
  info->dwButtonNumber = static_cast<DWORD>(__builtin_popcount(joystick.buttons));
  info->dwPOV = JOY_POVCENTERED;
  return JOYERR_NOERROR;
}

void SetJoystickDeviceFolder(const char* folder) {
  std::lock_guard lock(g_mutex);
  for (MmJoystick& joystick : g_joysticks) {
    Close(joystick);
    joystick = MmJoystick{};
  }
  g_folder = folder ? folder : "/dev/input";
}
