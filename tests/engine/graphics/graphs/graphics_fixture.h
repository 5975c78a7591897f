// A started graph management over a device object (CPU stores), optionally
// with a Direct3D device, reset again after each test.
#pragma once

#include "engine/graphics/direct3d/direct3d_state.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphs/graph_image.h"
#include "engine/graphics/graphs/graph_record.h"
#include "tests/support/graphics/direct3d_screen.h"
#include "tests/support/graphics/running_graphics.h"

#include <gtest/gtest.h>

#include <optional>

class GraphicsTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // A Direct3D device of the stand-in's standard driver (textures from 1 to
  // 2048 pixels on a side), ended with the test.
  void StartDirect3D();
  // Image records and 2D pieces of graphs: those of the fonts' drawing
  // screens (one each) left out.
  static int GraphImageRecords();
  static int GraphSurfaces2D();
  // A 32-bit ARGB image of random pixels (seeded); freed at the end.
  GraphImage& RandomImage(int width, int height, uint32_t seed);

private:
  std::optional<RunningGraphics> graphics_;
  std::optional<BareDirect3D> direct3D_;
  GraphImage images_[8]{};
  int imageCount_ = 0;
};
