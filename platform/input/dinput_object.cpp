// The DirectInput object: start-up, device creation and the joystick list.
#include "platform/input/dinput_internal.h"

#include <atomic>

namespace {

// Creates the input object, starts SDL's joysticks for it and hands out devices. Creating a
// device, listing joysticks and asking for a status all need a successful Initialize first.
// EnumDevices reports each joystick under an instance GUID, which CreateDeviceEx and
// GetDeviceStatus turn back into SDL's instance id. The object's count starts at 1 for its
// creator, and the Release that brings it to 0 deletes it.
std::atomic<bool> g_failStart{false};

}  // namespace

const GUID GUID_SysKeyboard{0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0, 0}};
const GUID GUID_SysMouse{0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0, 0}};

void FailDirectInputStart(bool fail) { g_failStart = fail; }

HRESULT CoCreateDirectInput(IDirectInput7** out) {
  if (!out) return DIERR_INVALIDPARAM;
  *out = new IDirectInput7();
  return DI_OK;
}

ULONG IDirectInput7::AddRef() { return ++references_; }

ULONG IDirectInput7::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

IDirectInput7::~IDirectInput7() {
  // Only an object that started the subsystems gives its start back to SDL.
  if (initialized_) StopSdlJoysticks();
}

HRESULT IDirectInput7::Initialize(HINSTANCE, DWORD version) {
  if (version != DIRECTINPUT_VERSION_7 && version != DIRECTINPUT_VERSION_8) return DIERR_INVALIDPARAM;
  // A second start would leave SDL's count one too high, since the destructor stops only once.
  if (initialized_) return DI_OK;
  if (g_failStart || !StartSdlJoysticks()) return DIERR_GENERIC;
  initialized_ = true;
  return DI_OK;
}

HRESULT IDirectInput7::CreateDeviceEx(const GUID& guid, IDirectInputDevice7** out, void*) {
  if (!out) return DIERR_INVALIDPARAM;
  *out = nullptr;
  if (!initialized_) return DIERR_NOTINITIALIZED;
  auto* device = new IDirectInputDevice7();
  InputDeviceState& state = *device->state_;
  SDL_JoystickID id;
  if (guid == GUID_SysKeyboard) {
    state.kind = InputDeviceKind::kKeyboard;
  } else if (guid == GUID_SysMouse) {
    state.kind = InputDeviceKind::kMouse;
  } else if (JoystickIdOfGuid(guid, &id)) {
    state.kind = InputDeviceKind::kJoystick;
    const int index = JoystickDeviceIndex(id);
    if (index < 0 || !OpenSdlJoystick(state, index)) {
      // The kind is already set, so the destructor calls CloseSdlJoystick, which copes with a
      // joystick that was not opened.
      delete device;
      return DIERR_DEVICENOTREG;
    }
  } else {
    delete device;
    return DIERR_DEVICENOTREG;
  }
  *out = device;
  return DI_OK;
}

HRESULT IDirectInput7::EnumDevices(DWORD type, EnumCallback callback, void* context, DWORD) {
  if (!callback) return DIERR_INVALIDPARAM;
  if (!initialized_) return DIERR_NOTINITIALIZED;
  // Other device classes succeed without a callback.
  if (type != DIDEVTYPE_JOYSTICK) return DI_OK;
  TakeSdlJoystickNews();
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) {
    DIDEVICEINSTANCEA instance{};
    instance.dwSize = sizeof(instance);
    DescribeJoystick(i, &instance);
    if (callback(&instance, context) == DIENUM_STOP) break;
  }
  return DI_OK;
}

HRESULT IDirectInput7::GetDeviceStatus(const GUID& instance) {
  if (!initialized_) return DIERR_NOTINITIALIZED;
  if (instance == GUID_SysKeyboard || instance == GUID_SysMouse) return DI_OK;
  SDL_JoystickID id;
  if (!JoystickIdOfGuid(instance, &id)) return DIERR_DEVICENOTREG;
  // Refreshes SDL's list before the lookup. It also drains queued joystick events and sets the
  // events of opened devices.
  TakeSdlJoystickNews();
  return JoystickDeviceIndex(id) >= 0 ? DI_OK : DI_NOTATTACHED;
}
