// The draw modes on small scenes: what covers a panel's pixels, what shows
// through it, which lines stay visible, and the GL state every mode leaves.
#include <GL/gl.h>

#include <array>

#include "render/colour_table.h"
#include "render/draw_modes.h"
#include "render/fold_geometry.h"
#include "render/scene_walk.h"
#include "render/texture_faces.h"
#include "render_fixture.h"

namespace {

constexpr Rgb kTableWhite = {242, 242, 242};

// A 100 × 60 panel with a 20 × 20 hole at its centre.
class FlatPanelTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    AddCutRect(-50, -30, 50, 30);
    AddCutRect(-10, -10, 10, 10);
    Build(-30, 0);
  }
};

TEST_F(FlatPanelTest, SolidCoversThePanelWithTheLitFrontAndLeavesTheBackground) {
  ASSERT_EQ(DrawAt(0, kDrawSolid), kNoErr);
  EXPECT_TRUE(RegionIs(-47, -27, -13, 27, kLitFront));
  EXPECT_TRUE(RegionIs(13, -27, 47, 27, kLitFront));
  EXPECT_TRUE(RegionIs(53, -40, 90, 40, kBlack));
  EXPECT_TRUE(RegionIs(-40, 33, 40, 60, kBlack));
  BackView();
  ASSERT_EQ(DrawAt(0, kDrawSolid), kNoErr);
  EXPECT_TRUE(RegionIs(-47, -27, -13, 27, kLitBack));
}

TEST_F(FlatPanelTest, TheHoleShowsTheBackgroundInEveryMode) {
  SetBackground(9);  // navy blue: (38, 89, 140)
  const Rgb navy = {38, 89, 140};
  for (int32_t mode : {kDrawSolid, kDrawWireFrame, kDrawHiddenLine, kDrawWhitePaper,
                       kDrawTransparent}) {
    ASSERT_EQ(DrawAt(0, mode), kNoErr);
    EXPECT_TRUE(RegionIs(-7, -7, 7, 7, navy)) << "mode " << mode;
  }
}

TEST_F(FlatPanelTest, WireFrameDrawsLitLinesOnly) {
  ASSERT_EQ(DrawAt(0, kDrawWireFrame), kNoErr);
  EXPECT_TRUE(RegionIs(-45, -25, -15, 25, kBlack));
  // Lit like the faces, not in colour 1.
  EXPECT_TRUE(RegionIs(-50, -20, -50, 20, kLitFront));  // outer edge
  EXPECT_TRUE(RegionIs(-10, -5, -10, 5, kLitFront));    // the hole's edge
}

TEST_F(FlatPanelTest, HiddenLineFillsWithTheBackgroundAndDrawsContrastingLines) {
  struct Case {
    int32_t background;
    Rgb backgroundPixel, line;
  } cases[] = {
      {9, {38, 89, 140}, kTableWhite},  // navy blue
      {14, {179, 179, 179}, kBlack},    // light grey
  };
  for (const Case& c : cases) {
    SetBackground(c.background);
    ASSERT_EQ(DrawAt(0, kDrawHiddenLine), kNoErr);
    EXPECT_TRUE(RegionIs(-45, -25, -15, 25, c.backgroundPixel)) << c.background;
    EXPECT_TRUE(RegionIs(-50, -20, -50, 20, c.line)) << c.background;
    EXPECT_TRUE(RegionIs(10, -5, 10, 5, c.line)) << c.background;
  }
}

TEST_F(FlatPanelTest, TransparentLetsTheBackgroundShowThrough) {
  SetBackground(10);  // blue (0, 0, 0.9)
  ASSERT_EQ(DrawAt(0, kDrawTransparent), kNoErr);
  // 0.6 of (0.7, 0.7, 0.7) over 0.4 of the background.
  EXPECT_TRUE(RegionIs(-45, -25, -15, 25, {107, 107, 199}));
}

