// Direct3D start-up on the DirectDraw object: the hardware device for the
// screen depth, the 16-bit Z-buffer format, the first device record and the
// nine texture formats, with their log lines.
#include "engine/core/library/log.h"
#include "engine/graphics/direct3d/blend_states3d.h"
#include "engine/graphics/direct3d/device3d.h"
#include "engine/graphics/direct3d/device3d_object.h"
#include "engine/graphics/direct3d/device3d_texts.h"
#include "engine/graphics/direct3d/render_state3d.h"
#include "engine/graphics/display/display_device.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace {

// The address mode every stage starts with: the draw state's setting, whose
// 0 means clamping (nothing changes it from 0).
constexpr DWORD kStartAddressMode = D3DTADDRESS_CLAMP;

struct DeviceSearch {
  DWORD depth;  // the DDBD_ bit of the screen depth; 0 when no device can draw it
  bool found;
};

HRESULT EnumDevice3DCallback(char*, char*, D3DDEVICEDESC7* desc, void* context) {
  auto* search = static_cast<DeviceSearch*>(context);
  const bool tnl = desc->deviceGUID == IID_IDirect3DTnLHalDevice;
  if (!tnl && desc->deviceGUID != IID_IDirect3DHALDevice) return D3DENUMRET_OK;
  if ((desc->dwDeviceRenderBitDepth & search->depth) == 0) return D3DENUMRET_OK;
  Direct3DState.deviceDescription = *desc;
  search->found = true;
  // A transform-and-lighting device ends the search; a plain one may be
  // followed by a better one.
  return tnl ? D3DENUMRET_CANCEL : D3DENUMRET_OK;
}

HRESULT EnumZBufferFormatCallback(DDPIXELFORMAT* format, void* context) {
  if (format == nullptr) return D3DENUMRET_CANCEL;
  if (format->dwFlags != DDPF_ZBUFFER || format->dwRGBBitCount != 16) return D3DENUMRET_OK;
  Direct3DState.zBufferFormat = *format;
  *static_cast<bool*>(context) = true;
  return D3DENUMRET_CANCEL;
}

bool EntryEmpty(int kind) { return Direct3DState.textureFormats[kind].format.bitDepth == 0; }

void PutEntry(int kind, const DDPIXELFORMAT& pixelFormat, const ColorFormat& format) {
  Direct3DState.textureFormats[kind] = TextureFormatEntry{pixelFormat, format};
}

HRESULT EnumTextureFormatCallback(DDPIXELFORMAT* pixelFormat, void* context) {
  if (pixelFormat == nullptr) return D3DENUMRET_OK;
  constexpr DWORD kSkipped = DDPF_LUMINANCE | DDPF_BUMPLUMINANCE | DDPF_BUMPDUDV | DDPF_FOURCC | DDPF_ALPHA;
  if (pixelFormat->dwFlags & kSkipped) return D3DENUMRET_OK;
  ColorFormat format{};
  BuildColorFormatFromPixelFormat(*pixelFormat, &format);
  if (format.alphaWidth != 0) {
    switch (format.alphaMask) {
      case 0xF000u: PutEntry(2, *pixelFormat, format); break;
      case 0xFF000000u:
        PutEntry(3, *pixelFormat, format);
        PutEntry(5, *pixelFormat, format);
        break;
      case 0x8000u: PutEntry(4, *pixelFormat, format); break;
      default: break;
    }
    return D3DENUMRET_OK;
  }
  const bool screen = SameColorFormat(format, GetScreenColorFormatRecord());
  if (format.bitDepth == 16 && (EntryEmpty(0) || screen)) {
    PutEntry(0, *pixelFormat, format);
    *static_cast<bool*>(context) = true;
  } else if (format.bitDepth == 32 && (EntryEmpty(1) || screen)) {
    PutEntry(1, *pixelFormat, format);
  }
  return D3DENUMRET_OK;
}

// The empty entries take the nearest chosen format, in table order.
void FillEmptyTextureFormats() {
  static constexpr int kCopies[][2] = {{1, 0}, {3, 2}, {4, 2}, {5, 3}, {6, 0}, {7, 1}, {8, 3}};
  for (const auto& copy : kCopies) {
    if (EntryEmpty(copy[0])) Direct3DState.textureFormats[copy[0]] = Direct3DState.textureFormats[copy[1]];
  }
}

int SizeOrDefault(DWORD width, DWORD height, int fallback) {
  const DWORD smaller = width < height ? width : height;
  return smaller == 0 ? fallback : static_cast<int>(smaller);
}

void LogDeviceLimits() {
  const DWORD caps = Direct3DState.deviceDescription.dpcTriCaps.dwTextureCaps;
  IncreaseLogIndent();
  WriteLogFormat(kMsgD3DTextureSizes, unsigned(Direct3DState.maxTextureSize), unsigned(Direct3DState.minTextureSize));
  WriteLogFormat(kMsgD3DTextureLimits, (caps & D3DPTEXTURECAPS_POW2) ? 1 : 0,
                 (caps & D3DPTEXTURECAPS_SQUAREONLY) ? 1 : 0);
  WriteLogText(kMsgD3DTextureFormats);
  WriteLogText(kMsgD3DPlainFormats);
  for (int kind = 0; kind < 2; ++kind) {
    const ColorFormat& f = Direct3DState.textureFormats[kind].format;
    WriteLogFormat(kMsgD3DPlainFormatBits, unsigned(f.bitDepth), unsigned(f.redWidth), unsigned(f.greenWidth),
                   unsigned(f.blueWidth));
    WriteLogFormat(kMsgD3DPlainFormatMasks, f.redMask, f.greenMask, f.blueMask);
  }
  WriteLogText(kMsgD3DAlphaFormats);
  for (int kind = 2; kind < 4; ++kind) {
    const ColorFormat& f = Direct3DState.textureFormats[kind].format;
    WriteLogFormat(kMsgD3DAlphaFormatBits, unsigned(f.bitDepth), unsigned(f.alphaWidth), unsigned(f.redWidth),
                   unsigned(f.greenWidth), unsigned(f.blueWidth));
    WriteLogFormat(kMsgD3DAlphaFormatMasks, f.alphaMask, f.redMask, f.greenMask, f.blueMask);
  }
  DecreaseLogIndent();
}

