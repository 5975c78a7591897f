/*
 * Turns show, move and erase requests into start values, target values and a countdown on a
 * Picture. An operation with a delay packs itself into the picture's queue as a text and a list of
 * integers; RunDelayedPictureCommand later unpacks that list and calls the same operation with
 * delay 0, so the order written and the order read must agree. A show or move that acts at once
 * captures the starts first, then sets the targets, and sets remaining and total last, because the
 * capture reads the old targets and the old countdown.
 */
#include "game/display/picture_operations.h"

#include "game/data/records/game_text.h"
#include "game/data/screen/error_banner.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/main_interpreter.h"
#include "game/display/display_objects.h"
#include "game/display/picture_effects.h"
#include "game/display/picture_image_cache.h"
#include "game/display/picture_list.h"
#include "game/world/world_arithmetic.h"

#include <algorithm>

namespace {

// "エラー【ピクチャ】パターン番号が大きすぎます！ > パターン%d"
constexpr char kPatternTooLargeFormat[] =
    "\x83G\x83\x89\x81[\x81y\x83s\x83N\x83`\x83\x83\x81z\x83p\x83^\x81[\x83\x93\x94\xD4\x8D\x86\x82\xAA\x91\xE5\x82"
    "\xAB\x82\xB7\x82\xAC\x82\xDC\x82\xB7\x81I > \x83p\x83^\x81[\x83\x93%d";
// "※ディレイが設定されていた場合は、↓の位置とは異なります"
constexpr char kDelayNote[] =
    "\x81\xA6\x83"
    "f\x83"
    "B\x83\x8C\x83"
    "C\x82\xAA\x90\xDD\x92\xE8\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xBD\x8F"
    "\xEA\x8D\x87\x82\xCD\x81"
    "A\x81\xAB\x82\xCC\x88\xCA\x92u\x82\xC6\x82\xCD\x88\xD9\x82\xC8\x82\xE8\x82\xDC\x82"
    "\xB7";

// Kinds of delayed command.
constexpr int32_t kDelayedText = 1, kDelayedMove = 2, kDelayedErase = 3;

bool IsKeep(int32_t value) { return value == kPictureKeepValue; }

// The starts take what the picture shows now while a transition runs, else
// their targets; the timer is stepped first. The pattern, opacity and blend
// starts are left alone in a transition unless withOpacity (the opacity).
void CaptureStarts(Picture& picture, bool withOpacity) {
  StepPictureTimer(picture);
  if (picture.remaining > 0) {
    // Taking the value shown now avoids a jump when a transition is interrupted: a picture seen at
    // x 40 on its way from 0 to 100 sets off again from 40.
    for (PicturePair* pair : {&picture.x, &picture.y, &picture.zoomX, &picture.zoomY, &picture.angle})
      pair->start = ValueNow(picture, *pair);
    if (withOpacity) picture.opacity.start = ValueNow(picture, picture.opacity);
    // Colour targets and starts are separate arrays, so a pair is built for each channel, target
    // first.
    for (size_t c = 0; c < 3; ++c)
      picture.colourStart[c] = ValueNow(picture, {picture.colourTarget[c], picture.colourStart[c]});
    return;
  }
  for (PicturePair* pair : {&picture.x, &picture.y, &picture.pattern, &picture.opacity, &picture.blend, &picture.zoomX,
                            &picture.zoomY, &picture.angle})
    pair->start = pair->target;
  picture.colourStart = picture.colourTarget;
}

void TargetPosition(Picture& picture, const PictureValues& values) {
  // A relative position is added to the start, so CaptureStarts must have run. A picture now at x
  // 40 and moved by 10 gets target 50, even if it was on its way to 100.
  picture.x.target = values.relative ? WrapAdd(picture.x.start, values.x) : values.x;
  picture.y.target = values.relative ? WrapAdd(picture.y.start, values.y) : values.y;
}

void TargetColour(Picture& picture, int32_t colour) {
  if (colour & kPictureKeepColour) return;
  for (size_t c = 0; c < 3; ++c)
    picture.colourTarget[c] = ToneOfPackedChannel(PackedChannel(colour, static_cast<int>(c)));
}

// Pattern, opacity, blend, zooms and angle under the keep rules.
void TargetValues(Picture& picture, const PictureValues& values) {
  if (!IsKeep(values.pattern)) picture.pattern.target = values.pattern;
  if (!IsKeep(values.opacity)) picture.opacity.target = values.opacity;
  if (values.blend != kPictureKeepBlend) picture.blend.target = values.blend;
  if (!IsKeep(values.zoomX) && !IsKeep(values.zoomY)) {
    picture.zoomX.target = values.zoomX;
    picture.zoomY.target = values.zoomY;
  }
  if (!IsKeep(values.angle)) picture.angle.target = values.angle;
}

// A picture that had no image starts where it is shown, from opacity 0, at
// the values given; a keep value starts at its target.
void StartFromArguments(Picture& picture, const PictureValues& values) {
  picture.x.start = values.x;
  picture.y.start = values.y;
  // Keep values fall back on the target, so TargetValues and TargetColour must run before this
  // function.
  picture.pattern.start = IsKeep(values.pattern) ? picture.pattern.target : values.pattern;
  picture.blend.start = values.blend == kPictureKeepBlend ? picture.blend.target : values.blend;
  const bool keepZooms = IsKeep(values.zoomX) || IsKeep(values.zoomY);
  picture.zoomX.start = keepZooms ? picture.zoomX.target : values.zoomX;
  picture.zoomY.start = keepZooms ? picture.zoomY.target : values.zoomY;
  picture.angle.start = IsKeep(values.angle) ? picture.angle.target : values.angle;
  picture.opacity.start = 0;
  // With a kept colour the start stays as CaptureStarts left it.
  if (!(values.colour & kPictureKeepColour)) picture.colourStart = picture.colourTarget;
  // Previous cell size and anchor are made equal to the present ones, so no difference from an
  // earlier show is left in them.
  picture.previousCellWidth = picture.cellWidth;
  picture.previousCellHeight = picture.cellHeight;
  picture.previousAnchor = picture.anchor;
}

// The offset of an anchor's point from the top-left corner, whole-number
// halves, as the show moves the start position when the anchor changes.
void AddAnchorShift(int32_t anchor, int32_t sign, const Picture& picture, int64_t& s, int64_t& t) {
  const int64_t w = picture.cellWidth, h = picture.cellHeight;
  // For a 65 x 48 cell, anchor 1 adds 32 and 24, anchor 2 adds 0 and 48, anchor 3 adds 65 and 0,
  // anchor 4 adds 65 and 48; other values count as the top-left corner. Halving comes before the
  // sign, so adding and taking away the same anchor gives exactly 0.
  switch (anchor) {
    case 1:
      s += sign * (w / 2);
      t += sign * (h / 2);
      break;
    case 2: t += sign * h; break;
    case 3: s += sign * w; break;
    case 4:
      s += sign * w;
      t += sign * h;
      break;
    default: break;
  }
}

// A file picture showing fewer cells than its pattern names: the banner;
// false.
bool PatternFits(const Picture& picture) {
  if (picture.stringPicture || picture.windowPicture) return true;
  // Patterns count from 1: with 4 cells pattern 4 passes and 5 fails. The cast keeps the
  // comparison signed, so a negative pattern is not turned into a huge unsigned number.
  if (static_cast<int64_t>(picture.cells.size()) >= picture.pattern.target) return true;
  ShowErrorBanner(FormatGameText(kPatternTooLargeFormat, picture.pattern.target), kDelayNote, FormatErrorLocation());
  return false;
}

void Measure(Picture& picture) { MeasureCodedText(picture.textState, &picture.cellWidth, &picture.cellHeight); }

// The first integer is the delay, which the update counts down in place, and the second is the
// kind; the values of that kind follow.
void Queue(Picture& picture, std::string text, std::vector<int32_t> ints) {
  picture.delayed.push_back({std::move(text), std::move(ints)});
}

int32_t Relative(const PictureValues& values) { return values.relative ? 1 : 0; }

// The values a delayed show or move holds from first on, in the order they
// are queued: x, y, pattern, opacity, blend, frames, zoom X and Y, angle,
// anchor (shows only), colour and the relative flag. Values the list lacks
// read as 0; the delay has passed.
PictureValues QueuedValues(const std::vector<int32_t>& ints, size_t first, bool withAnchor) {
  // Without an anchor no slot is skipped: the colour is read straight after the angle, as
  // SetPictureMove queues it.
  size_t i = first;
  auto next = [&ints, &i] {
    const size_t at = i++;
    return at < ints.size() ? ints[at] : 0;
  };
  // A braced list is evaluated from left to right.
  return {.x = next(),
          .y = next(),
          .pattern = next(),
          .opacity = next(),
          .blend = next(),
          .frames = next(),
          .zoomX = next(),
          .zoomY = next(),
          .angle = next(),
          .anchor = withAnchor ? next() : 0,
          .colour = next(),
          .delay = 0,
          .relative = next() == 1};
}

}  // namespace

