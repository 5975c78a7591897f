// The game's input, from SDL's queue through the library's DIK codes and the
// key configuration to the input state the game reads.
#include "game/core/input_sampling.h"
#include "engine/core/api.h"
#include "game/core/core_objects.h"
#include "game/core/replay_log.h"
#include "game/data/input/key_assignment.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/state/system_state.h"
#include "game/data/variables/variable_store.h"
#include "game/event/interpreter_frame.h"
#include "game/world/map_state.h"
#include "game/world/world_objects.h"
#include "platform/input/pad_injection.h"
#include "platform/window/window_injection.h"
#include "tests/game/core/game_input_fixture.h"
#include "tests/support/game_files/event_writer.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

namespace {

int32_t Read(int32_t id) { return ReadIntVariable(*TheVariableStore, id); }
void Write(int32_t id, int32_t value) { WriteIntVariable(*TheVariableStore, id, value); }
std::string ReadText(int32_t id) { return ReadTextVariable(*TheVariableStore, id); }

}  // namespace

// One table: SDL key -> DIK code -> the game's input through the key
// configuration (decide Z, cancel X, sub C by default).
TEST_F(GameInputTest, KeysReachTheGameThroughTheKeyConfiguration) {
  struct Case {
    const char* name;
    int scancode;
    std::vector<int> codes;
    uint8_t held;  // directions and game buttons
    KeyEdge InputState::*fixedKey = nullptr;
    const char* keyName = nullptr;  // of the first code
  };
  // clang-format off
  const Case cases[] = {
      {"Z", kKeyZ, {44}, kReplayDecide, nullptr, "Z"},
      {"X", kKeyX, {45}, kReplayCancel, nullptr, "X"},
      {"C", kKeyC, {46}, kReplaySub, nullptr, "C"},
      {"Return", kKeyReturn, {28}, kReplayDecide, nullptr, "Enter"},
      {"Space", kKeySpace, {57}, kReplayDecide, nullptr, "SPACE"},
      {"numeric pad Enter, and Return through the virtual keys", kKeyPadEnter, {28, 156}, kReplayDecide},
      {"Escape", kKeyEscape, {1}, kReplayCancel, nullptr, "ESC"},
      {"Insert", kKeyInsert, {210}, kReplayCancel},
      {"left Shift", kKeyLeftShift, {42}, kReplaySub, nullptr, "\x8D\xB6Shift"},
      {"right Shift", kKeyRightShift, {54}, kReplaySub, nullptr, "\x89" "EShift"},
      {"Up", kKeyUp, {200}, kReplayUp, nullptr, "\x81\xAA"},
      {"Down", kKeyDown, {208}, kReplayDown, nullptr, "\x81\xAB"},
      {"Left", kKeyLeft, {203}, kReplayLeft, nullptr, "\x81\xA9"},
      {"Right", kKeyRight, {205}, kReplayRight, nullptr, "\x81\xA8"},
      {"numeric pad 8", kKeyPad8, {72}, kReplayUp},
      {"numeric pad 2", kKeyPad2, {80}, kReplayDown},
      {"numeric pad 4", kKeyPad4, {75}, kReplayLeft},
      {"numeric pad 6", kKeyPad6, {77}, kReplayRight},
      {"F5", kKeyF5, {63}, 0, &InputState::f5, "F5"},
      {"F12", kKeyF12, {88}, 0, &InputState::f12, "F12"},
      {"Print Screen", kKeyPrintScreen, {183}, 0, &InputState::printScreen},
      {"JIS ^", kKeyEquals, {144}, 0, nullptr, "^"},
      {"JIS @", kKeyLeftBracket, {145}, 0, nullptr, "@"},
      {"JIS :", kKeyApostrophe, {146}, 0, nullptr, "\x81" "F"},
      {"JIS Yen", kKeyInternational3, {125}, 0, nullptr, "\\"},
      {"Caps Lock: a mode key, no input", kKeyCapsLock, {58}, 0, nullptr, "Caps"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Press(c.scancode);
    Frame();
    EXPECT_EQ(KeysDown(), c.codes);
    EXPECT_EQ(HeldFlags(), c.held);
    if (c.fixedKey) {
      EXPECT_EQ(Input().*c.fixedKey, (KeyEdge{1, 1}));
    }
    if (c.keyName) {
      EXPECT_EQ(GetKeyDisplayName(c.codes[0]), c.keyName);
    }
    Release(c.scancode);
    Frame();
    EXPECT_EQ(HeldFlags(), 0);
  }
  Press(kKeyCapsLock);
  Frame();
  EXPECT_EQ(ApiTestAnyInput(7), 0) << "Caps Lock alone is no input";
  Release(kKeyCapsLock);

  // Decide moved to A (code 130): Z is no longer any button.
  Write(9000052, 130);
  EXPECT_EQ(Read(9000052), 130);
  EXPECT_EQ(ReadText(9900004), "A");
  Press(kKeyA);
  Frame();
  EXPECT_EQ(HeldFlags(), kReplayDecide);
  Release(kKeyA);
  Press(kKeyZ);
  Frame();
  EXPECT_EQ(HeldFlags(), 0);
  Release(kKeyZ);

  // X's code given to decide: cancel, which had it, takes decide's old key.
  Write(9000052, 145);
  EXPECT_EQ(Read(9000053), 130);
  EXPECT_EQ(ReadText(9900004), "X");
  EXPECT_EQ(ReadText(9900005), "A");
  Press(kKeyX);
  Frame();
  EXPECT_EQ(HeldFlags(), kReplayDecide);
  Release(kKeyX);
  Press(kKeyA);
  Frame();
  EXPECT_EQ(HeldFlags(), kReplayCancel);
  Release(kKeyA);
  Frame();
}

// A key code names the keyboard snapshot's entry code - 100: codes outside
// 100-355 (a save or a system variable may hold any) name no key.
TEST_F(GameInputTest, KeyCodesOutsideTheKeyboardAreNeverDown) {
  uint8_t keys[256];
  std::fill(std::begin(keys), std::end(keys), 1);
  struct Case {
    int32_t code;
    bool down;
  };
  for (const Case& c : {Case{100, true}, Case{355, true}, Case{99, false}, Case{356, false}, Case{0, false},
                        Case{400, false}, Case{INT_MIN, false}, Case{INT_MAX, false}}) {
    EXPECT_EQ(IsKeyCodeDown(keys, c.code), c.down) << c.code;
  }
  // Assigned to every button while keys are held, nothing is read past the
  // snapshot and no configured button is down.
  Press(kKeyZ);
  Press(kKeyX);
  for (int32_t code : {0, 400, INT_MIN, INT_MAX}) {
    for (int button = 0; button < 3; ++button) TheMainInterpreter->keyboardKeys[button] = code;
    Frame();
    EXPECT_EQ(HeldFlags(), 0) << code;
    EXPECT_EQ(ReadText(9900004), "") << code;
  }
}

// Pad 1 through the key configuration: a game controller's default layout,
// and each of buttons 1-15 of a plain joystick assigned to decide.
TEST_F(GameInputTest, PadButtonsAndDirections) {
  const int controller = Plug(true);
  struct Case {
    const char* name;
    int button;  // -1: the left stick
    uint8_t held;
  };
  // clang-format off
  const Case cases[] = {
      {"south: button 1, decide", kPadSouth, kReplayDecide},   {"east: button 2, cancel", kPadEast, kReplayCancel},
      {"west: button 3, sub", kPadWest, kReplaySub},            {"north: button 4, nothing", kPadNorth, 0},
      {"guide: button 11, the fourth", kPadGuide, kReplayFourth}, {"D-pad up", kPadDpadUp, kReplayUp},
      {"D-pad left", kPadDpadLeft, kReplayLeft},          {"stick fully right", -1, kReplayRight},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.button >= 0) {
      SetVirtualPadButton(controller, c.button, true);
    } else {
      SetVirtualPadAxis(controller, kPadLeftX, 32767);
    }
    Frame();
    EXPECT_EQ(HeldFlags(), c.held);
    SetVirtualPadButton(controller, c.button >= 0 ? c.button : 0, false);
    SetVirtualPadAxis(controller, kPadLeftX, 0);
    Frame();
    EXPECT_EQ(HeldFlags(), 0);
  }
  Unplug(controller);
  Frame();

  const int joystick = Plug(false);
  for (int button = 1; button <= 15; ++button) {
    SCOPED_TRACE(button);
    Write(9000055, 300 + button);
    EXPECT_EQ(Read(9000055), 300 + button);
    EXPECT_EQ(TheMainInterpreter->padButtons[0], 0x10 << (button - 1));
    EXPECT_EQ(ReadText(9900001), "\x83{\x83^\x83\x93" + std::to_string(button));  // ボタンn
    SetVirtualPadButton(joystick, button - 1, true);
    Frame();
    EXPECT_TRUE(Input().gameButtons[kDecide]);
    SetVirtualPadButton(joystick, button - 1, false);
    Frame();
    EXPECT_FALSE(Input().gameButtons[kDecide]);
  }
  // A mask that is no single button has no code and no name.
  TheMainInterpreter->padButtons[1] = 0x30;
  EXPECT_EQ(Read(9000056), 0);
  EXPECT_EQ(ReadText(9900002), "");
}

