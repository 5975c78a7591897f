// The character's save record.
#include "game/data/files/event_record_file.h"
#include "game/data/files/save_record_io.h"
#include "game/world/characters/character.h"

namespace {

// A move route in its file form; the route is replaced only when it was
// read whole.
bool ReadWholeRoute(MoveRoute& route, SaveBuffer& save) {
  // Reading into a local means a failed read leaves the old route in place.
  MoveRoute read;
  if (!ReadMoveRoute(read, save)) return save.Fail();
  route = std::move(read);
  return true;
}

}  // namespace

template <class IO>
void Visit(IO& io, Character& c) {
  // One field list serves writing and reading, so the two cannot fall out of order. The order is
  // the record's format: moving a line changes how existing records are read.
  io.Value(c.eventId);
  io.Value(c.x);
  io.Value(c.y);
  io.Value(c.height);
  io.Value(c.erased);
  if constexpr (IO::kReads) {
    // After a failed read the position may not be the record's, so the draw position is left
    // alone.
    if (io.Ok()) {
      c.drawX = DrawPositionOf(c.x);  // a loaded character stands on its cell
      c.drawY = DrawPositionOf(c.y);
    }
  }
  io.Value(c.graphicNumber);
  io.Text16(c.graphicName);
  io.Value(c.opacity);
  io.Value(c.blendMode);
  io.Value(c.direction);
  io.Value(c.pattern);
  io.Value(c.forcedRoute);
  io.Value(c.passThrough);
  io.FileForm(c.route, ReadWholeRoute, WriteMoveRoute);
  io.FileForm(c.savedRoute, ReadWholeRoute, WriteMoveRoute);
  io.Value(c.moveType);
  io.Value(c.moveSpeed);
  io.Value(c.moveFrequency);
  io.Value(c.animationSpeed);
  io.Value(c.routeIndex);
  io.Value(c.savedRouteIndex);
  io.Value(c.directionFixed);
  io.Value(c.drawnOnTop);
  io.Value(c.facedHeroForEvent);
  ValueList<int32_t>(io, c.reservedList);
}

// The template's body is visible only in this file, so each IO type used elsewhere needs an
// instantiation here to link.
template void Visit(SaveRecordWriter&, Character&);
template void Visit(SaveRecordReader&, Character&);

void WriteCharacter(const Character& c, SaveBuffer& save) { WriteSaveRecord(c, save); }

bool ReadCharacter(Character& c, SaveBuffer& save) { return ReadSaveRecord(c, save); }
