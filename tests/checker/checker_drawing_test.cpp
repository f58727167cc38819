// The checker's flat views drawn into a window context: the state colours
// where they belong, what the show modes leave out, the drawing order, and
// the progressive planes play on the platform clock.
#include <GL/gl.h>

#include <map>

#include "host/platform/plat_timer.h"
#include "render/checker_drawing.h"
#include "render/scene_walk.h"
#include "render/texture_faces.h"
#include "tests/render/render_fixture.h"

namespace {

constexpr Rgb kBackground = {242, 242, 242};  // the table's white
constexpr Rgb kLineBlack = {0, 0, 0};
constexpr Rgb kRed = {230, 0, 0};
constexpr Rgb kOrange = {230, 179, 77};
constexpr Rgb kGreen = {0, 230, 0};
constexpr Rgb kOlive = {51, 140, 77};
constexpr Rgb kLightGrey = {179, 179, 179};
constexpr Rgb kBlue = {51, 153, 204};

// A panel with a hole and a window that holds a flap, joined by a crease
// along x = 0 to the base panel on the right, which has a loose part (two
// faces on a crease, joined to nothing) in a hole and a dangling cut
// hanging from its top edge:
//
//   (-80,60) +---------------------------+---------|--------+ (80,60)
//            |          +--+=====+--+    |      (40,40)     |
//            |  +--+    |  | flap|  |    |    base point    |
//            |  |  |    |  +-----+  |    |      (60,0)      |
//            |  +--+    +-----------+    |   +-----:-----+  |
//            |  hole       window        |   +-----:-----+  |
//   (-80,-60)+---------------------------+------------------+
//   hole x -70..-50; window x -45..-5 with the flap x -35..-15 hinged at
//   its top; loose part x 20..60, y -40..-10, crease at x = 40
class CheckerDrawingTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    AddCutRect(-80, -60, 80, 60);
    AddPath(kCreaseSeg, {{0, -60}, {0, 60}});
    AddCutRect(-70, -20, -50, 20);
    AddPath(kCutSeg, {{-35, 25}, {-45, 25}, {-45, -25}, {-5, -25}, {-5, 25}, {-15, 25}});
    AddPath(kCreaseSeg, {{-35, 25}, {-15, 25}});
    AddPath(kCutSeg, {{-35, 25}, {-35, -10}, {-15, -10}, {-15, 25}});
    AddCutRect(20, -40, 60, -10);
    AddPath(kCreaseSeg, {{40, -40}, {40, -10}});
    AddPath(kCutSeg, {{40, 60}, {40, 40}});
    Build(60, 0);
    SetViewerMode(kViewerPlanes);
  }

  // Clears to the checker's white, draws and reads back.
  template <typename Draw>
  void DrawView(Draw draw) {
    ClearViewer();
    EXPECT_EQ(draw(), kNoErr);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    ReadPixels();
  }

  // Whether some pixel of the box has the colour (lines are one pixel wide,
  // so probes look a pixel either side).
  bool AnyPixel(double x0, double y0, double x1, double y1, Rgb colour) const {
    for (double y = y0; y <= y1; y += 1)
      for (double x = x0; x <= x1; x += 1)
        if (Near(PixelAt(x, y), colour)) return true;
    return false;
  }
  bool VerticalLineIs(double x, double y0, double y1, Rgb colour) const {
    for (double y = y0; y <= y1; y += 1)
      if (!AnyPixel(x - 1, y, x + 1, y, colour)) return false;
    return true;
  }
};

TEST_F(CheckerDrawingTest, TheLayoutHasTheStatesTheColoursAreFor) {
  std::map<int32_t, int> states;
  for (const Plane* p = model_->planes; p; p = p->next) states[p->state]++;
  EXPECT_EQ(states[kPlaneOutside], 1);
  EXPECT_GE(states[kPlaneHole], 2);
  EXPECT_EQ(states[kPlaneInner], 1);       // the window with the flap
  EXPECT_EQ(states[kPlanePanel], 3);       // two panels and the flap
  EXPECT_EQ(states[kPlaneUnreachable], 2);  // the loose part's two faces
  ASSERT_NE(model_->basePlane, nullptr);
}

TEST_F(CheckerDrawingTest, PlanesShowTheirStateColours) {
  DrawView([] { return DrawCheckerPlanes(kShowValid, kPlayAtOnce, 45); });
  EXPECT_TRUE(VerticalLineIs(-70, -15, 15, kGreen)) << "the window's hole contour";
  EXPECT_TRUE(VerticalLineIs(-45, -20, 20, kOlive)) << "the window's inner contour";
  EXPECT_TRUE(VerticalLineIs(-35, -5, 20, kLineBlack)) << "the flap";
  // Drawn after the panels, whose outlines share the edge.
  EXPECT_TRUE(VerticalLineIs(-80, -55, 55, kOrange)) << "the outside contour";
  EXPECT_TRUE(VerticalLineIs(80, -55, 55, kBlue)) << "the base plane";
  EXPECT_TRUE(VerticalLineIs(0, -55, 55, kBlue)) << "the base plane's crease";
  // "Valid" leaves the unreachable faces out: nothing along the loose crease.
  EXPECT_TRUE(RegionIs(38, -35, 42, -15, kBackground));
  EXPECT_TRUE(RegionIs(-40, -50, -10, -30, kBackground));
}

