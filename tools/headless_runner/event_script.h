// The runner's script of SDL events by frame, for the input a replay log
// does not carry (function keys, Print Screen, the mouse, typed text, the
// window's close box). One event a line, "#" starts a comment:
//   FRAME key NAME          pressed before FRAME, released before FRAME + 1
//   FRAME keydown NAME      FRAME keyup NAME       (SDL key names: F12, PrintScreen, Z, ...)
//   FRAME mousedown BUTTON  FRAME mouseup BUTTON   (1 left, 2 middle, 3 right)
//   FRAME mousemove X Y     (window pixels)
//   FRAME text UTF-8 TEXT
//   FRAME close             (SDL_QUIT, as a closed window or SIGTERM gives)
// Frames count from 1; the events of frame n are pushed as its pass begins
// and reach the game in its n-th frame.
#pragma once

#include <map>
#include <string>
#include <vector>

struct ScriptEvent {
  enum Kind { kKeyDown, kKeyUp, kMouseDown, kMouseUp, kMouseMove, kText, kClose } kind;
  int a = 0, b = 0;  // scancode or button; or x, y
  std::string text;
};

struct EventScript {
  std::map<int, std::vector<ScriptEvent>> byFrame;

  // Pushes the events of the frame into SDL's queue for the main window.
  void Inject(int frame) const;
  // Takes the first key press after the frame out of the script (the wait
  // for a key answers with it); 0 when the script holds none.
  int TakeNextKey(int afterFrame);
};

// Reads the script; throws std::runtime_error naming the bad line.
EventScript ReadEventScript(const std::string& text);
