// The Direct3D 7 stand-in: the Direct3D object got from the DirectDraw
// object, its device list and formats, and the device that draws
// pre-transformed vertices into the DirectDraw stand-in's surfaces through
// the rasteriser (platform/d3d/d3d_raster.h). Every constant and record here is
// our own definition; the numbers are the ones Direct3D 7 gives them.
//
// The device keeps every state it is sent (sticky, with Direct3D 7's
// defaults at creation); transforms are only stored, since the library's
// vertices are pre-transformed. What the object reports (devices, Z formats,
// texture formats) comes from Direct3DDriverSeam, which tests replace to
// make a poorer device or to fail chosen calls.
#pragma once

#include "platform/d3d/d3d_types.h"
#include "platform/display/ddraw.h"
#include "platform/seam.h"

#include <cstdint>
#include <vector>

// --- Interface and device identifiers.
struct GUID {
  uint32_t data1;
  uint16_t data2, data3;
  uint8_t data4[8];
};
bool operator==(const GUID& a, const GUID& b);
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }

extern const GUID IID_IDirect3D7;
extern const GUID IID_IDirect3DHALDevice;
extern const GUID IID_IDirect3DTnLHalDevice;
extern const GUID IID_IDirect3DRGBDevice;

constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
// Scene bracket misuse (our own values in the Direct3D error range).
constexpr HRESULT D3DERR_SCENE_IN_SCENE = static_cast<HRESULT>(0x88760B0Au);
constexpr HRESULT D3DERR_SCENE_NOT_IN_SCENE = static_cast<HRESULT>(0x88760B0Bu);

// --- Pixel-format flags the texture enumeration carries.
constexpr DWORD DDPF_ALPHA = 0x2;
constexpr DWORD DDPF_LUMINANCE = 0x20000;
constexpr DWORD DDPF_BUMPLUMINANCE = 0x40000;
constexpr DWORD DDPF_BUMPDUDV = 0x80000;

// Render depths of a device description.
constexpr DWORD DDBD_8 = 0x800;
constexpr DWORD DDBD_16 = 0x400;
constexpr DWORD DDBD_24 = 0x200;
constexpr DWORD DDBD_32 = 0x100;

// Texture capabilities of a device's triangle caps.
constexpr DWORD D3DPTEXTURECAPS_PERSPECTIVE = 0x1;
constexpr DWORD D3DPTEXTURECAPS_POW2 = 0x2;
constexpr DWORD D3DPTEXTURECAPS_ALPHA = 0x4;
constexpr DWORD D3DPTEXTURECAPS_SQUAREONLY = 0x20;

constexpr HRESULT D3DENUMRET_CANCEL = 0;
constexpr HRESULT D3DENUMRET_OK = 1;

struct D3DPRIMCAPS {
  DWORD dwSize;
  DWORD dwMiscCaps, dwRasterCaps, dwZCmpCaps, dwSrcBlendCaps, dwDestBlendCaps, dwAlphaCmpCaps, dwShadeCaps;
  DWORD dwTextureCaps, dwTextureFilterCaps, dwTextureBlendCaps, dwTextureAddressCaps;
  DWORD dwStippleWidth, dwStippleHeight;
};

// What a device reports about itself; deviceGUID names it to CreateDevice.
struct D3DDEVICEDESC7 {
  DWORD dwDevCaps;
  D3DPRIMCAPS dpcLineCaps, dpcTriCaps;
  DWORD dwDeviceRenderBitDepth;  // DDBD_ bits
  DWORD dwDeviceZBufferBitDepth;
  DWORD dwMinTextureWidth, dwMinTextureHeight;
  DWORD dwMaxTextureWidth, dwMaxTextureHeight;
  DWORD dwMaxTextureRepeat, dwMaxTextureAspectRatio, dwMaxAnisotropy;
  WORD wMaxTextureBlendStages, wMaxSimultaneousTextures;
  GUID deviceGUID;
};

