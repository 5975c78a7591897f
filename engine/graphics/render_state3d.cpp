// The vertex batch and the scene bracket of the device records.
#include "engine/graphics/render_state3d.h"

#include "engine/graphics/device3d_record.h"

int FlushVertexBatch(int index) {
  Device3DRecord* r = UsableDevice3DRecord(index);
  if (r == nullptr) return -1;
  FlushRecordBatch(*r);
  return 0;
}

// Unlike FlushVertexBatch, having no usable record is not an error here: there is nothing to flush
// and the result is 0.
int FlushCurrentVertexBatch() {
  Device3DRecord* r = UsableCurrentDevice3DRecord();
  if (r) FlushRecordBatch(*r);
  return 0;
}

int BeginSceneOnce() {
  Device3DRecord* r = UsableCurrentDevice3DRecord();
  if (r == nullptr) return -1;
  // The flag makes repeated calls harmless, and it is set even when the record has no device.
  if (!r->sceneOpen) {
    if (r->device) r->device->BeginScene();
    r->sceneOpen = 1;
  }
  return 0;
}

int EndSceneOnDevice(int index) {
  Device3DRecord* r = UsableDevice3DRecord(index);
  if (r == nullptr) return -1;
  EndRecordScene(*r);
  return 0;
}

int EndSceneCurrentDevice() {
  Device3DRecord* r = UsableCurrentDevice3DRecord();
  if (r) EndRecordScene(*r);
  return 0;
}

void* QueueVertices3D(Device3DRecord& record, D3DPRIMITIVETYPE primitive, int count) {
  const int type = record.pendingVertexType;
  // The type is checked first because it indexes the capacity table in the same condition.
  if (type < 0 || type >= kVertexTypes || count < 0 || count > kVertexCapacities[type] ||
      record.batchCursor == nullptr) {
    return nullptr;
  }
  // A batch holds one primitive type and a limited count, so a change of either kind flushes what
  // is pending before the new vertices are added.
  if (record.pendingCount > 0 &&
      (record.pendingPrimitive != primitive || record.pendingCount + count > kVertexCapacities[type])) {
    FlushRecordBatch(record);
  }
  record.pendingPrimitive = primitive;
  uint8_t* vertices = record.batchCursor;
  record.batchCursor += count * kVertexSizes[type];
  record.pendingCount += count;
  // pendingCount already includes these vertices, so the caller must write all of them before the
  // next flush.
  return vertices;
}
