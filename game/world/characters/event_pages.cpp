// Map events' pages: selection, what a page brings, starting and erasing.
#include "game/data/records/game_info.h"
#include "game/data/state/common_event_runner.h"
#include "game/data/state/data_objects.h"
#include "game/world/characters/character_movement.h"
#include "game/world/characters/hero.h"
#include "game/world/map_events.h"
#include "game/world/map_ground.h"
#include "game/world/map_state.h"
#include "game/world/world_objects.h"

namespace {

// The highest page whose condition holds; -1 for none.
int32_t ChoosePage(const EventCharacter& event) {
  const std::vector<EventPage>& pages = event.definition.pages;
  // Testing before the decrement lets the unsigned index reach 0 without wrapping: three pages are
  // tried as 2, 1, 0.
  for (size_t i = pages.size(); i-- > 0;) {
    if (TestPageCondition(pages[i].condition, event.eventId)) return static_cast<int32_t>(i);
  }
  return -1;
}

void ClearPage(EventCharacter& event) {
  event.graphicNumber = -1;
  event.graphicName.clear();
  event.moveType = 0;
  event.passThrough = 1;
  event.trigger = 0;
  // With no commands left, TriggerMapEvent refuses the event until a page brings some again.
  event.commands.clear();
  event.parallelInterpreters.clear();
}

void ApplyPage(EventCharacter& event) {
  const EventPage& page = event.page;
  event.graphicNumber = page.graphicIndex;
  event.graphicName = page.graphicName;
  // Compared with the last page's direction, not the current one. An event that was turned from 2
  // to 4 keeps facing 4 when the new page also says 2.
  if (event.pageDirection != page.direction) {
    event.direction = event.pageDirection = page.direction;
    event.directionToRestore = 0;
  }
  // An equal resting pattern leaves the current pattern alone, so a running animation is not cut
  // short.
  if (event.restPattern != page.pattern) event.pattern = event.restPattern = page.pattern;
  event.opacity = page.opacity;
  event.blendMode = page.blend;
  const MoveRoute& route = page.route;
  event.moveType = route.moveType;
  event.moveSpeed = route.moveSpeed;
  event.moveFrequency = route.frequency;
  event.animationSpeed = route.animationSpeed;
  if (event.forcedRoute) {
    event.savedRoute = route;  // the forced route goes on, then returns to this one
    event.savedRouteIndex = 0;
  } else {
    event.route = route;
    event.routeIndex = 0;
    event.forcedRoute = 0;
  }
  // A new page cancels a fade in progress; TriggerMapEvent refuses the event as long as eraseTotal
  // is not -1.
  event.eraseRemaining = event.eraseTotal = -1;
  event.stepAnimation = GetRouteOptionBit0(route);
  event.walkAnimation = GetRouteOptionBit1(route);
  event.directionFixed = GetRouteOptionBit2(route);
  event.passThrough = IsRoutePassThrough(route);
  event.drawnOnTop = IsRouteDrawnOnTop(route);
  event.tallFootprint = GetRouteOptionBit5(route);
  event.trigger = page.condition.trigger;
  event.commands = page.commands;
  event.byteList = page.pageBytes;
  // Cells are half a tile wide, so a step of 2 covers a whole tile.
  event.stepSize = TheGameInfo->Setting(kSettingWholeTileSteps) == 1 ? 2 : 1;
  // The old page's interpreter goes first, so a parallel page begins its own list from the start.
  event.parallelInterpreters.clear();
  if (event.trigger == 2) {
    event.parallelInterpreters.emplace_back();
    StartInterpreter(event.parallelInterpreters.back(), 0, false);
  }
  // Needs the trigger, commands and eraseTotal set above; an automatic page is marked as started
  // right here.
  CheckStandingTriggers(event);
}

}  // namespace

void SelectEventPage(EventCharacter& event) {
  const int32_t chosen = event.erased ? -1 : ChoosePage(event);
  // An unchanged page is not applied again, so a refresh does not restart its route or parallel
  // interpreter.
  if (chosen == event.activePage) return;
  event.activePage = chosen;
  // Must precede ApplyPage, which may set the flag again for the new page.
  event.started = 0;
  if (chosen < 0) {
    ClearPage(event);
    return;
  }
  event.page = event.definition.pages[static_cast<size_t>(chosen)];
  ApplyPage(event);
}

void RefreshEventPages() {
  MapState& map = *TheMapState;
  if (map.mapId != -1) {
    for (size_t i = 0; i < map.eventCharacters.size(); ++i) SelectEventPage(map.eventCharacters[i]);
    for (CommonEventRunner& runner : map.commonEventRunners) RefreshCommonEventRunner(runner);
  }
  map.pageRefresh = 0;
}

bool TriggerMapEvent(EventCharacter& event) {
  if (event.commands.empty() || event.eraseTotal != -1) return false;
  event.started = 1;
  return true;
}

EventCharacter* TakeStartedEvent() {
  for (EventCharacter& event : TheMapState->eventCharacters) {
    if (!event.started) continue;
    // An automatic event keeps its flag, so the next call finds it again before any later event in
    // the list.
    if (event.trigger != 1) {  // not automatic
      ClearEventStart(event);
      FaceHeroAtEventStart(event);
    }
    return &event;
  }
  return nullptr;
}

void StartEventErase(EventCharacter& event, int32_t ticks) {
  event.eraseRemaining = event.eraseTotal = ticks;
  // The fade scales down from this opacity, so a half transparent event does not first jump to
  // full.
  event.eraseStartOpacity = event.opacity;
}

int32_t GetTriggerExtent(const EventCharacter& event, bool vertical) {
  const std::vector<EventPage>& pages = event.definition.pages;
  if (event.activePage < 0 || static_cast<size_t>(event.activePage) >= pages.size()) return 0;
  const std::vector<uint8_t>& bytes = pages[static_cast<size_t>(event.activePage)].pageBytes;
  // Byte 1 holds the reach across and byte 2 the reach along the rows; a shorter list means no
  // reach beyond the cell.
  if (bytes.size() < 3) return 0;
  return bytes[vertical ? 2 : 1];
}

bool IsUnderfootEvent(const EventCharacter& event) {
  // Splits the touch tests in two: TouchEventsHere takes the events for which this holds, the
  // facing tests take the others.
  return (!HasGraphic(event) || event.passThrough) && IsCellPassable(*TheMapState, event.x, event.y, 0);
}

void CheckStandingTriggers(EventCharacter& event) {
  const Hero& hero = *TheHero;
  if (event.trigger == 4 && event.x == hero.x && event.y == hero.y && !IsJumping(event) && IsUnderfootEvent(event)) {
    TriggerMapEvent(event);
  }
  // UpdateEvent comes through here every frame, so an automatic event is marked again after its
  // flag has been cleared.
  if (event.trigger == 1) TriggerMapEvent(event);
}
