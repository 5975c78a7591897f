// The key configuration's names and swaps, the key-input command's detection
// of a new key or pad button, and the frame-skip system variable.
#include "game/data/files/game_ini.h"
#include "game/data/input/key_assignment.h"
#include "game/data/screen/frame_skip.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/variables/variable_store.h"
#include "game/event/commands/key_detect.h"
#include "platform/input/pad_injection.h"
#include "tests/game/core/game_input_fixture.h"
#include "tests/support/game_state/game_state_fixture.h"

#include <gtest/gtest.h>

namespace {

using KeyConfiguration = GameState;

}  // namespace

TEST_F(KeyConfiguration, KeyNames) {
  struct Case {
    int32_t scanCode;
    const char* name;
  };
  const Case cases[] = {{2, "1"},
                        {10, "9"},
                        {11, "0"},
                        {16, "Q"},
                        {25, "P"},
                        {30, "A"},
                        {38, "L"},
                        {44, "Z"},
                        {50, "M"},
                        {39, "\x81G"},
                        {51,
                         "\x81"
                         "C"},
                        {52, "."},
                        {29,
                         "\x8D\xB6"
                         "Ctrl"},
                        {157,
                         "\x89"
                         "ECtrl"},
                        {184,
                         "\x89"
                         "EAlt"},
                        {59, "F1"},
                        {68, "F10"},
                        {87, "F11"},
                        {199, "HOME"},
                        {211, "DEL"},
                        {0, ""},
                        {13, ""},
                        {255, ""},
                        {-1, ""},
                        {256, ""}};
  for (const Case& c : cases) EXPECT_EQ(GetKeyDisplayName(c.scanCode), c.name) << c.scanCode;
}

// A value another button holds already makes the two swap, for keys and pad
// buttons alike; a pad code is kept as its mask, other values as they are.
TEST_F(KeyConfiguration, AssignmentsSwapWithTheButtonHoldingTheValue) {
  MainInterpreter& m = *TheMainInterpreter;
  SetKeyAssignment(m, 146, 0, true);  // C, the sub key, to decide
  EXPECT_EQ((std::vector<int32_t>{m.keyboardKeys, m.keyboardKeys + 3}), (std::vector<int32_t>{146, 145, 144}));
  SetKeyAssignment(m, 303, 1, false);  // button 3, the sub button, to cancel
  EXPECT_EQ((std::vector<int32_t>{m.padButtons, m.padButtons + 3}), (std::vector<int32_t>{0x10, 0x40, 0x20}));
  EXPECT_EQ(GetKeyAssignment(m, 1, false), 303);
  SetKeyAssignment(m, 0x30, 2, false);  // not a pad code: kept as a mask, no name
  EXPECT_EQ(m.padButtons[2], 0x30);
  EXPECT_EQ(GetKeyAssignmentName(m, 2, false), "");
  SetKeyAssignment(m, 301, 3, false);  // no such button
  SetKeyAssignment(m, 301, -1, true);
  EXPECT_EQ(m.padButtons[0], 0x10);
  EXPECT_EQ(GetKeyAssignment(m, 3, true), 0);

  VariableStore& store = *TheVariableStore;
  // Through system variable 54: sub takes decide's C, decide sub's Z.
  WriteIntVariable(store, 9000054, 146);
  EXPECT_EQ(ReadTextVariable(store, 9900004), "Z");
  EXPECT_EQ(ReadTextVariable(store, 9900006), "C");
  EXPECT_EQ(ReadTextVariable(store, 9900002),
            "\x83{\x83^\x83\x93"
            "3");  // ボタン3
}

// Writing system variable 33 applies the level: clamped, with its draw
// ratio, also as the player's choice.
TEST_F(KeyConfiguration, FrameSkipVariableAppliesTheLevel) {
  struct Case {
    int32_t written, level;
    float ratio;
  };
  for (const Case& c : {Case{1, 1, 0.5f}, Case{2, 2, 0.34f}, Case{0, 0, 1.0f}, Case{7, 2, 0.34f}, Case{-3, 0, 1.0f}}) {
    WriteIntVariable(*TheVariableStore, 9000033, c.written);
    EXPECT_EQ(ReadIntVariable(*TheVariableStore, 9000033), c.level) << c.written;
    EXPECT_EQ(TheMainInterpreter->drawRatio, c.ratio) << c.written;
    EXPECT_EQ(FrameSkip, c.level) << c.written;
  }
}

// The key-input command's detection: a new key (not one of the entry's own
// keys) as 100 + scan code, once; Right Ctrl as 157; pad buttons as 301-315.
TEST_F(GameInputTest, DetectingANewKeyOrPadButton) {
  InputState input;
  int32_t last = 0;
  struct Step {
    const char* name;
    std::vector<int> down;
    bool start, keep;
    int32_t result, last;
  };
  const Step steps[] = {
      {"nothing down", {}, true, false, 0, 0},
      {"Enter, Shifts, Backspace and Space are the entry's own", {28, 42, 54, 14, 57}, true, false, 0, 0},
      {"A started", {30}, true, false, 130, 30},
      {"A still held, kept", {30}, false, true, 0, 30},
      {"A held, started again: found anew", {30}, true, false, 130, 30},
      {"without start or keep", {30}, false, false, 130, 0},
      {"the first in scan order", {45, 16}, true, false, 116, 16},
      {"beyond 124", {200}, true, false, 0, 0},
      {"Right Ctrl", {157}, false, true, 157, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    std::fill(std::begin(input.keys), std::end(input.keys), 0);
    for (int key : s.down) input.keys[key] = 1;
    EXPECT_EQ(DetectPressedKey(input, s.start, s.keep, last), s.result);
    EXPECT_EQ(last, s.last);
  }

  const int pad = Plug(true);
  last = 0;
  EXPECT_EQ(DetectPressedPadButton(true, false, last), 0);
  SetVirtualPadButton(pad, kPadWest, true);   // button 3
  SetVirtualPadButton(pad, kPadGuide, true);  // button 11
  Pump();
  EXPECT_EQ(DetectPressedPadButton(true, false, last), 303);
  EXPECT_EQ(last, 303);
  EXPECT_EQ(DetectPressedPadButton(false, true, last), 0) << "still held";
  EXPECT_EQ(DetectPressedPadButton(false, false, last), 303) << "neither flag: last forgotten first";
  EXPECT_EQ(last, 0);
  SetVirtualPadButton(pad, kPadWest, false);
  Pump();
  EXPECT_EQ(DetectPressedPadButton(true, false, last), 311);
  SetVirtualPadButton(pad, kPadGuide, false);
  Pump();
  EXPECT_EQ(DetectPressedPadButton(false, true, last), 0);
  EXPECT_EQ(last, 0);
}
