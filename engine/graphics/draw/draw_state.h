// Setters and getters of the draw state (GraphicsState), the draw area and
// the selection of the draw screen. All return 0 unless said otherwise.
#pragma once

#include "engine/core/api.h"
#include "engine/graphics/draw/rect.h"
#include "engine/graphics/graphics_state.h"

// Mode as given, parameter clamped to 0..255; nothing while inactive.
int SetBlendModeAndParam(int mode, int param);
// Each channel clamped to 0..255.
int SetBrightColor(int r, int g, int b);
// The low 24 bits as 0x00RRGGBB.
int SetBrightColorValue(uint32_t rgb);
// Graph -1 (none) or a valid graph (else -1); border and range clamped to
// 0..255; rebuilds BlendGraphWeights.
int SetBlendGraph(int graph, int border, int range);
int ChooseDrawFilter(int mode);
int QueryDrawScreen();
int CopyDrawArea(IntRect* rect);
// Orders and clamps the rectangle into the draw screen and stores it; an
// area without pixels sets the draw-area-empty flag.
int ChangeDrawArea(int left, int top, int right, int bottom);
int Enable3DDrawing(int flag);
// r << 16 | g << 8 | b (each taken as 8 bits); ignored on an 8-bit screen.
int SetTransparentKeyColor(int r, int g, int b);
int SetCreateDrawableGraphs(int flag);
int SetGraphSystemMemoryOption(int flag);
int RestoreGraphSystemMemoryOption(int value);
int IsDirect3DDrawingActive();
int QueryScreenSizeAndDepth(int* width, int* height, int* bits);
// The handler the game registers to reload its graphs after a device loss
// (GraphRestoreHandler, api.h); null: none of its own. Returns 0.
int SetGraphRestoreHandler(GraphRestoreHandler handler);
int HasGraphRestoreHandler();
// The game's handler; null when it registered none.
GraphRestoreHandler GetGraphRestoreHandler();
// -4 front screen, -2 back screen, or a drawable graph. -1 before graphics
// start-up or for an empty graph slot or a graph that cannot be a target;
// 0 at once while inactive. Keeps the draw area when the size is the same,
// else sets it to the whole screen, and sets up the default 3D camera.
int SelectDrawScreen(int screen);
// Takes the draw screen's place on the surface again (the client area on the
// desktop for the window-mode primary) after the window moved.
void RefreshScreenArea();

// Swaps left/right and top/bottom where they are reversed.
void NormalizeRect(IntRect* rect);
void GetRectSize(const IntRect& rect, int* width, int* height);

// Matrices: 4 x 4 floats, row vectors, [row][column].
void MakeIdentityMatrix(Matrix4* out);
void MultiplyMatrices(Matrix4* out, const Matrix4& a, const Matrix4& b);
void MakeLookAtViewMatrix(Matrix4* out, const float eye[3], const float target[3], const float up[3]);
// -1 (out untouched) when |far - near| < 0.01 or |sin(fov / 2)| < 0.01.
int MakePerspectiveMatrix(Matrix4* out, float fov, float nearZ, float farZ);
void MakeViewportMatrix(Matrix4* out, float cx, float cy, float width, float height);
// combined = world x view x projection x viewport; the inverse view rotation.
void CombineTransformMatrices();
void StoreWorldMatrix(const Matrix4& m);
void StoreViewMatrix(const Matrix4& m);
void StoreProjectionMatrix(const Matrix4& m);
