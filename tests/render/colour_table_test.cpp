// The colour table, the jitter tables and the jittered frustum.
#include <GL/gl.h>

#include <array>

#include "render/colour_table.h"
#include "render_fixture.h"

namespace {

using Colour = std::array<float, 4>;

// Every component starts at -1, outside the colour range, so one that ColourOf left unwritten
// would fail the caller's comparison.
Colour Entry(int32_t index, bool* known = nullptr) {
  Colour c{-1, -1, -1, -1};
  bool k = ColourOf(index, c.data());
  if (known) *known = k;
  return c;
}

TEST(ColourTable, EntriesOfTheTable) {
  struct Case {
    int32_t index;
    Colour colour;
  } cases[] = {
      {0, {0, 0, 0, 1}},        {1, {0.95f, 0.95f, 0.95f, 1}}, {3, {0.5f, 0.1f, 0.1f, 1}},
      {9, {0.15f, 0.35f, 0.55f, 1}}, {14, {0.7f, 0.7f, 0.7f, 1}}, {15, {0.4f, 0.4f, 0.4f, 1}},
      {18, {0.2f, 0.6f, 0.8f, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(Entry(c.index), c.colour) << "entry " << c.index;
}

TEST(ColourTable, IndicesWithoutAnEntryGiveOpaqueBlackAndSaySo) {
  for (int32_t index : {17, -1, 19, 1000}) {
    // Starts true, so the false expected below can only have been written by the lookup.
    bool known = true;
    EXPECT_EQ(Entry(index, &known), (Colour{0, 0, 0, 1})) << index;
    EXPECT_FALSE(known) << index;
  }
}

TEST(ColourTable, EntrySixteenFollowsTheBackground) {
  ViewEnvironment env;
  ASSERT_EQ(InitViewEnvironment(&env), kNoErr);
  gViewEnvironment = &env;
  // Writes entry 15 straight into the environment's background, so the lookup of kColourBackground
  // must return the same 0.4 greys through gViewEnvironment.
  ColourOf(15, env.backgroundColour);  // "Grey" chosen
  EXPECT_EQ(Entry(kColourBackground), (Colour{0.4f, 0.4f, 0.4f, 1}));
  // The environment is a local, so the global must let go of it before the test returns.
  gViewEnvironment = nullptr;
}

TEST(JitterTables, FourAndEightPassesHaveTheirOffsetsAndNothingElseShifts) {
  // The offsets are multiples of 1/8 here and 1/16 below, which doubles hold exactly, so the
  // checks can use plain equality.
  const double four[4][2] = {{0.375, 0.25}, {0.125, 0.75}, {0.875, 0.25}, {0.625, 0.75}};
  const double eight[8][2] = {{0.5625, 0.4375}, {0.0625, 0.9375}, {0.3125, 0.6875},
                              {0.6875, 0.8125}, {0.8125, 0.1875}, {0.9375, 0.5625},
                              {0.4375, 0.0625}, {0.1875, 0.3125}};
  double dx, dy;
  for (int i = 0; i < 4; i++) {
    JitterOffset(4, i, &dx, &dy);
    EXPECT_EQ(dx, four[i][0]);
    EXPECT_EQ(dy, four[i][1]);
  }
  for (int i = 0; i < 8; i++) {
    JitterOffset(8, i, &dx, &dy);
    EXPECT_EQ(dx, eight[i][0]);
    EXPECT_EQ(dy, eight[i][1]);
  }
  // Passes just outside either table, then pass counts that have no table. On entry dx and dy
  // still hold 0.1875 and 0.3125 from the loop above, so the first case also proves that zeros are
  // written.
  const int32_t unshifted[][2] = {{4, 4}, {8, 8}, {4, -1}, {2, 0}, {0, 0}, {16, 3}};
  for (const auto& [passes, pass] : unshifted) {
    JitterOffset(passes, pass, &dx, &dy);
    EXPECT_EQ(dx, 0.0) << passes << " passes, pass " << pass;
    EXPECT_EQ(dy, 0.0) << passes << " passes, pass " << pass;
  }
}

class JitteredFrustumTest : public RenderTest {
 protected:
  std::array<double, 16> Projection() {
    std::array<double, 16> m;
    glGetDoublev(GL_PROJECTION_MATRIX, m.data());
    return m;
  }
  // Reads the reference matrix back from GL, so both sides of the comparison have taken the same
  // route.
  std::array<double, 16> Plain(double l, double r, double b, double t) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(l, r, b, t, 1, 10);
    return Projection();
  }
};

TEST_F(JitteredFrustumTest, ShiftsByTheFractionOfAPixelOfTheViewport) {
  struct Case {
    double pdx, pdy, shiftX, shiftY;
  } cases[] = {
      {0, 0, 0, 0},
      {0.5, 0, -0.005, 0},  // 2 units over 200 pixels
      {0, 0.25, 0, -0.0025},
  };
  for (const Case& c : cases) {
    // Both edges of an axis move together, keeping the window 2 units wide. Half a pixel is 0.5 ×
    // 2 / 200 = 0.005, so left and right become -1.005 and 0.995.
    std::array<double, 16> expected = Plain(-1 + c.shiftX, 1 + c.shiftX, -1 + c.shiftY,
                                            1 + c.shiftY);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glScaled(3, 3, 3);  // replaced, not multiplied
    JitteredFrustum(-1, 1, -1, 1, 1, 10, c.pdx, c.pdy);
    std::array<double, 16> got = Projection();
    for (int i = 0; i < 16; i++) EXPECT_NEAR(got[i], expected[i], 1e-6) << i;
  }
}

}  // namespace
