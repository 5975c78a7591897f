// What the front ends share: the source piece they draw, and the end of
// pending Direct3D work before a DirectDraw-mode draw locks surfaces.
#pragma once

#include "engine/graphics/graphs/memimg.h"
#include "engine/graphics/images/image_record.h"
#include "engine/graphics/surfaces/surface2d.h"

struct FrontEndSource {
  const Surface2DRecord* piece;
  ImageRecord* image;
  const MEMIMG* blendImage;  // the blend graph's image, or null
};

// The piece and its image, with the current blend image; false when either
// does not resolve.
bool ResolveFrontEndSource(int pieceHandle, FrontEndSource* out);

// The piece's pixels in software mode (a view of the piece when it is a part
// of its image); null when the image has no memory image.
const MEMIMG* SoftSourceImage(const FrontEndSource& source, MEMIMG* view);

// The vertex batch drawn and, once DirectDraw has started, the scene ended.
void EndDirect3DWork();
