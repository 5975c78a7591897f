/*
 * Drives the DirectInput, keyboard, mouse and multimedia joystick functions with virtual pads,
 * injected window events and a plain file of driver records, so no hardware is needed. For pads, a
 * test plugs one in, opens the last joystick listed, changes the virtual pad and reads the device
 * back as a DIJOYSTATE. Keys and mouse buttons travel through SDL's queue and count only once the
 * message loop has taken them. A device must get its data format and be acquired before its state
 * can be read.
 */
#include "platform/input/dinput.h"
#include "platform/input/input_record.h"
#include "platform/input/mm_joystick.h"
#include "platform/input/pad_injection.h"
#include "platform/kernel/kernel.h"
#include "platform/window/window.h"
#include "platform/window/window_injection.h"
#include "tests/support/temp_folder.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <linux/joystick.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Leaves every message to the default handling; the window exists only so that input events have a
// target.
LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// A DirectInput object, started; the joysticks it lists by name.
class DirectInputTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(CoCreateDirectInput(&input_), DI_OK);
    ASSERT_EQ(input_->Initialize(nullptr, DIRECTINPUT_VERSION_7), DI_OK);
  }
  // Releases the devices before the object that made them, and unplugs the pads last, when no
  // device of this fixture uses them.
  void TearDown() override {
    for (IDirectInputDevice7* device : devices_) device->Release();
    input_->Release();
    for (int pad : pads_) UnplugVirtualPad(pad);
  }

  // Records the pad for TearDown only when plugging worked. A negative result goes back to the
  // caller, which has to check it before using the pad.
  int Plug(VirtualPadKind kind) {
    const int pad = PlugVirtualPad(kind);
    if (pad >= 0) pads_.push_back(pad);
    return pad;
  }

  // Copies each entry out during the callback, so the list can be used after the enumeration ends.
  // It is taken afresh at every call, which lets a test compare the count before and after a pad
  // is unplugged.
  std::vector<DIDEVICEINSTANCEA> Joysticks() {
    std::vector<DIDEVICEINSTANCEA> found;
    input_->EnumDevices(
        DIDEVTYPE_JOYSTICK,
        [](const DIDEVICEINSTANCEA* instance, void* list) {
          static_cast<std::vector<DIDEVICEINSTANCEA>*>(list)->push_back(*instance);
          return DIENUM_CONTINUE;
        },
        &found, DIEDFL_ATTACHEDONLY);
    return found;
  }

  // The newest joystick, acquired, its X and Y in -1000..1000 with a 25 %
  // dead zone, as the engine sets them up.
  IDirectInputDevice7* OpenNewestJoystick() {
    // The pad just plugged in is taken to be the last one listed, so joysticks already attached to
    // the machine do not get in the way.
    const std::vector<DIDEVICEINSTANCEA> found = Joysticks();
    if (found.empty()) return nullptr;
    IDirectInputDevice7* device = nullptr;
    if (input_->CreateDeviceEx(found.back().guidInstance, &device, nullptr) != DI_OK) return nullptr;
    // The fixture holds the only reference and gives it up in TearDown, so a test must not release
    // the returned device itself. Storing it before the setup below means it is released even if a
    // later step fails.
    devices_.push_back(device);
    // The format comes first because the properties below name their axis by its offset within
    // that format.
    EXPECT_EQ(device->SetDataFormat(&c_dfDIJoystick), DI_OK);
    for (DWORD axis : {DIJOFS_X, DIJOFS_Y}) {
      DIPROPRANGE range{{sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), axis, DIPH_BYOFFSET}, -1000, 1000};
      EXPECT_EQ(device->SetProperty(DIPROP_RANGE, &range.diph), DI_OK);
      // Dead zones are given in ten-thousandths of the travel, so 2500 is 25 %.
      DIPROPDWORD deadZone{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), axis, DIPH_BYOFFSET}, 2500};
      EXPECT_EQ(device->SetProperty(DIPROP_DEADZONE, &deadZone.diph), DI_OK);
    }
    EXPECT_EQ(device->Acquire(), DI_OK);
    return device;
  }

  // Polls before reading so that the state includes what the test has just set on the virtual pad.
  // A failed call is recorded but does not stop the test, and the caller then gets the state as it
  // stands, zeroed at the start.
  static DIJOYSTATE Read(IDirectInputDevice7* device) {
    DIJOYSTATE state{};
    EXPECT_EQ(device->Poll(), DI_OK);
    EXPECT_EQ(device->GetDeviceState(sizeof(state), &state), DI_OK);
    return state;
  }

  IDirectInput7* input_ = nullptr;
  std::vector<IDirectInputDevice7*> devices_;
  std::vector<int> pads_;
};

