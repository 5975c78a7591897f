// Operations on the loaded map's data: finding an event by its id and sizing
// the tile layers.
#include "game/world/map_data.h"

#include <gtest/gtest.h>

TEST(MapDataOperations, EventsAreFoundByIdAndLayersSizedToTheHeader) {
  MapData map;
  map.events = {MapEvent(3), MapEvent(8), MapEvent(3)};
  EXPECT_EQ(FindMapEventIndex(map, 3), 0);
  EXPECT_EQ(FindMapEventIndex(map, 8), 1);
  EXPECT_EQ(FindMapEventIndex(map, 4), -1);

  ResizeTileLayers(map, true, 0, 0);
  map.tiles[1][19][14] = 7;
  map.header.width = 25;
  ResizeTileLayers(map, false, 20, 15);
  ASSERT_EQ(map.tiles[1].size(), 25u);
  EXPECT_EQ(map.tiles[1][19][14], 7);
  EXPECT_EQ(map.tiles[2][20][0], kEmptyTile);
  EXPECT_EQ(map.tiles[0][24][14], kEmptyTile);
}
