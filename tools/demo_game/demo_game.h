// The demo game: a small game written from code with the fixture writers,
// played by `./play` without a folder and by the end-to-end tests. Each
// part of the game has its own function, so later work adds its maps,
// events and messages where they belong.
#pragma once

#include <string>

// Writes the whole demo game into the folder (made when missing).
void WriteDemoGame(const std::string& folder);

// The demo's fixed values that tests and tools look at.
inline constexpr char kDemoTitle[] = "Karu Demo";
inline constexpr int kDemoStartMap = 0, kDemoStartX = 9, kDemoStartY = 7;
inline constexpr int kDemoSecondMap = 1;  // reached by a transfer
// Variables the demo's common events use: the party's gold, a frame
// counter kept by a parallel event, and a flag set once the game has
// started (variable 0 is the scenario hook's: it picks the run queue).
inline constexpr int kDemoGoldVariable = 2000001;
inline constexpr int kDemoFrameCountVariable = 2000002;
inline constexpr int kDemoStartedVariable = 2000005;
// The talking event under the hero's start: decide makes it speak, once
// (while the talked flag is 0); it writes the answer of its choice: 1 yes,
// 2 no (cancel).
inline constexpr int kDemoTalkedVariable = 2000003;
inline constexpr int kDemoAnswerVariable = 2000004;