TEST_F(DirectInputTest, GameControllerHasAFixedLayout) {
  const int pad = Plug(VirtualPadKind::kGameController);
  ASSERT_GE(pad, 0);
  IDirectInputDevice7* device = OpenNewestJoystick();
  ASSERT_NE(device, nullptr);
  DIDEVICEINSTANCEA info{};
  ASSERT_EQ(device->GetDeviceInfo(&info), DI_OK);
  EXPECT_STREQ(info.tszInstanceName, "Virtual Controller");

  // Pairs a pad button with the one place in the button array where it must show up.
  struct Case {
    int button;
    int index;  // in DIJOYSTATE::rgbButtons
  };
  const Case cases[] = {{kPadSouth, 0},        {kPadEast, 1},          {kPadWest, 2},  {kPadNorth, 3},
                        {kPadLeftShoulder, 4}, {kPadRightShoulder, 5}, {kPadBack, 6},  {kPadStart, 7},
                        {kPadLeftStick, 8},    {kPadRightStick, 9},    {kPadGuide, 10}};
  for (const Case& c : cases) {
    ASSERT_TRUE(SetVirtualPadButton(pad, c.button, true));
    const DIJOYSTATE state = Read(device);
    // All 32 entries are compared, so a press that also lights up a second index fails. This
    // relies on each button being let go before the next case.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(state.rgbButtons[i], i == c.index ? 0x80 : 0) << c.button << " " << i;
    ASSERT_TRUE(SetVirtualPadButton(pad, c.button, false));
  }

  // The left stick within its 25 % dead zone reads 0; beyond it the rest of
  // the travel is stretched to the range. The right stick is Z and Rz.
  struct Stick {
    int raw;
    LONG expected;
  };
  // The dead zone ends near 8192, a quarter of 32768, so 8191 still reads 0. For 16384 the part
  // beyond it is 8192 of the remaining 24576, a third, which gives 333 of 1000.
  const Stick sticks[] = {{0, 0}, {8191, 0}, {-8191, 0}, {16384, 333}, {-16384, -333}, {32767, 1000}, {-32768, -1000}};
  for (const Stick& s : sticks) {
    SetVirtualPadAxis(pad, kPadLeftX, s.raw);
    // Y gets the opposite of X, so both signs are tried on both axes. Negating -32768 gives 32768,
    // one more than an axis can hold, hence the clamp.
    SetVirtualPadAxis(pad, kPadLeftY, std::clamp(-s.raw, -32768, 32767));
    const DIJOYSTATE state = Read(device);
    EXPECT_EQ(state.lX, s.expected) << s.raw;
    EXPECT_EQ(state.lY, -s.expected) << s.raw;
  }
  SetVirtualPadAxis(pad, kPadRightX, 32767);
  SetVirtualPadAxis(pad, kPadRightY, -32768);
  DIJOYSTATE state = Read(device);
  EXPECT_EQ(state.lZ, 65535);  // no range set: 0..65535
  EXPECT_EQ(state.lRz, 0);

  // The D-pad is a full deflection, over what the stick says.
  SetVirtualPadAxis(pad, kPadLeftX, 32767);
  SetVirtualPadAxis(pad, kPadLeftY, 0);
  // The stick is held fully right while the D-pad points left and down, so -1000 in X can only
  // come from the D-pad. Y grows downwards, which makes down +1000.
  SetVirtualPadButton(pad, kPadDpadLeft, true);
  SetVirtualPadButton(pad, kPadDpadDown, true);
  state = Read(device);
  EXPECT_EQ(state.lX, -1000);
  EXPECT_EQ(state.lY, 1000);
  // The D-pad is reported through the axes alone: the hat value stays at the one that means
  // centred.
  EXPECT_EQ(state.rgdwPOV[0], 0xFFFFFFFFu);
}

