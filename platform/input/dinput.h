// The DirectInput 7 stand-in: the input object and its keyboard, mouse and
// joystick devices, under the names the engine's input code uses. Every
// constant and record here is our own definition.
//
// Keyboard and mouse read the record of platform/input/input_record.h, which the
// window stand-in keeps from the events it takes from SDL's queue: keys by
// position (DIK codes, platform/input/dik_codes.h), buttons as SDL reported them.
// Joysticks are SDL's: a device SDL knows as a game controller gets a fixed
// layout (below), any other its own buttons in order. The object starts
// SDL's joystick and game-controller subsystems; when they cannot start,
// Initialize fails, as DirectInput does where it is missing.
//
// Cooperative levels are kept but change nothing: input is read in the
// background whatever the level (SDL is told to deliver joystick input
// while no window has focus).
#pragma once

#include "platform/window/window_types.h"

#include <cstdint>
#include <memory>

using HRESULT = int32_t;
using ULONG = uint32_t;

constexpr HRESULT DI_OK = 0;
constexpr HRESULT DI_NOTATTACHED = 1;  // GetDeviceStatus: the device is not there
constexpr HRESULT DI_NOEFFECT = 1;     // Poll of a device that needs none
constexpr HRESULT DI_POLLEDDEVICE = 2;
constexpr HRESULT DIERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DIERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DIERR_NOTINITIALIZED = static_cast<HRESULT>(0x80070015u);
constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
constexpr HRESULT DIERR_UNPLUGGED = static_cast<HRESULT>(0x80040209u);

// Interface versions of Initialize.
constexpr DWORD DIRECTINPUT_VERSION_7 = 0x0700;
constexpr DWORD DIRECTINPUT_VERSION_8 = 0x0800;

struct GUID {
  DWORD Data1;
  WORD Data2, Data3;
  BYTE Data4[8];
  bool operator==(const GUID&) const = default;
};
extern const GUID GUID_SysKeyboard;
extern const GUID GUID_SysMouse;

// EnumDevices: the class of game controllers, attached devices only.
constexpr DWORD DIDEVTYPE_JOYSTICK = 4;
constexpr DWORD DIEDFL_ATTACHEDONLY = 1;
constexpr BOOL DIENUM_STOP = 0;
constexpr BOOL DIENUM_CONTINUE = 1;

// Names in Shift-JIS.
struct DIDEVICEINSTANCEA {
  DWORD dwSize;
  GUID guidInstance;  // this device while it stays plugged in
  GUID guidProduct;
  DWORD dwDevType;
  char tszInstanceName[260];
  char tszProductName[260];
};

// Data formats: each device takes the one of its kind.
struct DIDATAFORMAT {
  DWORD dwDataSize;  // the size GetDeviceState fills
};
extern const DIDATAFORMAT c_dfDIKeyboard;  // 256 bytes by DIK code, bit 7 down
extern const DIDATAFORMAT c_dfDIMouse2;    // DIMOUSESTATE2
extern const DIDATAFORMAT c_dfDIJoystick;  // DIJOYSTATE

// The mouse's axes are not reported (0): only its buttons are read.
struct DIMOUSESTATE2 {
  LONG lX, lY, lZ;
  BYTE rgbButtons[8];  // left, right, middle, the two extra buttons
};

// Axes in the range set by DIPROP_RANGE (0..65535 until then), the dead zone
// of DIPROP_DEADZONE around the centre. A game controller: X, Y the left
// stick, and at full deflection the D-pad; Z, Rz the right stick; buttons
// south, east, west, north, left and right shoulder, back, start, left and
// right stick, guide. A plain joystick: its axes 0-5 as X, Y, Z, Rz, Rx, Ry
// (X and Y at full deflection also from its first hat), its buttons in its
// own order. Points of view read centred (0xFFFFFFFF).
struct DIJOYSTATE {
  LONG lX, lY, lZ, lRx, lRy, lRz;
  LONG rglSlider[2];
  DWORD rgdwPOV[4];
  BYTE rgbButtons[32];
};
static_assert(sizeof(DIJOYSTATE) == 80, "the joystick state is 80 bytes");

