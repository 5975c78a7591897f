// The vertex batch and the scene bracket of the device records.
#include "engine/graphics/direct3d/render_state3d.h"

#include "engine/graphics/direct3d/device3d_record.h"

namespace {

// The step run on the record of that index: 0, or -1 without a usable record.
int OnUsableRecord(int index, void (*step)(Device3DRecord&)) {
  Device3DRecord* r = UsableDevice3DRecord(index);
  if (r == nullptr) return -1;
  step(*r);
  return 0;
}

// The step run on the current record when it is usable; 0 either way.
int OnCurrentRecord(void (*step)(Device3DRecord&)) {
  if (Device3DRecord* r = UsableCurrentDevice3DRecord()) step(*r);
  return 0;
}

}  // namespace

int FlushVertexBatch(int index) { return OnUsableRecord(index, FlushRecordBatch); }

int FlushCurrentVertexBatch() { return OnCurrentRecord(FlushRecordBatch); }

int BeginSceneOnce() {
  Device3DRecord* r = UsableCurrentDevice3DRecord();
  if (r == nullptr) return -1;
  if (!r->sceneOpen) {
    if (r->device) r->device->BeginScene();
    r->sceneOpen = 1;
  }
  return 0;
}

int EndSceneOnDevice(int index) { return OnUsableRecord(index, EndRecordScene); }

int EndSceneCurrentDevice() { return OnCurrentRecord(EndRecordScene); }

void* QueueVertices3D(Device3DRecord& record, D3DPRIMITIVETYPE primitive, int count) {
  const int type = record.pendingVertexType;
  if (type < 0 || type >= kVertexTypes || count < 0 || count > kVertexCapacities[type] ||
      record.batchCursor == nullptr) {
    return nullptr;
  }
  if (record.pendingCount > 0 &&
      (record.pendingPrimitive != primitive || record.pendingCount + count > kVertexCapacities[type])) {
    FlushRecordBatch(record);
  }
  record.pendingPrimitive = primitive;
  uint8_t* vertices = record.batchCursor;
  record.batchCursor += count * kVertexSizes[type];
  record.pendingCount += count;
  return vertices;
}
