#include "engine/graphics/display/mask_screen.h"

#include "engine/core/library/heap.h"
#include "engine/graphics/graphics_state.h"

MaskScreenRecord MaskScreen{};

namespace {

LibraryHandleTable<MaskRecord> g_masks(kHandleTypeMask, kMaskSlots);

}  // namespace

int SetMaskScreenActive(int) {
  // Without mask data there is nothing to switch: the setting, the active
  // flag, the screen area and the Direct3D target (SetMaskRenderTarget3D)
  // stay as they are.
  return -1;
}

int GetMaskScreenActive() { return GraphicsState.maskEnabled; }

void BeginMaskedDraw(const IntRect&) {}
void EndMaskedDraw(const IntRect&) {}

int ReleaseMaskScreen() {
  MaskScreenRecord& mask = MaskScreen;
  if (mask.data) FreeMemory(mask.data);
  mask.data = nullptr;
  if (mask.surface) mask.surface->Release();
  mask.surface = nullptr;
  mask.videoMemory = 0;
  ReleaseMemImg(&mask.image);
  return 0;
}

int RecreateMaskScreen() {
  // Made again as it was before the loss: nothing, as none was made.
  return 0;
}

int EndMaskScreen() {
  if (GetMaskScreenActive() == 1) SetMaskScreenActive(0);
  ReleaseMaskScreen();
  MaskScreen.created = 0;
  GraphicsState.maskActive = 0;
  return 0;
}

LibraryHandleTable<MaskRecord>& MaskHandles() { return g_masks; }

int FreeMaskHandle(int handle) {
  MaskRecord* mask = g_masks.Find(handle);
  if (mask == nullptr || !mask->inUse) return -1;
  if (mask->data) FreeMemory(mask->data);
  FreeMemory(mask);
  g_masks.Vacate(LibraryHandleSlot(handle));
  return 0;
}

int FreeAllMaskHandles() {
  for (int slot = 0; slot < g_masks.HighWater(); ++slot) {
    const MaskRecord* mask = g_masks.At(slot);
    if (mask && mask->inUse) FreeMaskHandle(MakeLibraryHandle(kHandleTypeMask, mask->check, slot));
  }
  return 0;
}
