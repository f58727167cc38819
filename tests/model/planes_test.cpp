// Topology and plane finding: rotation order, pruning, faces, classes and
// containment, as a table of layouts and their planes.
#include <cmath>

#include "layouts.h"
#include "model/planes.h"
#include "model/topology.h"
#include "model_fixture.h"

namespace {

struct PlaneCase {
  const char* name;
  std::vector<PathSpec> paths;
  double baseX, baseY;
  VLErr result;
  std::map<int32_t, int> states;
  SegmentCounts segments;  // live cuts, live creases, pruned
};

class PlaneTableTest : public ModelTest, public ::testing::WithParamInterface<PlaneCase> {};

TEST_P(PlaneTableTest, FindsThePlanes) {
  const PlaneCase& c = GetParam();
  ASSERT_EQ(Build(c.paths, c.baseX, c.baseY), c.result);
  EXPECT_EQ(PlaneStates(), c.states);
  SegmentCounts s = Segments();
  EXPECT_EQ(s.cuts, c.segments.cuts);
  EXPECT_EQ(s.creases, c.segments.creases);
  EXPECT_EQ(s.pruned, c.segments.pruned);
}

using States = std::map<int32_t, int>;

INSTANTIATE_TEST_SUITE_P(
    Layouts, PlaneTableTest,
    ::testing::Values(
        PlaneCase{"Rectangle", {Rect(0, 0, 100, 50)}, 50, 25, kNoErr, States{{2, 1}, {3, 1}}, {4, 0, 0}},
        PlaneCase{"OneCrease",
                  {Rect(0, 0, 100, 50), Crease({{50, 0}, {50, 50}})},
                  25, 25, kNoErr, States{{2, 2}, {3, 1}}, {6, 1, 0}},
        PlaneCase{"DanglingCrease",
                  {Rect(0, 0, 100, 50), Crease({{50, 0}, {50, 20}, {50, 30}, {60, 35}})},
                  25, 25, kNoErr, States{{2, 1}, {3, 1}}, {5, 0, 3}},
        PlaneCase{"LooseLine", {Rect(0, 0, 100, 50), Cut({{10, 10}, {20, 20}, {30, 10}})},
                  50, 40, kNoErr, States{{2, 1}, {3, 1}}, {4, 0, 2}},
        PlaneCase{"Window", {Rect(0, 0, 100, 100), Rect(30, 30, 70, 70)}, 10, 10, kNoErr,
                  States{{2, 1}, {3, 1}, {4, 2}}, {8, 0, 0}},
        // The base point in a notch of the outline lies in no panel.
        PlaneCase{"BaseInNotch",
                  {Cut({{0, 0}, {100, 0}, {100, 100}, {60, 100}, {60, 40}, {40, 40}, {40, 100},
                        {0, 100}},
                       true)},
                  50, 70, kInvalidBaseErr, States{{2, 1}, {3, 1}}, {8, 0, 0}},
        PlaneCase{"FlapInPanel", FlapInPanel(), 10, 10, kNoErr, States{{2, 2}, {3, 1}, {5, 1}},
                  {7, 1, 0}},
        // The crease closing the outline lies on the outer contour: it becomes a cut.
        PlaneCase{"CreaseOnOuterContour",
                  {Cut({{0, 0}, {100, 0}, {100, 50}, {0, 50}}), Crease({{0, 50}, {0, 0}}),
                   Crease({{50, 0}, {50, 50}})},
                  25, 25, kNoErr, States{{2, 2}, {3, 1}}, {6, 1, 0}},
        PlaneCase{"SeparateParts", {Rect(0, 0, 100, 100), Rect(200, 0, 300, 100)}, 50, 50, kNoErr,
                  States{{2, 1}, {3, 2}, {8, 1}}, {8, 0, 0}},
        PlaneCase{"IslandInWindow",
                  {Rect(0, 0, 100, 100), Rect(20, 20, 80, 80), Rect(40, 40, 60, 60)}, 10, 10,
                  kNoErr, States{{2, 1}, {3, 1}, {4, 4}}, {12, 0, 0}},
        // A cut slit joins the outline to a window: the panel's boundary runs
        // along the slit on both sides and is still one panel.
        PlaneCase{"SlitToWindow",
                  {Cut({{0, 50}, {30, 50}}), Rect(0, 0, 100, 100), Rect(30, 30, 70, 70)}, 10, 10,
                  kNoErr, States{{2, 1}, {3, 1}, {4, 1}}, {11, 0, 0}},
        PlaneCase{"SlitToWindowWithFlap",
                  {Cut({{0, 50}, {30, 50}}), Rect(0, 0, 150, 100), Rect(30, 30, 70, 70),
                   Crease({{100, 0}, {100, 100}})},
                  10, 10, kNoErr, States{{2, 2}, {3, 1}, {4, 1}}, {13, 1, 0}},
        // A flap in a window, hinged on the window's edge: the window's cut
        // leaves that stretch to the crease, and the window's contour joins
        // the flap to the panel. Cut along the whole window, with the crease
        // over it, the stretch is cut and the flap a loose piece.
        PlaneCase{"FlapOnAWindowsEdge",
                  {Rect(0, 0, 100, 100), Cut({{30, 40}, {30, 30}, {70, 30}, {70, 70}, {30, 70}, {30, 60}}),
                   Crease({{30, 40}, {30, 60}}), Cut({{30, 40}, {50, 40}, {50, 60}, {30, 60}})},
                  10, 10, kNoErr, States{{2, 2}, {3, 1}, {4, 1}, {5, 1}}, {12, 1, 0}},
        PlaneCase{"CreaseOverAWindowsCut",
                  {Rect(0, 0, 100, 100), Rect(30, 30, 70, 70), Crease({{30, 40}, {30, 60}}),
                   Cut({{30, 40}, {50, 40}, {50, 60}, {30, 60}})},
                  10, 10, kNoErr, States{{2, 1}, {3, 1}, {4, 3}}, {13, 0, 0}},
        PlaneCase{"NoSegments", {}, NAN, NAN, kIncompleteArtworkErr, States{}, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModelTest, CreaseBetweenTwoPanels) {
  ASSERT_EQ(Build({Rect(0, 0, 100, 50), Crease({{50, 0}, {50, 50}})}, 25, 25), kNoErr);
  BaseSeg* crease = SegmentAt(50, 25);
  ASSERT_NE(crease, nullptr);
  ASSERT_EQ(crease->kind, kCreaseSeg);
  Plane* side0 = crease->modelExt->planeSide0;
  Plane* side1 = crease->modelExt->planeSide1;
  ASSERT_TRUE(side0 && side1);
  EXPECT_NE(side0, side1);
  EXPECT_EQ(side0->state, kPlanePanel);
  EXPECT_EQ(side1->state, kPlanePanel);
  // Faces are traced counter-clockwise: side 1 (walked start to end) is the
  // panel on the left of that direction.
  double leftX = crease->end->y > crease->start->y ? 25 : 75;
  EXPECT_EQ(PanelAt(leftX, 25), side1);
  EXPECT_EQ(PanelAt(100 - leftX, 25), side0);
}

TEST_F(ModelTest, WindowIsAHoleOfItsPanel) {
  ASSERT_EQ(Build({Rect(0, 0, 100, 100), Rect(30, 30, 70, 70)}, 10, 10), kNoErr);
  Plane* panel = PanelAt(10, 10);
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->holes, nullptr);
  EXPECT_EQ(panel->holes->state, kPlaneHole);
  EXPECT_EQ(panel->holes->container, panel);
  EXPECT_EQ(panel->holes->link, nullptr);
  EXPECT_EQ(panel->innerContours, nullptr);
}

TEST_F(ModelTest, FlapIsJoinedToItsPanelThroughAnInnerContour) {
  ASSERT_EQ(Build(FlapInPanel(), 10, 10), kNoErr);
  Plane* panel = PanelAt(10, 10);
  Plane* flap = PanelAt(50, 50);
  ASSERT_TRUE(panel && flap);
  ASSERT_NE(panel, flap);
  Plane* contour = panel->innerContours;
  ASSERT_NE(contour, nullptr);
  EXPECT_EQ(contour->state, kPlaneInner);
  EXPECT_EQ(contour->container, panel);
  BaseSeg* crease = SegmentAt(50, 40);
  ASSERT_EQ(crease->kind, kCreaseSeg);
  Plane* sides[2] = {crease->modelExt->planeSide0, crease->modelExt->planeSide1};
  EXPECT_TRUE((sides[0] == flap && sides[1] == contour) || (sides[1] == flap && sides[0] == contour));
  EXPECT_EQ(flap->depth, 1);
  EXPECT_EQ(panel->depth, 0);
}

TEST_F(ModelTest, SlitRunsAlongOnePanelOnBothSides) {
  // Inserted first, the slit heads the segment list: the panel's walk starts on it.
  ASSERT_EQ(Build({Cut({{0, 50}, {30, 50}}), Rect(0, 0, 100, 100), Rect(30, 30, 70, 70)}, 10, 10),
            kNoErr);
  BaseSeg* slit = SegmentAt(15, 50);
  ASSERT_EQ(model_->basePlane->firstSeg, slit);
  ASSERT_NE(slit, nullptr);
  EXPECT_EQ(slit->modelExt->planeSide0, slit->modelExt->planeSide1);
  EXPECT_EQ(slit->modelExt->planeSide0, model_->basePlane);
  // Points beside the slit and near the window are in the panel; the window is not.
  EXPECT_EQ(PanelAt(15, 52), model_->basePlane);
  EXPECT_EQ(PanelAt(15, 48), model_->basePlane);
  EXPECT_EQ(PanelAt(50, 50), nullptr);
}

TEST_F(ModelTest, RotationRunsClockwiseFromUpWithUpLast) {
  ASSERT_EQ(AddPaths({Cut({{0, 0}, {0, 10}}), Cut({{0, 0}, {10, 0}}), Cut({{0, 0}, {0, -10}}),
                      Cut({{-10, 0}, {0, 0}}), Cut({{0, 0}, {7, 7}})}),
            kNoErr);
  // Keep the spokes live: join their free ends by a cut ring.
  ASSERT_EQ(AddPath(Cut({{0, 10}, {7, 7}, {10, 0}, {0, -10}, {-10, 0}}, true)), kNoErr);
  ASSERT_EQ(BuildTopology(), kNoErr);
  BaseVertex* centre = nullptr;
  for (BaseVertex* v = model_->vertices; v; v = v->next)
    if (v->x == 0 && v->y == 0) centre = v;
  ASSERT_NE(centre, nullptr);
  ASSERT_EQ(centre->ext->count, 5);
  const double expected[5][2] = {{7, 7}, {10, 0}, {0, -10}, {-10, 0}, {0, 10}};
  BaseSeg* g = centre->ext->first;
  for (int i = 0; i < 6; i++) {
    const BaseVertex* far = g->start == centre ? g->end : g->start;
    EXPECT_EQ(far->x, expected[i % 5][0]) << i;
    EXPECT_EQ(far->y, expected[i % 5][1]) << i;
    g = RotationNext(g, centre);
  }
}

TEST_F(ModelTest, PointOnAnEdgeIsInsideThePanel) {
  ASSERT_EQ(Build({Rect(0, 0, 100, 50), Crease({{50, 0}, {50, 50}})}, 25, 25), kNoErr);
  Plane* left = PanelAt(25, 25);
  ASSERT_NE(left, nullptr);
  EXPECT_TRUE(PointInContour(0, 25, left));
  EXPECT_TRUE(PointInContour(50, 25, left));
  EXPECT_TRUE(PointInContour(0, 0, left));
  EXPECT_TRUE(PointInContour(25, 50, left));
  EXPECT_FALSE(PointInContour(25, 50.05, left));
  EXPECT_FALSE(PointInContour(75, 25, left));
  // Rays along an edge or through vertices count each crossing once.
  EXPECT_FALSE(PointInContour(-25, 50, left));
  EXPECT_FALSE(PointInContour(-25, 0, left));
}

TEST_F(ModelTest, ClassifiesByTurningAngles) {
  // A concave L-shaped outline: one face of six corners.
  ASSERT_EQ(Build({Cut({{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50, 100}, {0, 100}}, true)}, 25, 25),
            kNoErr);
  EXPECT_EQ(PlaneStates(), (States{{2, 1}, {3, 1}}));
}

}  // namespace
