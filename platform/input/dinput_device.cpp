// DirectInput devices: the keyboard, the mouse and joysticks.
#include "platform/input/dik_codes.h"
#include "platform/input/dinput_internal.h"
#include "platform/input/input_record.h"

#include <cstring>

// Answers the calls on one keyboard, mouse or joystick, branching on the kind in its
// InputDeviceState. The caller sets a data format, then acquires, then reads: Acquire refuses a
// device without a format, and GetDeviceState needs both. Keyboard and mouse states are built from
// the shared input record, while joystick calls go to the SDL helpers. Formats are recognised by
// address, so callers must pass these very objects.
const DIDATAFORMAT c_dfDIKeyboard{256};
const DIDATAFORMAT c_dfDIMouse2{sizeof(DIMOUSESTATE2)};
const DIDATAFORMAT c_dfDIJoystick{sizeof(DIJOYSTATE)};

namespace {

const DIDATAFORMAT& FormatOf(InputDeviceKind kind) {
  switch (kind) {
    case InputDeviceKind::kKeyboard: return c_dfDIKeyboard;
    case InputDeviceKind::kMouse: return c_dfDIMouse2;
    default: return c_dfDIJoystick;
  }
}

void ReadKeyboard(BYTE* keys) {
  std::memset(keys, 0, 256);
  // Scancode 0 is SDL's unknown key, so the walk starts at 1. A key without a DIK code gives 0 and
  // is skipped.
  for (int code = 1; code < SDL_NUM_SCANCODES; ++code) {
    if (IsScancodeDown(code)) {
      if (const int dik = DikFromScancode(code)) keys[dik] = 0x80;
    }
  }
}

void ReadMouse(DIMOUSESTATE2* mouse) {
  *mouse = DIMOUSESTATE2{};
  const unsigned held = MouseButtonsHeld();
  // Bit i of the mask becomes button i: a mask of 5 sets buttons 0 and 2. Entries 5 to 7 stay 0.
  for (int i = 0; i < 5; ++i) mouse->rgbButtons[i] = (held >> i) & 1u ? 0x80 : 0;
}

bool SetAxisProperty(InputDeviceState& device, DIPROPERTY property, const DIPROPHEADER* header) {
  // An offset must fall on one of the six LONG axes: 20 selects axis 5, while 6 and 24 are
  // refused.
  if (header->dwHow == DIPH_BYOFFSET && (header->dwObj % 4 != 0 || header->dwObj > DIJOFS_RZ)) return false;
  if (header->dwHow != DIPH_BYOFFSET && header->dwHow != DIPH_DEVICE) return false;
  const int first = header->dwHow == DIPH_DEVICE ? 0 : static_cast<int>(header->dwObj / 4);
  const int last = header->dwHow == DIPH_DEVICE ? 5 : first;
  if (property == DIPROP_RANGE) {
    const auto* range = reinterpret_cast<const DIPROPRANGE*>(header);
    // Refusing an empty or reversed range keeps min below max, as ScaleAxis expects.
    if (range->lMin >= range->lMax) return false;
    for (int i = first; i <= last; ++i) {
      device.axes[i].min = range->lMin;
      device.axes[i].max = range->lMax;
    }
    return true;
  }
  const DWORD deadZone = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
  // 10000 is the most ScaleAxis can take: the whole axis is then dead, and it returns before its
  // divisor would be 0.
  if (deadZone > 10000) return false;
  for (int i = first; i <= last; ++i) device.axes[i].deadZone = deadZone;
  return true;
}

}  // namespace

IDirectInputDevice7::IDirectInputDevice7() : state_(std::make_unique<InputDeviceState>()) {}

IDirectInputDevice7::~IDirectInputDevice7() {
  if (state_->kind == InputDeviceKind::kKeyboard && state_->event) SetKeyChangeEvent(nullptr);
  // Takes the record out of the list of opened devices before its memory goes; SetEventsOf would
  // otherwise follow a dangling pointer.
  if (state_->kind == InputDeviceKind::kJoystick) CloseSdlJoystick(*state_);
}

ULONG IDirectInputDevice7::AddRef() { return ++state_->references; }

ULONG IDirectInputDevice7::Release() {
  // Copied out first, because state_ is gone once the object has deleted itself.
  const ULONG left = --state_->references;
  if (left == 0) delete this;
  return left;
}

