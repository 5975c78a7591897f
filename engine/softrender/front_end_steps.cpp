/*
 * Resolves a piece handle to its image record and blend image, supplies the software pixels, and
 * closes pending Direct3D work.
 */
#include "engine/softrender/front_end_steps.h"

#include "engine/graphics/direct3d/direct3d_state.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/surfaces/surface_draw.h"

bool ResolveFrontEndSource(int pieceHandle, FrontEndSource* out) {
  out->piece = LookupSurface2D(pieceHandle);
  out->image = out->piece != nullptr ? LookupImageRecord(out->piece->image) : nullptr;
  out->blendImage = GetBlendGraphImage();
  return out->image != nullptr;
}

// Needs a source for which ResolveFrontEndSource returned true; piece and image are dereferenced
// untested.
const MEMIMG* SoftSourceImage(const FrontEndSource& source, MEMIMG* view) {
  if (!HasMemImgPixels(source.image->softImage)) return nullptr;
  return PieceSoftImage(*source.piece, *source.image, view);
}

// Flushes the batch before the scene ends.
void EndDirect3DWork() {
  FlushCurrentVertexBatch();
  if (DisplayDevice.directDrawStarted) EndSceneCurrentDevice();
}
