// Setting the input devices up and ending them.
#include "engine/core/input/input_devices.h"

#include "engine/core/input/input_texts.h"
#include "engine/core/library/library_start.h"
#include "engine/core/library/log.h"
#include "engine/core/library/system_record.h"
#include "engine/core/window/message_pump.h"
#include "engine/core/window/window_links.h"
#include "platform/input/mm_joystick.h"
#include "platform/kernel/kernel.h"
#include "platform/window/window.h"

namespace {

// Brings the keyboard, mouse and joypads up and takes them down, keeping their state in one shared
// record. InitInputDevices tries DirectInput as interface version 7, then 8; when both fail it
// sets a fallback flag that outlives later restarts and takes the multimedia path. On the
// DirectInput path the object must exist first, since the joypads, mouse and keyboard are created
// from it in that order, and EndInputDevices releases them before the object. Both also fill or
// clear the window pump's two input links.
InputDeviceRecord g_input;

HWND MainWindow() { return GetSystemRecord().windowSettings.handle; }

// Gets and initialises the DirectInput object as the given interface
// version; false (logged) when either step fails.
bool GetDirectInput(DWORD version, const char* getFailed) {
  InputDeviceRecord& input = g_input;
  IDirectInput7* object = nullptr;
  const HRESULT created = CoCreateDirectInput(&object);
  if (created != DI_OK) {
    WriteLogText(getFailed);
    if (version == DIRECTINPUT_VERSION_7) WriteLogFormat(kLogErrorCode, static_cast<unsigned>(created));
    return false;
  }
  WriteLogText(kLogSuccessLine);
  if (version == DIRECTINPUT_VERSION_7) IncreaseLogIndent();
  WriteLogText(kLogGoingOn);
  if (object->Initialize(GetSystemRecord().window.module, version) != DI_OK) {
    WriteLogText(kLogInitFailed);
    object->Release();
    return false;
  }
  WriteLogText(kLogInitSucceeded);
  // Stored only once Initialize has succeeded: InputDevicesSetUp takes a non-null pointer here to
  // mean that the devices are up.
  input.directInput = object;
  input.version8 = version == DIRECTINPUT_VERSION_8 ? 1 : 0;
  return true;
}

void SetUpMouse() {
  InputDeviceRecord& input = g_input;
  WriteLogText(kLogMouseStart);
  if (input.directInput->CreateDeviceEx(GUID_SysMouse, &input.mouse, nullptr) != DI_OK) {
    EndWithError(kMouseCreateFailed);
  }
  if (input.mouse->SetDataFormat(&c_dfDIMouse2) != DI_OK) EndWithError(kMouseFormatFailed);
  // Background and nonexclusive: the device can be read without the window in front, and other
  // programs keep the use of it.
  if (input.mouse->SetCooperativeLevel(MainWindow(), DISCL_NONEXCLUSIVE | DISCL_BACKGROUND) != DI_OK) {
    EndWithError(kMouseLevelFailed);
  }
  WriteLogText(kLogInitSucceeded);
}

void ReleaseKeyboardAndMouse() {
  InputDeviceRecord& input = g_input;
  if (input.keyboard) {
    // The order matters: DirectInput changes a device's notification only while it is unacquired,
    // and the event must be detached before its handle is closed below.
    input.keyboard->Unacquire();
    input.keyboard->SetEventNotification(nullptr);
    input.keyboard->Release();
    input.keyboard = nullptr;
  }
  if (input.keyboardEvent) CloseHandle(input.keyboardEvent);
  input.keyboardEvent = nullptr;
  if (input.mouse) input.mouse->Release();
  input.mouse = nullptr;
}

// 0, or 1 when the keyboard's notification cannot be set up.
int SetUpKeyboard() {
  InputDeviceRecord& input = g_input;
  WriteLogText(kLogKeyboardStart);
  if (input.directInput->CreateDeviceEx(GUID_SysKeyboard, &input.keyboard, nullptr) != DI_OK) {
    EndWithError(kKeyboardCreateFailed);
  }
  if (input.keyboard->SetDataFormat(&c_dfDIKeyboard) != DI_OK) EndWithError(kKeyboardFormatFailed);
  if (input.keyboard->SetCooperativeLevel(MainWindow(), DISCL_NONEXCLUSIVE | DISCL_BACKGROUND) != DI_OK) {
    EndWithError(kKeyboardLevelFailed);
  }
  // Room for 100 buffered key events. A refusal is only logged, and the set-up goes on.
  DIPROPDWORD buffer{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 100};
  if (input.keyboard->SetProperty(DIPROP_BUFFERSIZE, &buffer.diph) != DI_OK) WriteLogText(kLogKeyboardPropertyFailed);
  input.keyboardEvent = CreateEventA(TRUE, FALSE);
  const HRESULT notified = input.keyboard->SetEventNotification(input.keyboardEvent);
  // DI_POLLEDDEVICE is a success code: the event is set, but the device has to be polled for new
  // data.
  if (notified != DI_OK && notified != DI_POLLEDDEVICE) {
    WriteLogText(kLogKeyboardEventFailed);
    return 1;
  }
  // The second Acquire runs only when the first did not return DI_OK; the program ends only after
  // both attempts.
  if (input.keyboard->Acquire() != DI_OK && input.keyboard->Acquire() != DI_OK) {
    ReleaseKeyboardAndMouse();
    EndWithError(kKeyboardCreateFailed);
  }
  WriteLogText(kLogInitSucceeded);
  input.lastKeyboardUpdate = timeGetTime();
  DecreaseLogIndent();
  WriteLogText(kLogDirectInputReady);
  return 0;
}

// The multimedia path: every id that answers is a pad; absent ones read idle.
void SetUpMultimedia() {
  InputDeviceRecord& input = g_input;
  IncreaseLogIndent();
  int found = 0;
  for (UINT id = 0; id < kJoypadSlots; ++id) {
    JOYCAPSA caps{};
    if (joyGetDevCapsA(id, &caps, sizeof(caps)) != JOYERR_NOERROR) break;
    input.pads[id].hasZAndR = (caps.wCaps & JOYCAPS_HASZ) && (caps.wCaps & JOYCAPS_HASR) ? 1 : 0;
    ++found;
  }
  WriteLogFormat(kLogPadCount, found);
  DecreaseLogIndent();
  input.multimediaMode = 1;
  WriteLogText(kLogInputReady);
  // All slots count, whatever number was found: an id that does not answer gets a zeroed state in
  // PollMultimediaPad, which JoypadButtonWord turns into 0.
  input.padCount = kJoypadSlots;
}

void FillLinks(bool on) {
  // The links are read, changed in two places and written back whole, so that the entries other
  // parts filled stay as they are.
  WindowPumpParts links = WindowPumpLinks.Get();
  links.stepJoypads = on ? StepJoypads : nullptr;
  links.reacquireInput = on ? ReacquireInputDevices : nullptr;
  WindowPumpLinks.Set(links);
}

}  // namespace

