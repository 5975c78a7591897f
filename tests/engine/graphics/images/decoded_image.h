// Decoding test files held in memory, and comparing a decoded image with
// the picture its file was written from.
#pragma once

#include "engine/graphics/images/image_codecs.h"
#include "tests/support/media/image_writers.h"

#include <gtest/gtest.h>

#include <string>

// A decoded image freed with the object.
struct DecodedImage {
  int result = -1;
  GraphImage image{};
  DecodedImage() = default;
  DecodedImage(const DecodedImage&) = delete;
  DecodedImage& operator=(const DecodedImage&) = delete;
  ~DecodedImage() { FreeGraphImage(&image); }
};

// Runs the decoder over a memory stream of the bytes.
void DecodeBytes(ImageDecoder decoder, const std::string& bytes, DecodedImage* out);

// Channel widths a file stores; -1 alpha: the image has no alpha to check.
struct StoredWidths {
  int red = 8, green = 8, blue = 8, alpha = -1;
};

// Failures name the first pixel whose colour (read with
// GetGraphImagePixel) differs from the picture's colour as the file
// stored it, by more than tolerance on any channel.
::testing::AssertionResult ShowsPicture(const GraphImage& image, const RgbaPicture& picture, StoredWidths widths,
                                        int tolerance = 0);

// Rewrites the CRC of every whole chunk of a PNG file, so that a changed
// chunk reaches the decoder's own checks rather than libpng's CRC test.
std::string WithPngCrcsFixed(std::string png);

// The PNG file with a chunk of the type and data put after its header chunk
// (CRCs fixed).
std::string WithPngChunk(const std::string& png, const std::string& type, const std::string& data);

// The bytes as a zlib stream.
std::string Deflated(const std::string& bytes);
