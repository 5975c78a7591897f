// The current map's frame (TheMapState): page refresh, the running map
// scroll, the screen shake, the zoom, every map event and every parallel
// common event.
#pragma once

void UpdateMap();
