/*
 * Parses the script text into events filed by frame, then hands them out in two ways. Inject sends
 * one frame's events to the main window in script order and leaves them stored, while TakeNextKey
 * removes a key press so that Inject cannot send it again. Bad key names and arguments throw
 * during parsing, before any event is sent.
 */
#include "tools/headless_runner/event_script.h"

#include "engine/core/window/main_window.h"
#include "platform/input/dik_codes.h"
#include "platform/window/window_injection.h"

#include <SDL.h>

#include <sstream>
#include <stdexcept>

namespace {

int Scancode(const std::string& name, int line) {
  const SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
  if (code == SDL_SCANCODE_UNKNOWN) throw std::runtime_error("line " + std::to_string(line) + ": no key " + name);
  return code;
}

}  // namespace

EventScript ReadEventScript(const std::string& text) {
  EventScript script;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Blank and comment lines count too, so the number in an error matches the line in the script.
    ++number;
    // The cut comes before parsing, so typed text cannot hold a "#": "5 text a#b" types "a".
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    int frame = 0;
    std::string kind;
    // Skips blank lines, and also any line that does not start with a number.
    if (!(words >> frame)) continue;
    if (!(words >> kind) || frame < 1) throw std::runtime_error("line " + std::to_string(number) + ": bad event");
    ScriptEvent event{};
    std::string name;
    if (kind == "key" || kind == "keydown" || kind == "keyup") {
      words >> name;
      event.a = Scancode(name, number);
      event.kind = kind == "keyup" ? ScriptEvent::kKeyUp : ScriptEvent::kKeyDown;
      if (kind == "key") {
        ScriptEvent release = event;
        release.kind = ScriptEvent::kKeyUp;
        // "5 key Z" files the press under frame 5 and the release under frame 6.
        script.byFrame[frame + 1].push_back(release);
      }
    } else if (kind == "mousedown" || kind == "mouseup") {
      words >> event.a;
      event.kind = kind == "mousedown" ? ScriptEvent::kMouseDown : ScriptEvent::kMouseUp;
    } else if (kind == "mousemove") {
      words >> event.a >> event.b;
      event.kind = ScriptEvent::kMouseMove;
    } else if (kind == "text") {
      // Takes the rest of the line with its inner spaces; if nothing is left, the read fails and
      // is reported below as bad arguments.
      std::getline(words >> std::ws, event.text);
      event.kind = ScriptEvent::kText;
    } else if (kind == "close") {
      event.kind = ScriptEvent::kClose;
    } else {
      throw std::runtime_error("line " + std::to_string(number) + ": no event " + kind);
    }
    // Reaching the end of the line is no failure by itself, so "9 close" passes, while "9
    // mousemove 10" lacks its y and throws.
    if (words.fail()) throw std::runtime_error("line " + std::to_string(number) + ": bad arguments");
    script.byFrame[frame].push_back(event);
  }
  return script;
}

void EventScript::Inject(int frame) const {
  const auto found = byFrame.find(frame);
  if (found == byFrame.end()) return;
  HWND window = QueryMainWindowHandle();
  for (const ScriptEvent& event : found->second) {
    switch (event.kind) {
      case ScriptEvent::kKeyDown: InjectKey(window, event.a, true); break;
      case ScriptEvent::kKeyUp: InjectKey(window, event.a, false); break;
      case ScriptEvent::kMouseDown: InjectMouseButton(window, event.a, true); break;
      case ScriptEvent::kMouseUp: InjectMouseButton(window, event.a, false); break;
      case ScriptEvent::kMouseMove: InjectMouseMotion(window, event.a, event.b); break;
      case ScriptEvent::kText: InjectText(window, event.text.c_str()); break;
      case ScriptEvent::kClose: InjectQuitRequest(); break;
    }
  }
}

int EventScript::TakeNextKey(int afterFrame) {
  // upper_bound skips afterFrame itself, so a press in that same frame is not taken.
  for (auto it = byFrame.upper_bound(afterFrame); it != byFrame.end(); ++it) {
    std::vector<ScriptEvent>& events = it->second;
    for (auto event = events.begin(); event != events.end(); ++event) {
      if (event->kind != ScriptEvent::kKeyDown) continue;
      // Read before the erase, which invalidates the iterator. The matching release stays in the
      // script and is still injected at its frame.
      const int key = DikFromScancode(event->a);
      events.erase(event);
      return key;
    }
  }
  return 0;
}
