#include "engine/graphics/render_state3d.h"
#include "engine/graphics/blend_states3d.h"

// Nothing is batched or cached until the device's state code exists; these
// stand in for it (weak, so that the real ones win).
#define KARU_STATE_STUB __attribute__((weak))
KARU_STATE_STUB int FlushCurrentVertexBatch() { return 0; }
KARU_STATE_STUB int EndSceneCurrentDevice() { return 0; }
KARU_STATE_STUB int ResetRenderStateCache(int) { return 0; }
KARU_STATE_STUB int SetRenderTargetSurface3D(int, IDirectDrawSurface7*) { return 0; }
KARU_STATE_STUB int SetBlendState3D(int, int, int, int) { return 0; }
KARU_STATE_STUB int SetCullMode3D(int, int) { return 0; }
KARU_STATE_STUB int SetTextureFilter3D(int, int) { return 0; }
KARU_STATE_STUB int SetColorKeyEnable3D(int, int) { return 0; }
KARU_STATE_STUB int SetViewportFromRect3D(int, int, int, int) { return 0; }
KARU_STATE_STUB int ApplyBlendStates3D(int) { return 0; }