// The mouse position: one pixel further for 16-pixel chips or a scaled
// window, kept inside 0-640 and -10-480, halved for 16-pixel chips shown at
// scale 2 (toward zero); its movement since the last frame.
TEST_F(GameInputTest, MousePositionButtonsAndWheel) {
  struct Case {
    const char* name;
    int chipSize, displayScale;
    double windowScale;
    int windowX, windowY;  // where the pointer is, in window pixels
    int x, y;
  };
  const Case cases[] = {
      {"32-pixel chips at scale 1.0: as it is", 32, 1, 1.0, 100, 50, 100, 50},
      {"clamped", 32, 1, 1.0, 700, -50, 640, -10},
      {"a window scaled 2: one pixel further", 32, 1, 2.0, 200, 100, 101, 51},
      {"16-pixel chips: one further, halved", 16, 2, 1.0, 100, 50, 50, 25},
      {"16-pixel chips, clamped before halving", 16, 2, 1.0, -50, 600, 0, 240},
      {"halved toward zero", 16, 2, 1.0, 3, -16, 2, -5},
  };
  int previousX = 0, previousY = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChipSize = c.chipSize;
    DisplayScale = c.displayScale;
    ApiSetWindowScaleRate(c.windowScale);
    ASSERT_TRUE(InjectMouseMotion(Window(), c.windowX, c.windowY));
    Frame();
    EXPECT_EQ(Input().mouseX, c.x);
    EXPECT_EQ(Input().mouseY, c.y);
    EXPECT_EQ(Input().mouseMoveX, c.x - previousX);
    EXPECT_EQ(Input().mouseMoveY, c.y - previousY);
    EXPECT_EQ(Read(9000071), c.x);
    EXPECT_EQ(Read(9000072), c.y);
    previousX = c.x;
    previousY = c.y;
  }
  ChipSize = 32;
  DisplayScale = 1;
  ApiSetWindowScaleRate(1.0);

  // Buttons held, and pressed in their first frame; the wheel's notches.
  struct Button {
    int sdlButton;
    int index;
  };
  for (const Button b : {Button{1, kMouseButtonLeft}, Button{3, kMouseButtonRight}, Button{2, kMouseButtonMiddle}}) {
    SCOPED_TRACE(b.sdlButton);
    ASSERT_TRUE(InjectMouseButton(Window(), b.sdlButton, true));
    Frame();
    EXPECT_TRUE(Input().mouseHeld[b.index] && Input().mousePressed[b.index]);
    Frame();
    EXPECT_TRUE(Input().mouseHeld[b.index] && !Input().mousePressed[b.index]);
    ASSERT_TRUE(InjectMouseButton(Window(), b.sdlButton, false));
    Frame();
    EXPECT_FALSE(Input().mouseHeld[b.index]);
  }
  ASSERT_TRUE(InjectWheel(Window(), 2));
  Frame();
  EXPECT_EQ(Input().wheel, 2);
  Frame();
  EXPECT_EQ(Input().wheel, 0);

  // System variables 71 and 72 move the pointer; 74 shows and hides it.
  Write(9000071, 300);
  Write(9000072, 200);
  Frame();
  EXPECT_EQ(Input().mouseX, 300);
  EXPECT_EQ(Input().mouseY, 200);
  Write(9000074, 0);
  EXPECT_EQ(Read(9000074), 0);
  Write(9000074, 1);
  EXPECT_EQ(Read(9000074), 1);
  Write(9000074, 2);
  EXPECT_EQ(Read(9000074), 0) << "only 1 shows it";
}

