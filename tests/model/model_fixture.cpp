/*
 * Gives each test a model in host block memory, inserts paths into it as chains of vertices and
 * segments, runs the build and answers questions about the result by walking the model's linked
 * lists. A test inserts first and builds second; the plane and depth queries have something to
 * find only after the build. Queries change nothing and share the one model installed in the
 * globals. The layouts at the end are plain path lists that touch no model.
 */
#include "model_fixture.h"

#include "layouts.h"


#include "model/build_model.h"
#include "model/collect_dieline.h"
#include "model/insertion.h"
#include "model/planes.h"
#include "shell/suites.h"

PathSpec Cut(std::vector<Anchor> anchors, bool closed) {
  PathSpec p{kCutSeg, std::move(anchors)};
  p.closed = closed;
  return p;
}

PathSpec Crease(std::vector<Anchor> anchors, int32_t order, float angle) {
  PathSpec p{kCreaseSeg, std::move(anchors)};
  p.order = order;
  p.angle = angle;
  return p;
}

// Only three sides come from consecutive corners; the fourth, from (x0, y1) back to (x0, y0),
// exists because the path is closed.
PathSpec Rect(double x0, double y0, double x1, double y1) {
  return Cut({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true);
}

// The block suite and both globals are in place before InitModel, since model code reaches memory,
// tolerances and state through them.
void ModelTest::SetUp() {
  sBlocks = vlhost::BlockMemory::Suite();
  document_.tolerance = 0.02;
  document_.precision = 0.02;
  gDocumentData = &document_;
  model_ = new ModelState;
  gModelState = model_;
  ASSERT_EQ(InitModel(model_), kNoErr);
}

// The model is cleared before live blocks are counted, so whatever is still counted is a leak. The
// suite pointer goes last because clearing needs it.
void ModelTest::TearDown() {
  EXPECT_EQ(ClearModel(model_), kNoErr);
  EXPECT_EQ(memory_.LiveBlocks(), 0u) << memory_.LeakReport();
  delete model_;
  gModelState = nullptr;
  gDocumentData = nullptr;
  sBlocks = nullptr;
}

// Each segment takes the out handle of the anchor it leaves and the in handle of the one it
// reaches. A single open anchor adds a vertex but no segment. After a failure neither the loop nor
// the closing step runs, so prev is not used unset.
VLErr ModelTest::AddPath(const PathSpec& path) {
  if (path.anchors.empty()) return kNoErr;
  BaseVertex* prev;
  VLErr rc = AddPathVertex(path.anchors[0].x, path.anchors[0].y, &prev);
  const Anchor* prevAnchor = &path.anchors[0];
  for (size_t i = 1; i < path.anchors.size() && !rc; i++) {
    const Anchor& a = path.anchors[i];
    BaseVertex* v;
    rc = AddPathVertex(a.x, a.y, &v);
    if (!rc)
      rc = AddPathSegment(prev, v, prevAnchor->outX, prevAnchor->outY, a.inX, a.inY, path.kind,
                          path.order, path.angle);
    prev = v;
    prevAnchor = &a;
  }
  if (!rc && path.closed) {
    const Anchor& a = path.anchors[0];
    BaseVertex* v;
    rc = AddPathVertex(a.x, a.y, &v);
    if (!rc)
      rc = AddPathSegment(prev, v, prevAnchor->outX, prevAnchor->outY, a.inX, a.inY, path.kind,
                          path.order, path.angle);
  }
  return rc;
}

VLErr ModelTest::AddPaths(const std::vector<PathSpec>& paths) {
  for (const PathSpec& p : paths)
    if (VLErr rc = AddPath(p)) return rc;
  return kNoErr;
}

VLErr ModelTest::RunBuildSteps(double baseX, double baseY) {
  return BuildAroundBasePoint(baseX, baseY);
}

VLErr ModelTest::Build(const std::vector<PathSpec>& paths, double baseX, double baseY) {
  VLErr rc = AddPaths(paths);
  if (!rc) rc = RunBuildSteps(baseX, baseY);
  return rc;
}

int ModelTest::VertexCount() const {
  int n = 0;
  for (BaseVertex* v = model_->vertices; v; v = v->next) n++;
  return n;
}

int ModelTest::SegmentCount() const {
  int n = 0;
  for (BaseSeg* g = model_->segments; g; g = g->next) n++;
  return n;
}

// Pruned is tested before kind, so a pruned crease counts only as pruned. Before topology has run
// a segment may have no dataExt and counts by its kind.
SegmentCounts ModelTest::Segments() const {
  SegmentCounts c;
  for (BaseSeg* g = model_->segments; g; g = g->next) {
    if (g->dataExt && g->dataExt->state == kSegPruned)
      c.pruned++;
    else if (g->kind == kCutSeg)
      c.cuts++;
    else
      c.creases++;
  }
  return c;
}

// A state that no plane has gets no key, so an expected map must leave it out rather than list it
// as 0.
std::map<int32_t, int> ModelTest::PlaneStates() const {
  std::map<int32_t, int> states;
  for (Plane* p = model_->planes; p; p = p->next) states[p->state]++;
  return states;
}

Plane* ModelTest::PanelAt(double x, double y) const {
  Plane* choice = nullptr;
  for (Plane* p = model_->planes; p; p = p->next) {
    if (p->state != kPlanePanel && p->state != kPlaneUnreachable) continue;
    if (!PointInContour(x, y, p)) continue;
    // A later panel replaces the choice unless the choice lies inside it, so nested panels give
    // the inner one in either list order.
    if (!choice || !ContourInside(choice, p)) choice = p;
  }
  return choice;
}

int32_t ModelTest::DepthAt(double x, double y) const {
  Plane* p = PanelAt(x, y);
  return p ? p->depth : -100;
}

BaseSeg* ModelTest::SegmentAt(double x, double y) const {
  for (BaseSeg* g = model_->segments; g; g = g->next)
    if ((!g->dataExt || g->dataExt->state == kSegLive) && OnSegment(x, y, g)) return g;
  return nullptr;
}

// Entry 0 of the order list is skipped: with orderCount 3 the result is entries 1, 2 and 3.
std::vector<int32_t> ModelTest::Orders() const {
  return std::vector<int32_t>(model_->orderList + 1, model_->orderList + 1 + model_->orderCount);
}

// Starting g after f tests each pair once. Pruned segments are tested too.
bool ModelTest::AnySegmentsCross() const {
  for (BaseSeg* f = model_->segments; f; f = f->next)
    for (BaseSeg* g = f->next; g; g = g->next) {
      CurvePoint points[4];
      int32_t r = IntersectSegments(f, g, points);
      if (r == kSegmentsCross || r == kSegmentsOverlap) return true;
    }
  return false;
}

std::vector<PathSpec> FlapInPanel() {
  return {Rect(0, 0, 100, 100), Cut({{40, 40}, {40, 70}, {60, 70}, {60, 40}}),
          Crease({{40, 40}, {60, 40}})};
}

// The given order goes only to the creases at y 0 and y 100, which border the base panel; those at
// -50 and 150 stay automatic.
std::vector<PathSpec> FlapsWithSubFlaps(int32_t flapOrder) {
  return {Rect(0, -100, 100, 200),
          Crease({{0, 0}, {100, 0}}, flapOrder),
          Crease({{0, 100}, {100, 100}}, flapOrder),
          Crease({{0, -50}, {100, -50}}),
          Crease({{0, 150}, {100, 150}})};
}

// The creases run the full width and cross each other, so insertion has to split them. For n = 3,
// two each way make nine panels.
std::vector<PathSpec> Grid(int n) {
  std::vector<PathSpec> paths = {Rect(0, 0, 10.0 * n, 10.0 * n)};
  for (int i = 1; i < n; i++) {
    paths.push_back(Crease({{10.0 * i, 0}, {10.0 * i, 10.0 * n}}));
    paths.push_back(Crease({{0, 10.0 * i}, {10.0 * n, 10.0 * i}}));
  }
  return paths;
}
