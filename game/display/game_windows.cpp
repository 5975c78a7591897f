/*
 * Defines the two window pointers, null until a scene sets them.
 */
#include "game/display/game_windows.h"

MessageWindow* TheMessageWindow = nullptr;
ChoiceWindow* TheChoiceWindow = nullptr;
