// The names of files dropped on the main window: up to 1000, in the order
// they came, each a block of the tracked heap. Freed at window end.
#pragma once

#include "platform/window/window_types.h"

constexpr int kMaxDroppedFiles = 1000;

// Appends the drop's names while the list holds fewer than 1000; DragFinish.
void AddDroppedFiles(HDROP drop);
int CountDroppedFiles();
// Shift-JIS; null outside 0..count-1.
const char* GetDroppedFileName(int index);
void FreeDroppedFiles();
