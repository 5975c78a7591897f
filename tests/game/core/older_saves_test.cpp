// Saves of every version from 96 to 105, written by the tests' save writer
// for the demo game, loaded into a slot and into the running game: what a
// version holds comes back, what it lacks takes the value a fresh game has
// (version 99 and older: the transition setting -1, 20, 0 and byte-wide tile
// flags; 104 and older: the map file's tiles and no picture effects).
#include "game/core/core_objects.h"
#include "game/core/frame_steps.h"
#include "game/core/save_slot_manager.h"
#include "game/core/save_slots.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/state/system_state.h"
#include "game/data/variables/variable_store.h"
#include "game/display/display_objects.h"
#include "game/display/picture_list.h"
#include "game/world/map_state.h"
#include "game/world/world_objects.h"
#include "tests/game/core/demo_game_save.h"
#include "tests/game/core/game_run_fixture.h"

#include <functional>
#include <optional>

namespace {

// What a test looks at after a load, taken while the game runs.
struct Seen {
  bool loaded = false;
  std::vector<int32_t> variables;  // DemoSaveVariableIds(), then the party cell
  int32_t transition[3] = {};
  int16_t followerSpacing = 0;
  int32_t rewrittenTile = 0;
  uint32_t fenceFlag = 0;
  std::vector<int32_t> pictureEffects;
  int32_t eventX = 0, heroX = 0;
};

std::vector<int32_t> EffectsOf(const Picture& p) {
  return {p.effectTone.target, p.effectTone.start,   p.effectToneRemaining, p.effectToneTotal,  p.offsetX.target,
          p.offsetY.target,    p.offsetX.start,      p.offsetY.start,       p.offsetRemaining,  p.offsetTotal,
          p.zoomPointX.target, p.zoomPointX.start,   p.zoomPointY.target,   p.zoomPointY.start, p.zoomRemaining,
          p.zoomTotal,         p.zoomPercent.target, p.zoomPercent.start};
}

Seen Look(MapState& map, MainInterpreter& main, VariableStore& variables, Database& database, PictureList& pictures,
          Character& hero) {
  Seen seen;
  for (int32_t id : DemoSaveVariableIds()) seen.variables.push_back(ReadIntVariable(variables, id, &database));
  seen.variables.push_back(ReadIntVariable(variables, kDemoSavePartyCell, &database));
  seen.transition[0] = main.transitionNumber;
  seen.transition[1] = main.transitionFrames;
  seen.transition[2] = main.transitionFlag;
  seen.followerSpacing = main.followerSpacing;
  seen.rewrittenTile = map.map.tiles[0][kDemoSaveRewrittenX][kDemoSaveRewrittenY];
  if (map.tileFlags.size() > kDemoSaveFenceChip) seen.fenceFlag = map.tileFlags[kDemoSaveFenceChip];
  if (!pictures.pictures.empty()) seen.pictureEffects = EffectsOf(pictures.pictures[0]);
  if (!map.eventCharacters.empty()) seen.eventX = map.eventCharacters[0].x;
  seen.heroX = hero.x;
  return seen;
}

// The demo game played with an action at the start of one pass.
class OlderSaves : public GameRunTest {
protected:
  void PlayWith(int atFrame, std::function<void()> action, int frames) {
    action_ = std::move(action);
    atFrame_ = atFrame;
    frame_ = 0;
    FrameSteps steps = FrameStepsSeam.Get();
    passBegins_ = steps.passBegins;
    steps.passBegins = [] {
      passBegins_();
      if (++frame_ == atFrame_) action_();
    };
    Seam<FrameSteps>::Override override(FrameStepsSeam, steps);
    HeadlessOptions options;
    options.frames = frames;
    ASSERT_EQ(Play(options), 0);
  }

  static inline std::function<void()> action_;
  static inline int atFrame_ = 0, frame_ = 0;
  static inline void (*passBegins_)() = nullptr;
};

}  // namespace

TEST_F(OlderSaves, EveryVersionLoadsIntoASlotAndIntoTheGame) {
  for (int16_t version = 96; version <= 105; ++version) {
    SCOPED_TRACE("version " + std::to_string(version));
    FreshDemoGame();
    const SaveFixture save = DemoGameSave(version);
    game_.Write("Save/SaveData01.sav", WriteSaveFile(save));
    std::optional<Seen> slot, live;
    PlayWith(
        5,
        [&] {
          Seen inSlot;
          inSlot.loaded = LoadGameSlot(1, false, false, "Save\\SaveData");
          GameStateSnapshot& s = SnapshotOfSlot(*TheSaveSlotManager, 1);
          slot = Look(s.map, s.main, s.variables, s.database, s.pictures, s.hero);
          slot->loaded = inSlot.loaded;
          const bool intoGame = LoadGameSlot(1, true, false, "Save\\SaveData");
          live = Look(*TheMapState, *TheMainInterpreter, *TheVariableStore, *TheVariableDatabase, *ThePictureList,
                      *TheHero);
          live->loaded = intoGame;
        },
        12);
    EXPECT_TRUE(Banners().empty()) << testing::PrintToString(Banners());
    ASSERT_TRUE(slot && live);

    const bool transitions = version >= 100, spacing = version >= 102, tiles = version >= 105;
    const std::vector<int32_t> transition =
        transitions ? std::vector<int32_t>{0, 45, 1} : std::vector<int32_t>{-1, 20, 0};
    for (const Seen* seen : {&*slot, &*live}) {
      SCOPED_TRACE(seen == &*slot ? "slot" : "game");
      EXPECT_TRUE(seen->loaded);
      std::vector<int32_t> values = DemoSaveVariableValues();
      values.push_back(kDemoSavePartyMembers);
      EXPECT_EQ(seen->variables, values);
      EXPECT_EQ(std::vector<int32_t>(std::begin(seen->transition), std::end(seen->transition)), transition);
      EXPECT_EQ(seen->followerSpacing, spacing ? 4 : 2);
      EXPECT_EQ(seen->fenceFlag, version >= 100 ? kDemoSaveFenceFlag : (kDemoSaveFenceFlag & 0xFF));
      EXPECT_EQ(seen->pictureEffects, version >= 105 ? DemoSavePictureEffects() : EffectsOf(Picture()));
      EXPECT_EQ(seen->eventX, kDemoSaveEventX);
      EXPECT_EQ(seen->heroX, kDemoSaveHeroX);
    }
    // Tiles come back only into the game (a slot steps over them): the
    // saved ones from 105 on, before that the map file's.
    EXPECT_EQ(live->rewrittenTile, tiles ? kDemoSaveRewrittenTile : DemoMapTileAtRewrite());
  }
}
