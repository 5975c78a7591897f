/*
 * Collects dropped names in a fixed array whose first g_count entries are heap blocks owned here;
 * a pointer from GetDroppedFileName is valid until FreeDroppedFiles.
 */
#include "engine/core/files/dropped_files.h"

#include "engine/core/library/heap.h"
#include "platform/window/window.h"

namespace {

char* g_names[kMaxDroppedFiles] = {};
int g_count = 0;

}  // namespace

void AddDroppedFiles(HDROP drop) {
  const UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
  for (UINT i = 0; i < count && g_count < kMaxDroppedFiles; ++i) {
    const UINT length = DragQueryFileA(drop, i, nullptr, 0);
    // The reported length leaves out the terminating null, hence the extra byte here and in the
    // copy.
    auto* name = static_cast<char*>(AllocMemory(size_t{length} + 1, __FILE__, __LINE__));
    // Leaving only the loop still lets DragFinish release the drop.
    if (!name) break;
    DragQueryFileA(drop, i, name, length + 1);
    g_names[g_count++] = name;
  }
  DragFinish(drop);
}

int CountDroppedFiles() { return g_count; }

const char* GetDroppedFileName(int index) { return index >= 0 && index < g_count ? g_names[index] : nullptr; }

void FreeDroppedFiles() {
  for (int i = 0; i < g_count; ++i) {
    FreeMemory(g_names[i]);
    g_names[i] = nullptr;
  }
  g_count = 0;
}
