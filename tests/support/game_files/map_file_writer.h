// Map files for tests, written byte by byte from a fixture: the body after
// the 20-byte header, and the whole file scrambled with chosen key bytes
// (all 0: plain).
#pragma once

#include "game/world/map_data.h"
#include "tests/support/game_files/data_file_writer.h"

#include <cstdint>
#include <string>
#include <vector>

struct MapFileFixture {
  int32_t version = 100;
  uint8_t marker = 0x65;
  MapHeader header;  // the event count is written as it stands
  TileLayers tiles;  // [layer][x][y], header.width x header.height each
  std::vector<MapEvent> events;
  uint8_t endMarker = 0x66;
};

// A map of width x height tiles holding a different number in every cell of
// every layer (plain chips, autotiles with corner digits, empty tiles), with
// the events and their count in the header.
MapFileFixture MakeMapFixture(int32_t width, int32_t height, std::vector<MapEvent> events = {});

std::string MapFileBody(const MapFileFixture& map);
std::string WriteMapFileFixture(const MapFileFixture& map, const DataFileKeys& keys = {});