// Properties.
using DIPROPERTY = int;
constexpr DIPROPERTY DIPROP_BUFFERSIZE = 1;
constexpr DIPROPERTY DIPROP_RANGE = 4;
constexpr DIPROPERTY DIPROP_DEADZONE = 5;  // 0..10000 of the half range
constexpr DWORD DIPH_DEVICE = 0;
constexpr DWORD DIPH_BYOFFSET = 1;
// Offsets of the axes in DIJOYSTATE (the object of a DIPH_BYOFFSET property).
constexpr DWORD DIJOFS_X = 0;
constexpr DWORD DIJOFS_Y = 4;
constexpr DWORD DIJOFS_Z = 8;
constexpr DWORD DIJOFS_RX = 12;
constexpr DWORD DIJOFS_RY = 16;
constexpr DWORD DIJOFS_RZ = 20;
struct DIPROPHEADER {
  DWORD dwSize, dwHeaderSize, dwObj, dwHow;
};
struct DIPROPDWORD {
  DIPROPHEADER diph;
  DWORD dwData;
};
struct DIPROPRANGE {
  DIPROPHEADER diph;
  LONG lMin, lMax;
};

// Cooperative levels.
constexpr DWORD DISCL_EXCLUSIVE = 0x1;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x2;
constexpr DWORD DISCL_FOREGROUND = 0x4;
constexpr DWORD DISCL_BACKGROUND = 0x8;

struct InputDeviceState;

class IDirectInputDevice7 {
public:
  ULONG AddRef();
  ULONG Release();
  HRESULT GetDeviceInfo(DIDEVICEINSTANCEA* info);
  // DIERR_INVALIDPARAM for a format of another kind of device.
  HRESULT SetDataFormat(const DIDATAFORMAT* format);
  HRESULT SetCooperativeLevel(HWND window, DWORD flags);
  // Joysticks: DIPROP_RANGE and DIPROP_DEADZONE of an axis (DIPH_BYOFFSET)
  // or of all axes (DIPH_DEVICE). Every device: DIPROP_BUFFERSIZE (kept).
  HRESULT SetProperty(DIPROPERTY property, const DIPROPHEADER* header);
  // The event is set whenever the device's input changes (a joystick's once
  // SDL has reported the change: see IDirectInput7::EnumDevices and Poll).
  HRESULT SetEventNotification(HANDLE event);
  HRESULT Acquire();
  HRESULT Unacquire();
  // Joysticks: takes what SDL has received since; DI_NOEFFECT for keyboard
  // and mouse.
  HRESULT Poll();
  // DIERR_NOTACQUIRED before Acquire; DIERR_UNPLUGGED once a joystick is
  // gone; DIERR_INVALIDPARAM without a data format or for another size.
  HRESULT GetDeviceState(DWORD size, void* data);

  ~IDirectInputDevice7();

private:
  friend class IDirectInput7;
  IDirectInputDevice7();
  std::unique_ptr<InputDeviceState> state_;
};

class IDirectInput7 {
public:
  ULONG AddRef();
  ULONG Release();
  // Starts SDL's joystick and game-controller subsystems (once); DIERR_GENERIC
  // when they cannot start.
  HRESULT Initialize(HINSTANCE module, DWORD version);
  // GUID_SysKeyboard, GUID_SysMouse or a joystick's instance GUID from
  // EnumDevices; DIERR_DEVICENOTREG for a joystick no longer attached.
  HRESULT CreateDeviceEx(const GUID& guid, IDirectInputDevice7** out, void* outer);
  using EnumCallback = BOOL (*)(const DIDEVICEINSTANCEA* instance, void* context);
  // DIDEVTYPE_JOYSTICK: the attached joysticks in SDL's order. Takes SDL's
  // news first: plugged and unplugged devices, and the input of opened
  // joysticks (whose notification events are set).
  HRESULT EnumDevices(DWORD type, EnumCallback callback, void* context, DWORD flags);
  // DI_OK while the device is attached, DI_NOTATTACHED once it is gone.
  HRESULT GetDeviceStatus(const GUID& instance);

  ~IDirectInput7();

private:
  friend HRESULT CoCreateDirectInput(IDirectInput7** out);
  IDirectInput7() = default;
  ULONG references_ = 1;
  bool initialized_ = false;
};

// What CoCreateInstance gives for the DirectInput class (both interface
// versions are this one object): an object not yet initialised.
HRESULT CoCreateDirectInput(IDirectInput7** out);

// --- Test hooks.
// While set, Initialize fails as when SDL's joystick subsystem cannot start.
void FailDirectInputStart(bool fail);