TEST_F(DirectInputTest, PlainJoystickKeepsItsOwnButtonOrderAndItsHatDeflects) {
  const int pad = Plug(VirtualPadKind::kPlainJoystick);
  ASSERT_GE(pad, 0);
  IDirectInputDevice7* device = OpenNewestJoystick();
  ASSERT_NE(device, nullptr);
  SetVirtualPadButton(pad, 0, true);
  // Index 13 lies beyond the eleven places of the controller layout, so it shows that a plain
  // joystick's buttons pass through under their own numbers.
  SetVirtualPadButton(pad, 13, true);
  SetVirtualPadAxis(pad, 2, 32767);   // Z
  SetVirtualPadAxis(pad, 3, -32768);  // Rz
  DIJOYSTATE state = Read(device);
  EXPECT_EQ(state.rgbButtons[0], 0x80);
  EXPECT_EQ(state.rgbButtons[13], 0x80);
  EXPECT_EQ(state.rgbButtons[1], 0);
  EXPECT_EQ(state.lZ, 65535);
  EXPECT_EQ(state.lRz, 0);

  struct Hat {
    int directions;
    LONG x, y;
  };
  // The sticks on X and Y are untouched, so the deflection comes from the hat alone. A diagonal
  // gives full travel on both axes, not a shortened one: left and up reads -1000, -1000.
  const Hat hats[] = {{0, 0, 0}, {kHatLeft | kHatUp, -1000, -1000}, {kHatRight, 1000, 0}, {kHatDown, 0, 1000}};
  for (const Hat& h : hats) {
    SetVirtualPadHat(pad, 0, h.directions);
    state = Read(device);
    EXPECT_EQ(state.lX, h.x) << h.directions;
    EXPECT_EQ(state.lY, h.y) << h.directions;
  }
}

TEST_F(DirectInputTest, UnpluggedJoystickIsReportedGoneAndItsInputSetsTheEvent) {
  const int pad = Plug(VirtualPadKind::kGameController);
  ASSERT_GE(pad, 0);
  IDirectInputDevice7* device = OpenNewestJoystick();
  ASSERT_NE(device, nullptr);
  // Kept while the joystick is still listed, since the calls after unplugging need an identifier
  // that the enumeration no longer gives.
  const GUID instance = Joysticks().back().guidInstance;
  // A manual-reset event, not signalled at first: waiting on it does not clear it. The waits below
  // use a timeout of 0, so they only look at its state.
  HANDLE event = CreateEventA(TRUE, FALSE);
  ASSERT_EQ(device->SetEventNotification(event), DI_OK);

  SetVirtualPadButton(pad, kPadSouth, true);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);  // SDL has not reported it yet
  ASSERT_EQ(input_->GetDeviceStatus(instance), DI_OK);     // takes SDL's news
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);

  const size_t before = Joysticks().size();
  ASSERT_TRUE(UnplugVirtualPad(pad));
  // The pad is already gone; without this TearDown would unplug it a second time.
  pads_.clear();
  EXPECT_EQ(input_->GetDeviceStatus(instance), DI_NOTATTACHED);
  EXPECT_EQ(Joysticks().size(), before - 1);
  DIJOYSTATE state{};
  // The device object outlives the hardware: it can still be called and answers with an error
  // until TearDown releases it.
  EXPECT_EQ(device->GetDeviceState(sizeof(state), &state), DIERR_UNPLUGGED);
  EXPECT_EQ(device->Acquire(), DIERR_UNPLUGGED);
  IDirectInputDevice7* again = nullptr;
  EXPECT_EQ(input_->CreateDeviceEx(instance, &again, nullptr), DIERR_DEVICENOTREG);
  // The device lives on until TearDown, so it has to let go of the event before the handle is
  // closed.
  device->SetEventNotification(nullptr);
  CloseHandle(event);
}

