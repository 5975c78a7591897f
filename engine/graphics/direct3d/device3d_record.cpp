/*
 * Guards access to the device records and empties their vertex batches. A lookup needs the
 * Direct3D object and a record in use, but not a device, so the sends and the flush test the
 * device themselves. Closing a scene flushes first, because the batched draw has to reach the
 * device before EndScene.
 */
#include "engine/graphics/direct3d/device3d_record.h"

#include "engine/core/window/main_window.h"

Device3DRecord* UsableDevice3DRecord(int index) {
  if (Direct3DState.object == nullptr || index < 0 || index >= kDevice3DRecords) return nullptr;
  Device3DRecord& record = Direct3DState.devices[index];
  return record.inUse ? &record : nullptr;
}

Device3DRecord* UsableCurrentDevice3DRecord() { return UsableDevice3DRecord(Direct3DState.currentDevice); }

// The reference must be to an element of Direct3DState.devices itself; a copy of a record would
// give a meaningless index.
int Device3DRecordIndex(const Device3DRecord& record) { return static_cast<int>(&record - Direct3DState.devices); }

HRESULT SendRenderState3D(Device3DRecord& record, D3DRENDERSTATETYPE state, DWORD value) {
  return record.device ? record.device->SetRenderState(state, value) : DD_OK;
}

HRESULT SendStageState3D(Device3DRecord& record, DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  return record.device ? record.device->SetTextureStageState(stage, type, value) : DD_OK;
}

HRESULT BindStageTexture3D(Device3DRecord& record, DWORD stage, IDirectDrawSurface7* texture) {
  return record.device ? record.device->SetTexture(stage, texture) : DD_OK;
}

void FlushRecordBatch(Device3DRecord& record) {
  const int type = record.pendingVertexType;
  if (type < 0 || type >= kVertexTypes) return;
  // Vertices are dropped undrawn when quitting, when skipDrawing is set or when there is no
  // device. Count and cursor are reset either way, so the next batch starts at the head of the
  // same buffer.
  if (record.pendingCount > 0 && !GetQuitRequest() && !record.skipDrawing && record.device) {
    record.device->DrawPrimitive(record.pendingPrimitive, kVertexFormats[type], record.buffers[type],
                                 static_cast<DWORD>(record.pendingCount), 0);
  }
  record.pendingCount = 0;
  record.batchCursor = record.buffers[type];
}

void EndRecordScene(Device3DRecord& record) {
  if (!record.sceneOpen) return;
  FlushRecordBatch(record);
  if (record.device) record.device->EndScene();
  record.sceneOpen = 0;
}

IDirectDrawSurface7* RecordTarget3D(const Device3DRecord& record) {
  return record.currentTarget ? record.currentTarget : record.defaultTarget;
}
