/*
 * Builds one frame of input from held states, then derives presses, active directions and repeat
 * pulses from them. Held directions and game buttons come from the devices or from the replay log,
 * and from there both take the same route, so a playback gets its edges and repeats by the same
 * rules as live play. Edges compare the new state with the sampler memory kept inside the input
 * state, so that memory may be overwritten only after the comparison. The key states must be read
 * before any step that looks up a scan code.
 */
#include "game/core/input_sampling.h"

#include "engine/core/api.h"
#include "game/core/core_objects.h"
#include "game/core/replay_log.h"
#include "game/data/input/input_state.h"
#include "game/data/input/key_assignment.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <utility>

namespace {

// ApiReadPadButtons: pad 1, with the keyboard's bits too.
constexpr int kPadOne = 1;
constexpr int kPadWithKeyboard = 0x1000;
constexpr int kPadDownBit = 1, kPadLeftBit = 2, kPadRightBit = 4, kPadUpBit = 8;
constexpr int kFourthButtonBit = 0x4000;

// Scan codes of the fixed keys.
enum ScanCode {
  kScanEscape = 1,
  kScanBackspace = 14,
  kScanEnter = 28,
  kScanLeftCtrl = 29,
  kScanLeftShift = 42,
  kScanRightShift = 54,
  kScanSpace = 57,
  kScanF4 = 62,
  kScanF5 = 63,
  kScanF8 = 66,
  kScanF9 = 67,
  kScanNumpad0 = 82,
  kScanF12 = 88,
  kScanKanji = 148,
  kScanRightCtrl = 157,
  kScanPrintScreen = 183,
  kScanInsert = 210,
};

// The mouse position's range in screen pixels.
constexpr int kMouseLeftmost = 0, kMouseRightmost = 640, kMouseTopmost = -10, kMouseBottommost = 480;

// A direction's 4-direction value.
constexpr int32_t kDirectionValues[4] = {8, 2, 4, 6};  // by InputDirection

bool Down(const InputState& input, int scanCode) { return input.keys[scanCode] == 1; }

// Gives 1 only in the frame where a state goes from released to held; a state that stays held
// gives 0.
uint8_t Edge(uint8_t now, uint8_t before) { return now && !before ? 1 : 0; }

void CountUp(int32_t& counter) {
  // Stops at the maximum, since overflowing a signed integer is undefined.
  if (counter < INT32_MAX) ++counter;
}

void SampleMouse(InputState& input, bool active) {
  // Cleared first so that an inactive window reads as all buttons released. The copy into the
  // previous state below is then zero too, so a button still held when the window becomes active
  // again counts as a new press.
  std::fill(std::begin(input.mouseHeld), std::end(input.mouseHeld), 0);
  std::fill(std::begin(input.mousePressed), std::end(input.mousePressed), 0);
  int x = 0, y = 0;
  ApiReadMousePosition(&x, &y);
  // Wider than int, so adding one cannot overflow before the clamp.
  int64_t at[2] = {x, y};
  // One pixel further, except for 32-pixel chips in a window at scale 1.0.
  if (!(ChipSize == 32 && ApiGetWindowScaleRate() == 1.0)) {
    ++at[0];
    ++at[1];
  }
  at[0] = std::clamp<int64_t>(at[0], kMouseLeftmost, kMouseRightmost);
  at[1] = std::clamp<int64_t>(at[1], kMouseTopmost, kMouseBottommost);
  // Turns screen pixels into game pixels after the clamp: 640 by 480 becomes 320 by 240, and the
  // topmost -10 becomes -5.
  if (ChipSize == 16 && DisplayScale == 2) {
    at[0] /= 2;
    at[1] /= 2;
  }
  input.mouseX = static_cast<int32_t>(at[0]);
  input.mouseY = static_cast<int32_t>(at[1]);
  // Measured between clamped and scaled positions, so a pointer moving on beyond the edge gives no
  // movement.
  input.mouseMoveX = input.mouseX - input.previousMouseX;
  input.mouseMoveY = input.mouseY - input.previousMouseY;
  input.previousMouseX = input.mouseX;
  input.previousMouseY = input.mouseY;
  if (active) {
    const int bits = ApiReadMouseButtons();
    const int buttonBits[3] = {1, 2, 4};  // by InputMouseButton
    for (int b = 0; b < 3; ++b) {
      input.mouseHeld[b] = bits & buttonBits[b] ? 1 : 0;
      input.mousePressed[b] = Edge(input.mouseHeld[b], input.previousMouse[b]);
    }
  }
  std::copy(std::begin(input.mouseHeld), std::end(input.mouseHeld), std::begin(input.previousMouse));
  input.wheel = active ? ApiTakeMouseWheelDelta() : 0;
}

void SampleModifierKeys(InputState& input, bool active) {
  InputSamplerMemory& memory = input.sampler;
  // An inactive window counts as released here as well, and the memory below follows it.
  input.ctrlHeld = active && (Down(input, kScanLeftCtrl) || Down(input, kScanRightCtrl));
  input.shiftHeld = active && (Down(input, kScanLeftShift) || Down(input, kScanRightShift));
  input.printScreen.held = active && Down(input, kScanPrintScreen);
  input.ctrlPressed = Edge(input.ctrlHeld, memory.ctrlHeld);
  input.shiftPressed = Edge(input.shiftHeld, memory.shiftHeld);
  input.printScreen.pressed = Edge(input.printScreen.held, memory.printScreenHeld);
  memory.ctrlHeld = input.ctrlHeld;
  memory.shiftHeld = input.shiftHeld;
  memory.printScreenHeld = input.printScreen.held;
}

// The buttons as the devices give them. While a replay plays back they are
// read whatever the window's state, cancel answers the Kanji key too, and
// there is no fourth button.
void SampleLiveButtons(InputState& input, const MainInterpreter& settings, bool read, bool playback) {
  // Stays all zero when the buttons are not to be read, which releases them and clears their
  // memory in the loop below.
  uint8_t live[4] = {};
  if (read) {
    const int pad = ApiReadPadButtons(kPadOne);
    const auto key = [&](int button) { return IsKeyCodeDown(input.keys, settings.keyboardKeys[button]); };
    const auto padButton = [&](int button) { return (pad & settings.padButtons[button]) != 0; };
    live[kDecide] = padButton(kDecide) || key(kDecide) || Down(input, kScanEnter) || Down(input, kScanSpace);
    live[kCancel] = padButton(kCancel) || key(kCancel) || Down(input, kScanNumpad0) || Down(input, kScanInsert) ||
                    Down(input, kScanEscape) || Down(input, kScanBackspace) || (playback && Down(input, kScanKanji));
    live[kSub] = padButton(kSub) || Down(input, kScanLeftShift) || Down(input, kScanRightShift) || key(kSub);
    live[kFourth] = !playback && (pad & kFourthButtonBit) != 0;
  }
  for (int b = 0; b < 4; ++b) {
    input.liveButtons[b] = live[b];
    input.liveButtonsPressed[b] = Edge(live[b], input.sampler.liveButtons[b]);
    input.sampler.liveButtons[b] = live[b];
  }
}

// The replay flags of the directions and of the game buttons.
constexpr uint8_t kDirectionFlags[4] = {kReplayUp, kReplayDown, kReplayLeft, kReplayRight};
constexpr uint8_t kButtonFlags[4] = {kReplayDecide, kReplayCancel, kReplaySub, kReplayFourth};

// Packs the held directions and game buttons of one frame into a byte. Presses are not stored,
// because they are worked out again from the held states on playback; TakeReplayFlags is the
// inverse.
uint8_t ReplayFlagsOf(const InputState& input) {
  uint8_t flags = 0;
  for (int i = 0; i < 4; ++i) {
    if (input.directionsHeld[i]) flags |= kDirectionFlags[i];
    if (input.gameButtons[i]) flags |= kButtonFlags[i];
  }
  return flags;
}

void TakeReplayFlags(InputState& input, uint8_t flags) {
  for (int i = 0; i < 4; ++i) {
    input.directionsHeld[i] = flags & kDirectionFlags[i] ? 1 : 0;
    input.gameButtons[i] = flags & kButtonFlags[i] ? 1 : 0;
  }
}

void SampleDevices(InputState& input, const MainInterpreter& settings, bool active) {
  if (active) {
    const int word = ApiReadPadButtons(kPadOne | kPadWithKeyboard);
    // The pad word has its bits in the order down, left, right, up, so they are rearranged to
    // match the direction indexes.
    const int bits[4] = {kPadUpBit, kPadDownBit, kPadLeftBit, kPadRightBit};  // by InputDirection
    for (int d = 0; d < 4; ++d) input.directionsHeld[d] = word & bits[d] ? 1 : 0;
  }
  SampleMouse(input, active);
  SampleModifierKeys(input, active);
  SampleLiveButtons(input, settings, active, false);
  // Must come before the recording, which reads the game buttons. The frame is recorded even when
  // the window is inactive, so the log keeps one entry for each frame sampled here.
  std::copy(std::begin(input.liveButtons), std::end(input.liveButtons), std::begin(input.gameButtons));
  RecordReplayFrame(*TheReplayLog, ReplayFlagsOf(input));
}

void GameButtonEdges(InputState& input) {
  for (int b = 0; b < 4; ++b) {
    input.gameButtonsPressed[b] = Edge(input.gameButtons[b], input.sampler.gameButtons[b]);
    input.sampler.gameButtons[b] = input.gameButtons[b];
  }
  // The first held frame counts as 1 and a release returns the count to 0, which UpdateRepeat
  // relies on.
  auto count = [](int32_t& frames, bool held) {
    if (held) {
      CountUp(frames);
    } else {
      frames = 0;
    }
  };
  count(input.decideHeldFrames, input.gameButtons[kDecide]);
  count(input.cancelHeldFrames, input.gameButtons[kCancel]);
}

// Of two opposite directions, the one pressed later is active; when it is
// let go, the other becomes active again while it is held.
void UpdateActivePair(InputState& input, int first, int second) {
  const uint8_t* before = input.sampler.directionsHeld;
  // Both directions are handled in turn, so when both go down in the same frame the second wins:
  // down over up, right over left. When one is released as the other is pressed, either order ends
  // with the pressed one active.
  for (const auto& [self, other] : {std::pair{first, second}, std::pair{second, first}}) {
    const uint8_t now = input.directionsHeld[self];
    if (now && !before[self]) {
      input.directionsActive[self] = 1;
      input.directionsActive[other] = 0;
    } else if (!now && before[self]) {
      input.directionsActive[self] = 0;
      if (input.directionsHeld[other]) input.directionsActive[other] = 1;
    }
  }
}

void UpdateDirections(InputState& input) {
  // Counted before it is known whether a direction is active; the last branch below puts it back
  // to 0 if none is. Changing from one direction to another without a gap does not restart the
  // count.
  CountUp(input.sampler.repeatCounter);
  UpdateActivePair(input, kUp, kDown);
  UpdateActivePair(input, kLeft, kRight);
  const uint8_t* active = input.directionsActive;
  // The numeric pad's layout: 7 8 9 above, 1 2 3 below.
  const int32_t sideways = active[kLeft] ? -1 : active[kRight] ? 1 : 0;
  if (active[kUp]) {
    input.direction4 = 8;
    // Up with left gives 7 and up with right gives 9; below, down gives 1 and 3 in the same way.
    // The 4-direction value keeps the vertical direction on a diagonal.
    input.direction8 = 8 + sideways;
  } else if (active[kDown]) {
    input.direction4 = 2;
    input.direction8 = 2 + sideways;
  } else if (active[kLeft]) {
    input.direction4 = input.direction8 = 4;
  } else if (active[kRight]) {
    input.direction4 = input.direction8 = 6;
  } else {
    input.sampler.repeatCounter = 0;
  }
  input.direction4Pressed = 0;
  for (int d = 0; d < 4; ++d) {
    input.directionsPressed[d] = Edge(input.directionsHeld[d], input.sampler.directionsHeld[d]);
    // The last one found wins, so pressing up and left in the same frame gives 4 here although
    // direction4 is 8.
    if (input.directionsPressed[d]) input.direction4Pressed = kDirectionValues[d];
  }
  // Going from 9 to 8 gives 8, while letting go of everything gives 0 because the new direction is
  // itself 0.
  input.direction8Changed = input.direction8 != input.sampler.direction8 ? input.direction8 : 0;
  // The repeat values start with the fresh press or change, and UpdateRepeat then overwrites them
  // in the frames where a pulse falls.
  input.direction4Repeat = input.direction4Pressed;
  input.direction8Repeat = input.direction8Changed;
}

// Divides the delay and interval by the frame step, so that the repeat keeps about the same pace
// when fewer frames run. With a delay of 20, an interval of 4 and a step of 2, pulses fall on held
// frames 10, 12, 14 and so on. The lower limit of 1 keeps the remainder from dividing by zero and
// keeps a count of 0 from ever pulsing.
void UpdateRepeat(InputState& input, const MainInterpreter& settings) {
  const int32_t step = std::max(FrameStep, 1);
  const int32_t start = std::max(1, settings.keyRepeatDelay / step);
  const int32_t interval = std::max(1, settings.keyRepeatInterval / step);
  const auto pulses = [&](int32_t frames) {
    return frames == start || (frames > start && (frames - start) % interval == 0);
  };
  input.decideRepeatPulse = pulses(input.decideHeldFrames) ? 1 : 0;
  input.cancelRepeatPulse = pulses(input.cancelHeldFrames) ? 1 : 0;
  if (pulses(input.sampler.repeatCounter)) {
    input.direction4Repeat = input.direction4;
    input.direction8Repeat = input.direction8;
  }
}

void SampleFunctionKeys(InputState& input) {
  // The place in this list is also the index into the sampler's memory, so the keys and scan codes
  // must stay in the same order. Window activity is not checked for these keys.
  KeyEdge* keys[5] = {&input.f4, &input.f5, &input.f9, &input.f8, &input.f12};
  const int scanCodes[5] = {kScanF4, kScanF5, kScanF9, kScanF8, kScanF12};
  for (int k = 0; k < 5; ++k) {
    keys[k]->held = Down(input, scanCodes[k]) ? 1 : 0;
    keys[k]->pressed = Edge(keys[k]->held, input.sampler.functionKeysHeld[k]);
    input.sampler.functionKeysHeld[k] = keys[k]->held;
  }
}

}  // namespace