TEST_F(DirectInputTest, DevicesTakeOnlyTheirOwnDataFormatAndReadOnlyWhenAcquired) {
  IDirectInputDevice7* keyboard = nullptr;
  IDirectInputDevice7* mouse = nullptr;
  ASSERT_EQ(input_->CreateDeviceEx(GUID_SysKeyboard, &keyboard, nullptr), DI_OK);
  devices_.push_back(keyboard);
  ASSERT_EQ(input_->CreateDeviceEx(GUID_SysMouse, &mouse, nullptr), DI_OK);
  devices_.push_back(mouse);
  EXPECT_EQ(keyboard->SetDataFormat(&c_dfDIMouse2), DIERR_INVALIDPARAM);
  EXPECT_EQ(mouse->SetDataFormat(&c_dfDIKeyboard), DIERR_INVALIDPARAM);
  ASSERT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
  BYTE keys[256];
  EXPECT_EQ(keyboard->GetDeviceState(sizeof(keys), keys), DIERR_NOTACQUIRED);
  ASSERT_EQ(keyboard->Acquire(), DI_OK);
  // The size has to match the format exactly; one byte short of 256 is refused even though the
  // keyboard is acquired.
  EXPECT_EQ(keyboard->GetDeviceState(255, keys), DIERR_INVALIDPARAM);
  EXPECT_EQ(keyboard->GetDeviceState(sizeof(keys), keys), DI_OK);
  // Exclusive and non-exclusive contradict each other, so asking for both is an error.
  EXPECT_EQ(keyboard->SetCooperativeLevel(nullptr, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_BACKGROUND),
            DIERR_INVALIDPARAM);
  DIPROPRANGE range{{sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), DIJOFS_X, DIPH_BYOFFSET}, -1000, 1000};
  EXPECT_EQ(keyboard->SetProperty(DIPROP_RANGE, &range.diph), DIERR_INVALIDPARAM);
}

// Stands outside the fixture because SetUp there demands a successful start. While the switch is
// on, Initialize fails for both versions and even the keyboard, which is no joystick, cannot be
// created.
TEST(DirectInputStart, FailsWhenTheJoystickSubsystemCannotStart) {
  IDirectInput7* input = nullptr;
  ASSERT_EQ(CoCreateDirectInput(&input), DI_OK);
  FailDirectInputStart(true);
  EXPECT_EQ(input->Initialize(nullptr, DIRECTINPUT_VERSION_7), DIERR_GENERIC);
  EXPECT_EQ(input->Initialize(nullptr, DIRECTINPUT_VERSION_8), DIERR_GENERIC);
  IDirectInputDevice7* device = nullptr;
  EXPECT_EQ(input->CreateDeviceEx(GUID_SysKeyboard, &device, nullptr), DIERR_NOTINITIALIZED);
  // The switch is global, so it must be turned off again for later tests. The same object then
  // starts normally, which shows that a failed start can be retried.
  FailDirectInputStart(false);
  EXPECT_EQ(input->Initialize(nullptr, DIRECTINPUT_VERSION_8), DI_OK);
  input->Release();
}