TEST(HiddenLineColour, BlackOnLightBackgroundsWhiteOnDarkOnes) {
  struct Case {
    float r, g, b;
    int32_t line;
  } cases[] = {
      {0.4f, 0.4f, 0.4f, kColourWhite},    {0.5f, 0.1f, 0.1f, kColourWhite},
      {0.15f, 0.35f, 0.55f, kColourWhite}, {0.7f, 0.7f, 0.7f, kColourBlack},
      {0.9f, 0, 0, kColourBlack},          {0.95f, 0.95f, 0.95f, kColourBlack},
      {0.6f, 0.6f, 0.6f, kColourBlack},  // the float 0.6 lies above the double 0.6
      {0, 0, 0, kColourWhite},
  };
  ViewEnvironment env{};
  gViewEnvironment = &env;
  for (const Case& c : cases) {
    env.backgroundColour[0] = c.r, env.backgroundColour[1] = c.g, env.backgroundColour[2] = c.b;
    float line[4], expected[4];
    HiddenLineColour(line);
    ColourOf(c.line, expected);
    EXPECT_EQ(line[0], expected[0]) << c.r << ", " << c.g << ", " << c.b;
  }
  gViewEnvironment = nullptr;
}

// A 120 × 80 base panel with a 60 × 40 flap above it, folded inside by 180
// degrees: the flap lies under the base panel, its edges below the base's area.
class FoldedUnderTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    AddPath(kCutSeg, {{-30, 40}, {-30, 80}, {30, 80}, {30, 40}});
    AddPath(kCutSeg, {{-30, 40}, {-60, 40}, {-60, -80}, {60, -80}, {60, 40}, {30, 40}});
    AddPath(kCreaseSeg, {{-30, 40}, {30, 40}}, false, 1, 180);
    Build(0, -20);
  }
};

TEST_F(FoldedUnderTest, WireFrameShowsTheFoldedFlapsEdgesThroughTheBase) {
  ASSERT_EQ(DrawAt(controls_.lastFrame, kDrawWireFrame), kNoErr);
  EXPECT_TRUE(RegionIsNot(30, 10, 30, 30, kBlack));
  EXPECT_TRUE(RegionIs(-50, 45, 50, 75, kBlack));  // the flap has left its flat place
}

TEST_F(FoldedUnderTest, HiddenLineHidesTheEdgesUnderTheBase) {
  // The thin surface, and boards thinner and thicker than a pixel.
  for (float caliper : {0.0f, 0.3f, 3.0f}) {
    SCOPED_TRACE(testing::Message() << "caliper " << caliper);
    model_->caliper = caliper;
    ASSERT_EQ(DrawAt(controls_.lastFrame, kDrawHiddenLine), kNoErr);
    EXPECT_TRUE(RegionIs(30, 10, 30, 30, kBlack));
    EXPECT_TRUE(RegionIs(-60, -60, -60, 20, kTableWhite));
    EXPECT_TRUE(RegionIs(-50, 40, 50, 40, kTableWhite));  // the base's edge the flap turns about
  }
}

TEST_F(FoldedUnderTest, TransparentBlendsBothLayersWhereTheyOverlap) {
  ASSERT_EQ(DrawAt(controls_.lastFrame, kDrawTransparent), kNoErr);
  // One layer: 0.42 of white; two: 0.42 + 0.4 × 0.42, without depth writes
  // hiding the lower one.
  EXPECT_TRUE(RegionIs(-55, -70, -35, -10, {107, 107, 107}));
  EXPECT_TRUE(RegionIs(-25, 5, 25, 35, {150, 150, 150}));
}

