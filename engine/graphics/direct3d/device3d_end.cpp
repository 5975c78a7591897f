// The end of Direct3D, and the two steps around a device loss: the device
// and the object released with every record kept, then got again with the
// states sent anew and the textures made again, empty.
#include "engine/core/library/log.h"
#include "engine/graphics/direct3d/device3d.h"
#include "engine/graphics/direct3d/device3d_object.h"
#include "engine/graphics/direct3d/device3d_texts.h"
#include "engine/graphics/direct3d/surface3d.h"
#include "engine/graphics/display/display_device.h"

namespace {

// The batched draw goes out and the current texture is let go.
void UnbindCurrentTexture() {
  FlushCurrentVertexBatch();
  Device3DRecord* r = CurrentDevice3DRecord();
  if (r == nullptr) return;
  if (r->texture != nullptr) r->stagesDirty = 1;
  r->texture = nullptr;
  r->textureChanged = 1;
}

}  // namespace

int EndDirect3DSystem() {
  // After a device loss whose re-acquire failed the object is gone but the
  // texture pieces and device records are not: those are ended too.
  if (Direct3DState.object == nullptr && !Direct3DState.ready) return -1;
  WriteLogText(kMsgD3DEndStart);
  EndSceneCurrentDevice();
  UnbindCurrentTexture();
  Direct3DState.endSceneAfterDraw = 0;
  DeleteAllSurfaces3D();
  DeleteAllDevices3D();
  if (Direct3DState.object != nullptr) Direct3DState.object->Release();
  Direct3DState.object = nullptr;
  WriteLogText(kMsgD3DEndDone);
  Direct3DState.ready = 0;
  return 0;
}

int ReleaseDirect3DObject() {
  if (!Direct3DState.ready) return -1;
  ReleaseDevice3D(Direct3DState.currentDevice);
  WriteLogText(kMsgD3DObjectReleasing);
  if (Direct3DState.object == nullptr) {
    WriteLogText(kMsgD3DObjectAlreadyReleased);
    return 0;
  }
  Direct3DState.object->Release();
  Direct3DState.object = nullptr;
  WriteLogText(kMsgD3DObjectReleased);
  return 0;
}

int AcquireDirect3DObject() {
  if (!Direct3DState.ready) return 0;
  WriteLogText(kMsgD3DObjectGetting);
  if (Direct3DState.object != nullptr) {
    WriteLogText(kMsgD3DObjectAlreadyGot);
    return 0;
  }
  if (QueryDirect3DObject() != 0) return -1;
  WriteLogText(kMsgD3DObjectReacquired);
  const int current = Direct3DState.currentDevice;
  if (current >= 0 && current < kDevice3DRecords) {
    Direct3DState.devices[current].defaultTarget = GetFrontSurface();
    Direct3DState.devices[current].currentTarget = GetDrawTargetSurface();
  }
  return RecreateDevice3D(current);
}
