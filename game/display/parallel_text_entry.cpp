#include "game/display/parallel_text_entry.h"

void DrawParallelTextEntry(CommonEventRunner&) {}
