// The message window and the choice window of the game scene. Neither shows
// anything yet: their updates and drawing do nothing, and a reset (which
// releases an interpreter waiting for the window) has no interpreter to
// release, since no command opens a window yet.
#pragma once

struct MessageWindow {};
struct ChoiceWindow {};

// The scene's two windows, published for the graphics restore, which loads
// their graphics again after a device loss; null while no scene exists.
extern MessageWindow* TheMessageWindow;
extern ChoiceWindow* TheChoiceWindow;

// Frees and loads again the window graphics (system database type 10).
void LoadMessageCursorGraphic(MessageWindow& window);
void LoadChoiceWindowGraphics(ChoiceWindow& window);
// Clears the window; a waiting interpreter is released (the choice's with
// its fallback result).
void ResetMessageWindow(MessageWindow& window);
void ResetChoiceWindow(ChoiceWindow& window);
void UpdateMessageWindow(MessageWindow& window);
void UpdateChoiceWindow(ChoiceWindow& window);
void DrawMessageWindow(MessageWindow& window);
void DrawChoiceWindow(ChoiceWindow& window);