HRESULT IDirectInputDevice7::GetDeviceInfo(DIDEVICEINSTANCEA* info) {
  if (!info) return DIERR_INVALIDPARAM;
  *info = DIDEVICEINSTANCEA{};
  info->dwSize = sizeof(*info);
  if (state_->kind != InputDeviceKind::kJoystick) {
    info->guidInstance = info->guidProduct =
        state_->kind == InputDeviceKind::kKeyboard ? GUID_SysKeyboard : GUID_SysMouse;
    return DI_OK;
  }
  // The device index can shift as joysticks come and go, so it is looked up from the instance id
  // at each call.
  const int index = JoystickDeviceIndex(state_->id);
  if (index < 0) return DIERR_UNPLUGGED;
  DescribeJoystick(index, info);
  return DI_OK;
}

HRESULT IDirectInputDevice7::SetDataFormat(const DIDATAFORMAT* format) {
  if (format != &FormatOf(state_->kind)) return DIERR_INVALIDPARAM;
  state_->format = format;
  return DI_OK;
}

HRESULT IDirectInputDevice7::SetCooperativeLevel(HWND, DWORD flags) {
  // Exactly one flag of each pair must be set: 0x9 (exclusive, background) passes, 0x3 fails both
  // tests.
  const bool oneShare = ((flags & DISCL_EXCLUSIVE) != 0) != ((flags & DISCL_NONEXCLUSIVE) != 0);
  const bool oneTime = ((flags & DISCL_FOREGROUND) != 0) != ((flags & DISCL_BACKGROUND) != 0);
  if (!oneShare || !oneTime) return DIERR_INVALIDPARAM;
  state_->cooperativeLevel = flags;
  return DI_OK;
}

HRESULT IDirectInputDevice7::SetProperty(DIPROPERTY property, const DIPROPHEADER* header) {
  if (!header) return DIERR_INVALIDPARAM;
  if (property == DIPROP_BUFFERSIZE) {
    // The header is the first member of the property record, so the caller must have passed a
    // whole DIPROPDWORD.
    state_->bufferSize = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
    return DI_OK;
  }
  if (property != DIPROP_RANGE && property != DIPROP_DEADZONE) return DIERR_INVALIDPARAM;
  if (state_->kind != InputDeviceKind::kJoystick) return DIERR_INVALIDPARAM;
  return SetAxisProperty(*state_, property, header) ? DI_OK : DIERR_INVALIDPARAM;
}

HRESULT IDirectInputDevice7::SetEventNotification(HANDLE event) {
  state_->event = event;
  if (state_->kind == InputDeviceKind::kKeyboard) SetKeyChangeEvent(event);
  return DI_OK;
}

HRESULT IDirectInputDevice7::Acquire() {
  if (!state_->format) return DIERR_INVALIDPARAM;
  if (state_->kind == InputDeviceKind::kJoystick && !IsSdlJoystickAttached(*state_)) return DIERR_UNPLUGGED;
  state_->acquired = true;
  return DI_OK;
}

HRESULT IDirectInputDevice7::Unacquire() {
  state_->acquired = false;
  return DI_OK;
}

HRESULT IDirectInputDevice7::Poll() {
  if (state_->kind != InputDeviceKind::kJoystick) return DI_NOEFFECT;
  if (!state_->acquired) return DIERR_NOTACQUIRED;
  // SDL is brought up to date before the attachment test, so a removal it notices now is reported
  // by this same call.
  TakeSdlJoystickNews();
  return IsSdlJoystickAttached(*state_) ? DI_OK : DIERR_UNPLUGGED;
}

HRESULT IDirectInputDevice7::GetDeviceState(DWORD size, void* data) {
  // The readers below write a whole record, so the size must match the format exactly.
  if (!data || !state_->format || size != state_->format->dwDataSize) return DIERR_INVALIDPARAM;
  if (!state_->acquired) return DIERR_NOTACQUIRED;
  switch (state_->kind) {
    case InputDeviceKind::kKeyboard: ReadKeyboard(static_cast<BYTE*>(data)); return DI_OK;
    case InputDeviceKind::kMouse: ReadMouse(static_cast<DIMOUSESTATE2*>(data)); return DI_OK;
    case InputDeviceKind::kJoystick:
      if (!IsSdlJoystickAttached(*state_)) {
        // The first read after an unplugging returns DIERR_UNPLUGGED, later ones DIERR_NOTACQUIRED
        // until Acquire succeeds again.
        state_->acquired = false;
        return DIERR_UNPLUGGED;
      }
      ReadSdlJoystick(*state_, static_cast<DIJOYSTATE*>(data));
      return DI_OK;
  }
  return DIERR_GENERIC;
}
