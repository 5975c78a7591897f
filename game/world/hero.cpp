#include "game/world/hero.h"

#include "game/data/main_interpreter.h"

void TakePartyShadowNumber(Hero& hero, const MainInterpreter& interpreter) {
  hero.byteList[0] = static_cast<uint8_t>(interpreter.partyShadowNumber);
}
