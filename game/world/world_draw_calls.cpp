#include "game/world/world_draw_calls.h"

#include "engine/core/api.h"

namespace {

constexpr WorldDrawCalls kLibrary{ApiDrawGraphAtPoint, ApiDrawGraphStretched, ApiDrawGraphPart,
                                  ApiSetBlendModeAndParam, ApiSetBrightColor};
WorldDrawCalls calls = kLibrary;

}  // namespace

const WorldDrawCalls& LibraryDrawCalls() { return kLibrary; }
const WorldDrawCalls& DrawCalls() { return calls; }
void SetWorldDrawCalls(const WorldDrawCalls& table) { calls = table; }
void ResetWorldDrawCalls() { calls = kLibrary; }
