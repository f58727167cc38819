// The geometric primitives and their tolerances.
#include <cmath>
#include <tuple>
#include <vector>

#include "model/collect_dieline.h"
#include "model/build_walk.h"
#include "model/geometry.h"
#include "model/insertion.h"
#include "model/segment_list_index.h"
#include "model/topology.h"
#include "model_fixture.h"

namespace {

struct CoincideCase {
  double ax, ay, bx, by;
  bool coincide;
};

class CoincideTest : public ::testing::TestWithParam<CoincideCase> {};

// Swapping the points must not change the answer.
TEST_P(CoincideTest, PerCoordinateInclusive) {
  const CoincideCase& c = GetParam();
  EXPECT_EQ(PointsCoincide(c.ax, c.ay, c.bx, c.by), c.coincide);
  EXPECT_EQ(PointsCoincide(c.bx, c.by, c.ax, c.ay), c.coincide);
}

// The tolerance of 0.01 holds for x and y separately: (0.01, 0.01) coincides although it is about
// 0.014 away, while 0.011 in one coordinate alone is too far. NaN coincides with nothing.
INSTANTIATE_TEST_SUITE_P(Tolerance, CoincideTest,
                         ::testing::Values(CoincideCase{0, 0, 0.01, 0.01, true},
                                           CoincideCase{5, 5, 5.01, 4.99, true},
                                           CoincideCase{0, 0, 0.011, 0, false},
                                           CoincideCase{0, 0, 0, 0.011, false},
                                           CoincideCase{0, 0, 0.011, 0.011, false},
                                           CoincideCase{0, 0, NAN, 0, false}));

TEST(NormalizeTest, ShortVectorsHaveNoDirection) {
  double x = 3, y = 4;
  EXPECT_TRUE(Normalize(&x, &y));
  EXPECT_DOUBLE_EQ(x, 0.6);
  EXPECT_DOUBLE_EQ(y, 0.8);
  // This vector is about 0.00007 long, too short to have a direction. Both coordinates must come
  // back as 0, so that a caller ignoring the result does not go on with the old values.
  x = 0.00005, y = 0.00005;
  EXPECT_FALSE(Normalize(&x, &y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  // An infinite length would turn the division into NaN, so this is refused in the same way as a
  // short vector.
  x = INFINITY, y = 1;
  EXPECT_FALSE(Normalize(&x, &y));
  EXPECT_EQ(x, 0);
}

struct DirectionCase {
  double x1, y1, x2, y2;
  int32_t expected;
};

class CompareDirectionsTest : public ::testing::TestWithParam<DirectionCase> {};

// The second check swaps the directions and expects the opposite sign; a comparison without that
// symmetry could not give a consistent rotation order around a vertex.
TEST_P(CompareDirectionsTest, ClockwiseFromUp) {
  const DirectionCase& c = GetParam();
  EXPECT_EQ(CompareDirections(c.x1, c.y1, c.x2, c.y2), c.expected);
  EXPECT_EQ(CompareDirections(c.x2, c.y2, c.x1, c.y1), -c.expected);
}

const double kHalf = std::sqrt(0.5);
// An expected -1 means that the first direction comes earlier in the rotation. The rows walk it
// round from just after up, through right, down and left, and end at up itself. The inputs are
// unit vectors, and equal ones give 0.
INSTANTIATE_TEST_SUITE_P(
    Quarters, CompareDirectionsTest,
    ::testing::Values(DirectionCase{1, 0, 0, 1, -1},           // right before up: up sorts last
                      DirectionCase{kHalf, kHalf, 1, 0, -1},   // within quarter 1 smaller x first
                      DirectionCase{1, 0, 0, -1, -1},          // right before down
                      DirectionCase{kHalf, -kHalf, 0, -1, -1}, // quarter 2: larger x first
                      DirectionCase{0, -1, -1, 0, -1},         // down before left
                      DirectionCase{-kHalf, -kHalf, -1, 0, -1},
                      DirectionCase{-1, 0, -kHalf, kHalf, -1},  // quarter 4: smaller x first
                      DirectionCase{-kHalf, kHalf, 0, 1, -1},
                      DirectionCase{0.6, 0.8, 0.6, 0.8, 0}));

// Segments for the segment-level tests, on block memory.
class SegmentPrimitivesTest : public ModelTest {
 protected:
  // Puts a straight segment directly on the model's list without the path insertion, so two of
  // them may cross or overlap and stay uncut for the test. Being on that list, it is freed when
  // the model is cleared. Ends that coincide give null.
  BaseSeg* Seg(double x0, double y0, double x1, double y1) {
    BaseVertex *a, *b;
    EXPECT_EQ(AddPathVertex(x0, y0, &a), kNoErr);
    EXPECT_EQ(AddPathVertex(x1, y1, &b), kNoErr);
    BaseSeg* g = nullptr;
    EXPECT_EQ(NewSegment(a, b, x0, y0, x1, y1, kCutSeg, &g), kNoErr);
    if (g) PushSegment(&model_->segments, g);
    return g;
  }
};

TEST_F(SegmentPrimitivesTest, EndIndexTestsTheEndFirst) {
  // The answer is 1 for the end, 0 for the start and -1 for neither, with the coincidence
  // tolerance of 0.01 at both ends.
  BaseSeg* g = Seg(0, 0, 10, 0);
  EXPECT_EQ(EndIndex(g, 10.005, 0), 1);
  EXPECT_EQ(EndIndex(g, 0, 0.01), 0);
  EXPECT_EQ(EndIndex(g, 5, 0), -1);
  // A segment whose ends lie within twice the tolerance: a point between
  // them coincides with both and answers the end.
  BaseSeg* shortSeg = Seg(20, 0, 20.015, 0);
  // The ends are 0.015 apart, more than 0.01, so the segment does exist. The point tested next is
  // 0.0075 from both.
  ASSERT_NE(shortSeg, nullptr);
  EXPECT_EQ(EndIndex(shortSeg, 20.0075, 0), 1);
}

TEST_F(SegmentPrimitivesTest, CoincidingEndsMakeNoSegment) {
  BaseVertex *a, *b;
  ASSERT_EQ(NewVertex(0, 0, &a), kNoErr);
  ASSERT_EQ(NewVertex(0.01, -0.01, &b), kNoErr);
  // A non-null start value shows that NewSegment itself writes the null: coinciding ends are a
  // success without a segment, so callers must test the pointer as well as the code.
  BaseSeg* g = reinterpret_cast<BaseSeg*>(1);
  EXPECT_EQ(NewSegment(a, b, 0, 0, 0, 0, kCutSeg, &g), kNoErr);
  EXPECT_EQ(g, nullptr);
  // These vertices are on no model list, so clearing the model would not free them and the leak
  // check would fail.
  FreeVertex(a);
  FreeVertex(b);
}

TEST_F(SegmentPrimitivesTest, SegmentsEqualInEitherDirection) {
  BaseSeg* a = Seg(0, 0, 10, 5);
  BaseSeg* b = Seg(10, 5, 0, 0);
  BaseSeg* c = Seg(0, 0, 10, 6);
  EXPECT_TRUE(SegmentsEqual(a, b));
  EXPECT_FALSE(SegmentsEqual(a, c));
  // Since b runs the other way, its start handle is matched with a's end handle, which lies at
  // (10, 5). Moving x from 10 to 3 makes the curves differ.
  b->startCtrlX = 3;  // same ends, other handles
  EXPECT_FALSE(SegmentsEqual(a, b));
}

// AddSegmentUnique on a long list that an insertion watches (hashed by the
// segments' starts) and on a plain list: the same segments are dropped as
// equal to a listed one, in either walk of the build.
struct UniqueCase {
  const char* name;
  double x0, y0, x1, y1;
  double ctrlX, ctrlY;  // start control point; NaN: on the start
  // Whether the probe is expected to be refused as equal to a segment already on the list.
  bool dropped;
};

class UniqueSegmentTest : public SegmentPrimitivesTest,
                          public ::testing::WithParamInterface<std::tuple<UniqueCase, BuildWalk>> {
 protected:
  // The watch ends before the list is taken apart. The segments move to the model's list, each
  // unlinked first because both lists use the same links, and the base TearDown then frees them.
  // It must run last, as it counts leaks and removes the block suite that FreeVertex needs. The
  // build walk is global, so it is set back for later tests.
  void TearDown() override {
    StopWatchingSegmentList(&list_);
    while (BaseSeg* g = list_) {
      UnlinkSegment(&list_, g);
      PushSegment(&model_->segments, g);
    }
    for (BaseVertex* v : vertices_) FreeVertex(v);
    SetBuildWalk(kIndexedWalk);
    SegmentPrimitivesTest::TearDown();
  }
  // Its own vertices, merged with no other, so that the ends stay where given.
  BaseSeg* Unlisted(double x0, double y0, double x1, double y1, double ctrlX = NAN, double ctrlY = NAN) {
    BaseVertex *a = nullptr, *b = nullptr;
    EXPECT_EQ(NewVertex(x0, y0, &a), kNoErr);
    EXPECT_EQ(NewVertex(x1, y1, &b), kNoErr);
    vertices_.push_back(a);
    vertices_.push_back(b);
    BaseSeg* g = nullptr;
    // The end handle stays on the end, so only the start handle can make a segment curved here.
    EXPECT_EQ(NewSegment(a, b, std::isnan(ctrlX) ? x0 : ctrlX, std::isnan(ctrlY) ? y0 : ctrlY, x1, y1, kCutSeg, &g),
              kNoErr);
    return g;
  }
  int Length() const {
    int n = 0;
    for (const BaseSeg* g = list_; g; g = g->next) n++;
    return n;
  }
  BaseSeg* list_ = nullptr;
  std::vector<BaseVertex*> vertices_;
};

TEST_P(UniqueSegmentTest, DropsOnlySegmentsEqualToAListedOne) {
  const UniqueCase& c = std::get<0>(GetParam());
  // The walk is chosen before the list is watched, so that the whole test runs under one walk.
  SetBuildWalk(std::get<1>(GetParam()));
  WatchSegmentList(&list_);
  // Starts a little short of a cell corner, so that coinciding starts and
  // ends lie in the neighbouring cells.
  BaseSeg* listed[40];
  for (int i = 0; i < 40; i++) {
    // Starts are 10 apart, so no two of these are equal and all 40 are kept. Number 7, for
    // example, runs from (70.996, 0.996) to (75, 7.996), the segment that most of the cases
    // imitate.
    listed[i] = Unlisted(10 * i + 0.996, 0.996, 10 * i + 5, 7.996);
    ASSERT_EQ(AddSegmentUnique(&list_, listed[i]), kNoErr);
  }
  // One leaves the list for good, one leaves it and comes back at the head.
  UnlinkSegment(&list_, listed[20]);
  FreeSegment(listed[20]);
  UnlinkSegment(&list_, listed[30]);
  PushSegment(&list_, listed[30]);
  ASSERT_EQ(Length(), 39);

  // The vertices are kept for TearDown, but the segment is handed over. A dropped probe is on no
  // list and is not freed here, so the leak check passes only if AddSegmentUnique frees it.
  // Afterwards the pointer may be compared but not read.
  BaseSeg* probe = Unlisted(c.x0, c.y0, c.x1, c.y1, c.ctrlX, c.ctrlY);
  ASSERT_EQ(AddSegmentUnique(&list_, probe), kNoErr);
  EXPECT_EQ(Length(), c.dropped ? 39 : 40);
  // A kept probe becomes the head of the list. After a dropped one the head is still number 30,
  // which was put back last.
  EXPECT_EQ(list_ == probe, !c.dropped);
  EXPECT_EQ(list_ == listed[30], c.dropped);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, UniqueSegmentTest,
    ::testing::Combine(
        ::testing::Values(UniqueCase{"Same", 70.996, 0.996, 75, 7.996, NAN, NAN, true},
                          UniqueCase{"NewestListed", 390.996, 0.996, 395, 7.996, NAN, NAN, true},
                          UniqueCase{"OldestListed", 0.996, 0.996, 5, 7.996, NAN, NAN, true},
                          // 0.008 off at both ends, each in the cell beyond the listed end's.
                          UniqueCase{"ShiftedIntoTheNextCells", 71.004, 1.004, 75.008, 8.004, NAN, NAN, true},
                          UniqueCase{"ReversedAndShifted", 75.008, 8.004, 71.004, 1.004, NAN, NAN, true},
                          UniqueCase{"BeyondTheCoincidence", 71.007, 0.996, 75, 7.996, NAN, NAN, false},
                          UniqueCase{"OtherHandles", 70.996, 0.996, 75, 7.996, 72, 3, false},
                          UniqueCase{"TwinOfOneThatLeft", 200.996, 0.996, 205, 7.996, NAN, NAN, false},
                          UniqueCase{"TwinOfOneThatCameBack", 305, 7.996, 300.996, 0.996, NAN, NAN, true}),
        ::testing::Values(kIndexedWalk, kListWalk)),
    [](const auto& info) {
      // Test names must be unique within the suite, so the walk is added to the case name, as in
      // SameHashed and SameScanned.
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == kListWalk ? "Scanned" : "Hashed");
    });

struct OnSegmentCase {
  double x0, y0, x1, y1, px, py;
  bool on;
};

class OnSegmentTest : public SegmentPrimitivesTest,
                      public ::testing::WithParamInterface<OnSegmentCase> {};

TEST_P(OnSegmentTest, WithinTheDistanceTolerance) {
  const OnSegmentCase& c = GetParam();
  EXPECT_EQ(OnSegment(c.px, c.py, Seg(c.x0, c.y0, c.x1, c.y1)), c.on);
}

// At 45 degrees, 5.02 lies about 0.014 from the line and 5.03 about 0.021. The bounding box has no
// tolerance: for a flat segment it has no height, so a point 0.02 above is refused however near it
// is, and so is one 0.001 past the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, OnSegmentTest,
    ::testing::Values(OnSegmentCase{0, 0, 10, 10, 5, 5.02, true},   // slope: 0.02 inclusive
                      OnSegmentCase{0, 0, 10, 10, 5, 5.03, false},
                      OnSegmentCase{0, 0, 10, 0, 5, 0.02, false},   // outside the box, compared exactly
                      OnSegmentCase{0, 0, 10, 0.01, 5, 0.0, true},  // horizontal within tolerance
                      OnSegmentCase{0, 0, 10, 0, 10, 0, true},      // end point
                      OnSegmentCase{0, 0, 10, 0, 10.001, 0, false},
                      OnSegmentCase{0, 0, 0.01, 10, 0.0, 5, true}));  // vertical

struct IntersectCase {
  // Each holds start x, start y, end x, end y.
  double f[4], g[4];
  int32_t result;
  double px, py;  // crossing point for result 3
};

class IntersectTest : public SegmentPrimitivesTest,
                      public ::testing::WithParamInterface<IntersectCase> {};

TEST_P(IntersectTest, Classifies) {
  const IntersectCase& c = GetParam();
  BaseSeg* f = Seg(c.f[0], c.f[1], c.f[2], c.f[3]);
  BaseSeg* g = Seg(c.g[0], c.g[1], c.g[2], c.g[3]);
  CurvePoint points[4];
  ASSERT_EQ(IntersectSegments(f, g, points), c.result);
  // The expected point has a meaning only for a crossing; the other rows just fill it with zeros.
  if (c.result == kSegmentsCross) {
    EXPECT_NEAR(points[0].x, c.px, 1e-9);
    EXPECT_NEAR(points[0].y, c.py, 1e-9);
  }
}

// An end resting on the inside of the other segment, as in the T, counts as a crossing, but
// meeting end to end counts as apart, also when both lie on one line. The last row overlaps from y
// 4 to 10 and covers a vertical line, where x cannot order the ends.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntersectTest,
    ::testing::Values(IntersectCase{{0, 0, 10, 10}, {0, 10, 10, 0}, kSegmentsCross, 5, 5},
                      IntersectCase{{0, 0, 10, 0}, {4, 0, 4, 5}, kSegmentsCross, 4, 0},  // T
                      IntersectCase{{0, 0, 10, 0}, {0, 0, 0, 5}, kSegmentsApart, 0, 0},  // shared end
                      IntersectCase{{0, 0, 10, 0}, {11, -1, 11, 1}, kSegmentsApart, 0, 0},
                      IntersectCase{{0, 0, 10, 0}, {0, 1, 10, 1}, kSegmentsParallel, 0, 0},
                      IntersectCase{{0, 0, 10, 0}, {5, 0, 15, 0}, kSegmentsOverlap, 0, 0},
                      IntersectCase{{0, 0, 10, 0}, {10, 0, 15, 0}, kSegmentsApart, 0, 0},  // touching
                      IntersectCase{{0, 0, 0, 10}, {0, 4, 0, 20}, kSegmentsOverlap, 0, 0}));