// The mouse as the events read it (the variable operation plus, other
// values 7-13): each button 2 in the frame it goes down, 1 while held; the
// wheel and the movement of the frame; the map event under the pointer.
TEST_F(GameInputTest, EventsReadTheSampledMouse) {
  // A 20 x 15 map scrolled by (32, 0) pixels; event 6 drawn on the tile at
  // (3, 2), event 4 on the tile at (5, 2), tall.
  TheSystemState->sceneNumber = kSceneGame;  // the interpreter runs in the game scene
  MapState& map = *TheMapState;
  map.mapId = 1;
  map.map.header.width = 20;
  map.map.header.height = 15;
  map.scrollX = 4 * 32;
  map.eventCharacters.resize(2);
  map.eventCharacters[0].eventId = 6;
  map.eventCharacters[0].drawX = 4 * 3 * 32;
  map.eventCharacters[0].drawY = 4 * 2 * 32;
  map.eventCharacters[1].eventId = 4;
  map.eventCharacters[1].drawX = 4 * 5 * 32;
  map.eventCharacters[1].drawY = 4 * 2 * 32;

  constexpr int32_t kFirstCode = 7, kCodes = 7, kTarget = 2000000;
  CommandList reads;
  for (int32_t code = kFirstCode; code < kFirstCode + kCodes; ++code) {
    reads.push_back(Cmd({kCmdVariableOperationPlus, kTarget + code, 0x3000, code, 0}));
  }
  const auto readMouse = [&] {
    BeginEventList(*TheMainInterpreter, reads, -1, -1);
    RunInterpreterFrame(*TheMainInterpreter);
    std::vector<int32_t> values;
    for (int32_t code = kFirstCode; code < kFirstCode + kCodes; ++code) values.push_back(Read(kTarget + code));
    return values;
  };

  struct Step {
    const char* name;
    std::function<void()> input;
    // left, right, middle, wheel, move x, move y, event under the mouse
    std::vector<int32_t> values;
  };
  const HWND window = Window();
  const Step steps[] = {
      {"a move onto the lower half of event 6's tile, and a left click",
       [&] {
         ASSERT_TRUE(InjectMouseMotion(window, 3 * 32 - 32 + 10, 2 * 32 + 20));
         ASSERT_TRUE(InjectMouseButton(window, 1, true));
       },
       {2, 0, 0, 0, 74, 84, 6}},
      {"held; the right button down; a wheel turn",
       [&] {
         ASSERT_TRUE(InjectMouseButton(window, 3, true));
         ASSERT_TRUE(InjectWheel(window, 2));
       },
       {1, 2, 0, 2, 0, 0, 6}},
      {"both let go, the middle button down; the upper half of the tile is no hit",
       [&] {
         ASSERT_TRUE(InjectMouseButton(window, 1, false));
         ASSERT_TRUE(InjectMouseButton(window, 3, false));
         ASSERT_TRUE(InjectMouseButton(window, 2, true));
         ASSERT_TRUE(InjectMouseMotion(window, 3 * 32 - 32 + 10, 2 * 32 + 5));
       },
       {0, 0, 2, 0, 0, -15, -1}},
      {"a wheel turn back; the upper half of the tall event 4",
       [&] {
         ASSERT_TRUE(InjectMouseButton(window, 2, false));
         ASSERT_TRUE(InjectWheel(window, -1));
         ASSERT_TRUE(InjectMouseMotion(window, 5 * 32 - 32 + 1, 2 * 32 + 5));
         // Set here: each read refreshes the events' pages, which give none.
         TheMapState->eventCharacters[1].tallFootprint = 1;
       },
       {0, 0, 0, -1, 55, 0, 4}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.input();
    Frame();
    EXPECT_EQ(readMouse(), step.values);
  }
}

// Of two opposite directions held, the one pressed later is active, and the
// other again when it is let go; the 4- and 8-direction values follow the
// active ones, the pressed and changed values only their first frame.
TEST_F(GameInputTest, DirectionValuesFollowTheLaterPressedDirection) {
  struct Step {
    const char* name;
    std::vector<int> press, release;
    int32_t direction4, direction8, pressed4, changed8;
  };
  const Step steps[] = {
      {"up", {kKeyUp}, {}, 8, 8, 8, 8},
      {"up and left", {kKeyLeft}, {}, 8, 7, 4, 7},
      {"down pressed while up is held", {kKeyDown}, {}, 2, 1, 2, 1},
      {"down let go: up again", {}, {kKeyDown}, 8, 7, 0, 7},
      {"held", {}, {}, 8, 7, 0, 0},
      {"left let go", {}, {kKeyLeft}, 8, 8, 0, 8},
      {"right too", {kKeyRight}, {}, 8, 9, 6, 9},
      {"all let go", {}, {kKeyUp, kKeyRight}, 0, 0, 0, 0},
      {"left alone", {kKeyLeft}, {}, 4, 4, 4, 4},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    for (int key : s.press) Press(key);
    for (int key : s.release) Release(key);
    Frame();
    EXPECT_EQ(Input().direction4, s.direction4);
    EXPECT_EQ(Input().direction8, s.direction8);
    EXPECT_EQ(Input().direction4Pressed, s.pressed4);
    EXPECT_EQ(Input().direction8Changed, s.changed8);
  }
}

// Key repeat from system variables 15 (start) and 16 (interval), in 1/60 s
// ticks: frames pulse at the start and every interval after it, counted in
// frames of FrameStep ticks.
TEST_F(GameInputTest, HeldKeysRepeat) {
  Write(9000015, 24);
  Write(9000016, 4);
  struct Case {
    int frameStep;
    std::vector<int> pulses;      // frames held, from 1, with a decide pulse
    std::vector<int> directions;  // frames with a 4-direction value with repeat
  };
  for (const Case& c : {Case{1, {24, 28, 32, 36}, {1, 24, 28, 32, 36}},
                        Case{2,
                             {12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36},
                             {1, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36}}}) {
    SCOPED_TRACE(c.frameStep);
    FrameStep = c.frameStep;
    Press(kKeyZ);
    Press(kKeyUp);
    std::vector<int> pulses, directions;
    for (int frame = 1; frame <= 36; ++frame) {
      Frame();
      EXPECT_EQ(Input().decideHeldFrames, frame);
      if (Input().decideRepeatPulse) pulses.push_back(frame);
      if (Input().direction4Repeat) {
        EXPECT_EQ(Input().direction4Repeat, 8);
        directions.push_back(frame);
      }
    }
    EXPECT_EQ(pulses, c.pulses);
    EXPECT_EQ(directions, c.directions);
    Release(kKeyZ);
    Release(kKeyUp);
    Frame();
    EXPECT_EQ(Input().decideHeldFrames, 0);
  }
}

// While the window is inactive nothing is held, yet every frame is recorded
// (as released).
TEST_F(GameInputTest, AnInactiveWindowHoldsNothingButIsRecorded) {
  Settings().runWhileInactive = 1;
  Press(kKeyZ);
  Press(kKeyUp);
  Press(kKeyLeftCtrl);
  Frame();
  EXPECT_EQ(HeldFlags(), kReplayUp | kReplayDecide);
  EXPECT_TRUE(Input().ctrlHeld);
  ASSERT_TRUE(InjectFocus(Window(), false));
  for (int frame = 0; frame < 3; ++frame) Frame();
  ASSERT_EQ(State().active, 0);
  EXPECT_EQ(HeldFlags(), 0);
  EXPECT_FALSE(Input().ctrlHeld);
  EXPECT_EQ(TheReplayLog->pendingFlags, 0);
  EXPECT_EQ(TheReplayLog->runLength, 3);
  ASSERT_TRUE(InjectFocus(Window(), true));
  Frame();
  EXPECT_EQ(HeldFlags(), kReplayUp | kReplayDecide);
}
