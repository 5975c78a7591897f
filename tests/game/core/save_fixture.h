// A game state of the demo game, built without its frame loop, to save and
// load: the demo folder written into the test's game folder, Game.dat, the
// databases and common events read, the start map loaded, a fake clock for
// the key bytes, and a game with values of its own in every saved part.
#pragma once

#include "game/core/save_file_body.h"
#include "game/core/save_slot_manager.h"
#include "game/core/save_slots.h"
#include "tests/support/environment/fake_clock.h"
#include "tests/support/game_state/game_state_fixture.h"

#include <cstdint>
#include <string>

class SaveGame : public GameState {
protected:
  void SetUp() override;

  // Gives every saved part of the live game values of its own (variables of
  // each kind, a rewritten tile, a moved event, pictures, a tone), seeded by
  // the value.
  static void ShapeLiveGame(int32_t value);
  // A small game, so that every byte of its file can be a place to stop or
  // cut: a map of one tile without events, no common events.
  static void ShrinkLiveGame();
  // The plain body the writer makes of the parts (the replay log copied
  // first, since writing appends a marker to it).
  static std::string PlainBody(const GameStateParts& parts);
  static std::string LiveBody();
  // The live game's body with an empty replay log in place of its own: every
  // other saved field.
  static std::string LiveFields();
  static std::string SlotBody(int32_t slot);
  // The file of slot n in the game folder ("" when missing).
  std::string SlotFile(int32_t slot) const;
  std::string SlotFileName(int32_t slot) const;
  // The plain form of a file: the body unscrambled, the header kept.
  static std::string Plain(std::string file);
  // The small game saved into slot 3: its file as written, and the same
  // save stored plain (key bytes 0, so nothing is checked).
  struct SmallSave {
    std::string scrambled, plain;
  };
  SmallSave SaveSmallGameInSlotThree();
  // The file's check byte made right again after its plain body changed,
  // scrambled with the key bytes of its header.
  static std::string Scrambled(std::string plain);

  FakeClock clock_{uint64_t{1700000000} * 1000000};
};
