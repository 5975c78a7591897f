// Operations on the loaded map's data: finding an event by its id and sizing
// the tile layers.
#include "game/world/map_data.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(MapDataOperations, EventsAreFoundByIdAndLayersSizedToTheHeader) {
  MapData map;
  map.events = {MapEvent(3), MapEvent(8), MapEvent(3)};
  // Two events share id 3; the search returns the index of the first, and -1 when no event has the
  // id.
  EXPECT_EQ(FindMapEventIndex(map, 3), 0);
  EXPECT_EQ(FindMapEventIndex(map, 8), 1);
  EXPECT_EQ(FindMapEventIndex(map, 4), -1);

  ResizeTileLayers(map, true, 0, 0);
  map.tiles[1][19][14] = 7;
  map.header.width = 25;
  // The header now says 25 columns, while 20 x 15 is the size the layers had. With false the
  // stored cells survive, so the 7 at column 19, row 14 stays and the new columns 20 to 24 hold
  // the empty tile.
  ResizeTileLayers(map, false, 20, 15);
  ASSERT_EQ(map.tiles[1].Width(), 25);
  ASSERT_EQ(map.tiles[1].Height(), 15);
  EXPECT_EQ(map.tiles[1][19][14], 7);
  EXPECT_EQ(map.tiles[2][20][0], kEmptyTile);
  EXPECT_EQ(map.tiles[0][24][14], kEmptyTile);
}

namespace {
std::vector<int32_t> Ids(const MapData& map) {
  std::vector<int32_t> ids;
  for (const MapEvent& event : map.events) ids.push_back(event.id);
  return ids;
}
}  // namespace

TEST(MapDataOperations, EditingTakesTheFirstFreeIdAndKeepsTheCount) {
  MapData map;  // 20 x 15
  map.events = {MapEvent(0), MapEvent(1), MapEvent(3)};
  map.events[2].x = 4;
  map.events[2].y = 5;
  // Adding answers with a status, not an id: 2 for an occupied cell, 0 for a cell outside 0-19 by
  // 0-14, 1 when the event was added.
  EXPECT_EQ(AddMapEvent(map, 4, 5), 2) << "an event stands there";
  EXPECT_EQ(AddMapEvent(map, 20, 0), 0);
  EXPECT_EQ(AddMapEvent(map, 0, 15), 0);
  EXPECT_EQ(AddMapEvent(map, -1, 0), 0);
  EXPECT_EQ(Ids(map), (std::vector<int32_t>{0, 1, 3}));

  EXPECT_EQ(AddMapEvent(map, 19, 14), 1);
  EXPECT_EQ(Ids(map), (std::vector<int32_t>{0, 1, 2, 3})) << "the skipped id, in its place";
  EXPECT_EQ(map.events[2].x, 19);
  EXPECT_EQ(CopyMapEvent(map, 3, 7, 8), 4) << "past the last id";
  EXPECT_EQ(map.events[4].x, 7);
  EXPECT_EQ(CopyMapEvent(map, 42, 1, 1), -1);
  MapEvent named(77);
  named.name = "inserted";
  // The event's own id 77 is not kept: ids 0 to 4 are taken, so it becomes 5.
  EXPECT_EQ(InsertMapEvent(map, named, 2, 2), 5);
  EXPECT_EQ(map.events[5].name, "inserted");
  // Three starting events, one added, one copied and one inserted.
  EXPECT_EQ(map.header.eventCount, 6);

  map.eventIds.fill(1);
  DeleteMapEvent(map, 1);
  EXPECT_EQ(Ids(map), (std::vector<int32_t>{0, 2, 3, 4, 5}));
  EXPECT_EQ(map.eventIds[1], 0);
  EXPECT_EQ(map.header.eventCount, 5);
  // Deleting event 1 left a gap, which the next insertion fills.
  EXPECT_EQ(InsertMapEvent(map, MapEvent(), 0, 0), 1);
}

// The id table holds ids 0-1023: deleting an id outside it writes nothing
// there (it lay before the header, which it would have overwritten).
TEST(MapDataOperations, DeletingAnIdOutsideTheTableTouchesOnlyTheList) {
  MapData map;
  map.events = {MapEvent(-5), MapEvent(1023), MapEvent(1024), MapEvent(70000)};
  map.header.eventCount = 4;
  map.eventIds.fill(1);
  const MapHeader header = map.header;
  // The last two ids match no event, so three of the four events go.
  for (int32_t id : {1024, 70000, -5, INT32_MIN, INT32_MAX}) DeleteMapEvent(map, id);
  EXPECT_EQ(Ids(map), (std::vector<int32_t>{1023}));
  EXPECT_EQ(std::count(map.eventIds.begin(), map.eventIds.end(), 1), 1024);
  MapHeader expected = header;
  expected.eventCount = 1;
  EXPECT_EQ(map.header, expected);
  // 1023 is the table's last entry, so here the deletion does clear it.
  DeleteMapEvent(map, 1023);
  EXPECT_EQ(map.eventIds[1023], 0);
  EXPECT_TRUE(map.events.empty());
}