void SetZoomsOfMode(PictureValues& values, int32_t zoom, int32_t mode) {
  if (IsKeep(zoom)) {
    values.zoomX = values.zoomY = kPictureKeepValue;
    return;
  }
  // Zoom 50 gives 100 x 50 in mode 1, 50 x 100 in mode 2 and 50 x 50 in any other mode.
  values.zoomX = mode == 1 ? 100 : zoom;
  values.zoomY = mode == 2 ? 100 : zoom;
}

void ShowPicture(PictureList& list, int32_t number, const std::string& fileName, int32_t sizeX, int32_t sizeY,
                 const PictureValues& values, bool windowFlag) {
  Picture& picture = FindOrInsertPicture(list, number);
  // The type also serves as the queued kind. Its values 0 and 4 must stay apart from the delayed
  // kinds 1 to 3, or RunDelayedPictureCommand could not tell them apart.
  SetPictureFromFile(list, picture, fileName, sizeX, sizeY, values, windowFlag ? kWindowPicture : kFilePicture);
}

void ShowStringPicture(PictureList& list, int32_t number, const std::string& text, const PictureValues& values) {
  SetPictureFromText(list, FindOrInsertPicture(list, number), text, values);
}

void MovePicture(PictureList& list, int32_t number, const PictureValues& values) {
  if (Picture* picture = FindPicture(list, number)) SetPictureMove(*picture, values);
}

