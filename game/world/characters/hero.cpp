/*
 * Builds the hero's followers and carries the hero to and from a save. A single walk over the
 * fields serves both writing and reading, which keeps their order the same; changing that order
 * changes the save's layout. When reading, the followers are brought to full number before their
 * records are visited.
 */
#include "game/world/characters/hero.h"

#include "game/data/files/save_record_io.h"
#include "game/data/records/game_info.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/main_interpreter.h"

#include <utility>

Character MakeFollower(int n, Character follower) {
  // Follower 1 gets -3 and follower 5 gets -7.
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
  // The byte list must already hold a byte here; SetShadowNumber is the one that grows an empty
  // list.
  hero.byteList[0] = static_cast<uint8_t>(interpreter.partyShadowNumber);
}

template <class IO>
void Visit(IO& io, Hero& hero) {
  Visit(io, static_cast<Character&>(hero));
  int32_t followers = static_cast<int32_t>(hero.followers.size());
  if (!io.Count(followers, kMinCharacterRecordBytes)) return;
  if constexpr (IO::kReads) {
    // The game writes its five followers, always: another count is damage.
    if (followers != Hero::kFollowerCount) return io.Fail();
    // Followers the hero lacks are built by the game's settings.
    while (hero.followers.size() < static_cast<size_t>(followers)) {
      hero.followers.push_back(ConstructFollower(static_cast<int>(hero.followers.size()) + 1, *TheGameInfo));
    }
    hero.followers.resize(static_cast<size_t>(followers));
  }
  for (Character& follower : hero.followers) Visit(io, follower);
  io.Value(hero.singleSlotFollowers);
  io.Value(hero.stepRecorded);
  ValueList<int32_t>(io, hero.stepHistory);
}

// The template's body is visible only in this source, so a further IO type needs its own line
// here.
template void Visit(SaveRecordWriter&, Hero&);
template void Visit(SaveRecordReader&, Hero&);

void WriteHero(const Hero& hero, SaveBuffer& save) { WriteSaveRecord(hero, save); }

bool ReadHero(Hero& hero, SaveBuffer& save) { return ReadSaveRecord(hero, save); }