// --- Device state names.
using D3DRENDERSTATETYPE = DWORD;
constexpr D3DRENDERSTATETYPE D3DRENDERSTATE_TEXTUREPERSPECTIVE = 4;
constexpr D3DRENDERSTATETYPE D3DRENDERSTATE_ZENABLE = 7;
constexpr D3DRENDERSTATETYPE D3DRENDERSTATE_FILLMODE = 8;
constexpr D3DRENDERSTATETYPE D3DRENDERSTATE_SHADEMODE = 9;
constexpr D3DRENDERSTATETYPE D3DRENDERSTATE_ZWRITEENABLE = 14;
constexpr D3DRENDERSTATETYPE D3DRENDERSTATE_ALPHATESTENABLE = 15;
constexpr D3DRENDERSTATETYPE D3DRENDERSTATE_LASTPIXEL = 16;
constexpr D3DRENDERSTATETYPE D3DRENDERSTATE_SRCBLEND = 19;
constexpr D3DRENDERSTATETYPE D3DRENDERSTATE_DESTBLEND = 20;
constexpr D3DRENDERSTATETYPE D3DRENDERSTATE_CULLMODE = 22;
constexpr D3DRENDERSTATETYPE D3DRENDERSTATE_ZFUNC = 23;
constexpr D3DRENDERSTATETYPE D3DRENDERSTATE_ALPHAREF = 24;
constexpr D3DRENDERSTATETYPE D3DRENDERSTATE_ALPHAFUNC = 25;
constexpr D3DRENDERSTATETYPE D3DRENDERSTATE_DITHERENABLE = 26;
constexpr D3DRENDERSTATETYPE D3DRENDERSTATE_ALPHABLENDENABLE = 27;
constexpr D3DRENDERSTATETYPE D3DRENDERSTATE_FOGENABLE = 28;
constexpr D3DRENDERSTATETYPE D3DRENDERSTATE_SPECULARENABLE = 29;
constexpr D3DRENDERSTATETYPE D3DRENDERSTATE_COLORKEYENABLE = 41;
constexpr D3DRENDERSTATETYPE D3DRENDERSTATE_TEXTUREFACTOR = 60;
constexpr D3DRENDERSTATETYPE D3DRENDERSTATE_CLIPPING = 136;
constexpr D3DRENDERSTATETYPE D3DRENDERSTATE_LIGHTING = 137;
constexpr D3DRENDERSTATETYPE D3DRENDERSTATE_COLORVERTEX = 141;
constexpr D3DRENDERSTATETYPE D3DRENDERSTATE_COLORKEYBLENDENABLE = 144;
// Render state numbers the device takes: from 1 up to, not including, this.
constexpr DWORD kD3DRenderStateCount = 256;

using D3DTEXTURESTAGESTATETYPE = DWORD;
constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_COLOROP = 1;
constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_COLORARG1 = 2;
constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_COLORARG2 = 3;
constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_ALPHAOP = 4;
constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_ALPHAARG1 = 5;
constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_ALPHAARG2 = 6;
constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_TEXCOORDINDEX = 11;
constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_ADDRESS = 12;
constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_ADDRESSU = 13;
constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_ADDRESSV = 14;
constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_MAGFILTER = 16;
constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_MINFILTER = 17;
constexpr D3DTEXTURESTAGESTATETYPE D3DTSS_MIPFILTER = 18;
// Texture stages, and stage state numbers from 1 up to, not including, the
// second count, that the device takes.
constexpr DWORD kD3DTextureStages = 8;
constexpr DWORD kD3DStageStateCount = 25;

constexpr DWORD D3DZB_FALSE = 0;
constexpr DWORD D3DZB_TRUE = 1;
constexpr DWORD D3DFILL_SOLID = 3;
constexpr DWORD D3DTFP_NONE = 1;

using D3DTRANSFORMSTATETYPE = DWORD;
constexpr D3DTRANSFORMSTATETYPE D3DTRANSFORMSTATE_WORLD = 1;
constexpr D3DTRANSFORMSTATETYPE D3DTRANSFORMSTATE_VIEW = 2;
constexpr D3DTRANSFORMSTATETYPE D3DTRANSFORMSTATE_PROJECTION = 3;
constexpr D3DTRANSFORMSTATETYPE D3DTRANSFORMSTATE_TEXTURE0 = 16;
constexpr D3DTRANSFORMSTATETYPE D3DTRANSFORMSTATE_TEXTURE7 = 23;

struct D3DMATRIX {
  float m[4][4];
};

struct D3DVIEWPORT7 {
  DWORD dwX, dwY, dwWidth, dwHeight;
  float dvMinZ, dvMaxZ;
};

// Clear: what to clear.
constexpr DWORD D3DCLEAR_TARGET = 0x1;
constexpr DWORD D3DCLEAR_ZBUFFER = 0x2;

struct D3DRECT {
  LONG x1, y1, x2, y2;
};

// Largest vertex or index count of one draw.
constexpr DWORD D3DMAXNUMVERTICES = 0xFFFF;

class IDirect3DDevice7;
struct Direct3DDeviceState;

class IDirect3D7 {
public:
  ULONG AddRef();
  ULONG Release();
  using EnumDevicesCallback = HRESULT (*)(char* description, char* name, D3DDEVICEDESC7* desc, void* context);
  using EnumPixelFormatsCallback = HRESULT (*)(DDPIXELFORMAT* format, void* context);
  // Every device in the driver's list, in order, until the callback returns
  // D3DENUMRET_CANCEL.
  HRESULT EnumDevices(EnumDevicesCallback callback, void* context);
  // The depth-buffer formats of the named device (DDERR_INVALIDPARAMS for a
  // device not in the list).
  HRESULT EnumZBufferFormats(const GUID& device, EnumPixelFormatsCallback callback, void* context);
  // A device of the list drawing into target (a 16- or 32-bit RGB surface
  // whose depth the device renders); it holds a reference to the target.
  HRESULT CreateDevice(const GUID& device, IDirectDrawSurface7* target, IDirect3DDevice7** out);

private:
  friend class IDirectDraw7;
  explicit IDirect3D7(IDirectDraw7* owner);
  ~IDirect3D7();
  ULONG references_ = 1;
  IDirectDraw7* owner_;  // reference held
};

