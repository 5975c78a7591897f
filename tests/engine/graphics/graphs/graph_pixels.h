// Reading what a 2D graph shows, through the lock of its image, and the
// pictures a loaded graph is expected to show.
#pragma once

#include "tests/support/media/image_writers.h"

#include <gtest/gtest.h>

#include <cstdint>

// The colour at (x, y) of a 2D graph as 0xAARRGGBB (alpha 0xFF when the
// store has none; a single-channel store gives grey). 0 with a failure when
// the image cannot be locked.
uint32_t GraphPixelArgb(int graph, int x, int y);

// The rectangle of a picture, the picture mirrored left-right, and the
// picture with the red channel of another as its alpha.
RgbaPicture CropPicture(const RgbaPicture& picture, int x, int y, int width, int height);
RgbaPicture MirrorPicture(const RgbaPicture& picture);
RgbaPicture WithAlphaFromRed(const RgbaPicture& picture, const RgbaPicture& alpha);
// Every pixel as grey of its red (a blend image shows that).
RgbaPicture RedAsGrey(const RgbaPicture& picture);

// Failures name the first pixel where the graph differs from the picture
// (alpha compared only when compareAlpha is set).
::testing::AssertionResult GraphShows(int graph, const RgbaPicture& picture, bool compareAlpha);
