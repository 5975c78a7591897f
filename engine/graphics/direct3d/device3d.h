// The Direct3D device: start-up on the DirectDraw object with the device,
// Z-buffer and texture-format choice, the device records, the release and
// re-creation around a device loss, and the end.
#pragma once

#include "engine/graphics/direct3d/direct3d_state.h"

// Starts Direct3D on the DirectDraw object: 0, or -1 (with its log line)
// when the object exists already or a step fails.
int InitDirect3DSystem();
// A device on the first free record drawing into target: its index, or -1.
int CreateDevice3D(IDirectDrawSurface7* target);
// Ends Direct3D: every texture piece and device record goes. -1 when it
// was not started.
int EndDirect3DSystem();
// Device loss: the device and the object go, the records stay.
int ReleaseDirect3DObject();
// Device loss: the object and the device come back with every cached state
// sent again and the textures made again (empty).
int AcquireDirect3DObject();
int ReleaseDevice3D(int record);
int RecreateDevice3D(int record);
int DeleteAllDevices3D();
// The current record's device; null after a release or without Direct3D.
IDirect3DDevice7* GetCurrentDevice3D();
// Deletes every texture piece; -1 without the Direct3D object.
int ClearTextures3D();
const DDPIXELFORMAT& GetTexturePixelFormat(int kind);