TEST_F(CheckerDrawingTest, TheOutsideContourIsDrawnOverEveryPanel) {
  // Without the base plane's highlight on top, and with the right panel after
  // the outside contour in the plane list.
  model_->basePlane = nullptr;
  DrawView([] { return DrawCheckerPlanes(kShowValid, kPlayAtOnce, 45); });
  EXPECT_TRUE(VerticalLineIs(80, -55, 55, kOrange));
  EXPECT_TRUE(VerticalLineIs(-80, -55, 55, kOrange));
  EXPECT_TRUE(VerticalLineIs(0, -55, 55, kLineBlack)) << "the crease between the panels";
}

TEST_F(CheckerDrawingTest, AllAddsTheUnreachableFacesInLightGrey) {
  DrawView([] { return DrawCheckerPlanes(kShowAll, kPlayAtOnce, 45); });
  EXPECT_TRUE(VerticalLineIs(40, -35, -15, kLightGrey));
  EXPECT_TRUE(VerticalLineIs(-80, -55, 55, kOrange));
}

TEST_F(CheckerDrawingTest, APrunedSegmentIsLightGreyWithAllAndAbsentWithValid) {
  DrawView([] { return DrawCheckerSegments(kShowAll); });
  EXPECT_TRUE(VerticalLineIs(40, 43, 57, kLightGrey));
  EXPECT_TRUE(VerticalLineIs(0, -55, 55, kGreen)) << "a crease";
  EXPECT_TRUE(VerticalLineIs(-80, -55, 55, kLineBlack)) << "a cut";

  DrawView([] { return DrawCheckerSegments(kShowValid); });
  EXPECT_TRUE(RegionIs(38, 43, 42, 57, kBackground));
  EXPECT_TRUE(VerticalLineIs(0, -55, 55, kGreen));
}

TEST_F(CheckerDrawingTest, AVertexWithOneSegmentIsOnlyShownWithAll) {
  env_.modelSize = 1500;  // crosses of 5 pixels
  DrawView([] { return DrawCheckerVertices(kShowAll); });
  EXPECT_TRUE(AnyPixel(42, 42, 44, 44, kLineBlack)) << "the dangling segment's loose end";
  EXPECT_TRUE(AnyPixel(-78, 57, -76, 59, kLineBlack)) << "a corner";

  DrawView([] { return DrawCheckerVertices(kShowValid); });
  EXPECT_TRUE(RegionIs(41, 41, 45, 45, kBackground));
  EXPECT_TRUE(AnyPixel(-78, 57, -76, 59, kLineBlack));
}

TEST_F(CheckerDrawingTest, TheBasePointCrossFollowsTheBasePlane) {
  env_.modelSize = 1500;  // with a base plane 15 pixels, without 5
  DrawView([] { return DrawCheckerSegments(kShowAll); });
  EXPECT_TRUE(AnyPixel(71, 9, 73, 11, kBlue));

  model_->basePlane = nullptr;
  DrawView([] { return DrawCheckerPlanes(kShowAll, kPlayAtOnce, 45); });
  EXPECT_TRUE(AnyPixel(62, 2, 64, 4, kRed));
  EXPECT_FALSE(AnyPixel(66, 6, 75, 15, kRed)) << "the small cross";
  EXPECT_FALSE(AnyPixel(55, -60, 85, 60, kBlue)) << "no base plane to outline";
}

TEST_F(CheckerDrawingTest, TheViewsPutLightingAndTexturesBack) {
  EnableLighting();
  SetTexturePresent(true);
  SetTextureDisplay(true);
  DrawView([] { return DrawCheckerPlanes(kShowAll, kPlayAtOnce, 45); });
  // Lit, the lines would not have their table colours.
  EXPECT_TRUE(VerticalLineIs(-80, -55, 55, kOrange));
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_TRUE(TexturesActive());
  SetTextureDisplay(false);
  SetTexturePresent(false);
}

// Twenty panels in a row, joined by creases.
class ProgressivePlayTest : public CheckerDrawingTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    AddCutRect(-100, -10, 100, 10);
    for (int x = -90; x <= 90; x += 10) AddPath(kCreaseSeg, {{(double)x, -10}, {(double)x, 10}});
    Build(-95, 0);
    SetViewerMode(kViewerPlanes);
    PlatSetClockMode(PLAT_CLOCK_VIRTUAL);
  }
  void TearDown() override {
    PlatSetClockMode(PLAT_CLOCK_REAL);
    CheckerDrawingTest::TearDown();
  }
};

TEST_F(ProgressivePlayTest, EveryPlaneIsHeldOnThePlatformClock) {
  int panels = 0;
  for (const Plane* p = model_->planes; p; p = p->next) panels += p->state == kPlanePanel;
  ASSERT_EQ(panels, 20);
  DrawView([] { return DrawCheckerPlanes(kShowAll, kPlayAtOnce, 75); });
  std::vector<uint8_t> atOnce = pixels_;

  uint64_t start = PlatPeekClock();
  DrawView([] { return DrawCheckerPlanes(kShowAll, kPlayProgressively, 75); });  // speed 5
  EXPECT_GE(PlatPeekClock() - start, 20u * (200 + 750));
  EXPECT_EQ(pixels_, atOnce) << "the play ends on the picture drawn at once";
}

}  // namespace
