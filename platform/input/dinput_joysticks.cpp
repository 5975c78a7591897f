// The SDL joysticks behind the DirectInput stand-in's joystick devices.
#include "platform/input/dinput_internal.h"
#include "platform/kernel/kernel.h"
#include "platform/sjis.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

// Finds, opens, reads and describes SDL's joysticks for the DirectInput objects. OpenSdlJoystick
// enters a device record in g_opened, TakeSdlJoystickNews signals the records that queued events
// belong to, and ReadSdlJoystick turns SDL's current state into a DIJOYSTATE. The list holds plain
// pointers, so CloseSdlJoystick must run before a record is freed. g_mutex guards the list and the
// cached descriptions, and no SDL call is made while it is held.
std::mutex g_mutex;
std::vector<InputDeviceState*> g_opened;  // joystick devices with an SDL joystick open
// Descriptions by instance id: a name converts once per plugged-in device.
std::map<SDL_JoystickID, DIDEVICEINSTANCEA> g_described;

// The tag of our instance GUIDs; Data1 holds SDL's instance id.
constexpr GUID kInstanceTag{0, 0x4B41, 0x5255, {'j', 'o', 'y', 's', 't', 'i', 'c', 'k'}};

// A game controller's buttons in DIJOYSTATE order.
// clang-format off
constexpr SDL_GameControllerButton kControllerButtons[] = {
    SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,         SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,      SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_GUIDE,
};
// clang-format on

// A plain joystick's axes 0-5 go to X, Y, Z, Rz, Rx, Ry (indices of InputDeviceState::axes).
constexpr int kPlainAxisSlots[6] = {0, 1, 2, 5, 3, 4};

// SDL's -32768..32767 into the axis's range: the dead zone around the centre
// reads as the centre, the rest is stretched over each half of the range.
LONG ScaleAxis(int raw, const AxisSetting& axis) {
  const int64_t low = axis.min, high = axis.max;
  // The half is rounded down: the default range 0 to 65535 has its centre at 32767, with 32767
  // steps below it and 32768 above.
  const int64_t centre = low + (high - low) / 2;
  // The negative side has one step more, so -32768 is cut to 32767 and both ends reach the exact
  // limits of the range.
  const int64_t magnitude = std::min<int64_t>(std::abs(static_cast<int64_t>(raw)), 32767);
  const int64_t dead = static_cast<int64_t>(axis.deadZone) * 32767 / 10000;
  if (magnitude <= dead) return static_cast<LONG>(centre);
  const int64_t span = raw < 0 ? centre - low : high - centre;
  // Counting from the edge of the dead zone avoids a jump on leaving it. With deadZone 1000 (dead
  // is 3276) and a range of -1000 to 1000, raw 18000 gives 14724 * 1000 / 29491 = 499.
  const int64_t scaled = (magnitude - dead) * span / (32767 - dead);
  return static_cast<LONG>(raw < 0 ? centre - scaled : centre + scaled);
}

// The D-pad or first hat as four flags, so that ReadSdlJoystick can treat both kinds of device
// alike.
struct Directions {
  bool left = false, right = false, up = false, down = false;
};

void ReadController(SDL_GameController* controller, int raw[6], Directions& pad, BYTE* buttons) {
  raw[0] = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
  raw[1] = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY);
  // The right stick fills slots 2 and 5 (Z and Rz). Slots 3 and 4 keep the caller's 0, so Rx and
  // Ry read as centred.
  raw[2] = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX);
  raw[5] = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTY);
  pad.left = SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  pad.right = SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  pad.up = SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_UP);
  pad.down = SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  int i = 0;
  for (SDL_GameControllerButton button : kControllerButtons) {
    buttons[i++] = SDL_GameControllerGetButton(controller, button) ? 0x80 : 0;
  }
}

