/*
 * Moves one picture on by a frame: due commands first, then text typing, then either the erase
 * countdown or the effects and the transition timer. Because commands run first, a show that falls
 * due is already stepped in the same update.
 */
#include "game/data/state/game_values.h"
#include "game/display/display_objects.h"
#include "game/display/picture_effects.h"
#include "game/display/picture_image_cache.h"
#include "game/display/picture_list.h"
#include "game/display/picture_operations.h"

namespace {

// Runs every delayed command whose countdown has run out, in queue order;
// the others count down by the frame step.
void RunDueDelayedCommands(PictureList& list, Picture& picture) {
  for (size_t i = 0; i < picture.delayed.size();) {
    DelayedPictureCommand& entry = picture.delayed[i];
    // With a frame step of 1, a delay of 2 goes to 1, then 0, and the command runs at the third
    // update.
    if (!entry.ints.empty() && entry.ints[0] > 0) {
      entry.ints[0] = static_cast<int32_t>(int64_t{entry.ints[0]} - FrameStep);
      ++i;
      continue;
    }
    // Taken out of the queue before it runs, as the command works on the same picture. The index
    // stays, since the next entry has moved into its place.
    const DelayedPictureCommand due = std::move(entry);
    picture.delayed.erase(picture.delayed.begin() + static_cast<std::ptrdiff_t>(i));
    RunDelayedPictureCommand(list, picture, due);
  }
}

}  // namespace

void UpdatePicture(PictureList& list, Picture& picture) {
  RunDueDelayedCommands(list, picture);
  if (picture.stringPicture) StepTextTyping(picture.textState);
  // An erase uses remaining as its own countdown, so the timer below must not step it too.
  if (picture.erasing) {
    const int64_t left = int64_t{picture.remaining} - FrameStep;
    picture.remaining = left < INT32_MIN ? INT32_MIN : static_cast<int32_t>(left);
    if (left <= 0) FinishPictureErase(list, picture);
    return;
  }
  StepPictureEffects(picture);
  StepPictureTimer(picture);
}

void FinishPictureErase(PictureList& list, Picture& picture) {
  ReleasePictureImage(*ThePictureImageCache, list, picture.currentFileName, false, picture.number);
  picture.remove = 1;
  picture.hidden = 1;
}