void ReleaseObject() {
  if (Direct3DState.object != nullptr) Direct3DState.object->Release();
  Direct3DState.object = nullptr;
}

// A failed step after the device records were touched.
int FailWithDevices() {
  DeleteAllDevices3D();
  ReleaseObject();
  return -1;
}

bool ChooseDevice() {
  const int bits = GetScreenColorFormatRecord().bitDepth;
  DeviceSearch search{bits == 16 ? DDBD_16 : bits == 32 ? DDBD_32 : 0u, false};
  return Direct3DState.object->EnumDevices(EnumDevice3DCallback, &search) == DD_OK && search.found;
}

bool ChooseZBufferFormat() {
  bool found = false;
  return Direct3DState.object->EnumZBufferFormats(IID_IDirect3DHALDevice, EnumZBufferFormatCallback, &found) == DD_OK &&
         found;
}

bool ChooseTextureFormats(IDirect3DDevice7* device) {
  for (TextureFormatEntry& entry : Direct3DState.textureFormats) entry = TextureFormatEntry{};
  bool plain16 = false;
  if (device->EnumTextureFormats(EnumTextureFormatCallback, &plain16) != DD_OK || !plain16) return false;
  FillEmptyTextureFormats();
  return true;
}

// Direct3DState back to its empty value. A device record not in use is zero
// already (deleting a device clears its record, and a device taking it clears it
// again) and is left alone: its vertex arrays are most of the state, and
// their pages stay untouched until a device uses them.
void ResetDirect3DState() {
  static_assert(std::is_trivially_copyable_v<Direct3DStateRecord> && std::is_standard_layout_v<Direct3DStateRecord>);
  std::memset(&Direct3DState, 0, offsetof(Direct3DStateRecord, devices));
  for (Device3DRecord& record : Direct3DState.devices) {
    if (record.inUse) record = Device3DRecord{};
  }
}

}  // namespace

int QueryDirect3DObject() {
  IDirectDraw7* directDraw = GetDirectDrawObject();
  void* object = nullptr;
  if (directDraw == nullptr || directDraw->QueryInterface(IID_IDirect3D7, &object) != DD_OK) {
    return WriteLogText(kMsgD3DObjectFailed);
  }
  Direct3DState.object = static_cast<IDirect3D7*>(object);
  return 0;
}

int InitDirect3DSystem() {
  if (Direct3DState.object != nullptr) return -1;
  WriteLogText(kMsgD3DInitStart);
  ResetDirect3DState();
  WriteLogText(kMsgD3DObjectGetting);
  if (QueryDirect3DObject() != 0) return -1;
  WriteLogText(kMsgD3DObjectGot);
  if (!ChooseDevice()) {
    WriteLogText(kMsgD3DNoDevice);
    ReleaseObject();
    return -1;
  }
  if (!ChooseZBufferFormat()) {
    WriteLogText(kMsgD3DNoZBuffer);
    return FailWithDevices();
  }
  IDirectDrawSurface7* front = GetFrontSurface();
  const int record = CreateDevice3D(front);
  if (record < 0) {
    ReleaseObject();
    return -1;
  }
  Direct3DState.currentDevice = record;
  SetRenderTargetSurface3D(record, front);
  IDirect3DDevice7* device = Direct3DState.devices[record].device;
  HRESULT address = DD_OK;
  for (int stage = kTextureStages - 1; stage >= 0; --stage) {
    address = device->SetTextureStageState(DWORD(stage), D3DTSS_ADDRESS, kStartAddressMode);
  }
  if (address != DD_OK) return FailWithDevices();
  if (!ChooseTextureFormats(device)) {
    WriteLogText(kMsgD3DNoTextureFormat);
    return FailWithDevices();
  }
  const D3DDEVICEDESC7& desc = Direct3DState.deviceDescription;
  Direct3DState.endSceneAfterDraw = 1;
  Direct3DState.minTextureSize = SizeOrDefault(desc.dwMinTextureWidth, desc.dwMinTextureHeight, 32);
  Direct3DState.maxTextureSize = SizeOrDefault(desc.dwMaxTextureWidth, desc.dwMaxTextureHeight, 256);
  Direct3DState.squareOnly = (desc.dpcTriCaps.dwTextureCaps & D3DPTEXTURECAPS_SQUAREONLY) ? 1 : 0;
  Direct3DState.captureMethods[0] = Direct3DState.captureMethods[1] = -1;
  Direct3DState.targetUnusable = 0;
  // The clear at the start emptied the vertex colour: it follows the draw
  // state again, or the first untextured draws would be black.
  UpdateDiffuseColor3D();
  LogDeviceLimits();
  WriteLogText(kMsgD3DInitDone);
  Direct3DState.ready = 1;
  return 0;
}
