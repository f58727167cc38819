// The scene walk: hinge rotations driven by the frame, flaps in windows, long
// chains of panels, the scene draw without a model, the animation step and
// the viewer modes.
#include <GL/gl.h>

#include <array>
#include <cmath>

#include "render/colour_table.h"
#include "render/draw_modes.h"
#include "render/scene_walk.h"
#include "render_fixture.h"
#include "shell/plugin_codes.h"

namespace {

// A 100 × 40 base panel below y = 0 and a 100 × 40 flap above it on a crease
// along y = 0. Seen from the side (layout -z up), the flat layout is a line
// through the centre row and a flap folded inside stands up from it.
class OneCreaseTest : public RenderTest {
 protected:
  void BuildWithAngle(float angle) {
    AddCutRect(-50, -40, 50, 40);
    AddPath(kCreaseSeg, {{-50, 0}, {50, 0}}, false, 1, angle);
    Build(0, -20);
    SideView();
  }
};

TEST_F(OneCreaseTest, TheFlapTurnsWithTheFrames) {
  BuildWithAngle(90);
  ASSERT_EQ(controls_.stepCount, 1);
  ASSERT_EQ(controls_.lastFrame, 32);
  struct Case {
    int32_t frame;
    double height;  // of the flap's far edge above the hinge
  } cases[] = {
      {0, 0},
      {16, 40 * std::sin(45 * M_PI / 180)},  // 15 of 30 sub-frames
      {31, 40},
      {32, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame);
    ASSERT_EQ(DrawAt(c.frame, kDrawSolid), kNoErr);
    // The flap shows its printed side, facing away from the base panel.
    if (c.height > 0) {
      EXPECT_TRUE(RegionIs(-45, 3, 45, c.height - 3, kLitFront));
    }
    EXPECT_TRUE(RegionIs(-45, c.height + 3, 45, c.height + 10, kBlack));
    EXPECT_TRUE(RegionIs(-45, -20, 45, -3, kBlack));
  }
}

TEST_F(OneCreaseTest, AnOutsideFoldTurnsTheFlapTheOtherWay) {
  BuildWithAngle(-90);
  ASSERT_EQ(DrawAt(controls_.lastFrame, kDrawSolid), kNoErr);
  EXPECT_TRUE(RegionIs(-45, -37, 45, -3, kLitBack));
  EXPECT_TRUE(RegionIs(-45, 3, 45, 40, kBlack));
}

TEST_F(OneCreaseTest, TheBasePanelStaysFlatFacingUp) {
  BuildWithAngle(90);
  FrontView();
  ASSERT_EQ(DrawAt(controls_.lastFrame, kDrawSolid), kNoErr);
  EXPECT_TRUE(RegionIs(-45, -37, 45, -3, kLitFront));
  EXPECT_TRUE(RegionIs(-45, 3, 45, 37, kBlack));  // the flap seen edge-on
}

// A 160 × 160 panel with a 60 × 60 flap cut into it on three sides and
// hinged on its bottom edge (y = -40) to the panel around it; the base point
// lies in the flap.
class FlapInWindowTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    AddCutRect(-80, -80, 80, 80);
    AddPath(kCutSeg, {{-30, -40}, {-30, 20}, {30, 20}, {30, -40}});
    AddPath(kCreaseSeg, {{-30, -40}, {30, -40}}, false, 1, 90);
  }
};

TEST_F(FlapInWindowTest, WithTheBaseInTheFlapThePanelAroundItIsDrawnToo) {
  Build(0, 0);
  ASSERT_EQ(DrawAt(0, kDrawSolid), kNoErr);
  EXPECT_TRUE(RegionIs(-25, -35, 25, 15, kLitFront));  // the flap
  EXPECT_TRUE(RegionIs(-75, -75, -35, 75, kLitFront));  // the panel around it
  EXPECT_TRUE(RegionIs(35, 25, 75, 75, kLitFront));
}

TEST_F(FlapInWindowTest, ThePanelAroundTheBaseFlapTurnsAboutTheWindowsEdge) {
  Build(0, 0);
  SideView();
  ASSERT_EQ(DrawAt(controls_.lastFrame, kDrawSolid), kNoErr);
  // The panel's strip below the crease (y -80 to -40) turns away from the
  // printed side: 40 units up in the side view.
  EXPECT_TRUE(RegionIs(-75, 3, -35, 37, kLitBack));
  EXPECT_TRUE(RegionIs(-75, 43, -35, 50, kBlack));
}

