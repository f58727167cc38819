// A 200 × 200 window GL context with the parameter blocks the renderer reads,
// layouts built through the model's own build steps, orthographic test views
// in which one drawing unit is one pixel, and pixel probes.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/core/block_memory.h"
#include "tests/support/plugin_gl_fixture.h"

using vltest::kTolerance;
using vltest::Near;
using vltest::Rgb;

// Lights are all off in the fixture, so lit colours are the global ambient
// (0.5) times the material: front white, back blue.
constexpr Rgb kLitFront = {128, 128, 128};
constexpr Rgb kLitBack = {0, 0, 128};
constexpr Rgb kBlack = {0, 0, 0};

class RenderTest : public vltest::PluginGlTest {
 protected:
  static constexpr int kSize = 200;

  RenderTest() : PluginGlTest(kSize, {1, 1, 1, 1}, {0, 0, 1, 1}) {}
  void SetUp() override;
  vlhost::BlockMemory& Memory() override { return memory_; }

  // Builds the layout with the base point given and sets the last frame.
  // Every layout of these tests is centred on (0, 0), so drawing
  // coordinates equal document coordinates.
  void Build(double baseX, double baseY);

  // Orthographic views, one unit a pixel, drawing (0, 0) on pixel (100, 100):
  // from +z, from -z (mirrored in x), and from the side (layout -z upwards,
  // layout y towards the viewer).
  void FrontView();
  void BackView();
  void SideView();

  // Draws frame `frame` in `mode` with DrawScene in the current view, checks
  // that the draw left no GL error, and reads the pixels back.
  VLErr DrawAt(int32_t frame, int32_t mode);
  void ReadPixels();

  // The colour at screen point (x, y) of the view, and the check that every
  // pixel of a box has one colour within kTolerance.
  Rgb PixelAt(double x, double y) const;
  ::testing::AssertionResult RegionIs(double x0, double y0, double x1, double y1, Rgb colour) const;
  ::testing::AssertionResult RegionIsNot(double x0, double y0, double x1, double y1,
                                         Rgb colour) const;

  void SetBackground(int32_t colourIndex);
  // A texture object of width × height RGBA texels, rows from the top.
  uint32_t MakeTexture(int width, int height, const std::vector<uint32_t>& rgba, bool clamp);

  vlhost::BlockMemory memory_;
  std::vector<uint8_t> pixels_;
};