InputDeviceRecord& GetInputDevices() { return g_input; }

bool InputDevicesSetUp() { return g_input.directInput || g_input.multimediaMode; }

int InitInputDevices() {
  InputDeviceRecord& input = g_input;
  // Must come before the record is reset below, which would otherwise drop the pointers to live
  // devices without releasing them.
  if (InputDevicesSetUp()) return 0;
  // The flag is carried over the reset, so after one failure a later start goes straight to the
  // multimedia path.
  const int fallback = input.fallback;
  input = InputDeviceRecord{};
  input.fallback = fallback;
  FillLinks(true);
  if (!input.fallback) {
    WriteLogText(kLogInputStart);
    IncreaseLogIndent();
    WriteLogText(kLogDirectInput7);
    if (!GetDirectInput(DIRECTINPUT_VERSION_7, kLogGetFailedLine)) {
      WriteLogText(kLogDirectInput8);
      if (!GetDirectInput(DIRECTINPUT_VERSION_8, kLogGetFailed)) {
        WriteLogText(kLogNoDirectInput);
        input.fallback = 1;
      }
    }
  }
  if (input.fallback) {
    SetUpMultimedia();
    return 0;
  }
  DecreaseLogIndent();
  // ConfigureJoypad asks for the foreground level, and DirectInput lets such a device be acquired
  // only while its window is in front; so the window is raised and its messages handled before the
  // joypads are set up.
  BringWindowToTop(MainWindow());
  ProcessMessage();
  SetUpJoypads();
  SetUpMouse();
  return SetUpKeyboard();
}

int EndInputDevices() {
  InputDeviceRecord& input = g_input;
  if (!InputDevicesSetUp()) return 0;
  FillLinks(false);
  // The multimedia path holds no device objects, so clearing the mode and the count is enough to
  // end it.
  if (input.multimediaMode) {
    WriteLogText(kLogInputEnded);
    input.multimediaMode = 0;
    input.padCount = 0;
    return 0;
  }
  WriteLogText(kLogDirectInputEnded);
  ReleaseJoypads();
  ReleaseKeyboardAndMouse();
  input.directInput->Release();
  input.directInput = nullptr;
  return 0;
}

void ReacquireInputDevices() {
  InputDeviceRecord& input = g_input;
  if (!input.directInput) return;
  const DWORD level =
      GetSystemRecord().window.active ? DISCL_EXCLUSIVE | DISCL_FOREGROUND : DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;
  for (JoypadRecord& pad : input.pads) {
    if (!pad.device) continue;
    // A cooperative level can be changed only while the device is unacquired, hence unacquire,
    // set, acquire.
    pad.device->Unacquire();
    pad.device->SetCooperativeLevel(MainWindow(), level);
    pad.device->Acquire();
  }
  // The keyboard keeps its background level whether or not the window is active; it is only
  // acquired anew.
  if (input.keyboard) {
    input.keyboard->Unacquire();
    input.keyboard->Acquire();
  }
}