// Keys and mouse buttons come from the events the window stand-in takes from
// SDL's queue: pushed events press keys.
TEST(InputRecord, KeysAndButtonsFollowTheEventsTakenFromSdlsQueue) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = Procedure;
  windowClass.lpszClassName = "karu input record";
  ASSERT_NE(RegisterClassExA(&windowClass), 0);
  HWND window = CreateWindowExA(0, "karu input record", "", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 64, 64, nullptr,
                                nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  IDirectInput7* input = nullptr;
  CoCreateDirectInput(&input);
  ASSERT_EQ(input->Initialize(nullptr, DIRECTINPUT_VERSION_7), DI_OK);
  IDirectInputDevice7* keyboard = nullptr;
  IDirectInputDevice7* mouse = nullptr;
  input->CreateDeviceEx(GUID_SysKeyboard, &keyboard, nullptr);
  input->CreateDeviceEx(GUID_SysMouse, &mouse, nullptr);
  keyboard->SetDataFormat(&c_dfDIKeyboard);
  mouse->SetDataFormat(&c_dfDIMouse2);
  keyboard->Acquire();
  mouse->Acquire();
  HANDLE changed = CreateEventA(TRUE, FALSE);
  keyboard->SetEventNotification(changed);

  ASSERT_TRUE(InjectKey(window, SDL_SCANCODE_RSHIFT, true));
  ASSERT_TRUE(InjectMouseButton(window, SDL_BUTTON_RIGHT, true));
  ASSERT_TRUE(InjectMouseButton(window, SDL_BUTTON_MIDDLE, true));
  EXPECT_FALSE(IsScancodeDown(SDL_SCANCODE_RSHIFT));  // still in SDL's queue
  MSG message;
  // Drains the queue without dispatching; taking the messages is what updates the key and button
  // record.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
  EXPECT_EQ(WaitForSingleObject(changed, 0), WAIT_OBJECT_0);
  BYTE keys[256];
  ASSERT_EQ(keyboard->GetDeviceState(sizeof(keys), keys), DI_OK);
  EXPECT_EQ(keys[0x36], 0x80);  // the right Shift's DIK code
  BYTE virtualKeys[256];
  ASSERT_TRUE(GetKeyboardState(virtualKeys));
  // The right Shift sets both its own virtual key and the general Shift key, but not the left one.
  EXPECT_EQ(virtualKeys[VK_SHIFT], 0x80);
  EXPECT_EQ(virtualKeys[VK_RSHIFT], 0x80);
  EXPECT_EQ(virtualKeys[VK_LSHIFT], 0);
  EXPECT_EQ(virtualKeys[VK_LBUTTON], 0);
  EXPECT_EQ(virtualKeys[VK_RBUTTON], 0x80);
  EXPECT_EQ(virtualKeys[VK_MBUTTON], 0x80);
  DIMOUSESTATE2 buttons{};
  ASSERT_EQ(mouse->GetDeviceState(sizeof(buttons), &buttons), DI_OK);
  // DirectInput orders the buttons left, right, middle, so the two pressed here land at indexes 1
  // and 2.
  EXPECT_EQ(std::vector<BYTE>(buttons.rgbButtons, buttons.rgbButtons + 8),
            (std::vector<BYTE>{0, 0x80, 0x80, 0, 0, 0, 0, 0}));

  ASSERT_TRUE(InjectKey(window, SDL_SCANCODE_RSHIFT, false));
  ASSERT_TRUE(InjectMouseButton(window, SDL_BUTTON_RIGHT, false));
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
  ASSERT_EQ(keyboard->GetDeviceState(sizeof(keys), keys), DI_OK);
  EXPECT_EQ(keys[0x36], 0);
  // Only the middle button is still down: index 2 is bit 2, which is 4.
  EXPECT_EQ(MouseButtonsHeld(), 4u);

  // Held input does not outlive the last window.
  keyboard->Release();
  mouse->Release();
  input->Release();
  CloseHandle(changed);
  DestroyWindow(window);
  UnregisterClassA("karu input record", nullptr);
  // No release was ever injected for the middle button, so the 4 seen above has to be cleared by
  // the window's end.
  EXPECT_EQ(MouseButtonsHeld(), 0u);
}

