// Every figure that walks on the map: the map events' characters, the hero
// and its followers. Positions count half tiles; the draw position counts
// quarter pixels (2 x chip size x position while the character stands on
// its cell).
#pragma once

#include "game/data/files/save_buffer.h"
#include "game/data/records/event_records.h"

#include <cstdint>
#include <string>
#include <vector>

struct GameInfo;
struct MapState;

struct Character {
  int32_t eventId = -2;  // map events: their id; hero -2; followers -3 to -7
  int32_t x = 0, y = 0;  // half tiles
  int32_t drawX = 0, drawY = 0;
  int32_t graphicNumber = -1;  // -1: the sheet graphicName; n >= 0: tile chip n
  std::string graphicName;
  int16_t opacity = 255;
  int16_t blendMode = 0;      // 0 normal, 1 additive, 2 subtractive, 3 multiplicative
  int16_t direction = 2;      // numpad code
  int16_t pattern = 1;        // sheet column shown
  int16_t restPattern = 1;    // column shown standing (1 for 3-pattern, 2 for 5-pattern games)
  int16_t pageDirection = 2;  // the direction last taken from an event page
  uint8_t forcedRoute = 0;
  uint8_t passThrough = 0;
  uint8_t isParty = 0;  // the hero: steps recorded for the followers, party speed
  uint8_t eightDirectionSheet = 0;
  int16_t moveType = 0;  // 0 none, 1 custom route, 2 random, 3 toward the hero
  int16_t moveSpeed = 4;
  int16_t animationSpeed = 2;
  int16_t moveFrequency = 6;
  int16_t animationCounter = 0;
  int16_t cycleCentre = 1;
  int32_t idleTimer = 0;  // ticks standing since the last step, turn or jump
  int32_t jumpCounter = 0;
  int32_t jumpHalfLength = 0;
  int32_t routeWait = 0;
  int32_t directionToRestore = 0;  // 0 none
  MoveRoute route;
  MoveRoute savedRoute;  // put aside while a forced route runs
  int16_t routeIndex = 0;
  int16_t savedRouteIndex = 0;
  uint8_t walkAnimation = 1;
  uint8_t stepAnimation = 0;
  uint8_t directionFixed = 0;
  uint8_t drawnOnTop = 0;
  uint8_t facedHeroForEvent = 0;
  int32_t stepSize = 1;       // half tiles per step: 1, or 2 with whole-tile movement
  uint8_t tallFootprint = 0;  // also covers the half-tile row above
  uint8_t slidesOnBlockedDiagonal = 0;
  uint8_t slidesTowardTarget = 0;
  int16_t loadedShadowNumber = -1;
  uint8_t erased = 0;
  uint8_t isFollower = 0;
  uint8_t stepRecorded = 0;
  uint8_t moving = 0;
  uint8_t wasMoving = 0;
  int32_t height = 0;                 // pixels lifted above the ground point
  std::vector<int32_t> reservedList;  // kept in the save record only
  int32_t spriteCellHeight = 0;
  int32_t flashColour = 0;  // (R+100) << 16 | (G+100) << 8 | (B+100)
  int32_t flashTotal = 1;
  int32_t flashRemaining = 0;
  int32_t shakeAmplitudeX = 0, shakeAmplitudeY = 0;
  int32_t shakeSwings = 0;
  int32_t shakePeriod = 1;
  int32_t shakePhase = 0;
  int32_t shakeOffsetX = 0, shakeOffsetY = 0;
  std::vector<uint8_t> byteList = {0};  // [0] shadow number (255 none); map events: their page's bytes
  std::vector<int32_t> stepHistory;     // the hero's recent step directions, newest first
  double animationTimer = 0.0;
  bool operator==(const Character&) const = default;
};

// Whether the character is still on its way to its cell: its draw position
// differs from twice the chip size times its half-tile position.
bool IsCharacterMoving(const Character& character);

// The draw position of a half-tile position standing on its cell, in 32
// bits with wrap-around (positions may be any value a variable write makes).
int32_t DrawPositionOf(int32_t halfTiles);

// Setting bytes of Game.dat that characters read.
constexpr size_t kSettingSheetDirections = 1;  // 8: sheets hold eight directions
constexpr size_t kSettingMoveDirections = 2;   // 8 or 4: random, toward and input moves
constexpr size_t kSettingPatterns = 7;         // 3 or 5 patterns per sheet row
constexpr size_t kSettingWholeTileSteps = 8;   // 1: whole-tile movement
constexpr size_t kSettingTallFootprint = 9;    // 1: characters also cover the row above
constexpr size_t kSettingEventSpeed = 15;      // walking speed factor of map events, in quarters
constexpr size_t kSettingPartySpeed = 16;      // of the hero and its followers

// A character with the defaults and the game's movement settings.
void ConstructCharacter(Character& character, const GameInfo& info);
// Copies the movement settings: the tall footprint, the step size, and for
// 3 or 5 patterns the rest pattern and cycle centre (other counts leave them).
void ApplyMovementSettings(Character& character, const GameInfo& info);

// Puts the character on the whole tile (tx, ty) of the map: a target at or
// beyond the width or height shows the out-of-map banner and is held on the
// last column or row; a negative one is held at 0. The draw position
// follows, and the remembered direction is forgotten.
void PlaceCharacter(Character& character, const MapState& map, int32_t tx, int32_t ty);

// The character's save record: ids and position, graphic, facing, both move
// routes and the route settings. Loading puts the draw position on the
// loaded cell; fields outside the record keep their values. Visit walks
// its fields for the save's writer and reader (game/data/files/save_record_io.h).
template <class IO>
void Visit(IO& io, Character& character);
void WriteCharacter(const Character& character, SaveBuffer& save);
// False (overrun set) when a field does not fit; the fields read so far stay.
bool ReadCharacter(Character& character, SaveBuffer& save);
// The smallest record: empty name, routes without commands, no reserved values.
constexpr size_t kMinCharacterRecordBytes = 72;