// What every mode leaves behind: the state it found, less the lighting that
// the scene draw switches off at its end.
TEST_F(FoldedUnderTest, EveryModeRestoresTheGLState) {
  model_->texture.name = MakeTexture(1, 1, {0xff8040ff}, false);
  for (float caliper : {0.0f, 3.0f}) {
    for (bool textured : {false, true}) {
      model_->caliper = caliper;
      SetTextureDisplay(textured);
      SetTexturePresent(textured);
      for (int32_t mode : {kDrawSolid, kDrawWireFrame, kDrawHiddenLine, kDrawWhitePaper,
                           kDrawTransparent}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << (textured ? " textured" : "") << ", caliper "
                                        << caliper);
        std::array<double, 16> before, after;
        glGetDoublev(GL_MODELVIEW_MATRIX, before.data());
        for (int32_t frame : {0, 15, controls_.lastFrame}) ASSERT_EQ(DrawAt(frame, mode), kNoErr);
        glGetDoublev(GL_MODELVIEW_MATRIX, after.data());
        EXPECT_EQ(before, after);
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
        EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
        GLint depthFunc;
        GLboolean colourWrites[4];
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
        glGetBooleanv(GL_COLOR_WRITEMASK, colourWrites);
        EXPECT_EQ(depthFunc, GL_LEQUAL);
        for (GLboolean on : colourWrites) EXPECT_TRUE(on);
        EXPECT_EQ((bool)glIsEnabled(GL_TEXTURE_2D), textured);
        EXPECT_EQ(model_->texture.present, textured ? 1 : 0);
        GLboolean depthWrites;
        GLfloat factor, units;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
        glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
        glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
        EXPECT_TRUE(depthWrites);
        EXPECT_EQ(factor, 0.0f);
        EXPECT_EQ(units, 0.0f);
      }
    }
  }
}

// The gap quadrilateral alone, 50 pixels a unit, on a crease from (-1, 0) to
// (1, 0): its offset corners lie h × |sin α| towards the parent, which is on
// the left of the crease walked from the arrival end.
class FoldGapTest : public RenderTest {
 protected:
  void DrawGap(double angle, int32_t arrivalEnd, int32_t mode) {
    BaseVertex a{-1, 0, {}, nullptr, nullptr}, b{1, 0, {}, nullptr, nullptr};
    BaseSeg crease{};
    crease.start = &a;
    crease.end = &b;
    crease.kind = kCreaseSeg;
    FoldedPanel folded{};
    folded.crease = &crease;
    folded.arrivalEnd = arrivalEnd;
    folded.turned = 1;
    folded.turn = angle;
    HingeMatrix(angle, angle, &crease, arrivalEnd, 0, 0, folded.hinge);
    const BoardLook thin = {kSurfaceHeight, kSurfaceHeight, 0, 0};
    ClearViewer();
    FrontView();
    glScaled(50, 50, 1);
    EnableLighting();
    DrawFoldGap(&folded, mode, &thin);
    DisableLighting();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    ReadPixels();
  }
};

TEST_F(FoldGapTest, TheGapOpensTowardsTheParentOnlyForInsideFolds) {
  const double width = 50 * kSurfaceHeight;  // 14.2 pixels at 90 degrees
  struct Case {
    double angle;
    int32_t arrivalEnd;
    double bandFrom, bandTo;  // the band's pixel rows, empty when from > to
  } cases[] = {
      {90, 0, 0, width},
      {90, 1, -width, 0},
      {30, 0, 0, width / 2},
      {-90, 0, 1, -1},
      {0, 0, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "angle " << c.angle << " end " << c.arrivalEnd);
    DrawGap(c.angle, c.arrivalEnd, kDrawSolid);
    if (c.bandFrom < c.bandTo) {
      EXPECT_TRUE(RegionIs(-40, c.bandFrom + 2, 40, c.bandTo - 2, kLitFront));
    }
    double lo = c.bandFrom < c.bandTo ? c.bandFrom : 0, hi = c.bandFrom < c.bandTo ? c.bandTo : 0;
    EXPECT_TRUE(RegionIs(-40, hi + 2, 40, hi + 10, kBlack));
    EXPECT_TRUE(RegionIs(-40, lo - 10, 40, lo - 2, kBlack));
  }
}

TEST_F(FoldGapTest, WireFrameDrawsTheGapsOutlineOnly) {
  DrawGap(90, 0, kDrawWireFrame);
  EXPECT_TRUE(RegionIs(-40, 5, 40, 9, kBlack));
  EXPECT_TRUE(RegionIsNot(-50, 3, -50, 11, kBlack));
}

}  // namespace
