// The plug-in's drawing world without its start-up, for tests that draw or
// export in process: the parameter blocks as the test's own records (lights
// off, front and back colours given), the module's block pointers and Blocks
// slot on them, a square window whose viewer GL context is current with its
// tessellator, and layouts built through the model's own build steps. Read
// back colours compare per channel within kTolerance.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

#include "host/core/block_memory.h"
#include "host/platform/platform.h"
#include "model/model_records.h"
#include "shell/parameter_blocks.h"
#include "ui/view_environment.h"
#include "ui/view_object.h"

namespace vltest {

struct Rgb {
  int r, g, b;
};
constexpr int kTolerance = 3;
std::ostream& operator<<(std::ostream& out, Rgb c);  // "(r, g, b)"
::testing::AssertionResult Near(Rgb actual, Rgb expected);

class PluginGlTest : public ::testing::Test {
 protected:
  using Colour = std::array<float, 4>;
  PluginGlTest(int size /* window side, pixels */, Colour front, Colour back)
      : size_(size), front_(front), back_(back) {}

  void SetUp() override;
  // Clears the model and checks that no block of Memory() is left.
  void TearDown() override;
  // The memory the Blocks slot serves from.
  virtual vlhost::BlockMemory& Memory() = 0;

  // Layout paths in document points, straight segments only.
  using Points = std::vector<std::pair<double, double>>;
  void AddPath(int32_t kind, const Points& points, bool closed = false, int32_t order = 1,
               float angle = 90);
  void AddCutRect(double x0, double y0, double x1, double y1);
  // The build steps after the dieline's collection, with the base point
  // given, then the copies a build makes to the controls and the view.
  void BuildLayout(double baseX, double baseY);

  ModelState* model_ = nullptr;
  ViewEnvironment env_{};
  DisplayControls controls_{};
  DocumentData document_{};
  ViewObject view_{};
  PlatWindow window_ = nullptr;
  PlatDC dc_ = nullptr;
  PlatGLContext context_ = nullptr;

 private:
  int size_;
  Colour front_, back_;
};

}  // namespace vltest
