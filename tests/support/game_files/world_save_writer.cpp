/*
 * Turns characters, a hero and a map state into bytes, one field after another with no names or
 * tags, so the order of the writes is itself the format. The hero and map writers reuse the
 * character writer for the part they share, and put a count ahead of each list whose length
 * varies. BusyCharacter builds a filled-in character to feed them.
 */
#include "tests/support/game_files/world_save_writer.h"

#include "tests/support/game_files/event_writer.h"

void PutCharacterRecord(ByteWriter& out, const Character& c) {
  out.U32(static_cast<uint32_t>(c.eventId));
  out.U32(static_cast<uint32_t>(c.x));
  out.U32(static_cast<uint32_t>(c.y));
  out.U32(static_cast<uint32_t>(c.height));
  out.U8(c.erased);
  out.U32(static_cast<uint32_t>(c.graphicNumber));
  // The stored length includes the closing zero: "a.png" stores 6, then five letters and a 0. An
  // empty name stores 1 and just the zero.
  out.U16(static_cast<uint16_t>(c.graphicName.size() + 1));
  out.Bytes(c.graphicName);
  out.U8(0);
  for (int16_t v : {c.opacity, c.blendMode, c.direction, c.pattern}) out.U16(static_cast<uint16_t>(v));
  out.U8(c.forcedRoute);
  out.U8(c.passThrough);
  PutMoveRoute(out, c.route);
  PutMoveRoute(out, c.savedRoute);
  for (int16_t v : {c.moveType, c.moveSpeed, c.moveFrequency, c.animationSpeed, c.routeIndex, c.savedRouteIndex}) {
    out.U16(static_cast<uint16_t>(v));
  }
  out.U8(c.directionFixed);
  out.U8(c.drawnOnTop);
  out.U8(c.facedHeroForEvent);
  out.U32(static_cast<uint32_t>(c.reservedList.size()));
  for (int32_t v : c.reservedList) out.U32(static_cast<uint32_t>(v));
}

void PutHeroRecord(ByteWriter& out, const Hero& hero) {
  PutCharacterRecord(out, hero);
  out.U32(static_cast<uint32_t>(hero.followers.size()));
  for (const Character& follower : hero.followers) PutCharacterRecord(out, follower);
  out.U8(hero.singleSlotFollowers);
  out.U8(hero.stepRecorded);
  out.U32(static_cast<uint32_t>(hero.stepHistory.size()));
  for (int32_t d : hero.stepHistory) out.U32(static_cast<uint32_t>(d));
}

void PutMapStateRecord(ByteWriter& out, const MapState& state, int16_t version) {
  out.U32(static_cast<uint32_t>(state.mapId));
  out.U32(static_cast<uint32_t>(state.scrollX));
  out.U32(static_cast<uint32_t>(state.scrollY));
  // Tiles go out column by column, y running fastest, and the layer's own size bounds the loops.
  // Swapping the loops would transpose the map for a reader.
  if (version >= 105) {
    out.U32(static_cast<uint32_t>(state.map.header.width));
    out.U32(static_cast<uint32_t>(state.map.header.height));
    for (const TileLayer& layer : state.map.tiles) {
      for (int32_t x = 0; x < layer.Width(); ++x) {
        for (int32_t y = 0; y < layer.Height(); ++y) out.U32(static_cast<uint32_t>(layer[static_cast<size_t>(x)][y]));
      }
    }
  }
  out.Text(state.baseImageName);
  for (const std::string& name : state.autotileImageNames) out.Text(name);
  out.U32(static_cast<uint32_t>(state.tileFlags.size()));
  // Up to version 99 just the low byte survives, so 0x1FF is written as 0xFF; later versions keep
  // all 32 bits.
  for (uint32_t flag : state.tileFlags) version <= 99 ? out.U8(static_cast<uint8_t>(flag)) : out.U32(flag);
  out.U32(static_cast<uint32_t>(state.eventCharacters.size()));
  // The event is taken as a plain Character here, so what EventCharacter adds to it is not
  // written.
  for (const EventCharacter& event : state.eventCharacters) PutCharacterRecord(out, event);
  out.U32(static_cast<uint32_t>(state.reservedList.size()));
  for (int32_t v : state.reservedList) out.U32(static_cast<uint32_t>(v));
}

Character BusyCharacter(int seed) {
  Character c;
  c.eventId = 40 + seed;
  c.x = -3 + seed;
  c.y = 17 + seed;
  c.height = 12 + seed;
  c.erased = 1;
  c.graphicNumber = 300 + seed;
  c.graphicName = "Chara\\\x83L\x83\x83\x83\x89" + std::to_string(seed) + ".png";
  c.opacity = static_cast<int16_t>(128 + seed);
  c.blendMode = 2;
  c.direction = 7;
  c.pattern = 3;
  c.forcedRoute = 1;
  c.passThrough = 1;
  c.route = Route({Step(1), Step(27, {4, -5}, "sw"), Step(45, {}, "text")});
  c.savedRoute = Route({Step(9, {seed})}, 0);
  c.moveType = 3;
  c.moveSpeed = static_cast<int16_t>(5 + seed);
  c.moveFrequency = 2;
  c.animationSpeed = 6;
  c.routeIndex = static_cast<int16_t>(1000 + seed);
  // A negative value takes the writer's unsigned cast through its sign: -2 is stored as 0xFFFE.
  c.savedRouteIndex = -2;
  c.directionFixed = 1;
  c.drawnOnTop = 1;
  c.facedHeroForEvent = 1;
  c.reservedList = {seed, -seed, 0x7FFFFFFF};
  return c;
}
