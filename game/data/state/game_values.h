// Game-wide values that many parts of the game read: the chip size and
// display scale chosen from Game.dat, the frame step, and the place in the
// event code that the interpreter last published for error messages.
#pragma once

#include <string>

// The game folder, absolute, with its trailing separator; the data folder
// is the game folder, a backslash and "Data\". The start-up sets both.
extern std::string GameFolder;
extern std::string DataFolder;

extern int ChipSize;      // 32, or 16 for games of 16-pixel chips
extern int DisplayScale;  // 1, or 2 for games of 16-pixel chips
extern int FrameStep;     // ticks of 1/60 s that one frame advances
// The transparent flag of the game's tile and picture draws: 1.
extern int DrawTransparentFlag;

// Set by the interpreter before each command it runs.
extern int ErrorLocationMapEvent;
extern int ErrorLocationCommonEvent;
extern int ErrorLocationLine;

// 60 divided by the frames-per-second setting byte. A byte that does not give
// a whole positive step (0, negative, above 60) keeps the step of 1, so a
// damaged or short Game.dat can never divide by zero.
int FrameStepFromRate(int framesPerSecond);

// Set while a load into the running game is under way: interpreters return
// at once.
extern bool InterpreterAbort;

// True when the game runs as the editor's test play: errors only an author
// needs to see are shown then.
extern bool TestPlayFlag;
// Set while a recorded play is played back from its replay log; the stop
// request ends the playback at the frame loop's next pass.
extern bool ReplayPlayback;
extern bool ReplayStopRequest;

// 1 while the outside MIDI player can play the game's MIDI music.
extern int MidiAvailable;

// Set when a map the game needs could not be read (its file missing or
// damaged): the game ends, and the process ends with exit code 1, as for the
// other damaged data files.
extern bool GameDataFailed;

// True from the library's start to its end: only then is there a game
// screen (the error banner is a message box before and after).
extern bool LibraryRunning;

// Every game-wide value back to its value at process start: the ones above,
// DbReadErrorFlag, SaveVersion, the Game.ini values and
// both random sources (the game's unseeded, the runtime's at state 1). The
// game-state routine calls it when it builds and when it tears down.
void ResetGameValues();
