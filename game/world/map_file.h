// Map files under "Data\": a 20-byte header with three key bytes and the
// check byte, then, scrambled, the version, the marker 0x65, the map header,
// the three tile layers (column by column), the events and the end marker.
#pragma once

#include "game/world/map_data.h"

// Reads "Data\<name>" into the map (cleared first: the event-id table, the
// default header, no tiles, no events). Events come out sorted by id, equal
// ids in file order; the version and end byte may be anything. A file that
// cannot be opened shows "マップファイル %s がありません" (or, for an empty
// name, that the map has no file name); a wrong marker, a width or height
// below 1, or sizes, counts and lengths that do not fit in the file show
// that the map data is damaged. Those give false with the map cleared. A
// wrong check byte ends the process with the damaged-file banner and exit
// code 1.
bool ReadMapFile(MapData& map, const char* name);
// The same read without a message and without ending the process: false,
// the map cleared, for a file that is missing, damaged or fails its check
// byte.
bool ReadMapFileQuietly(MapData& map, const char* name);

// The marker after the version.
constexpr uint8_t kMapFileMarker = 0x65;
