// The Direct3D object and what it reports: the driver's device list, its
// depth and texture formats (Direct3DDriverSeam), and device creation.
#include "platform/d3d/d3d_internal.h"
#include "platform/display/ddraw_internal.h"

#include <array>
#include <cstring>

// Our own identifiers: only their distinctness matters.
const GUID IID_IDirect3D7{0x6b61'7275u, 0x0d37, 0x0001, {0x8a, 0x72, 0x75, 0x2d, 0x70, 0x6c, 0x61, 0x79}};
const GUID IID_IDirect3DHALDevice{0x6b61'7275u, 0x0d37, 0x0002, {0x8a, 0x72, 0x75, 0x2d, 0x70, 0x6c, 0x61, 0x79}};
const GUID IID_IDirect3DTnLHalDevice{0x6b61'7275u, 0x0d37, 0x0003, {0x8a, 0x72, 0x75, 0x2d, 0x70, 0x6c, 0x61, 0x79}};
const GUID IID_IDirect3DRGBDevice{0x6b61'7275u, 0x0d37, 0x0004, {0x8a, 0x72, 0x75, 0x2d, 0x70, 0x6c, 0x61, 0x79}};

// Compares all 16 bytes; the four fields of a GUID leave no padding, so memcmp sees only real
// data. The != tests in this file are rewritten by C++20 to use this operator as well.
bool operator==(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

// An alphaMask of zero leaves DDPF_ALPHAPIXELS unset. The readers below trust the alpha mask only
// when that flag is set, so flag and mask must stay in step.
DDPIXELFORMAT MakeTexturePixelFormat(int bits, DWORD alphaMask, DWORD redMask, DWORD greenMask, DWORD blueMask) {
  DDPIXELFORMAT f{};
  f.dwSize = sizeof(DDPIXELFORMAT);
  f.dwFlags = DDPF_RGB | (alphaMask ? DDPF_ALPHAPIXELS : 0);
  f.dwRGBBitCount = static_cast<DWORD>(bits);
  f.dwRBitMask = redMask;
  f.dwGBitMask = greenMask;
  f.dwBBitMask = blueMask;
  f.dwRGBAlphaBitMask = alphaMask;
  return f;
}

DDPIXELFORMAT MakeZBufferPixelFormat(int bits) {
  DDPIXELFORMAT f{};
  f.dwSize = sizeof(DDPIXELFORMAT);
  f.dwFlags = DDPF_ZBUFFER;
  f.dwRGBBitCount = static_cast<DWORD>(bits);                  // the depth
  // Shifting a 32-bit one by 32 is undefined, hence the separate case for full depth; 16 bits give
  // 0xFFFF.
  f.dwGBitMask = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;  // the Z mask
  return f;
}

// These fields are what the checks below test. With neither the SQUAREONLY nor the POW2 cap set,
// DriverTakesTextureSize accepts a texture of 300 by 7, or any other size from 1 to 2048 on each
// side.
D3DDEVICEDESC7 StandardDeviceDescription() {
  D3DDEVICEDESC7 d{};
  d.dpcLineCaps.dwSize = d.dpcTriCaps.dwSize = sizeof(D3DPRIMCAPS);
  d.dpcTriCaps.dwTextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA;
  d.dpcLineCaps.dwTextureCaps = d.dpcTriCaps.dwTextureCaps;
  d.dwDeviceRenderBitDepth = DDBD_16 | DDBD_32;
  d.dwDeviceZBufferBitDepth = DDBD_16;
  d.dwMinTextureWidth = d.dwMinTextureHeight = 1;
  d.dwMaxTextureWidth = d.dwMaxTextureHeight = 2048;
  d.wMaxTextureBlendStages = d.wMaxSimultaneousTextures = 4;
  d.deviceGUID = IID_IDirect3DTnLHalDevice;
  return d;
}

namespace {

// Like the other two lists, this returns the full number of entries even when max leaves room for
// fewer, so a caller must bound its loop by both the count and its own array size.
int StandardDevices(D3DDEVICEDESC7* out, int max) {
  if (max > 0) out[0] = StandardDeviceDescription();
  return 1;
}

int StandardZBufferFormats(const GUID&, DDPIXELFORMAT* out, int max) {
  if (max > 0) out[0] = MakeZBufferPixelFormat(16);
  return 1;
}

// RasterFormatOf recognises each of these. It also knows 16-bit 0x7C00/0x03E0/0x001F without
// alpha, which is not listed here, so DriverTakesTextureFormat turns that one down while this list
// is in use.
int StandardTextureFormats(DDPIXELFORMAT* out, int max) {
  const DDPIXELFORMAT formats[] = {
      MakeTexturePixelFormat(16, 0, 0xF800, 0x07E0, 0x001F),
      MakeTexturePixelFormat(32, 0, 0xFF0000, 0xFF00, 0xFF),
      MakeTexturePixelFormat(16, 0xF000, 0x0F00, 0x00F0, 0x000F),
      MakeTexturePixelFormat(32, 0xFF000000u, 0xFF0000, 0xFF00, 0xFF),
      MakeTexturePixelFormat(16, 0x8000, 0x7C00, 0x03E0, 0x001F),
  };
  const int count = static_cast<int>(sizeof(formats) / sizeof(formats[0]));
  for (int i = 0; i < count && i < max; ++i) out[i] = formats[i];
  return count;
}

// DD_OK is the answer that lets RunCall go on to the work itself.
HRESULT NoRefusal(const Direct3DCall&) { return DD_OK; }

// Size of the local arrays handed to the driver's functions. Entries past this number are ignored,
// even when the returned count is higher.
constexpr int kMaxListed = 64;

}  // namespace

// constinit guarantees initialisation before any dynamic initialiser runs, so start-up code in
// another source file can already use the table.
constinit Seam<Direct3DDriver> Direct3DDriverSeam{{
    .devices = StandardDevices,
    .zBufferFormats = StandardZBufferFormats,
    .textureFormats = StandardTextureFormats,
    .refuse = NoRefusal,
}};

// The first entry with the GUID wins; *out is written only on success.
bool FindDriverDevice(const GUID& guid, D3DDEVICEDESC7* out) {
  D3DDEVICEDESC7 list[kMaxListed];
  const int count = Direct3DDriverSeam->devices(list, kMaxListed);
  for (int i = 0; i < count && i < kMaxListed; ++i) {
    if (list[i].deviceGUID != guid) continue;
    *out = list[i];
    return true;
  }
  return false;
}

bool DriverTakesTextureFormat(const DDPIXELFORMAT& format) {
  DDPIXELFORMAT formats[kMaxListed];
  const int count = Direct3DDriverSeam->textureFormats(formats, kMaxListed);
  // Reduces a format to the five numbers that decide a match. Alpha counts as zero without its
  // flag, so a leftover mask in an opaque format does not spoil the comparison.
  const auto masks = [](const DDPIXELFORMAT& f) {
    const DWORD alpha = (f.dwFlags & DDPF_ALPHAPIXELS) ? f.dwRGBAlphaBitMask : 0;
    return std::array<DWORD, 5>{f.dwRGBBitCount, f.dwRBitMask, f.dwGBitMask, f.dwBBitMask, alpha};
  };
  for (int i = 0; i < count && i < kMaxListed; ++i)
    if (masks(formats[i]) == masks(format)) return true;
  return false;
}

// One device must satisfy every condition by itself; limits of different devices are not combined.
bool DriverTakesTextureSize(int width, int height) {
  D3DDEVICEDESC7 list[kMaxListed];
  const int count = Direct3DDriverSeam->devices(list, kMaxListed);
  // n & (n - 1) clears the lowest set bit, leaving zero for a power of two: 64 & 63 is 0, but 96 &
  // 95 is 64.
  const auto power = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
  for (int i = 0; i < count && i < kMaxListed; ++i) {
    const D3DDEVICEDESC7& d = list[i];
    const DWORD caps = d.dpcTriCaps.dwTextureCaps;
    // A maximum of zero means no limit. The casts turn a negative size into a huge one, which
    // would pass an unlimited maximum, so the final test also asks for sizes above zero.
    const bool fits = DWORD(width) >= d.dwMinTextureWidth && DWORD(height) >= d.dwMinTextureHeight &&
                      (d.dwMaxTextureWidth == 0 || DWORD(width) <= d.dwMaxTextureWidth) &&
                      (d.dwMaxTextureHeight == 0 || DWORD(height) <= d.dwMaxTextureHeight);
    const bool shaped = (!(caps & D3DPTEXTURECAPS_SQUAREONLY) || width == height) &&
                        (!(caps & D3DPTEXTURECAPS_POW2) || (power(width) && power(height)));
    if (width > 0 && height > 0 && fits && shaped) return true;
  }
  return false;
}

// Matches exact masks only. Each successful return uses the comma operator to store the format and
// then yield true; on false *out is left as it was.
bool RasterFormatOf(const DDPIXELFORMAT& f, RasterFormat* out) {
  if (!(f.dwFlags & DDPF_RGB) || (f.dwFlags & (DDPF_PALETTEINDEXED8 | DDPF_FOURCC | DDPF_ZBUFFER))) return false;
  const DWORD alpha = (f.dwFlags & DDPF_ALPHAPIXELS) ? f.dwRGBAlphaBitMask : 0;
  const DWORD r = f.dwRBitMask, g = f.dwGBitMask, b = f.dwBBitMask;
  if (f.dwRGBBitCount == 32 && r == 0xFF0000 && g == 0xFF00 && b == 0xFF) {
    if (alpha == 0) return *out = RasterFormat::kX8R8G8B8, true;
    if (alpha == 0xFF000000u) return *out = RasterFormat::kA8R8G8B8, true;
    return false;
  }
  if (f.dwRGBBitCount != 16) return false;
  if (alpha == 0 && r == 0xF800 && g == 0x07E0 && b == 0x001F) return *out = RasterFormat::kR5G6B5, true;
  // The colour masks are the same with and without alpha here, so the alpha mask picks between the
  // two formats, and any value but 0 or 0x8000 is refused.
  if (r == 0x7C00 && g == 0x03E0 && b == 0x001F) {
    if (alpha == 0) return *out = RasterFormat::kX1R5G5B5, true;
    if (alpha == 0x8000) return *out = RasterFormat::kA1R5G5B5, true;
    return false;
  }
  if (alpha == 0xF000 && r == 0x0F00 && g == 0x00F0 && b == 0x000F) return *out = RasterFormat::kA4R4G4B4, true;
  return false;
}

bool UsableRenderTarget(const D3DDEVICEDESC7& desc, IDirectDrawSurface7* surface) {
  if (!surface) return false;
  const DDPIXELFORMAT& f = SurfaceAccess::Of(surface).format;
  RasterFormat format;
  if (!RasterFormatOf(f, &format)) return false;
  // RasterFormatOf has let through only 16 and 32 bits, so two cases are enough.
  const DWORD depth = f.dwRGBBitCount == 16 ? DDBD_16 : DDBD_32;
  return (desc.dwDeviceRenderBitDepth & depth) != 0;
}

// --- The DirectDraw object's way to Direct3D.
HRESULT IDirectDraw7::QueryInterface(const GUID& iid, void** out) {
  Direct3DCall call = MakeCall(Direct3DCall::Kind::QueryInterface, nullptr);
  call.guid = iid;
  // A null out is rejected before the refusal hook is asked, yet the call is still noted with its
  // result.
  if (!out) return NotedCall(std::move(call), DDERR_INVALIDPARAMS);
  *out = nullptr;
  // std::move only casts here: RunCall shows the call to the hook, runs the lambda, then hands the
  // call on to be noted. The lambda finishes before RunCall returns, so capturing locals by
  // reference holds.
  return RunCall(std::move(call), [&]() -> HRESULT {
    if (iid != IID_IDirect3D7) return E_NOINTERFACE;
    *out = new IDirect3D7(this);
    return DD_OK;
  });
}

// The reference keeps the DirectDraw object alive for as long as this one exists; the destructor
// gives it back.
IDirect3D7::IDirect3D7(IDirectDraw7* owner) : owner_(owner) { owner_->AddRef(); }

IDirect3D7::~IDirect3D7() { owner_->Release(); }

ULONG IDirect3D7::AddRef() { return ++references_; }

ULONG IDirect3D7::Release() {
  // The count is copied because references_ no longer exists after the delete.
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT IDirect3D7::EnumDevices(EnumDevicesCallback callback, void* context) {
  Direct3DCall call = MakeCall(Direct3DCall::Kind::EnumDevices, nullptr);
  if (!callback) return NotedCall(std::move(call), DDERR_INVALIDPARAMS);
  return RunCall(std::move(call), [&]() -> HRESULT {
    D3DDEVICEDESC7 list[kMaxListed];
    const int count = Direct3DDriverSeam->devices(list, kMaxListed);
    // Every device is reported with these same two strings, so only the deviceGUID in its
    // description tells one from another. The buffers end with the enumeration.
    char description[] = "karu software device";
    char name[] = "karu";
    for (int i = 0; i < count && i < kMaxListed; ++i)
      if (callback(description, name, &list[i], context) == D3DENUMRET_CANCEL) break;
    return DD_OK;
  });
}

HRESULT IDirect3D7::EnumZBufferFormats(const GUID& device, EnumPixelFormatsCallback callback, void* context) {
  Direct3DCall call = MakeCall(Direct3DCall::Kind::EnumZBufferFormats, nullptr);
  call.guid = device;
  if (!callback) return NotedCall(std::move(call), DDERR_INVALIDPARAMS);
  return RunCall(std::move(call), [&]() -> HRESULT {
    // A hardware device with transform and lighting is a hardware device
    // too: its depth formats answer to either name.
    D3DDEVICEDESC7 desc;
    // With the standard list, which holds only the TnL device, asking for the HAL device succeeds
    // through this test. The driver still receives the GUID the caller asked for.
    const bool halOfTnL = device == IID_IDirect3DHALDevice && FindDriverDevice(IID_IDirect3DTnLHalDevice, &desc);
    if (!halOfTnL && !FindDriverDevice(device, &desc)) return DDERR_INVALIDPARAMS;
    DDPIXELFORMAT formats[kMaxListed];
    const int count = Direct3DDriverSeam->zBufferFormats(device, formats, kMaxListed);
    for (int i = 0; i < count && i < kMaxListed; ++i)
      if (callback(&formats[i], context) == D3DENUMRET_CANCEL) break;
    return DD_OK;
  });
}

HRESULT IDirect3D7::CreateDevice(const GUID& device, IDirectDrawSurface7* target, IDirect3DDevice7** out) {
  Direct3DCall call = MakeCall(Direct3DCall::Kind::CreateDevice, nullptr);
  call.guid = device;
  call.surface = target;
  if (!out) return NotedCall(std::move(call), DDERR_INVALIDPARAMS);
  *out = nullptr;
  return RunCall(std::move(call), [&]() -> HRESULT {
    D3DDEVICEDESC7 desc;
    // The lookup must come first, as it fills the desc that the target check reads. That check
    // also rejects a null target, which the lines below dereference. Unlike EnumZBufferFormats, a
    // HAL request is not matched to a TnL device here.
    if (!FindDriverDevice(device, &desc) || !UsableRenderTarget(desc, target)) return DDERR_INVALIDPARAMS;
    // Made only after every check has passed, so no failure path has a device to destroy.
    IDirect3DDevice7* made = Direct3DDeviceAccess::Make();
    Direct3DDeviceState& d = Direct3DDeviceAccess::Of(made);
    d.desc = desc;
    d.target = target;
    // The device state holds its own reference to the target.
    target->AddRef();
    d.viewport = WholeViewportOf(target);
    // The depth default depends on whether a Z buffer is attached at this moment, so the caller
    // has to attach it before creating the device.
    SetDefaultDeviceStates(d, SurfaceAccess::Of(target).zbuffer != nullptr);
    *out = made;
    return DD_OK;
  });
}
