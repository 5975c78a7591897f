/*
 * Builds the hero's followers, and saves and restores the hero together with them. The save is a
 * bare sequence of values, so SaveHero and LoadHero must keep the same order. LoadHero works on
 * the hero in place and can leave it partly loaded when it returns false.
 */
#include "game/world/hero.h"

#include "game/data/data_objects.h"
#include "game/data/game_info.h"
#include "game/data/main_interpreter.h"

#include <utility>

Character MakeFollower(int n, Character follower) {
  // n counts from 1: follower 1 gets id -3, follower 5 gets -7.
  follower.eventId = -2 - n;
  follower.passThrough = 1;
  follower.isFollower = 1;
  return follower;
}

Character ConstructFollower(int n, const GameInfo& info) {
  Character follower;
  ConstructCharacter(follower, info);
  return MakeFollower(n, std::move(follower));
}

void TakePartyShadowNumber(Hero& hero, const MainInterpreter& interpreter) {
  // The cast keeps the low byte: 300 becomes 44.
  hero.byteList[0] = static_cast<uint8_t>(interpreter.partyShadowNumber);
}

void SaveHero(const Hero& hero, SaveBuffer& save) {
  SaveCharacter(hero, save);
  WriteSaveValue(save, static_cast<int32_t>(hero.followers.size()));
  for (const Character& follower : hero.followers) SaveCharacter(follower, save);
  WriteSaveValue(save, hero.singleSlotFollowers);
  WriteSaveValue(save, hero.stepRecorded);
  WriteSaveValue(save, static_cast<int32_t>(hero.stepHistory.size()));
  for (int32_t direction : hero.stepHistory) WriteSaveValue(save, direction);
}

bool LoadHero(Hero& hero, SaveBuffer& save) {
  if (!LoadCharacter(hero, save)) return false;
  const int32_t followers = save.ReadCount(kMinCharacterRecordBytes);
  if (save.overrun) return false;
  // Missing followers are constructed with their ids before their records are read; the resize
  // below then drops the surplus when the save holds fewer.
  while (hero.followers.size() < static_cast<size_t>(followers)) {
    hero.followers.push_back(ConstructFollower(static_cast<int>(hero.followers.size()) + 1, *TheGameInfo));
  }
  hero.followers.resize(static_cast<size_t>(followers));
  for (Character& follower : hero.followers) {
    if (!LoadCharacter(follower, save)) return false;
  }
  if (!ReadSaveValue(save, hero.singleSlotFollowers) || !ReadSaveValue(save, hero.stepRecorded)) return false;
  const int32_t steps = save.ReadCount(4);
  if (save.overrun) return false;
  hero.stepHistory.resize(static_cast<size_t>(steps));
  for (int32_t& direction : hero.stepHistory) ReadSaveValue(save, direction);
  return !save.overrun;
}
