// The system state: the record through which the frame loop, the
// interpreter, the message and choice windows and the world hand requests
// to each other (the scene to run, a pending transfer, the message and
// choice handshakes, screen transitions, the screen-out and restart flags).
// One game-wide object (TheSystemState), reset at every start of the game.
//
// It sits in the data layer because the variable store reads it (system
// variables 12, 20 and 23), and every layer above reads and writes it.
// otherStrings is kept for the windows and the world, which give it its
// meaning; it is copied and reset with the record.
#pragma once

#include <cstdint>
#include <string>

struct EventInterpreter;

// The scene numbers: the game scene, back to the start block, quit.
constexpr int32_t kSceneGame = 1, kSceneStartBlock = 0, kSceneQuit = -1;
// The message owner mode of an interpreter paused until the message closes.
constexpr int32_t kMessageOwnerPaused = 1;

struct SystemState {
  int32_t sceneNumber = kSceneStartBlock;
  // Handed from the show-message command to the message window; a command
  // waits while it is not empty.
  std::string pendingMessageText;
  // The screen transition (the screen-out and screen-in commands, drawn by
  // the display's screen effects): the data folder and the rule graphic's
  // file name, empty for a plain fade.
  std::string ruleFileName;
  std::string pendingChoiceText;
  int32_t messageOwnerMode = -1;  // 1: the owner is paused until the window closes
  int32_t messageValue = 99;
  int32_t choiceCount = 0;
  int32_t choiceCancelNumber = 0;
  int32_t choiceFlags = 0;          // extra keys of the choice (results 98, 99)
  int32_t choiceOwnerIndent = -1;   // the indent whose branch result receives the choice
  int32_t reservedCommonEvent = 0;  // started when the main interpreter is next idle; 0 none
  uint8_t windowBusy = 0;           // a message or choice window is up
  uint8_t transferPending = 0;
  uint8_t transitionActive = 0;                           // a screen-in transition is drawing
  int32_t transferMap = 0, transferX = 0, transferY = 0;  // x, y in tiles
  int32_t transferDirection = 0;
  EventInterpreter* messageOwner = nullptr;
  EventInterpreter* choiceOwner = nullptr;
  // The message stays open for the choice that follows it (the choices
  // command came with the message), and that choice has closed.
  uint8_t messageHeld = 0;
  uint8_t messageCloseHeld = 0;
  uint8_t hidden = 0;  // set by the screen-out command: nothing is drawn
  // While the transition is active interpreters run no commands and the
  // hero takes no input; set with the transition's graphic, cleared when it
  // ends.
  uint8_t waitForTransition = 0;
  uint8_t plainFade = 1;           // the transition fades without a rule graphic
  int32_t transitionCounter = 20;  // counts down by the frame step, not below -10
  int32_t transitionFrames = 20;
  int32_t ruleGraph = 0;
  // The two screen-size work graphs: the screen captured by the screen-out
  // command, and the still picture shown while the map is frozen; -1 until
  // the start block makes them (RecreateScreenBuffers), which needs the
  // library.
  int32_t capturedScreen = -1;
  uint8_t restartFlag = 0;  // a load replaced the game: the next frame rebuilds
  int32_t frozenScreen = -1;
  int32_t messageStateValue = 0;    // system variable 12: 1 while a message is open
  uint8_t allShown = 0;             // the message window shows all its text
  uint8_t messageCloseRequest = 0;  // the close-message command asked the window to close
  int32_t titleInformationLevel = 0;
  int32_t choiceResult = -1;  // system variable 20: the row under the cursor, -1 closed
  uint8_t scrollWait = 0;
  uint8_t choiceCloseRequest = 0;
  int32_t perFrameInt = 0;
  uint8_t chipPassRefresh = 0;
  int32_t frameTimeHistory[5] = {};  // newest first
  // The platform id of the system's version information (below 2: the
  // older Windows family, which starts without DirectDraw in software mode).
  uint32_t platformId = 0;
  std::string otherStrings[2];
  std::string lastMessageText;  // system string 25
  uint8_t spriteChange = 0;     // cleared after each present

  bool operator==(const SystemState&) const = default;
};

// A fresh record with the system's version information filled in.
SystemState MakeSystemState();

void SetMessageOwner(SystemState& state, int32_t mode, EventInterpreter* interpreter);
void SetChoiceOwner(SystemState& state, int32_t indent, EventInterpreter* interpreter);
// The message window lets its owner go on: with owner mode 1 the owner's
// pause ends.
void ReleaseMessageOwner(SystemState& state);
// The choice window hands its owner the result in the branch result of the
// owner's indent (an indent outside 0-49 takes none) and ends its pause.
void ReleaseChoiceOwner(SystemState& state, int32_t value);

// The game's system state forgets an interpreter that goes (destroyed or
// overwritten) as owner of its windows, so no window writes into it later.
void ForgetWindowOwnership(const EventInterpreter* interpreter) noexcept;
// An owner moved to another address is the owner there.
void MoveWindowOwnership(const EventInterpreter* from, EventInterpreter* to) noexcept;
