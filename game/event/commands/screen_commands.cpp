// The screen and effect family: the colour tone and flash (151), the
// transition setting, screen out and in (160-162), freezing the map
// picture (177, 178), waits (180), the screen shake (280) and the map
// scroll (281); sounds (140) are sound_command.cpp's, the effects on
// pictures, characters and the map (290) character_effect_command.cpp's.
// Each decodes its command and hands it to the owner of the effect.
#include "game/event/commands/screen_commands.h"
#include "game/data/records/event_command_codes.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/state/system_state.h"
#include "game/display/screen_effects.h"
#include "game/event/command_arguments.h"
#include "game/event/command_families.h"
#include "game/event/command_table.h"
#include "game/event/local_variables.h"
#include "game/world/characters/hero.h"
#include "game/world/map_state.h"
#include "game/world/map_update.h"
#include "game/world/world_arithmetic.h"
#include "game/world/world_objects.h"

#include <algorithm>

namespace {

// Command 151, int 1.
constexpr int32_t kFlashBit = 1 << 24;
constexpr int32_t kNeutralTone = 100;

// Command 160, int 2.
constexpr int32_t kTransitionWaitBit = 1 << 16;

// Command 280, int 1 bits 8-11.
constexpr int32_t kStopShaking = 2;

// Command 281, int 1.
enum ScrollOperation : int32_t { kScrollByOffset = 0, kScrollToHero = 1, kLockScroll = 2, kUnlockScroll = 3 };
constexpr int32_t kScrollWaitBit = 1 << 8, kOffsetInPixels = 1 << 9;
constexpr int32_t kScreenColumns = 20, kScreenRows = 15;
// The hero 9.5 chips from the left, 7 from the top, in half-chip units.
constexpr int64_t kHeroColumnHalfChips = 19, kHeroRowHalfChips = 14;

int32_t Bits(int32_t value, int shift, int32_t mask) { return (value >> shift) & mask; }

// 0-200 with 100 neutral becomes -255..255.
int32_t ToneChannel(int32_t setting, int shift) {
  return (Bits(setting, shift, 0xFF) - kNeutralTone) * 255 / kNeutralTone;
}

bool CmdColorTone(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  const int32_t setting = args.Int(1);
  const int32_t red = ToneChannel(setting, 0), green = ToneChannel(setting, 8), blue = ToneChannel(setting, 16);
  MainInterpreter& main = *TheMainInterpreter;
  if (setting & kFlashBit) {
    StartScreenFlash(main, red, green, blue, args.Int(2));
  } else {
    StartScreenToneChange(main, red, green, blue, args.Int(2));
  }
  return true;
}

bool CmdTransitionSetting(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  MainInterpreter& main = *TheMainInterpreter;
  main.transitionNumber = args.Int(1);
  main.transitionFrames = Bits(args.Int(2), 0, 0xFFFF);
  main.transitionFlag = (args.Int(2) & kTransitionWaitBit) ? 1 : 0;
  SetTransitionGraphic(*TheSystemState, main.transitionNumber, main.transitionFrames, main.transitionFlag != 0);
  return true;
}

// Hides the screen and captures it; false (the command yields) while a
// window is up or a transition draws.
bool HideScreen() {
  SystemState& state = *TheSystemState;
  if (state.windowBusy || state.transitionActive) return false;
  state.hidden = 1;
  CaptureScreen(state.capturedScreen);
  return true;
}

bool CmdScreenOut(EventInterpreter&, const EventCommand&) { return HideScreen(); }

bool CmdFreezeScreen(EventInterpreter&, const EventCommand&) {
  TheMainInterpreter->screenUpdatesOn = 0;
  CaptureScreen(TheSystemState->frozenScreen);
  return true;
}

bool CmdUnfreezeScreen(EventInterpreter&, const EventCommand&) {
  TheMainInterpreter->screenUpdatesOn = 1;
  return true;
}

bool CmdWait(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  interpreter.waitTicks = std::max(GetLocalIntVariable(interpreter, args.Int(1)), 0);
  return true;
}

bool CmdScreenShake(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  const int32_t setting = args.Int(1);
  const int32_t axis = Bits(setting, 8, 0xF);
  if (axis == kStopShaking) {
    StopScreenShake();
  } else if (axis < kStopShaking) {
    StartScreenShake(Bits(setting, 0, 0xF), Bits(setting, 4, 0xF), axis, GetLocalIntVariable(interpreter, args.Int(2)));
  }
  return true;
}

// The scroll that puts the hero 9.5 chips from the left and 7 from the top,
// kept inside a map that does not loop; quarter pixels.
int64_t HeroCentredScroll(int64_t halfChips, int64_t centreHalfChips, int64_t chip, bool loops, int32_t mapTiles,
                          int32_t screenTiles) {
  const int64_t target = 2 * chip * (halfChips - centreHalfChips);
  if (loops) return target;
  const int64_t limit = std::max<int64_t>((int64_t{mapTiles} - screenTiles) * 4 * chip, 0);
  return std::clamp<int64_t>(target, 0, limit);
}

bool CmdScrollMap(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  const int32_t setting = args.Int(1);
  const int32_t speed = Bits(setting, 4, 0xF);
  MapState& map = *TheMapState;
  const int64_t chip = ChipSize;
  switch (Bits(setting, 0, 0xF)) {
    case kScrollByOffset: {
      // Chips become 4c quarter pixels each, pixels 4; the product is held
      // at the 32-bit limits.
      const int64_t unit = (setting & kOffsetInPixels) ? chip : 1;
      const int64_t h = int64_t{GetLocalIntVariable(interpreter, args.Int(2))} * 2 * chip / unit * 2;
      const int64_t v = int64_t{GetLocalIntVariable(interpreter, args.Int(3))} * 2 * chip / unit * 2;
      StartMapScroll(HoldInt32(h), HoldInt32(v), speed);
      TheSystemState->scrollWait = (setting & kScrollWaitBit) ? 1 : 0;
      break;
    }
    case kScrollToHero: {
      const Hero& hero = *TheHero;
      const int64_t x =
          HeroCentredScroll(hero.x, kHeroColumnHalfChips, chip, map.loopX != 0, GetMapWidth(map), kScreenColumns);
      const int64_t y =
          HeroCentredScroll(hero.y, kHeroRowHalfChips, chip, map.loopY != 0, GetMapHeight(map), kScreenRows);
      StartMapScroll(HoldInt32(x - map.scrollX), HoldInt32(y - map.scrollY), speed);
      TheSystemState->scrollWait = (setting & kScrollWaitBit) ? 1 : 0;
      break;
    }
    case kLockScroll: TheMainInterpreter->scrollLock = 1; break;
    case kUnlockScroll: TheMainInterpreter->scrollLock = 0; break;
    default: break;
  }
  return true;
}

}  // namespace

