// The headless runner: a game folder played through the player's own
// start-up for a number of frames, with SDL's offscreen and dummy drivers,
// its window focused as a desktop would, on a fake clock that only the main
// thread's waits advance. Input comes from a replay log played back from the
// start block, or is recorded into one; an event script adds what the log
// does not carry. A wait for a key takes the script's next key or returns at
// once, so a run never hangs. Each run has a run-time folder of its own, so
// it never meets the windows of players or runs open on the machine.
#pragma once

#include <map>
#include <string>

struct HeadlessOptions {
  std::string folder;                    // the game folder (relative to the current folder)
  std::string commandLine;               // the game's command line ("Test_Of_Main")
  int frames = 60;                       // the run ends before frame frames + 1
  std::string replayIn;                  // a log to play back; "" records
  std::string replayOut;                 // where a recording run writes its log
  std::string script;                    // the event script's text
  std::map<int, std::string> pngFrames;  // frame -> PNG of what was presented after it
  std::string variablesOut;              // the variable store at the end, as text
  // The kept sound output at the end, as a 16-bit stereo 44.1 kHz WAVE
  // file; and its frames by game frame (sound_trace.h).
  std::string soundOut;
  std::string soundTraceOut;
  // The folder of the window locks that the double-start check looks at;
  // "" a fresh private one, removed at the end of the run.
  std::string runTimeFolder;
};

// Runs the game; the player's exit code (a folder that cannot be played: 2).
// Ends early when the game quits, its window closes or a played-back log
// runs out (before the start block resets the game). Throws
// std::runtime_error for a script or a log that cannot be read.
int RunHeadless(const HeadlessOptions& options);
