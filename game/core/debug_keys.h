// The function keys of the game scene, handled once a frame from the press
// edges of the input state: F4 steps the window scale, F5 the frame skip, F8
// the title line's information, F9 shows the test play's variable list, F12
// returns to the title, Print Screen takes a screenshot.
#pragma once

#include <string>

// With query 1 only gives the frame-skip level that F5 chose (0-2);
// otherwise handles the keys pressed this frame and gives -1.
int HandleDebugKeys(int query);
// The window-scale mode and the frame-skip level of the keys back to 0.
void ResetDebugKeys();

// Presents the frame, writes the screen as "ScreenShot_<date>_<time>.png"
// into the current folder and shows the green notice naming the file until
// a key is pressed. Gives the file's name; when the file cannot be written,
// or would lie outside the game folder (game_folder_writes.h), logs that,
// shows no notice and gives "".
std::string TakeScreenshot();
