// The real hooks table: message boxes through SDL and on stderr, process
// exit, debugger output.
#include "platform/hooks.h"

#include "platform/sjis.h"
#include "platform/window/window.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool EnvSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

bool MessageBoxesOnDisplay() { return !HeadlessVideoDriverNamed() && (EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY")); }

namespace {

Uint32 BoxFlags(unsigned type) {
  switch (type & 0xF0) {
    case MB_ICONERROR: return SDL_MESSAGEBOX_ERROR;
    case MB_ICONWARNING: return SDL_MESSAGEBOX_WARNING;
    default: return SDL_MESSAGEBOX_INFORMATION;
  }
}

// Shows the box; the button pressed, or 0 when no box could be shown.
int ShowSdlBox(const std::string& text, const std::string& caption, unsigned type) {
  const unsigned buttons = type & 0x0F;
  const SDL_MessageBoxButtonData yesNo[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "はい"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "いいえ"},
  };
  const SDL_MessageBoxButtonData okCancel[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "キャンセル"},
  };
  const SDL_MessageBoxButtonData ok[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"},
  };
  SDL_MessageBoxData box{};
  box.flags = BoxFlags(type);
  box.title = caption.c_str();
  box.message = text.c_str();
  if (buttons == MB_YESNO) {
    box.buttons = yesNo;
    box.numbuttons = 2;
  } else if (buttons == MB_OKCANCEL) {
    box.buttons = okCancel;
    box.numbuttons = 2;
  } else {
    box.buttons = ok;
    box.numbuttons = 1;
  }
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) return 0;
  // Closing the box without a button counts as its escape button.
  if (pressed < 0) return box.numbuttons == 2 ? box.buttons[1].buttonid : IDOK;
  return pressed;
}

int RealMessageBox(const char* text, const char* caption, unsigned type) {
  const std::string utf8Text = SjisToUtf8(text ? text : "");
  const std::string utf8Caption = SjisToUtf8(caption ? caption : "");
  // Every box leaves its line on stderr as well, written before the box is
  // shown: a player who started the game from a terminal reads there why it
  // stopped once the box is gone, or where no box could be shown.
  std::fprintf(stderr, "[%s] %s\n", utf8Caption.c_str(), utf8Text.c_str());
  if (MessageBoxesOnDisplay()) {
    if (int pressed = ShowSdlBox(utf8Text, utf8Caption, type)) return pressed;
  }
  // Nobody can answer: the first button stands.
  return (type & 0x0F) == MB_YESNO ? IDYES : IDOK;
}

void RealExitProcess(int code) { std::exit(code); }

void RealDebugOutput(const char* text) {
  if (EnvSet("KARU_DEBUG_OUTPUT")) std::fputs(SjisToUtf8(text ? text : "").c_str(), stderr);
}

int RealWaitForKey(int (*wait)()) { return wait(); }

}  // namespace

constinit Seam<PlatformHooks> PlatformHooksSeam{{
    .messageBox = RealMessageBox,
    .exitProcess = RealExitProcess,
    .debugOutput = RealDebugOutput,
    .waitForKey = RealWaitForKey,
}};

int MessageBoxA(void*, const char* text, const char* caption, unsigned type) {
  return PlatformHooksSeam->messageBox(text, caption, type);
}

void WriteTerminalLine(const char* text) { std::fprintf(stderr, "%s\n", SjisToUtf8(text ? text : "").c_str()); }

void ExitProcess(int code) {
  PlatformHooksSeam->exitProcess(code);
  std::abort();  // an exit hook must not return
}