// Both segments run right to left, so the order of the points cannot come from their directions. f
// covers 0 to 10 and g 5 to 15; once sorted, the middle two points, 5 and 10, bound the shared
// stretch.
TEST_F(SegmentPrimitivesTest, OverlapSortsTheFourEndsAlongTheLine) {
  BaseSeg* f = Seg(10, 0, 0, 0);
  BaseSeg* g = Seg(15, 0, 5, 0);
  CurvePoint points[4];
  ASSERT_EQ(IntersectSegments(f, g, points), kSegmentsOverlap);
  EXPECT_EQ(points[0].x, 0);
  EXPECT_EQ(points[1].x, 5);
  EXPECT_EQ(points[2].x, 10);
  EXPECT_EQ(points[3].x, 15);
}

TEST(FlattenCurveTest, StraightAndFlatCurvesStayOnePiece) {
  // Both handles lie on their ends, so the curve is its own chord and needs no split.
  Curve straight = {3, {{0, 0}, {0, 0}, {100, 0}, {100, 0}}};
  PieceList list;
  ASSERT_EQ(FlattenCurve(&straight, &list), kNoErr);
  EXPECT_EQ(list.count, 1);
  FreePieceList(&list);
  // This arc rises to y 30 at its middle, far from its chord, so it has to be split.
  Curve arc = {3, {{0, 0}, {30, 40}, {70, 40}, {100, 0}}};
  ASSERT_EQ(FlattenCurve(&arc, &list), kNoErr);
  EXPECT_GT(list.count, 4);
  // The pieces join up from the curve's start to its end.
  EXPECT_EQ(list.pieces[0].p[0].x, 0);
  EXPECT_EQ(list.pieces[list.count - 1].p[3].x, 100);
  for (int32_t i = 1; i < list.count; i++) EXPECT_EQ(list.pieces[i].p[0].x, list.pieces[i - 1].p[3].x);
  FreePieceList(&list);
}

