// The device records: a device made on a target with its state caches and
// vertex buffers preset, its release and re-creation around a device loss,
// and the queries of the chosen formats.
#include "engine/core/library/log.h"
#include "engine/graphics/direct3d/blend_states3d.h"
#include "engine/graphics/direct3d/device3d.h"
#include "engine/graphics/direct3d/device3d_texts.h"
#include "engine/graphics/direct3d/render_state3d.h"
#include "engine/graphics/direct3d/surface3d.h"
#include "engine/graphics/graphics_state.h"

namespace {

constexpr DWORD kStartAddressMode = D3DTADDRESS_CLAMP;

// Checks the range only; callers test inUse and the device themselves.
bool ValidRecord(int record) { return record >= 0 && record < kDevice3DRecords; }

// Fills the vertex fields that start out constant. The white specular is needed by the soft edge
// of a blend graph, whose stage 1 can take D3DTA_SPECULAR as its second factor. The buffer
// pointers lead into the record's own arrays, so a record copied to another slot would still point
// at the old one.
void PresetVertexBuffers(Device3DRecord& r) {
  for (PlainVertex3D& v : r.plainVertices) v.z = 0.0f, v.rhw = 1.0f;
  for (TextureVertex& v : r.textureVertices) v.z = 0.0f, v.rhw = 1.0f;
  for (BlendVertex3D& v : r.blendVertices) v.z = 0.0f, v.rhw = 1.0f, v.specular = 0xFFFFFFFFu;
  r.buffers[0] = reinterpret_cast<uint8_t*>(r.plainVertices);
  r.buffers[1] = reinterpret_cast<uint8_t*>(r.textureVertices);
  r.buffers[2] = reinterpret_cast<uint8_t*>(r.blendVertices);
}

// Sends straight to the device, past the record and its caches; PresetRecord then notes the
// address mode in the record.
void SendStartStates(IDirect3DDevice7* device) {
  for (DWORD stage = 0; stage < kTextureStages; ++stage) {
    device->SetTextureStageState(stage, D3DTSS_ADDRESS, kStartAddressMode);
  }
  for (DWORD stage = 0; stage < kTextureStages; ++stage) {
    device->SetTextureStageState(stage, D3DTSS_MAGFILTER, D3DTFG_POINT);
    device->SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTFN_POINT);
  }
  device->SetRenderState(D3DRENDERSTATE_COLORKEYBLENDENABLE, 0);
  device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRENDERSTATE_LIGHTING, 0);
  device->SetRenderState(D3DRENDERSTATE_TEXTUREPERSPECTIVE, 0);
  device->SetRenderState(D3DRENDERSTATE_SHADEMODE, D3DSHADE_FLAT);
  device->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, 0);
  device->SetRenderState(D3DRENDERSTATE_DITHERENABLE, 0);
}

// Runs after PresetVertexBuffers, since the batch cursor is copied from buffers[1]. Setting
// stagesDirty makes the next ApplyBlendStates3D work out the whole stage block instead of only
// binding a texture.
void PresetRecord(Device3DRecord& r, IDirectDrawSurface7* target) {
  r.inUse = 1;
  r.defaultTarget = target;
  r.blendGraphThreshold = -1;
  r.stagesDirty = 1;
  for (StageCache3D& stage : r.stages) {
    stage.alphaArg1 = stage.colorArg1 = D3DTA_TEXTURE;
    stage.alphaArg2 = stage.colorArg2 = D3DTA_DIFFUSE;
    stage.alphaOp = stage.colorOp = D3DTOP_DISABLE;
  }
  r.zEnable = 1;
  r.zFunc = D3DCMP_LESSEQUAL;
  r.shadeMode = 1;
  r.textureAddress = kStartAddressMode;
  r.pendingVertexType = 1;
  r.pendingPrimitive = D3DPT_TRIANGLELIST;
  r.batchCursor = r.buffers[1];
}

// A device of the chosen kind on the record's default target, or null.
IDirect3DDevice7* MakeDevice(IDirectDrawSurface7* target) {
  WriteLogText(kMsgDevice3DCreating);
  IDirect3DDevice7* device = nullptr;
  // Both callers have checked the object. The GUID is the one stored by the device search at
  // start-up, so a re-creation asks for the same kind of device.
  if (Direct3DState.object->CreateDevice(Direct3DState.deviceDescription.deviceGUID, target, &device) != DD_OK) {
    WriteLogText(kMsgDevice3DCreateFailed);
    return nullptr;
  }
  return device;
}

