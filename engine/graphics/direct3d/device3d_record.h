// Access to the device records for the state code: a record when the
// Direct3D object exists and the record is in use, and sends that skip a
// record whose device has gone (between a release and its re-creation).
#pragma once

#include "engine/graphics/direct3d/direct3d_state.h"

// The record of that index, or null without the Direct3D object, for an
// index out of range or a record not in use.
Device3DRecord* UsableDevice3DRecord(int index);
// The current record under the same conditions.
Device3DRecord* UsableCurrentDevice3DRecord();
int Device3DRecordIndex(const Device3DRecord& record);

// The device's result, DD_OK when the record has no device.
HRESULT SendRenderState3D(Device3DRecord& record, D3DRENDERSTATETYPE state, DWORD value);
HRESULT SendStageState3D(Device3DRecord& record, DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
HRESULT BindStageTexture3D(Device3DRecord& record, DWORD stage, IDirectDrawSurface7* texture);

// The batch of the record drawn (or dropped) and emptied.
void FlushRecordBatch(Device3DRecord& record);
// Flushes and closes an open scene.
void EndRecordScene(Device3DRecord& record);
// The render target the record draws into: the current one, else the
// default.
IDirectDrawSurface7* RecordTarget3D(const Device3DRecord& record);
