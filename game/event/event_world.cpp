#include "game/event/event_world.h"

namespace {

bool NoStartedEvent(int32_t*, CommandList*) { return false; }
void Nothing() {}
void NothingFor(int32_t) {}
bool No() { return false; }
int32_t NoScreenPosition(const Character&, bool) { return 0; }
int32_t ZeroFor(const Character&) { return 0; }
bool NotTall(const Character&) { return false; }
int32_t NoTag(int32_t, int32_t) { return 0; }
bool NotPassable(int32_t, int32_t, int32_t) { return false; }
int32_t NoChip(int32_t, int32_t, int32_t) { return 0; }

constexpr EventWorld kDefaultWorld{
    .takeStartedEvent = NoStartedEvent,
    .refreshEventPages = Nothing,
    .restoreDirectionAfterEvent = NothingFor,
    .triggerMapEvent = NothingFor,
    .forcedRouteRuns = No,
    .mapScrolls = No,
    .screenX = NoScreenPosition,
    .screenY = NoScreenPosition,
    .groundScreenY = ZeroFor,
    .tagUnderCharacter = ZeroFor,
    .tallFootprint = NotTall,
    .tileTagAt = NoTag,
    .cellPassable = NotPassable,
    .heroCanStep = NotPassable,
    .chipIndexAt = NoChip,
};
EventWorld currentWorld = kDefaultWorld;

}  // namespace

const EventWorld& GetEventWorld() { return currentWorld; }
void SetEventWorld(const EventWorld& world) { currentWorld = world; }
void ResetEventWorld() { currentWorld = kDefaultWorld; }
