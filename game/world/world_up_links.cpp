#include "game/world/world_up_links.h"

namespace {

void RunsNothing(EventInterpreter&) {}
void RunsNoRunner(CommonEventRunner&) {}
bool No() { return false; }
void PlaysNothing(int32_t) {}

constexpr WorldInterpreterLink kNoInterpreters{RunsNothing, RunsNoRunner};
constexpr WorldSystemLink kNoSystem{No, No, PlaysNothing};

WorldInterpreterLink interpreterLink = kNoInterpreters;
WorldSystemLink systemLink = kNoSystem;

}  // namespace

void SetWorldInterpreterLink(const WorldInterpreterLink& link) { interpreterLink = link; }
void ResetWorldInterpreterLink() { interpreterLink = kNoInterpreters; }
void SetWorldSystemLink(const WorldSystemLink& link) { systemLink = link; }
void ResetWorldSystemLink() { systemLink = kNoSystem; }

void ResetWorldUpLinks() {
  ResetWorldInterpreterLink();
  ResetWorldSystemLink();
}

void RunLinkedInterpreterFrame(EventInterpreter& interpreter) { interpreterLink.runInterpreterFrame(interpreter); }
void RunLinkedCommonEventRunner(CommonEventRunner& runner) { interpreterLink.runCommonEventRunner(runner); }
bool GameWindowOpen() { return systemLink.windowOpen(); }
bool TransitionHoldsGame() { return systemLink.transitionHoldsGame(); }
void PlaySoundEffect(int32_t number) { systemLink.playSoundEffect(number); }
