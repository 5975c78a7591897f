// The interpreter of the game's main event flow, extended with the
// game-wide screen, window, input and system values that the system
// variables expose. One global object; every save slot keeps a copy.
#pragma once

#include "game/data/files/data_file_buffer.h"
#include "game/data/state/event_interpreter.h"

#include <cstdint>
#include <string>
#include <vector>

struct MainInterpreter : EventInterpreter {
  // Starts the base as the main interpreter at depth 0, which copies the
  // automatic events of commonEvents, then applies the tile-size defaults.
  explicit MainInterpreter(const CommonEventList& commonEvents);

  uint8_t flagA = 0;
  uint8_t flagB = 0;
  uint8_t flagC = 0;        // not saved
  int32_t playSeconds = 0;  // sysvar 29
  int32_t spareInt = 0;
  int32_t secondFraction = 0;  // sysvar 30; not saved
  int32_t currentBgm = -1;
  int32_t currentBgs = -1;
  float drawRatio = 1.0f;
  int32_t logicFramesPerSecond = 0;          // sysvar 31; not saved
  int32_t drawnFramesPerSecond = 0;          // sysvar 32; not saved
  int32_t messageNumber = 0;                 // sysvar 0
  int32_t messageX = -1, messageY = -1;      // sysvars 1, 2
  int32_t choiceX = -1, choiceY = -1;        // sysvars 3, 4
  int32_t choiceSettings[3] = {-1, -1, -1};  // sysvars 17-19
  int32_t choiceStartRow = 0;                // sysvar 7
  // The screen's effects (game/display/screen_effects.h): the colour tone
  // red, green, blue now, at the end and at the start of a change, the
  // updates left of the change (-1 none) and its length; the flash colour,
  // the ticks it still shows and its length.
  int16_t tone[3] = {}, toneTarget[3] = {}, toneStart[3] = {};
  int16_t toneRemaining = -1, toneTotal = -1;
  int16_t flashColour[3] = {};
  int16_t flashRemaining = -1, flashTotal = -1;
  int32_t holdsSaveData = 0;                                            // sysvar 24; not saved
  int32_t frameSkip = 0;                                                // sysvar 33
  int32_t textSize = 22;                                                // sysvar 8
  int32_t panoramaNumber = -1, panoramaValue2 = 0, panoramaValue3 = 0;  // sysvars 66-68
  int32_t fogNumber = -1, fogValue2 = 0, fogValue3 = 0, fogValue4 = 0;  // sysvars 61-64
  int32_t fogOpacity = 255;                                             // sysvar 65
  int16_t partyShadowNumber = 0;                                        // sysvar 36
  int32_t keyRepeatDelay = 16;                                          // sysvar 15
  int32_t keyRepeatInterval = 5;                                        // sysvar 16
  int32_t lastLoadedSlot = 0;                                           // sysvar 25; not saved
  uint8_t autoMovesAllowed = 0;                  // map events and the hero keep moving while an event runs
  int16_t messageCentreX = 320;                  // sysvar 5
  int16_t messageOffsetY = 137;                  // sysvar 6
  uint8_t screenUpdatesOn = 1;                   // the map is shown, not the frozen screen; not saved
  int16_t followerSpacing = 2;                   // sysvar 37
  int32_t textEntryResult = 0;                   // sysvar 39; not saved
  int16_t entryFieldX = 150, entryFieldY = 400;  // sysvars 40, 41
  int32_t messageSpeed = 120;                    // sysvar 9
  int32_t textPictureSpeed = 1000000;            // sysvar 11
  int32_t messageOpenDelay = 1;                  // sysvar 10
  uint8_t choicePlacementFlag = 1;               // sysvar 14, write only
  int32_t scrollLock = 0;
  int32_t codedTextSetting = 0;  // sysvar 21
  int32_t windowSetting = 0;     // sysvar 73
  // The transition setting (graphic number, -1 a plain fade; frames; the
  // wait flag), kept for a save: a load hands it to the system state again.
  int32_t transitionNumber = -1;
  int32_t transitionFrames = 20;
  uint8_t transitionFlag = 0;
  std::vector<std::string> partyTexts;
  std::vector<int32_t> followerShadowNumbers = std::vector<int32_t>(5, -1);  // sysvars 87-91
  int32_t choiceStyle = 0;                                                   // sysvar 22, 0-3
  int32_t panoramaValue4 = 0;
  int32_t fogValue5 = 0;
  int32_t keyInputSetting1 = 0, keyInputSetting2 = 0;  // sysvars 59, 60
  int32_t keyboardKeys[3] = {0x90, 0x91, 0x92};        // sysvars 52-54
  int32_t padButtons[3] = {0x10, 0x20, 0x40};          // sysvars 55-57
  int32_t frameCounter = 0;                            // sysvar 28
  // Put before and after every message (system strings 26 and 27); the
  // save keeps them in this order after the follower spacing.
  std::string messagePrefix;
  std::string messageSuffix;
  bool operator==(const MainInterpreter&) const = default;
};

// Text size and the message and text-entry places from ChipSize; the frame
// counter back to 0.
void ApplyTileSizeDefaults(MainInterpreter& interpreter);

// The record in a save (the interpreter base is not saved): its fields in
// order, walked by the save's writer and reader (game/data/files/save_record_io.h).
template <class IO>
void Visit(IO& io, MainInterpreter& interpreter);
void WriteMainInterpreterState(const MainInterpreter& interpreter, DataFileBuffer& save);
// Reads the record in the layout of SaveVersion (96-105); fields the stored
// version lacks keep their values. False on an overrun (flag set).
bool ReadMainInterpreterState(MainInterpreter& interpreter, DataFileBuffer& save);
