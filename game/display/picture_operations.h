// What events do to pictures: show an image file, a coded text or a window
// frame, move, erase, drop the waiting commands and start effects. The list
// operations find the picture by number (the shows insert one when there is
// none; the others do nothing then) and call the picture operations below.
// A show, move or erase with a delay of 1 or more changes nothing now: it
// waits in the picture's queue until the update runs it with no delay.
//
// Keep values: pattern, opacity or angle kPictureKeepValue, blend
// kPictureKeepBlend and a colour with kPictureKeepColour leave that target
// as it is; the zooms are set only when neither is kPictureKeepValue.
#pragma once

#include "game/display/picture.h"

#include <cstdint>
#include <string>

struct PictureList;

// The values of a show or move.
struct PictureValues {
  int32_t x = 0, y = 0;
  int32_t pattern = 1;
  int32_t opacity = 255;
  int32_t blend = 0;
  int32_t frames = 0;  // ticks of the transition
  int32_t zoomX = 100, zoomY = 100;
  int32_t angle = 0;
  int32_t anchor = 0;                     // shows only
  int32_t colour = kNeutralPackedColour;  // packed
  int32_t delay = 0;
  bool relative = false;  // the position is added to the current one
};

// The zooms of a zoom and zoom mode: mode 1 keeps X at 100, mode 2 keeps Y
// at 100; a keep value keeps both.
void SetZoomsOfMode(PictureValues& values, int32_t zoom, int32_t mode);

// Kinds of file show.
constexpr int32_t kFilePicture = 0, kWindowPicture = 4;

// List operations.
void ShowPicture(PictureList& list, int32_t number, const std::string& fileName, int32_t sizeX, int32_t sizeY,
                 const PictureValues& values, bool windowFlag);
void ShowStringPicture(PictureList& list, int32_t number, const std::string& text, const PictureValues& values);
void MovePicture(PictureList& list, int32_t number, const PictureValues& values);
void ErasePicture(PictureList& list, int32_t number, int32_t frames, int32_t delay, int32_t colour);
void CancelPictureDelays(PictureList& list, int32_t number);
void SetPictureEffect(PictureList& list, int32_t number, int32_t kind, int32_t a, int32_t b, int32_t c, int32_t d);

// Picture operations. The list is the one whose pictures count as users of
// an image when a show lets go of the image it showed before.
void SetPictureFromFile(PictureList& list, Picture& picture, const std::string& fileName, int32_t sizeX, int32_t sizeY,
                        const PictureValues& values, int32_t type);
// The text is in the internal coded form.
void SetPictureFromText(PictureList& list, Picture& picture, const std::string& text, const PictureValues& values);
void SetPictureMove(Picture& picture, const PictureValues& values);
void StartPictureErase(Picture& picture, int32_t frames, int32_t delay, int32_t colour);

// Runs a delayed command now, with no delay.
void RunDelayedPictureCommand(PictureList& list, Picture& picture, const DelayedPictureCommand& command);