bool CmdScreenIn(EventInterpreter&) {
  SystemState& state = *TheSystemState;
  if (!state.hidden) HideScreen();
  if (state.transitionActive) return false;
  state.hidden = 0;
  state.transitionActive = 1;
  state.transitionCounter = state.transitionFrames;
  return true;
}

void RegisterScreenCommands(CommandTable& table) {
  constexpr CommandKind kReturns = CommandKind::kReturns;
  table.Register(kCmdColorTone, "CmdColorTone", kReturns, CmdColorTone);
  table.Register(kCmdTransitionSetting, "CmdTransitionSetting", kReturns, CmdTransitionSetting);
  table.Register(kCmdScreenOut, "CmdScreenOut", kReturns, CmdScreenOut);
  table.Register(kCmdScreenIn, "CmdScreenIn", kReturns,
                 [](EventInterpreter& interpreter, const EventCommand&) { return CmdScreenIn(interpreter); });
  table.Register(kCmdFreezeScreen, "CmdFreezeScreen", kReturns, CmdFreezeScreen);
  table.Register(kCmdUnfreezeScreen, "CmdUnfreezeScreen", kReturns, CmdUnfreezeScreen);
  table.Register(kCmdWait, "CmdWait", kReturns, CmdWait);
  table.Register(kCmdScreenShake, "CmdScreenShake", kReturns, CmdScreenShake);
  table.Register(kCmdScrollMap, "CmdScrollMap", kReturns, CmdScrollMap);
}
