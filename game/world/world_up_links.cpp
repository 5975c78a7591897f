/*
 * Gives both links neutral defaults, so the world can call through them without testing whether an
 * upper layer has filled them.
 */
#include "game/world/world_up_links.h"

#include "game/world/drawing/world_draw_calls.h"

namespace {

void RunsNothing(EventInterpreter&) {}
void RunsNoRunner(CommonEventRunner&) {}

// Both flags are ignored: every stage gives white.
void WhiteTone(bool, bool) { WorldDrawSeam->setBrightColor(255, 255, 255); }
void NoPictures(int32_t) {}

}  // namespace

constinit Seam<InterpreterRunners> WorldInterpreterLinks{{
    .runInterpreterFrame = RunsNothing,
    .runCommonEventRunner = RunsNoRunner,
}};

constinit Seam<MapDrawDisplay> WorldDrawLinks{{
    .applyScreenTone = WhiteTone,
    .drawPictureLayer = NoPictures,
}};
