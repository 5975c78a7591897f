// The picture command: shows, moves and erases pictures and drops their
// waiting commands, for one picture number or a range of numbers, through
// the operations of the picture list. Int 1 holds the mode: bits 0-3 the
// operation (0 show, 1 move, 2 erase, 3 cancel the delayed commands), 4-7
// the kind of show (0 an image file named by text 0, 1 one named by a
// string variable, 2 a coded text, 3 a window frame), 8-11 the blend, 12-15
// the anchor, 16-19 1 for a relative position, 20-23 the zoom mode and bit
// 24 a range of numbers. Colour, delay and the range's end are read once;
// every other value anew for each number (a random-number ID gives each
// picture its own).
#include "game/event/commands/picture_commands.h"

#include "game/data/records/event_command_codes.h"
#include "game/display/display_objects.h"
#include "game/display/message_codes.h"
#include "game/display/picture_list.h"
#include "game/display/picture_operations.h"
#include "game/event/command_arguments.h"
#include "game/event/command_families.h"
#include "game/event/command_table.h"
#include "game/event/command_text.h"
#include "game/event/local_variables.h"

#include <algorithm>
#include <string>

namespace {

enum PictureOperation : int32_t { kShow = 0, kMove = 1, kErase = 2, kCancelDelays = 3 };
enum ShowKind : int32_t { kFileNamed = 0, kFileInVariable = 1, kText = 2, kWindowFrame = 3 };

constexpr int32_t kRangeBit = 1 << 24;
constexpr int32_t kRelativePosition = 1;

int32_t Bits(int32_t mode, int shift) { return mode >> shift & 0xF; }

// The mode's values read once for the whole command.
struct PictureCommandMode {
  int32_t operation, kind, blend, anchor, zoomMode;
  bool relative, range;
};

PictureCommandMode ModeOf(int32_t mode) {
  return {Bits(mode, 0),          Bits(mode, 4),  Bits(mode, 8),
          Bits(mode, 12),         Bits(mode, 20), Bits(mode, 16) == kRelativePosition,
          (mode & kRangeBit) != 0};
}

// Where colour, delay and the range's end lie for each operation; a
// position past the command's ints gives the default.
struct OnceValuePlaces {
  size_t colour, delay, rangeEnd;
};

OnceValuePlaces PlacesOf(int32_t operation) {
  if (operation == kErase) return {5, 4, 6};
  if (operation == kCancelDelays) return {0, 0, 3};
  return {13, 14, 15};
}

// The first and last number, in increasing order, as 64-bit bounds: a range
// ending at the largest int ends.
struct NumberRange {
  int64_t first, last;
};

NumberRange RangeOf(const EventInterpreter& interpreter, const CommandArguments& args, const PictureCommandMode& mode,
                    size_t intCount) {
  const int32_t first = GetLocalIntVariable(interpreter, args.Int(2));
  const size_t endPlace = PlacesOf(mode.operation).rangeEnd;
  if (!mode.range || intCount <= endPlace) return {first, first};
  const int32_t end = GetLocalIntVariable(interpreter, args.Int(endPlace));
  return {std::min(first, end), std::max(first, end)};
}

// The show and move values of one picture, read anew.
PictureValues ValuesOf(const EventInterpreter& interpreter, const CommandArguments& args,
                       const PictureCommandMode& mode, int32_t colour, int32_t delay) {
  auto local = [&](size_t n) { return GetLocalIntVariable(interpreter, args.Int(n)); };
  PictureValues values;
  // In the order the operations take them.
  values.x = local(8);
  values.y = local(9);
  values.pattern = local(6);
  values.opacity = local(7);
  values.frames = local(3);
  SetZoomsOfMode(values, local(10), mode.zoomMode);
  values.angle = local(11);
  values.blend = mode.blend;
  values.anchor = mode.anchor;
  values.colour = colour;
  values.delay = delay;
  values.relative = mode.relative;
  return values;
}

// The file name of a show of an image or a window frame, taken once.
std::string FileNameOf(const EventInterpreter& interpreter, const CommandArguments& args, int32_t kind) {
  if (kind == kFileInVariable) return EscapeMessageCodes(GetLocalTextVariable(interpreter, args.Int(12)));
  return args.Text(0);
}

bool CmdPicture(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  const size_t intCount = args.IntCount();
  const PictureCommandMode mode = ModeOf(args.Int(1));
  const OnceValuePlaces places = PlacesOf(mode.operation);
  const int32_t colour = intCount > places.colour ? args.Int(places.colour) : kNeutralPackedColour;
  const int32_t delay = intCount > places.delay ? GetLocalIntVariable(interpreter, args.Int(places.delay)) : 0;
  const NumberRange range = RangeOf(interpreter, args, mode, intCount);
  const bool showsFile = mode.kind == kFileNamed || mode.kind == kFileInVariable || mode.kind == kWindowFrame;
  const std::string fileName =
      mode.operation == kShow && showsFile ? FileNameOf(interpreter, args, mode.kind) : std::string();

  PictureList& list = *ThePictureList;
  for (int64_t n = range.first; n <= range.last; ++n) {
    const int32_t number = static_cast<int32_t>(n);
    switch (mode.operation) {
      case kShow: {
        if (mode.kind > kWindowFrame) break;
        if (mode.kind == kText) {
          const PictureValues values = ValuesOf(interpreter, args, mode, colour, delay);
          ShowStringPicture(list, number, ExpandCommandText(interpreter, args.Text(0), true), values);
          break;
        }
        const int32_t sizeX = GetLocalIntVariable(interpreter, args.Int(4));
        const int32_t sizeY = GetLocalIntVariable(interpreter, args.Int(5));
        const PictureValues values = ValuesOf(interpreter, args, mode, colour, delay);
        ShowPicture(list, number, fileName, sizeX, sizeY, values, mode.kind == kWindowFrame);
        break;
      }
      case kMove: MovePicture(list, number, ValuesOf(interpreter, args, mode, colour, delay)); break;
      case kErase: ErasePicture(list, number, GetLocalIntVariable(interpreter, args.Int(3)), delay, colour); break;
      case kCancelDelays: CancelPictureDelays(list, number); break;
      default: return true;
    }
  }
  return true;
}

}  // namespace

void SetPictureEffectsOfCommand(const EventInterpreter& interpreter) {
  const CommandArguments args(interpreter);
  auto local = [&](size_t n) { return GetLocalIntVariable(interpreter, args.Int(n)); };
  const int32_t kind = Bits(args.Int(1), 4);
  // 64-bit bounds: a range ending at the largest int ends.
  const int64_t first = local(3), last = local(4);
  PictureList& list = *ThePictureList;
  for (int64_t n = first; n <= last; ++n) {
    const int32_t a = local(5), b = local(6), c = local(7), d = local(2);
    SetPictureEffect(list, static_cast<int32_t>(n), kind, a, b, c, d);
  }
}

void RegisterPictureCommands(CommandTable& table) {
  table.Register(kCmdPicture, "CmdPicture", CommandKind::kRunsOn, CmdPicture);
}
