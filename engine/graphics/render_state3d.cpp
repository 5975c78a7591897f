#include "engine/graphics/render_state3d.h"

// Nothing is batched until the device's draws exist.
int FlushCurrentVertexBatch() { return 0; }
int EndSceneCurrentDevice() { return 0; }
