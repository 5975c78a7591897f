#include "game/world/world_up_links.h"

namespace {

void RunsNothing(EventInterpreter&) {}
void RunsNoRunner(CommonEventRunner&) {}
int32_t NoDirection() { return 0; }
bool No() { return false; }
void PlaysNothing(int32_t) {}

constexpr WorldInterpreterLink kNoInterpreters{RunsNothing, RunsNoRunner};
constexpr WorldInputLink kNoInput{NoDirection, NoDirection, No};
constexpr WorldSystemLink kNoSystem{No, No, PlaysNothing};

WorldInterpreterLink interpreterLink = kNoInterpreters;
WorldInputLink inputLink = kNoInput;
WorldSystemLink systemLink = kNoSystem;

}  // namespace

void SetWorldInterpreterLink(const WorldInterpreterLink& link) { interpreterLink = link; }
void ResetWorldInterpreterLink() { interpreterLink = kNoInterpreters; }
void SetWorldInputLink(const WorldInputLink& link) { inputLink = link; }
void ResetWorldInputLink() { inputLink = kNoInput; }
void SetWorldSystemLink(const WorldSystemLink& link) { systemLink = link; }
void ResetWorldSystemLink() { systemLink = kNoSystem; }

void ResetWorldUpLinks() {
  ResetWorldInterpreterLink();
  ResetWorldInputLink();
  ResetWorldSystemLink();
}

void RunLinkedInterpreterFrame(EventInterpreter& interpreter) { interpreterLink.runInterpreterFrame(interpreter); }
void RunLinkedCommonEventRunner(CommonEventRunner& runner) { interpreterLink.runCommonEventRunner(runner); }
int32_t HeldDirection8() { return inputLink.direction8(); }
int32_t HeldDirection4() { return inputLink.direction4(); }
bool ConfirmPressed() { return inputLink.confirmPressed(); }
bool GameWindowOpen() { return systemLink.windowOpen(); }
bool TransitionHoldsGame() { return systemLink.transitionHoldsGame(); }
void PlaySoundEffect(int32_t number) { systemLink.playSoundEffect(number); }