// A joystick device of the multimedia functions, written as the driver's
// event records into a plain file.
std::string JoystickEvents(const std::vector<js_event>& events) {
  // Passes the length explicitly because the records contain zero bytes, which would otherwise end
  // the string early.
  return std::string(reinterpret_cast<const char*>(events.data()), events.size() * sizeof(js_event));
}

TEST(MultimediaJoystick, ReadsTheDriversEventsAsPositionsAndButtons) {
  TempFolder folder;
  const uint8_t init = JS_EVENT_INIT;
  // Each record holds a time, a value, a type and an axis or button number. The first three
  // describe the state at opening; the fourth moves axis 1 from the centre to its end, so the
  // later record has to win.
  const std::string path = folder.Write("js0", JoystickEvents({{0, -32767, JS_EVENT_AXIS | init, 0},
                                                               {0, 0, JS_EVENT_AXIS | init, 1},
                                                               {0, 1, JS_EVENT_BUTTON | init, 2},
                                                               {0, 32767, JS_EVENT_AXIS, 1}}));
  // From here on the joystick functions look for their devices in this folder. The setting is
  // global, so the test clears it at its end.
  SetJoystickDeviceFolder(folder.Path().c_str());

  JOYCAPSA caps{};
  ASSERT_EQ(joyGetDevCapsA(0, &caps, sizeof(caps)), JOYERR_NOERROR);
  EXPECT_EQ(caps.wNumAxes, 2u);  // a device that does not say: two axes
  EXPECT_EQ(caps.wCaps & (JOYCAPS_HASZ | JOYCAPS_HASR), 0u);
  // An id with no device file is merely unplugged, while 16 lies past the valid ids 0 to 15 and is
  // a bad parameter.
  EXPECT_EQ(joyGetDevCapsA(1, &caps, sizeof(caps)), JOYERR_UNPLUGGED);
  EXPECT_EQ(joyGetDevCapsA(16, &caps, sizeof(caps)), JOYERR_PARMS);

  JOYINFOEX info{};
  info.dwSize = sizeof(JOYINFOEX);
  info.dwFlags = JOY_RETURNALL;
  ASSERT_EQ(joyGetPosEx(0, &info), JOYERR_NOERROR);
  // The driver's signed range is moved to 0..0xFFFF: -32767 becomes 0 and 32767 becomes 0xFFFF. An
  // axis the device never mentions reads as the middle.
  EXPECT_EQ(info.dwXpos, 0u);
  EXPECT_EQ(info.dwYpos, 0xFFFFu);
  EXPECT_EQ(info.dwZpos, 0x7FFFu);  // centred
  // Button 2 is bit 2 of the mask, so 4.
  EXPECT_EQ(info.dwButtons, 4u);
  EXPECT_EQ(info.dwButtonNumber, 1u);
  EXPECT_EQ(info.dwPOV, JOY_POVCENTERED);
  EXPECT_EQ(joyGetPosEx(1, &info), JOYERR_UNPLUGGED);

  // Events written later are read at the next call.
  folder.Write("js0", JoystickEvents({{0, -32767, JS_EVENT_AXIS | init, 0},
                                      {0, 0, JS_EVENT_AXIS | init, 1},
                                      {0, 1, JS_EVENT_BUTTON | init, 2},
                                      {0, 32767, JS_EVENT_AXIS, 1},
                                      {0, 0, JS_EVENT_BUTTON, 2}}));
  // The rewritten file repeats the first four records and adds the release of button 2, as if the
  // device had sent one more event.
  ASSERT_EQ(joyGetPosEx(0, &info), JOYERR_NOERROR);
  EXPECT_EQ(info.dwButtons, 0u);
  SetJoystickDeviceFolder(nullptr);
}

}  // namespace