void ReadPlainJoystick(SDL_Joystick* joystick, int raw[6], Directions& pad, BYTE* buttons) {
  // Axes the device lacks keep raw 0 and read as centred; those past the sixth are ignored. SDL's
  // negative count on failure runs the loop zero times.
  const int axes = std::min(SDL_JoystickNumAxes(joystick), 6);
  for (int i = 0; i < axes; ++i) raw[kPlainAxisSlots[i]] = SDL_JoystickGetAxis(joystick, i);
  if (SDL_JoystickNumHats(joystick) > 0) {
    const Uint8 hat = SDL_JoystickGetHat(joystick, 0);
    // The hat is a bit mask, so a diagonal sets two flags.
    pad.left = hat & SDL_HAT_LEFT;
    pad.right = hat & SDL_HAT_RIGHT;
    pad.up = hat & SDL_HAT_UP;
    pad.down = hat & SDL_HAT_DOWN;
  }
  const int count = std::min(SDL_JoystickNumButtons(joystick), 32);
  for (int i = 0; i < count; ++i) buttons[i] = SDL_JoystickGetButton(joystick, i) ? 0x80 : 0;
}

void SetEventsOf(SDL_JoystickID id) {
  std::lock_guard lock(g_mutex);
  // Several devices may have the same joystick open, so the search goes on after a match.
  for (InputDeviceState* device : g_opened) {
    if (device->id == id && device->event) SetEvent(device->event);
  }
}

}  // namespace

bool StartSdlJoysticks() {
  // Headless runs and unfocused windows still read pads.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // SDL counts subsystem starts, so a success here must be paired with one StopSdlJoysticks.
  return SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0;
}

void StopSdlJoysticks() { SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER); }

void TakeSdlJoystickNews() {
  // Lets SDL queue what the devices have sent, so that the loop below finds it.
  SDL_JoystickUpdate();
  SDL_Event events[32];
  int count;
  // The range covers the joystick and game-controller events and stops before the finger events,
  // so keyboard, mouse and window events stay queued. Batches of up to 32 are taken until none is
  // left or SDL reports an error with -1.
  while ((count = SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_JOYAXISMOTION, SDL_FINGERDOWN - 1)) > 0) {
    for (int i = 0; i < count; ++i) {
      const Uint32 type = events[i].type;
      // A device's arrival names a device index, not an instance.
      if (type == SDL_JOYDEVICEADDED || type == SDL_CONTROLLERDEVICEADDED) continue;
      if (type == SDL_JOYDEVICEREMOVED) {
        std::lock_guard lock(g_mutex);
        g_described.erase(events[i].jdevice.which);
      }
      // The joystick and controller events that get here hold the instance id at the same place,
      // so jaxis serves for all. A removal also sets the event, which lets a waiting caller find
      // the device gone.
      SetEventsOf(events[i].jaxis.which);
    }
  }
}

GUID JoystickInstanceGuid(SDL_JoystickID id) {
  GUID guid = kInstanceTag;
  guid.Data1 = static_cast<DWORD>(id);
  return guid;
}

bool JoystickIdOfGuid(const GUID& guid, SDL_JoystickID* id) {
  GUID tag = guid;
  // With the id blanked, the rest must equal the tag. A match says nothing about whether the
  // joystick is still attached.
  tag.Data1 = 0;
  if (!(tag == kInstanceTag)) return false;
  *id = static_cast<SDL_JoystickID>(guid.Data1);
  return true;
}

int JoystickDeviceIndex(SDL_JoystickID id) {
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
  }
  return -1;
}

bool OpenSdlJoystick(InputDeviceState& device, int deviceIndex) {
  if (SDL_IsGameController(deviceIndex)) {
    device.controller = SDL_GameControllerOpen(deviceIndex);
    // This pointer belongs to the controller; closing the controller releases it, so it is not
    // closed separately.
    device.joystick = device.controller ? SDL_GameControllerGetJoystick(device.controller) : nullptr;
  } else {
    device.joystick = SDL_JoystickOpen(deviceIndex);
  }
  if (!device.joystick) return false;
  device.id = SDL_JoystickInstanceID(device.joystick);
  // Listed only once the id is set, because SetEventsOf matches on it.
  std::lock_guard lock(g_mutex);
  g_opened.push_back(&device);
  return true;
}

