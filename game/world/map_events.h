// Map events at run time: which page is active and what it brings, how the
// hero's touch and confirm key and the events' own steps start them (a
// started event waits for the main interpreter, which takes it), the erase
// fade, and the per-frame update of each event.
//
// Trigger kinds: 0 the confirm key, 1 automatic, 2 parallel (its own
// interpreter), 3 the hero's touch, 4 any touch. An event is underfoot when
// it shows no graphic or passes through and its own cell is passable:
// underfoot events are reached by standing on them, the others by walking
// into or facing them.
#pragma once

#include "game/world/characters/event_character.h"

#include <cstdint>
#include <initializer_list>

// A set of trigger kinds; kinds outside 0-4 are in no set and never start
// by touch or key.
using TriggerMask = uint32_t;
constexpr TriggerMask TriggerKinds(std::initializer_list<int32_t> kinds) {
  TriggerMask mask = 0;
  for (int32_t kind : kinds) mask |= kind >= 0 && kind <= 4 ? 1u << kind : 0u;
  return mask;
}
constexpr bool MaskHasKind(TriggerMask mask, int32_t kind) { return kind >= 0 && kind <= 4 && (mask >> kind) & 1; }

// Selects the highest page whose condition holds (none while erased) and,
// when it differs from the active one, applies it: graphic, facing (only a
// changed page direction turns the event), pattern, opacity, move settings
// and route (kept for after a running forced route), option flags, trigger,
// commands and bytes, and a parallel page's interpreter; then the standing
// triggers. Without a page the event shows nothing, passes through and
// cannot start.
void SelectEventPage(EventCharacter& event);
// Selects every event's page and refreshes the parallel common events,
// when a map is loaded; clears the page-refresh flag.
void RefreshEventPages();

// Marks the event started when its page has commands and no erase runs;
// true when it did.
bool TriggerMapEvent(EventCharacter& event);
inline void ClearEventStart(EventCharacter& event) { event.started = 0; }
// The first started event (list order), taken by the main interpreter to
// run its page's commands. Unless it starts automatically (it keeps its
// mark and runs again whenever the main interpreter is free), its mark is
// cleared and it turns to the hero. Null when none waits.
EventCharacter* TakeStartedEvent();
void StartEventErase(EventCharacter& event, int32_t ticks);

// The horizontal or vertical trigger extent in half tiles: byte 1 or 2 of
// the active page's bytes; 0 without a page or with fewer than 3 bytes.
int32_t GetTriggerExtent(const EventCharacter& event, bool vertical);
bool IsUnderfootEvent(const EventCharacter& event);
// A kind-4 underfoot event standing exactly on the hero, and a kind-1 event.
void CheckStandingTriggers(EventCharacter& event);

// The hero's checks (nothing while the main interpreter runs an event; a
// jumping event never starts). Underfoot events of the kinds in the mask at
// the hero's position, within their extents: true when any started.
bool TouchEventsHere(TriggerMask mask);
// The first blocking event of the kinds in the mask at the position the
// hero faces (folded into the map), or across a counter one or one and a
// half steps further: true when it started.
bool TouchFacedEvent(TriggerMask mask);
// Every blocking event of kind 3 or 4 at the target of the hero's step.
bool TouchEventsAhead(int32_t targetX, int32_t targetY);
// A blocking kind-4 event whose step targets the hero.
void TouchHeroAhead(EventCharacter& event, int32_t targetX, int32_t targetY);

// One frame of the event: the erase fade, the tick, its own movement (while
// the main interpreter is idle or the auto-moves flag is set), the wrap on a
// looping map, the standing triggers and its parallel page's interpreter.
void UpdateEvent(EventCharacter& event);
