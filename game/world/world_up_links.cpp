#include "game/world/world_up_links.h"

#include "game/world/world_draw_calls.h"

namespace {

void RunsNothing(EventInterpreter&) {}
void RunsNoRunner(CommonEventRunner&) {}
bool No() { return false; }
void PlaysNothing(int32_t) {}

void WhiteTone(bool, bool) { DrawCalls().setBrightColor(255, 255, 255); }
void NoPictures(int32_t) {}

constexpr WorldInterpreterLink kNoInterpreters{RunsNothing, RunsNoRunner};
constexpr WorldSystemLink kNoSystem{No, No, PlaysNothing};

WorldInterpreterLink interpreterLink = kNoInterpreters;
constexpr WorldDrawLink kNoDisplay{WhiteTone, NoPictures, No};

WorldSystemLink systemLink = kNoSystem;
WorldDrawLink drawLink = kNoDisplay;

}  // namespace

void SetWorldInterpreterLink(const WorldInterpreterLink& link) { interpreterLink = link; }
void ResetWorldInterpreterLink() { interpreterLink = kNoInterpreters; }
void SetWorldSystemLink(const WorldSystemLink& link) { systemLink = link; }
void ResetWorldSystemLink() { systemLink = kNoSystem; }

void SetWorldDrawLink(const WorldDrawLink& link) { drawLink = link; }
void ResetWorldDrawLink() { drawLink = kNoDisplay; }
const WorldDrawLink& NeutralWorldDrawLink() { return kNoDisplay; }

void ResetWorldUpLinks() {
  ResetWorldInterpreterLink();
  ResetWorldSystemLink();
  ResetWorldDrawLink();
}

void RunLinkedInterpreterFrame(EventInterpreter& interpreter) { interpreterLink.runInterpreterFrame(interpreter); }
void RunLinkedCommonEventRunner(CommonEventRunner& runner) { interpreterLink.runCommonEventRunner(runner); }
bool GameWindowOpen() { return systemLink.windowOpen(); }
bool TransitionHoldsGame() { return systemLink.transitionHoldsGame(); }
void PlaySoundEffect(int32_t number) { systemLink.playSoundEffect(number); }
void ApplyLinkedScreenTone(bool brightPart, bool reset) { drawLink.applyScreenTone(brightPart, reset); }
void DrawLinkedPictureLayer(int32_t layer) { drawLink.drawPictureLayer(layer); }
bool TilesetSwitched() { return drawLink.tilesetSwitched(); }