void CloseSdlJoystick(InputDeviceState& device) {
  {
    // Leaves the list first, so no event is set for a record being closed. Erasing an unlisted
    // record changes nothing, which covers a failed open.
    std::lock_guard lock(g_mutex);
    std::erase(g_opened, &device);
  }
  if (device.controller) {
    SDL_GameControllerClose(device.controller);
  } else if (device.joystick) {
    SDL_JoystickClose(device.joystick);
  }
  device.controller = nullptr;
  device.joystick = nullptr;
}

bool IsSdlJoystickAttached(const InputDeviceState& device) {
  return device.joystick && SDL_JoystickGetAttached(device.joystick);
}

void ReadSdlJoystick(const InputDeviceState& device, DIJOYSTATE* state) {
  *state = DIJOYSTATE{};
  for (DWORD& pov : state->rgdwPOV) pov = 0xFFFFFFFFu;
  int raw[6] = {};
  Directions pad;
  if (device.controller) {
    ReadController(device.controller, raw, pad, state->rgbButtons);
  } else {
    ReadPlainJoystick(device.joystick, raw, pad, state->rgbButtons);
  }
  LONG* axes[6] = {&state->lX, &state->lY, &state->lZ, &state->lRx, &state->lRy, &state->lRz};
  for (int i = 0; i < 6; ++i) *axes[i] = ScaleAxis(raw[i], device.axes[i]);
  // The D-pad or hat deflects the stick fully.
  if (pad.left) state->lX = device.axes[0].min;
  // Right is applied after left, and down after up, so the later one wins if both are held.
  if (pad.right) state->lX = device.axes[0].max;
  if (pad.up) state->lY = device.axes[1].min;
  if (pad.down) state->lY = device.axes[1].max;
}

void DescribeJoystick(int deviceIndex, DIDEVICEINSTANCEA* instance) {
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  {
    std::lock_guard lock(g_mutex);
    if (const auto known = g_described.find(id); known != g_described.end()) {
      *instance = known->second;
      return;
    }
  }
  DIDEVICEINSTANCEA described{};
  described.dwSize = sizeof(described);
  described.guidInstance = JoystickInstanceGuid(id);
  const SDL_JoystickGUID product = SDL_JoystickGetDeviceGUID(deviceIndex);
  static_assert(sizeof(product.data) == sizeof(GUID));
  std::memcpy(&described.guidProduct, product.data, sizeof(GUID));
  described.dwDevType = DIDEVTYPE_JOYSTICK;
  const char* name = SDL_IsGameController(deviceIndex) ? SDL_GameControllerNameForIndex(deviceIndex)
                                                       : SDL_JoystickNameForIndex(deviceIndex);
  const std::string sjis = Utf8ToSjis(name ? name : "");
  // Cut to the field, never inside a double-byte character.
  size_t length = 0;
  while (length < sjis.size()) {
    const size_t next = length + (IsSjisLeadByte(static_cast<unsigned char>(sjis[length])) ? 2 : 1);
    // 259 bytes leave room for the NUL that the zeroed record supplies. At length 258 a
    // double-byte character would end at 260, so it is left out whole.
    if (next > sizeof(described.tszInstanceName) - 1) break;
    length = next;
  }
  // A lead byte that ends the text counts as two and would overshoot it by one.
  length = std::min(length, sjis.size());
  std::memcpy(described.tszInstanceName, sjis.data(), length);
  std::memcpy(described.tszProductName, described.tszInstanceName, sizeof(described.tszProductName));
  *instance = described;
  // The lock was free during the conversion, so two threads may describe the same new device; the
  // later one overwrites the entry.
  std::lock_guard lock(g_mutex);
  g_described[id] = described;
}
