#include "game/display/game_windows.h"

MessageWindow* TheMessageWindow = nullptr;
ChoiceWindow* TheChoiceWindow = nullptr;

void LoadMessageCursorGraphic(MessageWindow&) {}
void LoadChoiceWindowGraphics(ChoiceWindow&) {}
void ResetMessageWindow(MessageWindow&) {}
void ResetChoiceWindow(ChoiceWindow&) {}
void UpdateMessageWindow(MessageWindow&) {}
void UpdateChoiceWindow(ChoiceWindow&) {}
void DrawMessageWindow(MessageWindow&) {}
void DrawChoiceWindow(ChoiceWindow&) {}
