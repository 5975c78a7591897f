// The character's save record.
#include "game/data/event_record_file.h"
#include "game/world/character.h"

namespace {

// A move route in its save form; the route is replaced only when it was read whole.
bool LoadRoute(MoveRoute& route, SaveBuffer& save) {
  // The local keeps whatever a failed read leaves behind away from the character's own route.
  MoveRoute read;
  if (!ReadMoveRoute(read, save)) return save.Fail();
  route = std::move(read);
  return true;
}

}  // namespace

// The order of these writes is the record's format. LoadCharacter reads the same fields in the
// same order, so a field added, moved or given another type here must change there too.
void SaveCharacter(const Character& c, SaveBuffer& save) {
  WriteSaveValue(save, c.eventId);
  WriteSaveValue(save, c.x);
  WriteSaveValue(save, c.y);
  WriteSaveValue(save, c.height);
  WriteSaveValue(save, c.erased);
  WriteSaveValue(save, c.graphicNumber);
  WriteSaveText16(save, c.graphicName);
  WriteSaveValue(save, c.opacity);
  WriteSaveValue(save, c.blendMode);
  WriteSaveValue(save, c.direction);
  WriteSaveValue(save, c.pattern);
  WriteSaveValue(save, c.forcedRoute);
  WriteSaveValue(save, c.passThrough);
  WriteMoveRoute(c.route, save);
  WriteMoveRoute(c.savedRoute, save);
  WriteSaveValue(save, c.moveType);
  WriteSaveValue(save, c.moveSpeed);
  WriteSaveValue(save, c.moveFrequency);
  WriteSaveValue(save, c.animationSpeed);
  WriteSaveValue(save, c.routeIndex);
  WriteSaveValue(save, c.savedRouteIndex);
  WriteSaveValue(save, c.directionFixed);
  WriteSaveValue(save, c.drawnOnTop);
  WriteSaveValue(save, c.facedHeroForEvent);
  // The count goes first, because the loader has to size the list before it reads the values. An
  // empty list writes a 0 and nothing after it.
  WriteSaveValue(save, static_cast<int32_t>(c.reservedList.size()));
  for (int32_t value : c.reservedList) WriteSaveValue(save, value);
}

// The || chains stop at the first failed read. A false result therefore leaves the character
// partly loaded, with the earlier fields already overwritten.
bool LoadCharacter(Character& c, SaveBuffer& save) {
  if (!ReadSaveValue(save, c.eventId) || !ReadSaveValue(save, c.x) || !ReadSaveValue(save, c.y) ||
      !ReadSaveValue(save, c.height) || !ReadSaveValue(save, c.erased)) {
    return false;
  }
  // The record holds no draw position, so it is derived here; a stale one would make
  // IsCharacterMoving report a walk. Doing it before the remaining reads keeps the two positions
  // in step even if one of those fails.
  c.drawX = DrawPositionOf(c.x);  // a loaded character stands on its cell
  c.drawY = DrawPositionOf(c.y);
  if (!ReadSaveValue(save, c.graphicNumber) || !ReadSaveText16(save, c.graphicName) ||
      !ReadSaveValue(save, c.opacity) || !ReadSaveValue(save, c.blendMode) ||
      !ReadSaveValue(save, c.direction) || !ReadSaveValue(save, c.pattern) ||
      !ReadSaveValue(save, c.forcedRoute) || !ReadSaveValue(save, c.passThrough) ||
      !LoadRoute(c.route, save) || !LoadRoute(c.savedRoute, save) || !ReadSaveValue(save, c.moveType) ||
      !ReadSaveValue(save, c.moveSpeed) || !ReadSaveValue(save, c.moveFrequency) ||
      !ReadSaveValue(save, c.animationSpeed) || !ReadSaveValue(save, c.routeIndex) ||
      !ReadSaveValue(save, c.savedRouteIndex) || !ReadSaveValue(save, c.directionFixed) ||
      !ReadSaveValue(save, c.drawnOnTop) || !ReadSaveValue(save, c.facedHeroForEvent)) {
    return false;
  }
  const int32_t count = save.ReadCount(4);
  // This test stands before the resize so that a count obtained after an overrun does not size the
  // list.
  if (save.overrun) return false;
  c.reservedList.resize(static_cast<size_t>(count));
  // Single results are not looked at here; the overrun flag after the loop decides for the whole
  // list.
  for (int32_t& value : c.reservedList) ReadSaveValue(save, value);
  return !save.overrun;
}