void ErasePicture(PictureList& list, int32_t number, int32_t frames, int32_t delay, int32_t colour) {
  if (Picture* picture = FindPicture(list, number)) StartPictureErase(*picture, frames, delay, colour);
}

void CancelPictureDelays(PictureList& list, int32_t number) {
  // Only waiting commands are dropped; a transition or erase already running goes on.
  if (Picture* picture = FindPicture(list, number)) picture->delayed.clear();
}

void SetPictureEffect(PictureList& list, int32_t number, int32_t kind, int32_t a, int32_t b, int32_t c, int32_t d) {
  if (Picture* picture = FindPicture(list, number)) ApplyPictureEffect(*picture, kind, a, b, c, d);
}

void SetPictureFromFile(PictureList& list, Picture& picture, const std::string& fileName, int32_t sizeX, int32_t sizeY,
                        const PictureValues& values, int32_t type) {
  const PictureValues& v = values;
  if (v.delay >= 1) {
    // The values begin at index 4, after delay, type and the two sizes. RunDelayedPictureCommand
    // reads them from there.
    Queue(picture, fileName,
          {v.delay, type, sizeX, sizeY, v.x, v.y, v.pattern, v.opacity, v.blend, v.frames, v.zoomX, v.zoomY, v.angle,
           v.anchor, v.colour, Relative(v)});
    return;
  }
  // Clearing erasing here means that a show calls off an erase in progress.
  picture.hidden = picture.erasing = picture.remove = picture.stringPicture = 0;
  picture.windowPicture = type == kWindowPicture ? 1 : 0;
  // Remembered before the new image is attached: 0 means that nothing was shown, which decides
  // below between a fresh start and a change from the present look.
  const int32_t imageAtShowStart = picture.image;

  PictureImageCache& cache = *ThePictureImageCache;
  const bool attached = picture.windowPicture
                            ? PictureControl(cache, picture, fileName, kWindowPictureSplit, kWindowPictureSplit)
                            : PictureControl(cache, picture, fileName, sizeX, sizeY);
  // On failure the picture is marked for removal, while its file names, starts and targets stay as
  // they were.
  if (!attached) {
    picture.remove = 1;
    return;
  }
  // A window picture's image is split by the fixed window split, so the size asked for is kept
  // here as the size of the window.
  if (picture.windowPicture) {
    picture.sizeX = sizeX;
    picture.sizeY = sizeY;
  }
  // The old image is let go only after the new one is attached, and only when the name differs;
  // the same file shown again keeps its image.
  if (picture.currentFileName != fileName) {
    ReleasePictureImage(cache, list, picture.previousFileName, false, picture.number);
  }
  // Set after the release above, which still needs the old names.
  picture.currentFileName = picture.previousFileName = fileName;

  CaptureStarts(picture, false);
  picture.previousAnchor = picture.anchor;
  // Comes before the start is shifted for the anchor, so a relative position counts from the
  // unshifted start.
  TargetPosition(picture, v);
  if (imageAtShowStart != 0) {
    // The start corner stays where it was while the anchor changes.
    int64_t s = 0, t = 0;
    // Going from anchor 0 to 1 with a 64 x 48 cell at zoom 100 gives s = -32 and t = -24, so the
    // start moves by +32 and +24: the centre now lies where it must for the corner to stay put.
    // With an unchanged anchor both sums are 0.
    AddAnchorShift(picture.previousAnchor, 1, picture, s, t);
    AddAnchorShift(v.anchor, -1, picture, s, t);
    const double shiftX = static_cast<double>(s) * (picture.zoomX.start / 100.0);
    const double shiftY = static_cast<double>(t) * (picture.zoomY.start / 100.0);
    picture.x.start = TruncateToInt32(picture.x.start - shiftX);
    picture.y.start = TruncateToInt32(picture.y.start - shiftY);
  }
  TargetValues(picture, v);
  picture.anchor = static_cast<int16_t>(v.anchor);
  TargetColour(picture, v.colour);
  if (imageAtShowStart == 0) {
    StartFromArguments(picture, v);
  } else {
    picture.previousAnchor = picture.anchor;
    picture.previousCellWidth = picture.cellWidth;
    picture.previousCellHeight = picture.cellHeight;
  }
  // The targets set above stay even when the pattern does not fit; only the new countdown is not
  // started.
  if (!PatternFits(picture)) return;
  // With 0 frames there is no transition, and the next capture takes the targets as starts.
  picture.remaining = picture.total = v.frames;
}