// The record's own fields sent again to a new device; textures the old
// device saw are gone with it, so no cache names one any more.
void ReapplyRecordStates(int index) {
  Device3DRecord& r = Direct3DState.devices[index];
  // The new device was made on the default target, so a different current target has to be set
  // again.
  if (r.currentTarget != nullptr && r.currentTarget != r.defaultTarget) {
    SetRenderTargetSurface3D(index, r.currentTarget);
  }
  r.texture = nullptr;
  r.blendGraphTexture = nullptr;
  for (StageCache3D& stage : r.stages) stage.texture = nullptr;
  r.textureChanged = 1;
  r.stagesDirty = 1;
  // Vertices batched for the old device are dropped, and the cursor goes back to the start of
  // their buffer.
  r.pendingCount = 0;
  if (r.pendingVertexType >= 0 && r.pendingVertexType < kVertexTypes) r.batchCursor = r.buffers[r.pendingVertexType];
  SetBlendState3D(index, r.blendMode, r.textureAlphaFlag, r.alphaTestFlag);
  SetCullMode3D(index, r.cullFlag);
  SetTextureFilter3D(index, r.filterMode);
  SetColorKeyEnable3D(index, r.colorKeyEnable);
  // The viewport comes from the shared draw state, not from the record.
  const IntRect& area = GraphicsState.drawArea;
  SetViewportFromRect3D(area.left, area.top, area.right, area.bottom);
  ResetRenderStateCache(index);
  // With no texture set this takes the untextured path, and as force is on it also sends values
  // equal to the cache.
  ApplyBlendStates3D(index);
}

}  // namespace

int CreateDevice3D(IDirectDrawSurface7* target) {
  if (Direct3DState.object == nullptr) return -1;
  int index = 0;
  while (index < kDevice3DRecords && Direct3DState.devices[index].inUse) ++index;
  if (index == kDevice3DRecords) return -1;
  Device3DRecord& r = Direct3DState.devices[index];
  // Clears whatever the slot held. PresetRecord sets inUse only once a device exists, so a failed
  // creation leaves the slot free for the next call.
  r = Device3DRecord{};
  IDirect3DDevice7* device = MakeDevice(target);
  if (device == nullptr) return -1;
  r.device = device;
  PresetVertexBuffers(r);
  SendStartStates(device);
  PresetRecord(r, target);
  ResetRenderStateCache(index);
  WriteLogText(kMsgDevice3DCreated);
  return index;
}

int DeleteAllDevices3D() {
  // Records are cleared whether or not the object is still there: after a
  // device loss whose re-acquire failed they would be left in use.
  for (Device3DRecord& r : Direct3DState.devices) {
    if (!r.inUse) continue;
    // The device is released before the record is emptied, as its pointer is lost with the
    // assignment. Emptying also clears inUse, which frees the slot for CreateDevice3D.
    if (r.device != nullptr) r.device->Release();
    r = Device3DRecord{};
    WriteLogText(kMsgDevice3DDeleted);
  }
  return 0;
}

// Unlike deletion this keeps inUse and the cached states, which RecreateDevice3D needs to bring
// the record back. A record without a device counts as done and gives 0. The texture surfaces are
// released while the device still exists.
int ReleaseDevice3D(int record) {
  if (!ValidRecord(record)) return -1;
  Device3DRecord& r = Direct3DState.devices[record];
  if (!r.inUse || r.device == nullptr) return 0;
  ReleaseAllTextureSurfaces3D();
  r.device->Release();
  r.device = nullptr;
  r.sceneOpen = 0;  // the scene goes with the device
  WriteLogText(kMsgD3DDeviceReleased);
  return 0;
}

int RecreateDevice3D(int record) {
  if (Direct3DState.object == nullptr || !ValidRecord(record)) return -1;
  Device3DRecord& r = Direct3DState.devices[record];
  if (!r.inUse) return -1;
  // A device that is still there is kept, and nothing is sent again.
  if (r.device != nullptr) return 0;
  IDirect3DDevice7* device = MakeDevice(r.defaultTarget);
  if (device == nullptr) return -1;
  r.device = device;
  device->SetRenderState(D3DRENDERSTATE_DITHERENABLE, 0);
  WriteLogText(kMsgDevice3DCreated);
  // The caches still describe the old device, while the new one starts from Direct3D's defaults.
  // Without force, a value equal to its cache would be skipped and never reach the new device. It
  // goes off again at the end so that later draws send only changes.
  r.force = 1;
  ReapplyRecordStates(record);
  RecreateAllTextureSurfaces3D();
  r.force = 0;
  return 0;
}

IDirect3DDevice7* GetCurrentDevice3D() {
  const Device3DRecord* r = CurrentDevice3DRecord();
  return r != nullptr && r->inUse ? r->device : nullptr;
}

int ClearTextures3D() {
  // Texture pieces that outlive a failed re-acquire stay here; EndDirect3DSystem deletes them.
  if (Direct3DState.object == nullptr) return -1;
  DeleteAllSurfaces3D();
  return 0;
}

const DDPIXELFORMAT& GetTexturePixelFormat(int kind) {
  // A kind outside the table falls back to entry 0, the 16-bit format without which start-up
  // fails. The reference leads into Direct3DState, so its contents change when the formats are
  // chosen again.
  return Direct3DState.textureFormats[kind >= 0 && kind < kTextureFormatKinds ? kind : 0].pixelFormat;
}