// A failed call must leave no pieces behind, which is why the list is reused and never freed here.
TEST(FlattenCurveTest, NonFiniteCurvesFail) {
  Curve bad = {3, {{0, 0}, {NAN, 0}, {100, 0}, {100, 0}}};
  PieceList list;
  EXPECT_EQ(FlattenCurve(&bad, &list), kInternalHostErr);
  bad.p[1] = {INFINITY, 0};
  EXPECT_EQ(FlattenCurve(&bad, &list), kInternalHostErr);
  EXPECT_EQ(list.pieces, nullptr);
}

TEST(FlattenCurveTest, ControlPointsFarOutFailRatherThanMakeTensOfThousandsOfPieces) {
  // From the model fuzz target: 21 098 pieces once, and seconds of insertion.
  Curve wild = {3, {{-600, -600}, {-600, -600}, {-280, 7.03721801515008e14}, {-1e20, 48}}};
  PieceList list;
  EXPECT_EQ(FlattenCurve(&wild, &list), kInternalHostErr);
  EXPECT_EQ(list.pieces, nullptr);
  // A wide loop still flattens.
  Curve loop = {3, {{0, 0}, {1e6, 1e6}, {0, 1e6}, {1e6, 0}}};
  // Coordinates of a million and more than 100 pieces are still accepted, so size alone must not
  // make a curve fail.
  ASSERT_EQ(FlattenCurve(&loop, &list), kNoErr);
  EXPECT_GT(list.count, 100);
  FreePieceList(&list);
}

TEST(FlattenCurveTest, CurvesAtTheFloatRangeEndWithACode) {
  // The ends are 6e38 apart, beyond the largest float of about 3.4e38, so a difference taken in
  // float would overflow to infinity. Either code is accepted; what matters is that the call ends
  // and that a success keeps to the piece limit.
  Curve huge = {3, {{-3e38, 0}, {0, 3e38}, {0, -3e38}, {3e38, 0}}};
  PieceList list;
  VLErr rc = FlattenCurve(&huge, &list);
  EXPECT_TRUE(rc == kNoErr || rc == kInternalHostErr);
  if (!rc) {
    EXPECT_LE(list.count, (int32_t)kMaxCurvePieces);
  }
  // Runs after a failure as well, so FreePieceList has to accept the list that a failed call
  // leaves.
  FreePieceList(&list);
}

}  // namespace