class IDirect3DDevice7 {
public:
  ULONG AddRef();
  // The last release lets go of the target and the bound textures.
  ULONG Release();
  HRESULT GetCaps(D3DDEVICEDESC7* desc);
  HRESULT EnumTextureFormats(IDirect3D7::EnumPixelFormatsCallback callback, void* context);
  // Draws are taken only between BeginScene and EndScene.
  HRESULT BeginScene();
  HRESULT EndScene();
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value);
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value);
  // A texture surface (DDSCAPS_TEXTURE) or null; the stage holds a reference.
  HRESULT SetTexture(DWORD stage, IDirectDrawSurface7* texture);
  HRESULT GetTexture(DWORD stage, IDirectDrawSurface7** texture);
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix);
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix);
  // The rectangle must lie inside the render target.
  HRESULT SetViewport(const D3DVIEWPORT7* viewport);
  HRESULT GetViewport(D3DVIEWPORT7* viewport);
  // A new target; the viewport becomes the whole of it.
  HRESULT SetRenderTarget(IDirectDrawSurface7* target, DWORD flags);
  HRESULT GetRenderTarget(IDirectDrawSurface7** target);
  // Fills the rectangles (all of the viewport when count is 0), cut to the
  // viewport: the target with colour (A8R8G8B8), its attached Z buffer with z.
  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, DWORD color, float z, DWORD stencil);
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices, DWORD count, DWORD flags);
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices, DWORD vertexCount,
                               const WORD* indices, DWORD indexCount, DWORD flags);
  // Copies rect of source (the whole of it when null) to point of dest.
  HRESULT Load(IDirectDrawSurface7* dest, POINT* point, IDirectDrawSurface7* source, RECT* rect, DWORD flags);

private:
  friend class IDirect3D7;
  friend struct Direct3DDeviceAccess;
  IDirect3DDevice7();
  ~IDirect3DDevice7();
  Direct3DDeviceState* state_;
};

// --- What the Direct3D object reports, and which calls fail.
// One call to the stand-in, as the refusal hook sees it and the recorder
// keeps it. The fields a kind does not use stay zero.
struct Direct3DCall {
  enum class Kind {
    QueryInterface,
    EnumDevices,
    EnumZBufferFormats,
    CreateDevice,
    EnumTextureFormats,
    BeginScene,
    EndScene,
    SetRenderState,        // state, value
    SetTextureStageState,  // stage, state, value
    SetTexture,            // stage, surface
    SetTransform,          // state (transform type)
    SetViewport,           // viewport
    SetRenderTarget,       // surface
    Clear,                 // value (flags), color, z
    DrawPrimitive,         // state (primitive type), value (vertex format), count, vertices
    DrawIndexedPrimitive,  // as DrawPrimitive, count = vertex count, indices
    Load,                  // surface (destination), source
  } kind;
  IDirect3DDevice7* device = nullptr;
  DWORD stage = 0, state = 0, value = 0, count = 0;
  DWORD color = 0;
  float z = 0;
  GUID guid{};  // QueryInterface, EnumZBufferFormats, CreateDevice
  IDirectDrawSurface7* surface = nullptr;
  IDirectDrawSurface7* source = nullptr;
  D3DVIEWPORT7 viewport{};
  std::vector<uint8_t> vertices;  // the draws' vertex bytes (recorded calls only)
  std::vector<WORD> indices;
  HRESULT result = DD_OK;
};

struct Direct3DDriver {
  // The devices EnumDevices reports, in order: writes at most max of them
  // and returns how many there are.
  int (*devices)(D3DDEVICEDESC7* out, int max);
  // The depth-buffer formats of a device of the list.
  int (*zBufferFormats)(const GUID& device, DDPIXELFORMAT* out, int max);
  // The texture formats a device enumerates.
  int (*textureFormats)(DDPIXELFORMAT* out, int max);
  // Asked before each call does anything: DD_OK lets it run; any other
  // value is its result, with nothing done.
  HRESULT (*refuse)(const Direct3DCall& call);
};
// Real entries: one TnL HAL device rendering 16 and 32 bits, textures 1 to
// 2048 of any shape, one Z format (DDPF_ZBUFFER, 16 bits), the texture
// formats 5:6:5, X8R8G8B8, A4R4G4B4, A8R8G8B8 and A1R5G5B5, no refusals.
extern constinit Seam<Direct3DDriver> Direct3DDriverSeam;

// The real entries' device description, formats and pixel-format blocks, for
// tests that build a driver from them.
D3DDEVICEDESC7 StandardDeviceDescription();
DDPIXELFORMAT MakeTexturePixelFormat(int bits, DWORD alphaMask, DWORD redMask, DWORD greenMask, DWORD blueMask);
DDPIXELFORMAT MakeZBufferPixelFormat(int bits);

// The device calls and Direct3D object calls this thread makes while
// recording is on, in order, with their results. Starting or stopping
// empties the record.
void RecordDirect3DCalls(bool on);
std::vector<Direct3DCall> RecordedDirect3DCalls();
// Devices alive now (leak checks).
int CountLiveDirect3DDevices();
