// Move routes: lists of move commands a character works through over many
// frames. A call runs at most one movement or turn command and any run of
// setting commands before it; a blocked step is tried again on the next
// call unless the route goes on past blocked steps. A map event's own route
// takes its steps through the touch-checking event steps; the hero's route
// and every forced route take plain steps.
#pragma once

#include "game/data/records/event_records.h"

#include <cstdint>

struct Character;
struct EventCharacter;

// The route of a map event of move type 1.
void RunEventMoveRoute(EventCharacter& event);
// The hero's own route and every forced route.
void RunMoveRoute(Character& character);

// Installs a forced route (the route it interrupts is kept aside unless one
// is kept already) and runs its first call at once.
void StartForcedMoveRoute(Character& character, const MoveRoute& route);

// A map event's choices of a step: at random, toward the hero, forward.
void ChooseRandomStep(EventCharacter& event);
void ChooseStepTowardHero(EventCharacter& event);
void StepByNumpadDirection(EventCharacter& event);

// The kinds of move-command codes: movement commands end a call and wait
// for a blocked step; turns end a call; settings run on.
enum class MoveCommandKind { kMovement, kTurn, kSetting };
MoveCommandKind KindOfMoveCommand(uint8_t code);

// The arguments of a command as the moving character reads them: its self
// variable and property forms turned into the character's own; a common
// event's self variable shows the error banner and becomes 0.
void PrepareMoveArguments(MoveCommand& command, int32_t eventId);
