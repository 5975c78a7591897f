// Every figure that walks on the map: the map events' characters, the hero
// and its followers. Positions count half tiles; the draw position counts
// quarter pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Character {
  int32_t eventId = -2;      // map events: their id; hero -2; followers -3 to -7
  int32_t x = 0, y = 0;      // half tiles
  int32_t drawX = 0, drawY = 0;
  int32_t graphicNumber = -1;
  std::string graphicName;
  int16_t direction = 2;
  int32_t height = 0;        // pixels lifted above the ground point
  int16_t loadedShadowNumber = -1;
  std::vector<uint8_t> byteList = {0};
  bool operator==(const Character&) const = default;
};

// The character of one map event, indexed like the map's event list.
struct EventCharacter : Character {
  bool operator==(const EventCharacter&) const = default;
};

// Whether the character is still on its way to its cell: its draw position
// differs from twice the chip size times its half-tile position.
bool IsCharacterMoving(const Character& character);
