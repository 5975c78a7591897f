/*
 * Packs the plain values of a show, move or erase into the number list of one picture command,
 * with the choices of mode folded into its first word.
 */
#include "tools/demo_game/demo_picture_commands.h"

#include "game/data/records/event_command_codes.h"
#include "tests/support/game_files/event_writer.h"

namespace demo_pictures {

namespace {

constexpr int32_t kRangeBit = 1 << 24;
constexpr int32_t kNeutral = kNeutralPackedColour;  // no tone

// Each part has its own bits: a window (3) blended subtractively (2) from the top left gives 3 <<
// 4 | 2 << 8 = 560.
int32_t Mode(int32_t operation, int32_t kind, int32_t blend, int32_t anchor, int32_t zoomMode = 0) {
  return operation | kind << 4 | blend << 8 | anchor << 12 | zoomMode << 20;
}

}  // namespace

EventCommand Show(int32_t number, int32_t kind, const std::string& text, const Look& l, int8_t indent) {
  return Cmd({kCmdPicture, Mode(kShow, kind, l.blend, l.anchor, l.zoomMode), number, l.frames, l.sizeX, l.sizeY,
              l.pattern, l.opacity, l.x, l.y, l.zoom, l.angle, 0, kNeutral, l.delay},
             {text}, indent);
}

EventCommand Move(int32_t number, const Look& l) {
  // The look's sizeX and sizeY are ignored here; zeros fill their places.
  return Cmd({kCmdPicture, Mode(kMove, 0, l.blend, l.anchor, l.zoomMode), number, l.frames, 0, 0, l.pattern, l.opacity,
              l.x, l.y, l.zoom, l.angle, 0, kNeutral, l.delay});
}

EventCommand Erase(int32_t first, int32_t last, int32_t frames, int8_t indent) {
  // A single picture is passed as both ends, as in 3, 3.
  return Cmd({kCmdPicture, kErase | kRangeBit, first, frames, 0, kNeutral, last}, {}, indent);
}

}  // namespace demo_pictures
