// Joypads: eight slots, set up from DirectInput's joystick list or read
// through the multimedia functions; their button words.
#include "engine/core/input/input_devices.h"

#include "engine/core/input/input_texts.h"
#include "engine/core/library/log.h"
#include "engine/core/library/system_record.h"
#include "platform/input/mm_joystick.h"
#include "platform/kernel/kernel.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Keeps the joypad slots filled and turns each pad's position into a button word. OnJoypadFound,
// called from the set-up's device list and from StepJoypads, configures a joystick and puts it in
// a free slot. PollJoypad then refreshes the slot's state through DirectInput or the multimedia
// functions, and JoypadButtonWord reads that stored state without polling, so a poll has to come
// first. Both paths store axes as -1000..1000 with a zero band around the centre, which lets the
// button word test only their sign.
constexpr LONG kAxisRange = 1000;
constexpr DWORD kAxisDeadZone = 2500;  // 25 % of the half range

HWND MainWindow() { return GetSystemRecord().windowSettings.handle; }

bool SetRange(IDirectInputDevice7* device, DWORD axis) {
  DIPROPRANGE range{{sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), axis, DIPH_BYOFFSET}, -kAxisRange, kAxisRange};
  return device->SetProperty(DIPROP_RANGE, &range.diph) == DI_OK;
}

bool SetDeadZone(IDirectInputDevice7* device, DWORD axis) {
  // A quarter of the travel on each side of the centre reads exactly 0. Without it a stick
  // slightly off centre would count as a held direction in JoypadButtonWord.
  DIPROPDWORD deadZone{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), axis, DIPH_BYOFFSET}, kAxisDeadZone};
  return device->SetProperty(DIPROP_DEADZONE, &deadZone.diph) == DI_OK;
}

// The data format, cooperative level, ranges and dead zones; the log line of
// the first failure, or null.
const char* ConfigureJoypad(IDirectInputDevice7* device) {
  if (device->SetDataFormat(&c_dfDIJoystick) != DI_OK) return kLogJoypadFormatFailed;
  if (device->SetCooperativeLevel(MainWindow(), DISCL_EXCLUSIVE | DISCL_FOREGROUND) != DI_OK) {
    return kLogJoypadLevelFailed;
  }
  if (!SetRange(device, DIJOFS_X)) return kLogJoypadXRangeFailed;
  if (!SetRange(device, DIJOFS_Y)) return kLogJoypadYRangeFailed;
  // The results for Z and RZ are ignored here and below: a pad without these axes is still
  // accepted, while X and Y are required.
  SetRange(device, DIJOFS_Z);
  SetRange(device, DIJOFS_RZ);
  if (!SetDeadZone(device, DIJOFS_X)) return kLogJoypadXDeadZoneFailed;
  if (!SetDeadZone(device, DIJOFS_Y)) return kLogJoypadYDeadZoneFailed;
  SetDeadZone(device, DIJOFS_Z);
  SetDeadZone(device, DIJOFS_RZ);
  return nullptr;
}

bool Holds(const GUID& instance) {
  for (const JoypadRecord& pad : GetInputDevices().pads) {
    if (pad.device && pad.instance == instance) return true;
  }
  return false;
}

int LowestFreeSlot() {
  const JoypadRecord* pads = GetInputDevices().pads;
  for (int i = 0; i < kJoypadSlots; ++i) {
    if (!pads[i].device) return i;
  }
  return -1;
}

void ReleasePad(JoypadRecord& pad) {
  if (pad.device) {
    pad.device->Unacquire();
    pad.device->SetEventNotification(nullptr);
    pad.device->Release();
  }
  if (pad.event) CloseHandle(pad.event);
  // Besides clearing the pointers this zeroes the state, so a freed slot reads idle, and sets
  // pollDue again for the next pad.
  pad = JoypadRecord{};
}

