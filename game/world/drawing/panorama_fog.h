// The panorama (a distant view behind everything, opaque) and the fog
// (over the upper tiles, blended at an opacity): each one image named by a
// row of the system database's type 13, scrolling by itself at a set
// speed, following the map scroll at 1/ratio of its speed and wrapping in
// both directions. Their numbers and settings are the main interpreter's.
#pragma once

#include "game/world/drawing/scene_map_part.h"

// One frame of movement: the panorama's speed is multiplied by the frame
// step, the fog's divided by it.
void ScrollPanorama(PanoramaLayer& layer);
void ScrollFog(FogLayer& layer);
// Draw the layer over the screen's top-left W x H pixels, shifted by its
// offsets and wrapped. When the number changed the layer is loaded first:
// its image, speeds and follow ratio, then one scroll; a missing image shows
// the error banner.
void DrawPanorama(PanoramaLayer& layer);
void DrawFog(FogLayer& layer);
