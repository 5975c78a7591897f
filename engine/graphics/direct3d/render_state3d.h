// The current device record's cached state setters, its vertex batch and
// scene bracket, render targets, viewports, the clear of texture draw
// screens and the translation of the draw state into device state before
// each 3D draw.
#pragma once

#include "engine/graphics/direct3d/direct3d_state.h"

// Flags of a 3D draw (ApplyDrawState3D).
enum DrawFlags3D {
  kDraw3DTransparent = 1,  // honour the image's alpha, alpha test or colour key
  kDraw3DExactPixels = 2,  // whole position at scale 1
  kDraw3DDepth = 4,        // use GraphicsState's Z settings
  kDraw3DGouraud = 8,
  kDraw3DPerspective = 16,
  kDraw3DVertexColor = 32,  // vertex colour even with a white bright colour
  kDraw3DVertexAlpha = 64,  // vertex alpha even in blend mode 0
};

struct Surface3DRecord;

// Cached setters on a record index: -1 without the Direct3D object or a
// record not in use, else 0 unless noted.
int SetTexturePerspective3D(int record, int value);
int SetColorKeyEnable3D(int record, int value);
int SetTextureFilter3D(int record, int value);  // 0 point, 1 linear; else -1
int SetBlendState3D(int record, int blendMode, int textureAlpha, int alphaTest);
int SetRenderTargetSurface3D(int record, IDirectDrawSurface7* surface);
int SetZEnable3D(int record, int value);
int SetZWriteEnable3D(int record, int value);
int SetZFunc3D(int record, int value);
int SetTexture3D(int record, IDirectDrawSurface7* texture);
int SetBlendGraphTexture3D(int record, int threshold, IDirectDrawSurface7* texture, int borderRange);
int SetVertexAlphaUse3D(int record, int flag);
int SetVertexColorUse3D(int record, int flag);
int SetCullMode3D(int record, int value);
int SetShadeMode3D(int record, int value);
int SetViewport3D(int record, const D3DVIEWPORT7& viewport);

int FlushVertexBatch(int record);
int BeginSceneOnce();
int EndSceneOnDevice(int record);
// Room for count vertices of primitive type in the record's batch, of its
// pending vertex type: flushes first when the pending primitive differs or
// the buffer would overflow; the vertices are counted as queued.
void* QueueVertices3D(Device3DRecord& record, D3DPRIMITIVETYPE primitive, int count);

// The draw screen (-4 front, -2 back, or a graph handle) as render target.
int SetRenderTarget3D(int drawScreen);
int SetViewportFromRect3D(int left, int top, int right, int bottom);
int SetMaskRenderTarget3D(int flag);
int SetWorldTransform3D(const float matrix[16]);
int SetViewTransform3D(const float matrix[16]);
int SetProjectionTransform3D(const float matrix[16]);
int ClearScreen3D();
int ApplyDrawFilter3D(int mode);
// Turns GraphicsState and the draw's flags into device state (piece null
// for untextured draws).
int ApplyDrawState3D(const Surface3DRecord* piece, int flags);
// The same for a texture surface with its image's format bytes (both null
// for untextured draws).
int ApplyTextureDrawState3D(IDirectDrawSurface7* texture, const GraphFormatBytes* format, int flags);
int ResetRenderStateCache(int record);
int ReapplyDeviceStates3D(int record);
