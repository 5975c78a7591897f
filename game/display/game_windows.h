// The message window and the choice window of the game scene.
#pragma once

#include "game/display/choice_window.h"
#include "game/display/message_window.h"

// The scene's two windows, published for the graphics restore, which loads
// their graphics again after a device loss; null while no scene exists.
extern MessageWindow* TheMessageWindow;
extern ChoiceWindow* TheChoiceWindow;