void SetPictureFromText(PictureList& list, Picture& picture, const std::string& text, const PictureValues& values) {
  const PictureValues& v = values;
  if (v.delay >= 1) {
    // A text has no sizes, so its values begin at index 2.
    Queue(picture, text,
          {v.delay, kDelayedText, v.x, v.y, v.pattern, v.opacity, v.blend, v.frames, v.zoomX, v.zoomY, v.angle,
           v.anchor, v.colour, Relative(v)});
    return;
  }
  picture.hidden = picture.erasing = picture.remove = picture.windowPicture = 0;
  picture.stringPicture = 1;
  picture.textState.showAll = false;
  picture.textState.sourceText = text;
  picture.textState.laidOutText.clear();
  // A file image shown before is let go before its name is cleared, since the release goes by
  // name.
  if (!picture.previousFileName.empty()) {
    ReleasePictureImage(*ThePictureImageCache, list, picture.previousFileName, true, -1);
  }
  picture.previousFileName.clear();
  picture.currentFileName.clear();
  // With image 0 a later file show on this picture counts as a fresh one and fades in from opacity
  // 0.
  picture.image = 0;

  CaptureStarts(picture, false);
  if (picture.remaining <= 0) picture.opacity.start = 0;
  picture.previousAnchor = picture.anchor;
  TargetPosition(picture, v);
  TargetValues(picture, v);
  picture.anchor = static_cast<int16_t>(v.anchor);
  TargetColour(picture, v.colour);
  // Unlike a file show, a text show does this every time, so a new text starts at the given
  // position from opacity 0 even if the picture was already visible.
  StartFromArguments(picture, v);

  // Must follow StartFromArguments, which replaces the captured start position.
  picture.textState.originX = picture.x.start;
  picture.textState.originY = picture.y.start;
  picture.remaining = picture.total = v.frames;
  picture.textState.speed = TheMainInterpreter->textPictureSpeed;
  // StartFromArguments copied the cell size before the new text was measured, so the previous size
  // is copied again after this.
  Measure(picture);
  picture.previousCellWidth = picture.cellWidth;
  picture.previousCellHeight = picture.cellHeight;
}

