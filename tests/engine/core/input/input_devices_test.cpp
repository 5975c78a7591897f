/*
 * Drives keys, mouse buttons and virtual joypads by injected events and checks what the engine's
 * input calls report. The usual path is to start the devices, inject a change, pump the window's
 * messages so that it arrives, and then read. Other tests cover the fall-back without DirectInput,
 * and how the devices are set up and ended. The wait for a key runs on a scripted clock whose
 * sleeps inject the next event. The device record outlives a single test, so the fixture replaces
 * it before and after each one.
 */
#include "engine/core/input/input_devices.h"
#include "engine/core/api.h"
#include "engine/core/window/message_pump.h"
#include "platform/input/dinput.h"
#include "platform/input/mm_joystick.h"
#include "platform/input/pad_injection.h"
#include "platform/kernel/clock.h"
#include "platform/sjis.h"
#include "platform/window/window_injection.h"
#include "tests/engine/core/input/input_fixture.h"
#include "tests/support/environment/fake_clock.h"
#include "tests/support/environment/recording_hooks.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <linux/joystick.h>

#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// These numbers follow SDL, where the middle button comes second. The engine's bits differ: right
// reads as 2 and middle as 4.
enum MouseButton { kMouseLeft = 1, kMouseMiddle = 2, kMouseRight = 3 };

class InputTest : public InputDevicesTest {
protected:
  // A key pressed or released and the event taken, as a frame's pump takes it.
  void Key(int scancode, bool down) {
    // A failed ASSERT leaves only this helper, before its pump; the test that called it goes on.
    ASSERT_TRUE(InjectKey(Window(), scancode, down));
    Pump();
  }
  // Returns the codes of the keys that are down, in ascending order, so expected lists must be
  // sorted too. The devices must be set up beforehand: the first read without them does the set-up
  // and reads no keys, and the array here starts uninitialised.
  static std::vector<int> KeysDown() {
    unsigned char keys[256];
    EXPECT_EQ(ApiReadAllKeyStates(keys), 0);
    std::vector<int> down;
    for (int i = 0; i < 256; ++i) {
      if (keys[i]) down.push_back(i);
    }
    return down;
  }
  // The log holds the text, given in UTF-8.
  bool Logged(const char* utf8) const { return Log().find(Utf8ToSjis(utf8)) != std::string::npos; }
};