// A joystick the list reports: it takes the lowest free slot, unless a slot
// holds it already.
BOOL OnJoypadFound(const DIDEVICEINSTANCEA* instance, void*) {
  InputDeviceRecord& input = GetInputDevices();
  // StepJoypads passes in every attached joystick each time, so one that already has a slot must
  // be passed over here.
  if (Holds(instance->guidInstance)) return DIENUM_CONTINUE;
  const int slot = LowestFreeSlot();
  if (slot < 0) return DIENUM_STOP;
  WriteLogText(kLogDeviceFound);
  IDirectInputDevice7* device = nullptr;
  if (input.directInput->CreateDeviceEx(instance->guidInstance, &device, nullptr) != DI_OK) {
    WriteLogText(kLogDeviceCreateFailed);
    return DIENUM_CONTINUE;
  }
  DIDEVICEINSTANCEA info{};
  info.dwSize = sizeof(info);
  if (device->GetDeviceInfo(&info) == DI_OK) {
    IncreaseLogIndent();
    WriteLogFormat(kLogDeviceName, info.tszInstanceName);
    WriteLogFormat(kLogProductName, info.tszProductName);
    DecreaseLogIndent();
  }
  if (const char* failure = ConfigureJoypad(device)) {
    WriteLogText(failure);
    device->Release();
    // A joystick that fails is given up alone; the listing goes on with the next one.
    return DIENUM_CONTINUE;
  }
  HANDLE event = CreateEventA(TRUE, FALSE);
  const HRESULT notified = device->SetEventNotification(event);
  if (notified != DI_OK && notified != DI_POLLEDDEVICE) {
    WriteLogText(kLogJoypadEventFailed);
    // The event is detached and the device released before the event's handle is closed, so the
    // device never refers to a closed handle.
    device->SetEventNotification(nullptr);
    device->Release();
    CloseHandle(event);
    return DIENUM_CONTINUE;
  }
  // The result is not needed: when a later read fails, PollDirectInputPad acquires the device
  // again.
  device->Acquire();
  JoypadRecord& pad = input.pads[slot];
  pad = JoypadRecord{};
  pad.device = device;
  pad.instance = instance->guidInstance;
  pad.event = event;
  // The count only grows here, and a pad that is unplugged does not lower it: with pads in slots 0
  // and 2 it stays 3, and slot 1 reads idle.
  input.padCount = std::max(input.padCount, slot + 1);
  WriteLogText(kLogJoypadAdded);
  return LowestFreeSlot() < 0 ? DIENUM_STOP : DIENUM_CONTINUE;
}

void PollDirectInputPad(JoypadRecord& pad, DWORD now) {
  if (!pad.device) return;
  const bool signalled = pad.event && WaitForSingleObject(pad.event, 0) == WAIT_OBJECT_0;
  // At most one read per timeGetTime value, unless the pad's event reports a change or the first
  // poll is still due.
  if (!pad.pollDue && now == pad.lastPoll && !signalled) return;
  pad.pollDue = 0;
  pad.lastPoll = now;
  DIJOYSTATE state;
  pad.device->Poll();
  HRESULT read = pad.device->GetDeviceState(sizeof(state), &state);
  // A device that has lost its acquisition fails the read, so it is acquired and read once more,
  // but not while the library is ending.
  if (read != DI_OK && GetSystemRecord().run.ending == 0) {
    pad.device->Acquire();
    read = pad.device->GetDeviceState(sizeof(state), &state);
  }
  // After a failed read the previous state stays, unlike on the multimedia path, where the state
  // is zeroed first.
  if (read == DI_OK) pad.state = state;
  // The event is manual reset: left set, it would let every later call past the time check.
  if (pad.event) ResetEvent(pad.event);
}