void SampleInput(InputState& input) {
  if (ReplayPlayback && ReplayStopRequest) return;
  // Needed because SampleDevices writes the directions only while the window is active; without it
  // a direction would stay held after the window loses focus.
  std::fill(std::begin(input.directionsHeld), std::end(input.directionsHeld), 0);
  input.ctrlHeld = input.shiftHeld = 0;
  const bool active = ApiGetWindowActiveState() != 0;
  ApiReadAllKeyStates(input.keys);
  // UpdateDirections sets these only when a direction is active, so a neutral frame depends on
  // this reset.
  input.direction8 = input.direction4 = 0;
  const MainInterpreter& settings = *TheMainInterpreter;
  if (ReplayPlayback) {
    // Only the live buttons come from the devices here; the game buttons and directions follow
    // from the log, so the playback's controls do not act as game input.
    SampleLiveButtons(input, settings, true, true);
    TakeReplayFlags(input, PlayReplayFrame(*TheReplayLog));
  } else {
    SampleDevices(input, settings, active);
  }
  GameButtonEdges(input);
  UpdateDirections(input);
  UpdateRepeat(input, settings);
  // Saved only now, because UpdateDirections needs the previous frame's directions for both the
  // active pairs and the presses.
  std::copy(std::begin(input.directionsHeld), std::end(input.directionsHeld), std::begin(input.sampler.directionsHeld));
  input.sampler.direction8 = input.direction8;
  SampleFunctionKeys(input);
}