void SetPictureMove(Picture& picture, const PictureValues& values) {
  const PictureValues& v = values;
  if (v.delay >= 1) {
    // No anchor is queued, as a move leaves the anchor alone.
    Queue(picture, "",
          {v.delay, kDelayedMove, v.x, v.y, v.pattern, v.opacity, v.blend, v.frames, v.zoomX, v.zoomY, v.angle,
           v.colour, Relative(v)});
    return;
  }
  // True makes the opacity go on from what is shown now; a show that interrupts a transition
  // leaves the opacity start untouched.
  CaptureStarts(picture, true);
  picture.previousAnchor = picture.anchor;
  TargetPosition(picture, v);
  TargetValues(picture, v);
  TargetColour(picture, v.colour);
  if (picture.stringPicture) Measure(picture);
  if (!PatternFits(picture)) return;
  picture.remaining = picture.total = v.frames;
}

void StartPictureErase(Picture& picture, int32_t frames, int32_t delay, int32_t colour) {
  if (delay >= 1) {
    Queue(picture, "", {delay, kDelayedErase, frames, colour});
    return;
  }
  // A second erase is ignored, so it cannot restart the countdown or change the colour of the
  // first.
  if (picture.erasing) return;
  // UpdatePicture counts this down; with 0 frames the erase ends at the next update that moves
  // time on.
  picture.remaining = picture.total = frames;
  // Must come before TargetColour, so that the colour runs from the old target to the one given
  // with the erase.
  picture.colourStart = picture.colourTarget;
  TargetColour(picture, colour);
  picture.erasing = 1;
}

void RunDelayedPictureCommand(PictureList& list, Picture& picture, const DelayedPictureCommand& command) {
  const std::vector<int32_t>& n = command.ints;
  // Indexes past the end read as 0, as in QueuedValues.
  auto at = [&n](size_t i) { return i < n.size() ? n[i] : 0; };
  const int32_t kind = at(1);
  switch (kind) {
    case kFilePicture:
    case kWindowPicture:
      SetPictureFromFile(list, picture, command.text, at(2), at(3), QueuedValues(n, 4, true), kind);
      break;
    case kDelayedText: SetPictureFromText(list, picture, command.text, QueuedValues(n, 2, true)); break;
    case kDelayedMove: SetPictureMove(picture, QueuedValues(n, 2, false)); break;
    // Delay 0 makes the erase act now instead of joining the queue again.
    case kDelayedErase: StartPictureErase(picture, at(2), 0, at(3)); break;
    default: break;
  }
}