TEST_F(FlapInWindowTest, WithTheBaseOutsideTheWindowTheFlapStandsUp) {
  Build(-60, 0);
  SideView();
  ASSERT_EQ(DrawAt(controls_.lastFrame, kDrawSolid), kNoErr);
  // The flap (y -40 to 20) turns about its hinge away from the printed side,
  // which then faces away from the panel: towards this view.
  EXPECT_TRUE(RegionIs(-25, 3, 25, 57, kLitFront));
  EXPECT_TRUE(RegionIs(-25, 63, 25, 70, kBlack));
}

// 40 panels 3 units wide and a last one 43 wide, in one chain of 40 creases:
// deeper than GL's modelview stack. Only the last crease turns.
TEST_F(RenderTest, AChainDeeperThanTheMatrixStackIsDrawnWhole) {
  AddCutRect(-80, -10, 80, 10);
  for (int k = 1; k <= 40; k++) {
    double x = -80 + 3 * k;
    AddPath(kCreaseSeg, {{x, -10}, {x, 10}}, false, 1, k == 40 ? 90 : 0);
  }
  Build(-79, 0);
  SideView();
  std::array<double, 16> before, after;
  glGetDoublev(GL_MODELVIEW_MATRIX, before.data());
  ASSERT_EQ(DrawAt(controls_.lastFrame, kDrawSolid), kNoErr);
  glGetDoublev(GL_MODELVIEW_MATRIX, after.data());
  EXPECT_EQ(before, after);
  // The last panel stands on its hinge at x = 40, seen edge-on from the
  // side, so it shows from the front instead.
  FrontView();
  ASSERT_EQ(DrawAt(controls_.lastFrame, kDrawSolid), kNoErr);
  EXPECT_TRUE(RegionIs(-77, -7, 37, 7, kLitFront));
  EXPECT_TRUE(RegionIs(43, -7, 78, 7, kBlack));
}

TEST_F(RenderTest, WithoutABasePlaneTheSceneIsClearedAndNothingDrawn) {
  SetBackground(2);
  ReadPixels();
  ASSERT_EQ(DrawAt(0, kDrawSolid), kMissingDataErr);
  EXPECT_TRUE(RegionIs(-100, -100, 99, 99, {230, 0, 0}));
}

TEST_F(RenderTest, AModelWhoseBuildFailedIsNotDrawn) {
  AddCutRect(-50, -30, 50, 30);
  Build(0, 0);
  model_->valid = 0;
  EXPECT_EQ(DrawAt(0, kDrawSolid), kMissingDataErr);
  EXPECT_TRUE(RegionIs(-40, -20, 40, 20, kBlack));
}

TEST_F(OneCreaseTest, AnimationStepsPresentAndStopAtTheEnds) {
  BuildWithAngle(90);
  FrontView();
  controls_.currentFrame = 30;
  controls_.playDirection = 1;
  ASSERT_EQ(StepFoldAnimation(kDrawSolid), kNoErr);
  EXPECT_EQ(controls_.currentFrame, 31);
  PlatImage image;
  ASSERT_TRUE(PlatGetVisibleImage(window_, &image));
  // The visible image runs from the top: the base panel's centre row.
  const uint8_t* p = image.pixels + (100 + 20) * image.stride + 100 * 4;
  EXPECT_NEAR(p[0], kLitFront.r, kTolerance);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  for (int i = 0; i < 3; i++) ASSERT_EQ(StepFoldAnimation(kDrawSolid), kNoErr);
  EXPECT_EQ(controls_.currentFrame, controls_.lastFrame);
  controls_.playDirection = 2;
  controls_.currentFrame = 1;
  for (int i = 0; i < 3; i++) ASSERT_EQ(StepFoldAnimation(kDrawSolid), kNoErr);
  EXPECT_EQ(controls_.currentFrame, controls_.firstFrame);
}

TEST_F(RenderTest, AFailedAnimationStepLeavesTheFrame) {
  controls_.currentFrame = 5;
  EXPECT_EQ(StepFoldAnimation(kDrawSolid), kMissingDataErr);
  EXPECT_EQ(controls_.currentFrame, 5);
}

TEST_F(RenderTest, ViewerModesSetTheirClearColours) {
  ColourOf(3, env_.backgroundColour);
  struct Case {
    int32_t mode;
    float red;
  } cases[] = {{kViewerVertices, 0.95f}, {kViewerStill, 0.5f}, {kViewerPlanes, 0.95f},
               {kViewerAnimating, 0.5f}, {kViewerSegments, 0.95f}};
  for (const Case& c : cases) {
    EXPECT_EQ(SetViewerMode(c.mode), kNoErr);
    EXPECT_EQ(controls_.viewerMode, c.mode);
    float clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], c.red) << "mode " << c.mode;
  }
}

}  // namespace