void PollMultimediaPad(JoypadRecord& pad, UINT id, DWORD now) {
  if (!pad.pollDue && now == pad.lastPoll) return;
  pad.pollDue = 0;
  pad.lastPoll = now;
  JOYINFOEX info{};
  info.dwSize = sizeof(info);
  info.dwFlags = JOY_RETURNALL;
  pad.state = DIJOYSTATE{};
  if (joyGetPosEx(id, &info) != JOYERR_NOERROR) return;
  pad.state.lX = MultimediaAxisValue(info.dwXpos);
  pad.state.lY = MultimediaAxisValue(info.dwYpos);
  if (pad.hasZAndR) {
    pad.state.lZ = MultimediaAxisValue(info.dwZpos);
    pad.state.lRz = MultimediaAxisValue(info.dwRpos);
  }
  for (int k = 0; k < 24; ++k) pad.state.rgbButtons[k] = (info.dwButtons >> k) & 1u ? 0x80 : 0;
}

}  // namespace

void SetUpJoypads() {
  ReleaseJoypads();
  WriteLogText(kLogJoypadsStart);
  GetInputDevices().directInput->EnumDevices(DIDEVTYPE_JOYSTICK, OnJoypadFound, nullptr, DIEDFL_ATTACHEDONLY);
  WriteLogText(kLogJoypadsReady);
}

void ReleaseJoypads() {
  InputDeviceRecord& input = GetInputDevices();
  for (JoypadRecord& pad : input.pads) ReleasePad(pad);
  input.padCount = 0;
}

void StepJoypads() {
  InputDeviceRecord& input = GetInputDevices();
  if (!input.directInput) return;
  std::vector<DIDEVICEINSTANCEA> attached;
  input.directInput->EnumDevices(
      DIDEVTYPE_JOYSTICK,
      [](const DIDEVICEINSTANCEA* instance, void* list) {
        static_cast<std::vector<DIDEVICEINSTANCEA>*>(list)->push_back(*instance);
        return DIENUM_CONTINUE;
      },
      &attached, DIEDFL_ATTACHEDONLY);
  // Missing pads are released before new ones are added, so a slot freed in this step can be taken
  // again in the same step.
  for (JoypadRecord& pad : input.pads) {
    const bool present = std::any_of(attached.begin(), attached.end(), [&pad](const DIDEVICEINSTANCEA& device) {
      return device.guidInstance == pad.instance;
    });
    if (pad.device && !present) ReleasePad(pad);
  }
  for (const DIDEVICEINSTANCEA& device : attached) {
    if (OnJoypadFound(&device, nullptr) == DIENUM_STOP) break;
  }
}

void PollJoypad(int index) {
  InputDeviceRecord& input = GetInputDevices();
  if (index < 0 || index >= kJoypadSlots) return;
  const DWORD now = timeGetTime();
  if (input.multimediaMode) {
    PollMultimediaPad(input.pads[index], static_cast<UINT>(index), now);
  } else {
    PollDirectInputPad(input.pads[index], now);
  }
}

// The index must be 0..kJoypadSlots - 1. A stick at left and down (lX -1000, lY 1000) with button
// 0 held gives 0x2 | 0x1 | 0x10 = 0x13.
int JoypadButtonWord(int index) {
  const DIJOYSTATE& state = GetInputDevices().pads[index].state;
  int word = 0;
  if (state.lX < 0) word |= 0x2;
  if (state.lX > 0) word |= 0x4;
  if (state.lY < 0) word |= 0x8;
  if (state.lY > 0) word |= 0x1;
  for (int k = 0; k < 24; ++k) {
    if (state.rgbButtons[k] & 0x80) word |= 1 << (4 + k);
  }
  return word;
}

LONG MultimediaAxisValue(DWORD position) {
  if (position == 0) return -kAxisRange;
  if (position == 0x7FFF) return 0;
  if (position >= 0xFFFF) return kAxisRange;
  // Signed, because the differences below go negative and would wrap around as a DWORD.
  const int64_t value = position;
  // Scales what lies outside the band 0x6000..0xA000: 0x3000 gives -12288 * 1000 / 24576 = -500,
  // and 0xD000 gives 500. The division truncates toward zero, so the first 24 steps beyond either
  // edge still give 0.
  if (value < 0x6000) return static_cast<LONG>((value - 0x6000) * kAxisRange / 0x6000);
  if (value <= 0xA000) return 0;
  return static_cast<LONG>((value - 0xA000) * kAxisRange / 0x6000);
}
