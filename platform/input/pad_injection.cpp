/*
 * Handles map to open SDL virtual joysticks under one mutex, which each public call holds for its
 * whole length. Plugging starts the joystick subsystem, attaches a device and opens it; unplugging
 * undoes these steps. The setters in between pass state to SDL only for a handle still in the map.
 */
#include "platform/input/pad_injection.h"

#include <SDL.h>

#include <map>
#include <mutex>

namespace {

std::mutex g_mutex;
int g_nextHandle = 0;
std::map<int, SDL_Joystick*> g_pads;  // open for setting its state

SDL_Joystick* PadOf(int pad) {
  const auto found = g_pads.find(pad);
  return found == g_pads.end() ? nullptr : found->second;
}

SDL_VirtualJoystickDesc DescriptionOf(VirtualPadKind kind) {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  if (kind == VirtualPadKind::kGameController) {
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    // The count is the last index plus one: the D-pad's right button is 14, which makes 15
    // buttons.
    desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    desc.name = "Virtual Controller";
  } else {
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = 4;
    desc.nbuttons = 16;
    desc.nhats = 1;
    desc.name = "Virtual Joystick";
  }
  return desc;
}

}  // namespace

int PlugVirtualPad(VirtualPadKind kind) {
  std::lock_guard lock(g_mutex);
  // Each plugged pad holds the joystick subsystem, so the pad stays while
  // its readers start and stop theirs.
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return -1;
  const SDL_VirtualJoystickDesc desc = DescriptionOf(kind);
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  SDL_Joystick* joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
  // A failure at either step takes back what was done, so that no attached device or subsystem
  // start is left behind.
  if (!joystick) {
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return -1;
  }
  g_pads[g_nextHandle] = joystick;
  // The number only rises, so the handle of an unplugged pad does not come to mean a later one.
  return g_nextHandle++;
}

bool UnplugVirtualPad(int pad) {
  std::lock_guard lock(g_mutex);
  SDL_Joystick* joystick = PadOf(pad);
  if (!joystick) return false;
  // Detaching takes a device index, and indexes shift as joysticks come and go, so the pad is
  // looked up by its lasting instance id.
  const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  }
  SDL_JoystickClose(joystick);
  g_pads.erase(pad);
  // Balances the start made in PlugVirtualPad, since SDL counts starts and stops of a subsystem.
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  return true;
}

bool SetVirtualPadButton(int pad, int button, bool down) {
  std::lock_guard lock(g_mutex);
  SDL_Joystick* joystick = PadOf(pad);
  return joystick && SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0) == 0;
}

bool SetVirtualPadAxis(int pad, int axis, int value) {
  std::lock_guard lock(g_mutex);
  SDL_Joystick* joystick = PadOf(pad);
  return joystick && SDL_JoystickSetVirtualAxis(joystick, axis, static_cast<Sint16>(value)) == 0;
}

bool SetVirtualPadHat(int pad, int hat, int directions) {
  std::lock_guard lock(g_mutex);
  SDL_Joystick* joystick = PadOf(pad);
  return joystick && SDL_JoystickSetVirtualHat(joystick, hat, static_cast<Uint8>(directions)) == 0;
}