// SDL key -> DIK code, read through the engine: every key by its position,
// the numeric pad's Enter also as Return, the mode keys no press.
TEST_F(InputTest, KeysReadByTheirDikCodes) {
  ASSERT_EQ(InitInputDevices(), 0);
  struct Case {
    const char* name;
    int scancode;
    std::vector<int> down;
    // A key answers with its code, whereas pads and mouse buttons answer -1. When 28 and 156 are
    // both down the answer is 28.
    int anyInput;  // TestAnyInput(7)
    // The low four bits are directions: 1 down, 2 left, 4 right, 8 up. Z, X, C and A give 0x10,
    // 0x20, 0x40 and 0x80, and a key that stands for no pad button gives 0.
    int padBits;   // ReadPadButtons(0x1000)
  };
  const Case cases[] = {
      {"Z", kKeyZ, {44}, 44, 0x10},
      {"X", kKeyX, {45}, 45, 0x20},
      {"C", kKeyC, {46}, 46, 0x40},
      {"A", kKeyA, {30}, 30, 0x80},
      {"Return", kKeyReturn, {28}, 28, 0},
      {"Space", kKeySpace, {57}, 57, 0x2000},
      {"numeric pad Enter: its own code, and Return's", kKeyPadEnter, {28, 156}, 28, 0},
      {"Escape", kKeyEscape, {1}, 1, 0x1000},
      {"Insert", kKeyInsert, {210}, 210, 0},
      {"left Shift", kKeyLeftShift, {42}, 42, 0},
      {"right Shift", kKeyRightShift, {54}, 54, 0},
      {"Up", kKeyUp, {200}, 200, 0x8},
      {"Down", kKeyDown, {208}, 208, 0x1},
      {"Left", kKeyLeft, {203}, 203, 0x2},
      {"Right", kKeyRight, {205}, 205, 0x4},
      {"numeric pad 8", kKeyPad8, {72}, 72, 0x8},
      {"numeric pad 2", kKeyPad2, {80}, 80, 0x1},
      {"numeric pad 4", kKeyPad4, {75}, 75, 0x2},
      {"numeric pad 6", kKeyPad6, {77}, 77, 0x4},
      {"F5", kKeyF5, {63}, 63, 0},
      {"F12", kKeyF12, {88}, 88, 0},
      {"Print Screen", kKeyPrintScreen, {183}, 183, 0},
      {"JIS ^ (US =)", kKeyEquals, {144}, 144, 0},
      {"JIS @ (US [)", kKeyLeftBracket, {145}, 145, 0},
      {"JIS [ (US ])", kKeyRightBracket, {26}, 26, 0},
      {"JIS : (US ')", kKeyApostrophe, {146}, 146, 0},
      {"JIS Yen", kKeyInternational3, {125}, 125, 0},
      {"JIS \\ _", kKeyInternational1, {43}, 43, 0},
      {"Caps Lock: a mode key, no press", kKeyCapsLock, {58}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Key(c.scancode, true);
    EXPECT_EQ(KeysDown(), c.down);
    // The two calls can differ: Caps Lock is in the key states as 58, yet gives 0 here.
    EXPECT_EQ(ApiTestAnyInput(7), c.anyInput);
    EXPECT_EQ(ApiReadPadButtons(kPadWithKeyboard), c.padBits);
    EXPECT_EQ(ApiReadPadButtons(0), 0);  // no pad, keyboard not asked
    // Each case must let go of its key, because the next one compares the whole list of keys down.
    Key(c.scancode, false);
    EXPECT_EQ(KeysDown(), std::vector<int>{});
    EXPECT_EQ(ApiTestAnyInput(7), 0);
  }
}

// The virtual-key state overrides only on the game's main thread: another
// thread reads the numeric pad's Enter by its own code alone.
TEST_F(InputTest, ReturnFromTheVirtualKeysOnlyOnTheMainThread) {
  FakeClock clock(1000000);
  ASSERT_EQ(InitInputDevices(), 0);
  Key(kKeyPadEnter, true);
  std::vector<int> elsewhere;
  // Joined at once, so the list is complete before it is compared and the two threads do not read
  // at the same time.
  std::thread([&] { elsewhere = KeysDown(); }).join();
  EXPECT_EQ(elsewhere, std::vector<int>{156});
  clock.AdvanceMs(1);
  EXPECT_EQ(KeysDown(), (std::vector<int>{28, 156}));
}

// Pad numbers outside the slots, at either end of the int range too, read
// no pad (the keyboard's bits still come with the keyboard flag).
TEST_F(InputTest, PadNumbersOutsideTheSlotsReadNoPad) {
  ASSERT_EQ(InitInputDevices(), 0);
  for (const int pad : {std::numeric_limits<int>::min(), -1, 0, 9, 0x7FFFEFFF, std::numeric_limits<int>::max()}) {
    // The keyboard flag 0x1000 is also set in -1 and in the largest int, so it is cleared to ask
    // for the pad alone: -1 becomes -4097 and the maximum becomes 0x7FFFEFFF.
    EXPECT_EQ(ApiReadPadButtons(pad & ~0x1000), 0) << pad;
  }
}

TEST_F(InputTest, MouseButtons) {
  ASSERT_EQ(InitInputDevices(), 0);
  struct Case {
    int button;
    int bits;
  };
  for (const Case& c : {Case{kMouseLeft, 1}, Case{kMouseRight, 2}, Case{kMouseMiddle, 4}}) {
    ASSERT_TRUE(InjectMouseButton(Window(), c.button, true));
    Pump();
    EXPECT_EQ(ApiReadMouseButtons(), c.bits);
    // -1 reports an input that has no key code to return.
    EXPECT_EQ(ApiTestAnyInput(4), -1);
    EXPECT_EQ(ApiTestAnyInput(1), 0);  // keys and pads only
    ASSERT_TRUE(InjectMouseButton(Window(), c.button, false));
    Pump();
    EXPECT_EQ(ApiReadMouseButtons(), 0);
    EXPECT_EQ(ApiTestAnyInput(4), 0);
  }
}

TEST_F(InputTest, GameControllerButtonsSticksAndDpad) {
  // Plugged in before the devices start, so the start itself finds the pad and writes the log
  // lines checked below.
  const int pad = Plug(VirtualPadKind::kGameController);
  ASSERT_EQ(InitInputDevices(), 0);
  EXPECT_TRUE(Logged("入力装置を見つけました"));
  EXPECT_TRUE(Logged("デバイスの登録名:Virtual Controller"));
  EXPECT_TRUE(Logged("ジョイパッドの追加は正常に終了しました"));

  struct Case {
    const char* name;
    std::function<void(bool)> press;
    // The D-pad and the left stick share the four direction bits: either one held left gives 0x2.
    int word;
  };
  // Both makers return a function that presses on true and goes back to rest on false. They
  // capture by value because their own parameters are gone by the time a case runs.
  auto button = [pad](int b) { return [pad, b](bool down) { SetVirtualPadButton(pad, b, down); }; };
  auto axis = [pad](int a, int value) {
    return [pad, a, value](bool down) { SetVirtualPadAxis(pad, a, down ? value : 0); };
  };
  const Case cases[] = {
      {"south", button(kPadSouth), 0x10},
      {"east", button(kPadEast), 0x20},
      {"west", button(kPadWest), 0x40},
      {"north", button(kPadNorth), 0x80},
      {"left shoulder", button(kPadLeftShoulder), 0x100},
      {"right shoulder", button(kPadRightShoulder), 0x200},
      {"back", button(kPadBack), 0x400},
      {"start", button(kPadStart), 0x800},
      {"left stick", button(kPadLeftStick), 0x1000},
      {"right stick", button(kPadRightStick), 0x2000},
      {"guide", button(kPadGuide), 0x4000},
      {"D-pad up", button(kPadDpadUp), 0x8},
      {"D-pad down", button(kPadDpadDown), 0x1},
      {"D-pad left", button(kPadDpadLeft), 0x2},
      {"D-pad right", button(kPadDpadRight), 0x4},
      {"stick left", axis(kPadLeftX, -32768), 0x2},
      {"stick right", axis(kPadLeftX, 32767), 0x4},
      {"stick up", axis(kPadLeftY, -20000), 0x8},
      {"stick down", axis(kPadLeftY, 20000), 0x1},
      {"stick inside the dead zone", axis(kPadLeftX, 8000), 0},
      {"right stick: no direction", axis(kPadRightX, 32767), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.press(true);
    Pump();
    EXPECT_EQ(ApiReadPadButtons(1), c.word);
    // A stick inside the dead zone counts as no input here too, so the expected answer follows
    // from the word.
    EXPECT_EQ(ApiTestAnyInput(7), c.word ? -1 : 0);
    c.press(false);
    Pump();
    EXPECT_EQ(ApiReadPadButtons(1), 0);
  }
  // With the keyboard merged; other pad numbers read nothing.
  SetVirtualPadButton(pad, kPadSouth, true);
  Key(kKeyX, true);
  // 0x10 comes from the pad's south button and 0x20 from the X key; with the flag alone only the
  // key's bit is left.
  EXPECT_EQ(ApiReadPadButtons(1 | kPadWithKeyboard), 0x10 | 0x20);
  EXPECT_EQ(ApiReadPadButtons(kPadWithKeyboard), 0x20);
  EXPECT_EQ(ApiReadPadButtons(2), 0);
  EXPECT_EQ(ApiReadPadButtons(9), 0);
}

// Button n of such a joystick gives the bit 0x10 << n, whatever the button is on the device: 5
// gives 0x200 and 15 gives 0x80000. A hat held diagonally sets two direction bits at once.
TEST_F(InputTest, PlainJoystickButtonsInItsOwnOrderAndItsHat) {
  const int pad = Plug(VirtualPadKind::kPlainJoystick);
  ASSERT_EQ(InitInputDevices(), 0);
  struct Case {
    int button;  // -1: none
    int hat;
    int word;
  };
  const Case cases[] = {
      {0, 0, 0x10},        {5, 0, 0x200}, {15, 0, 0x80000}, {-1, kHatUp, 0x8}, {-1, kHatDown | kHatLeft, 0x1 | 0x2},
      {-1, kHatRight, 0x4}};
  for (const Case& c : cases) {
    if (c.button >= 0) SetVirtualPadButton(pad, c.button, true);
    // Set in every case, to 0 for the button cases, so that no direction is left over from the
    // case before.
    SetVirtualPadHat(pad, 0, c.hat);
    Pump();
    EXPECT_EQ(ApiReadPadButtons(1), c.word) << c.button << " " << c.hat;
    if (c.button >= 0) SetVirtualPadButton(pad, c.button, false);
  }
}

// A pad unplugged mid-run reads idle; the next pad plugged in takes the
// lowest free slot; the others keep theirs.
TEST_F(InputTest, PadsPluggedAndUnpluggedMidRun) {
  const int first = Plug(VirtualPadKind::kGameController);
  const int second = Plug(VirtualPadKind::kPlainJoystick);
  ASSERT_EQ(InitInputDevices(), 0);
  // Each pad holds a different button, so the word read tells which pad is in a slot: 0x20 the
  // first, 0x40 the second, 0x80 the third.
  SetVirtualPadButton(first, kPadEast, true);
  SetVirtualPadButton(second, 2, true);
  Pump();
  EXPECT_EQ(ApiReadPadButtons(1), 0x20);
  EXPECT_EQ(ApiReadPadButtons(2), 0x40);
  EXPECT_EQ(ApiReadPadButtons(3), 0);

  Unplug(first);
  Pump();
  EXPECT_EQ(ApiReadPadButtons(1), 0);
  EXPECT_EQ(ApiReadPadButtons(2), 0x40);

  const int third = Plug(VirtualPadKind::kGameController);
  SetVirtualPadButton(third, kPadNorth, true);
  Pump();
  EXPECT_EQ(ApiReadPadButtons(1), 0x80);
  EXPECT_EQ(ApiReadPadButtons(2), 0x40);

  // Replugged after all pads went: it reads at once.
  Unplug(second);
  Unplug(third);
  Pump();
  EXPECT_EQ(ApiTestAnyInput(7), 0);
  const int again = Plug(VirtualPadKind::kPlainJoystick);
  SetVirtualPadButton(again, 0, true);
  Pump();
  EXPECT_EQ(ApiReadPadButtons(1), 0x10);
}

TEST(MultimediaAxis, PositionsToTheRange) {
  struct Case {
    DWORD position;
    LONG value;
  };
  // Positions 0x6000 to 0xA000 are the dead zone. Below it the distance is scaled over 0x6000
  // steps, above it over 0x5FFF, and the fraction is dropped: 0x5000 is 4096 steps below, 4096 *
  // 1000 / 24576 = 166.6, so -166. 0xFFFF is exactly 0x5FFF steps above, so the full 1000 is
  // reached.
  const Case cases[] = {{0, -1000},  {0x3000, -500}, {0x5000, -166}, {0x5FFF, 0},   {0x6000, 0},   {0x7FFF, 0},
                        {0xA000, 0}, {0xA001, 0},    {0xD000, 500},  {0xFFFE, 999}, {0xFFFF, 1000}};
  for (const Case& c : cases) EXPECT_EQ(MultimediaAxisValue(c.position), c.value) << std::hex << c.position;
}

// When SDL's joystick subsystem cannot start: the multimedia joystick
// functions and the virtual-key state, for the rest of the run.
TEST_F(InputTest, FallBackWhenDirectInputCannotStart) {
  FakeClock clock(1000000);
  TempFolder devices;
  const uint8_t init = JS_EVENT_INIT;
  // On opening, the Linux joystick driver reports the present state as events marked with the init
  // flag. These say the same through a plain file: axis 0 fully left, axis 1 centred, button 0
  // down.
  const js_event events[] = {
      {0, -32767, JS_EVENT_AXIS | init, 0}, {0, 0, JS_EVENT_AXIS | init, 1}, {0, 1, JS_EVENT_BUTTON | init, 0}};
  // The length is passed because the events contain zero bytes, which would otherwise end the
  // string early.
  devices.Write("js0", std::string(reinterpret_cast<const char*>(events), sizeof(events)));
  SetJoystickDeviceFolder(devices.Path().c_str());
  // The folder and the failure must both be in place before InitInputDevices, which chooses
  // between DirectInput and the fall-back.
  FailDirectInputStart(true);

  ASSERT_EQ(InitInputDevices(), 0);
  EXPECT_TRUE(Logged("DirectInput を使用しません。"));
  EXPECT_TRUE(Logged("パッドの数は 1 個です"));
  EXPECT_TRUE(Logged("入力関連の初期化をしました"));
  EXPECT_EQ(ApiReadPadButtons(1), 0x2 | 0x10);  // left, button 1
  EXPECT_EQ(ApiReadPadButtons(2), 0);           // absent: idle

  // Keys of the table only, from the virtual-key state: Return is also the
  // numeric pad's Enter; Print Screen is not in the table.
  Key(kKeyReturn, true);
  Key(kKeyPrintScreen, true);
  clock.AdvanceMs(1);
  EXPECT_EQ(KeysDown(), (std::vector<int>{28, 156}));
  Key(kKeyReturn, false);
  Key(kKeyPrintScreen, false);
  ASSERT_TRUE(InjectMouseButton(Window(), kMouseRight, true));
  Pump();
  EXPECT_EQ(ApiReadMouseButtons(), 2);

  // The fall-back stays once taken, even when DirectInput could start now.
  EndInputDevices();
  EXPECT_TRUE(Logged("入力関連の終了処理... 完了"));
  FailDirectInputStart(false);
  ASSERT_EQ(InitInputDevices(), 0);
  // The mode outlives EndInputDevices. What takes a later test back to DirectInput is the fixture,
  // which replaces the whole record.
  EXPECT_TRUE(GetInputDevices().multimediaMode);
}

TEST_F(InputTest, SetUpByTheFirstReadAndEndedWithItsLinks) {
  unsigned char keys[256] = {};
  EXPECT_EQ(ApiReadAllKeyStates(keys), 0);  // sets up instead of reading
  EXPECT_TRUE(InputDevicesSetUp());
  EXPECT_TRUE(Logged("DirectInput関係初期化処理"));
  EXPECT_TRUE(Logged("DirectInput7 の取得中... 成功"));
  EXPECT_TRUE(Logged("キーボードデバイスの初期化... 初期化成功"));
  EXPECT_TRUE(Logged("DirectInput 関連の初期化は正常に終了しました"));
  // The links are there only while the devices are set up; ending the devices clears them again,
  // as checked below.
  EXPECT_NE(Links().stepJoypads, nullptr);
  EXPECT_NE(Links().reacquireInput, nullptr);
  EXPECT_EQ(InitInputDevices(), 0);  // once only
  EXPECT_EQ(EndInputDevices(), 0);
  EXPECT_TRUE(Logged("DirectInput 関連の終了処理... 完了"));
  EXPECT_FALSE(InputDevicesSetUp());
  EXPECT_EQ(Links().stepJoypads, nullptr);
  // Ending devices that are already ended succeeds, which lets the fixture call it without asking
  // whether a test set them up.
  EXPECT_EQ(EndInputDevices(), 0);
}

// The wait for a key, driven by a clock whose every sleep is a step of a
// script: the key held at the call must be released before a press counts.
class ScriptedSleeps {
public:
  // The clock's callbacks reach this object through the stored pointer, so it must stay where it
  // was built while the override is in place.
  explicit ScriptedSleeps(std::deque<std::function<void()>> steps) : steps_(std::move(steps)) {
    clock_.emplace(ClockSeam, PlatformClock{
                                  .microseconds = [](void* self) { return static_cast<ScriptedSleeps*>(self)->now_; },
                                  .sleep =
                                      [](void* context, uint32_t ms) {
                                        auto* self = static_cast<ScriptedSleeps*>(context);
                                        // The clock counts microseconds, so a sleep of 1 ms adds
                                        // 1000. Time moves only here, and no real waiting takes
                                        // place.
                                        self->now_ += uint64_t{ms} * 1000;
                                        ++self->sleeps_;
                                        // Sleeps after the last step still count and move the
                                        // time, but inject nothing.
                                        if (!self->steps_.empty()) {
                                          // Called before it is removed: taking it off the queue
                                          // first would destroy the function that is about to run.
                                          self->steps_.front()();
                                          self->steps_.pop_front();
                                        }
                                      },
                                  .context = this,
                              });
  }
  int Sleeps() const { return sleeps_; }

private:
  std::deque<std::function<void()>> steps_;
  uint64_t now_ = 0;
  int sleeps_ = 0;
  // Declared last and so destroyed first: the override goes before the steps and counters its
  // callbacks use.
  std::optional<Seam<PlatformClock>::Override> clock_;
};

TEST_F(InputTest, WaitForAnyKeyWaitsForTheHeldKeyToGoThenForAPress) {
  ASSERT_EQ(InitInputDevices(), 0);
  Key(kKeyZ, true);
  // Only injects, without a pump, so the wait itself has to take the events from the window.
  auto inject = [](int scancode, bool down) { return [=] { InjectKey(Window(), scancode, down); }; };
  // One step for each sleep: Z is still held, Z is released, nothing happens, X is pressed. The
  // release ends the first part of the wait and the press the second, hence the code 45 after
  // exactly four sleeps.
  ScriptedSleeps script({inject(kKeyZ, true), inject(kKeyZ, false), [] {}, inject(kKeyX, true)});
  EXPECT_EQ(WaitForAnyKey(), 45);
  EXPECT_EQ(script.Sleeps(), 4);
}

TEST_F(InputTest, WaitForAnyKeyEndsWithTheWindow) {
  ASSERT_EQ(InitInputDevices(), 0);
  // No key is touched; the close click at the second sleep ends the wait, and 0 is the answer for
  // no key.
  ScriptedSleeps script({[] {}, [] { InjectCloseClick(Window()); }});
  EXPECT_EQ(WaitForAnyKey(), 0);
}

TEST_F(InputTest, WaitForAnyKeyGoesThroughTheHooksTable) {
  RecordingHooks hooks;
  hooks.AnswerKeyWaitsWith(57);
  // Unlike the two tests above, this goes in by the API call. The hook's 57 comes back unchanged,
  // with no devices started and no key pressed.
  EXPECT_EQ(ApiWaitForAnyKey(), 57);
  EXPECT_EQ(hooks.KeyWaits(), 1);
}

}  // namespace
