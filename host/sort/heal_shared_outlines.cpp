// Healing: panels drawn as separate closed outlines, the creases only as the
// edges two outlines share (as some box generators draw them). An edge that two
// closed cut outlines draw, one on either side of it, becomes a crease; the
// rest of their outlines stays cut, each shared piece drawn once. Where four
// such edges meet in a cross the sheet cannot fold on all four: the one between
// the two smallest panels (two flaps side by side) stays cut.
//
// Runs only on drawings without crease lines: where creases are drawn, two
// outlines that share an edge are two pieces cut on a common line.
#include <algorithm>
#include <cmath>

#include "host/sort/dieline_heal.h"
#include "host/sort/heal_edits.h"

namespace vlhost {

namespace {

constexpr double kMinShared = 0.1;    // points of overlap that make an edge shared
constexpr double kSameDirection = 0.999;

struct Outline {
  Art* path;
  double area;  // absolute
};

struct Edge {
  size_t outline, segment;
  Point a, b, dir, inward;
  double length;
};

struct Run {
  size_t first, second;  // edges; first's outline draws the piece when it stays cut
  Point p, q;
  bool crease = true;
};

double Dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
double Cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }
Point Minus(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point Along(const Edge& e, double s) { return {e.a.x + e.dir.x * s, e.a.y + e.dir.y * s}; }

bool Straight(const Segment& from, const Segment& to) { return from.out == from.p && to.in == to.p; }

double SignedArea(const std::vector<Point>& pts) {
  double a = 0;
  for (size_t i = 0; i + 1 < pts.size(); ++i) a += Cross(pts[i], pts[i + 1]);
  return a / 2;
}

// The cross points: four runs end there, two by two on one line.
void CutFlapsApartAtCrosses(std::vector<Run>& runs, const std::vector<Edge>& edges,
                            const std::vector<Outline>& outlines) {
  std::vector<std::pair<Point, std::vector<std::pair<size_t, Point>>>> points;  // run, direction away
  for (size_t i = 0; i < runs.size(); ++i)
    for (int k = 0; k < 2; ++k) {
      Point at = k ? runs[i].q : runs[i].p, other = k ? runs[i].p : runs[i].q;
      double d = Distance(at, other);
      Point away{(other.x - at.x) / d, (other.y - at.y) / d};
      auto it = std::find_if(points.begin(), points.end(),
                             [&](const auto& pt) { return Distance(pt.first, at) <= kTouchDistance; });
      if (it == points.end()) points.push_back({at, {{i, away}}});
      else it->second.push_back({i, away});
    }
  for (const auto& point : points) {
    const auto& arms = point.second;
    if (arms.size() != 4) continue;
    bool cross = std::all_of(arms.begin(), arms.end(), [&](const auto& arm) {
      return std::any_of(arms.begin(), arms.end(),
                         [&](const auto& other) { return Dot(arm.second, other.second) < -kSameDirection; });
    });
    if (!cross) continue;
    auto flaps = [&](const std::pair<size_t, Point>& arm) {
      const Run& r = runs[arm.first];
      return outlines[edges[r.first].outline].area + outlines[edges[r.second].outline].area;
    };
    auto smallest = std::min_element(arms.begin(), arms.end(),
                                     [&](const auto& x, const auto& y) { return flaps(x) < flaps(y); });
    runs[smallest->first].crease = false;
  }
}

}  // namespace

void CreaseSharedOutlineEdges(Document& doc, HealReport* r) {
  if (!RolePaths(doc, LayerRoleCode::Crease).empty()) return;
  std::vector<Outline> outlines;
  std::vector<Edge> edges;
  for (Art* path : RolePaths(doc, LayerRoleCode::Cut)) {
    const std::vector<Segment>& segs = path->Segments();
    if (!path->Closed() || segs.size() < 3) continue;
    std::vector<Point> pts{segs[0].p};
    for (size_t i = 0; i < segs.size(); ++i) FlattenSegment(segs[i], segs[(i + 1) % segs.size()], &pts);
    double area = SignedArea(pts);
    if (std::fabs(area) < kMinShared * kMinShared) continue;
    size_t o = outlines.size();
    outlines.push_back({path, std::fabs(area)});
    for (size_t i = 0; i < segs.size(); ++i) {
      const Segment &from = segs[i], &to = segs[(i + 1) % segs.size()];
      double length = Distance(from.p, to.p);
      if (!Straight(from, to) || length < kMinShared) continue;
      Point dir{(to.p.x - from.p.x) / length, (to.p.y - from.p.y) / length};
      Point left{-dir.y, dir.x};
      edges.push_back({o, i, from.p, to.p, dir, area > 0 ? left : Point{-left.x, -left.y}, length});
    }
  }

  // Shared pieces: edges of two outlines on one line, overlapping, with the
  // outlines on either side.
  std::vector<size_t> order(edges.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto minX = [&](size_t i) { return std::min(edges[i].a.x, edges[i].b.x); };
  auto maxX = [&](size_t i) { return std::max(edges[i].a.x, edges[i].b.x); };
  std::sort(order.begin(), order.end(), [&](size_t x, size_t y) { return minX(x) < minX(y); });
  std::vector<Run> runs;
  for (size_t oi = 0; oi < order.size(); ++oi) {
    const Edge& e = edges[order[oi]];
    for (size_t oj = oi + 1; oj < order.size() && minX(order[oj]) <= maxX(order[oi]) + kTouchDistance; ++oj) {
      const Edge& f = edges[order[oj]];
      if (f.outline == e.outline || std::fabs(Cross(e.dir, f.dir)) > kParallelSine || Dot(e.inward, f.inward) >= 0)
        continue;
      if (std::fabs(Cross(e.dir, Minus(f.a, e.a))) > kTouchDistance ||
          std::fabs(Cross(e.dir, Minus(f.b, e.a))) > kTouchDistance)
        continue;
      double sa = Dot(e.dir, Minus(f.a, e.a)), sb = Dot(e.dir, Minus(f.b, e.a));
      double lo = std::max(0.0, std::min(sa, sb)), hi = std::min(e.length, std::max(sa, sb));
      if (hi - lo < kMinShared) continue;
      size_t first = std::min(order[oi], order[oj]), second = std::max(order[oi], order[oj]);
      runs.push_back({first, second, Along(e, lo), Along(e, hi)});
    }
  }
  if (runs.empty()) return;
  CutFlapsApartAtCrosses(runs, edges, outlines);

  Layer* creaseLayer = nullptr;
  for (const Run& run : runs) {
    if (!run.crease) continue;
    if (!creaseLayer && !(creaseLayer = FindOrMakeRoleLayer(doc, LayerRoleCode::Crease))) return;
    Art* crease = nullptr;
    if (doc.NewArt(ArtType::Path, PaintOrder::InsideOnTop, creaseLayer->Group(), &crease) != kNoErr) continue;
    Segment ends[2] = {{run.p, run.p, run.p, true}, {run.q, run.q, run.q, true}};
    PathStyle style = doc.StyleOf(outlines[edges[run.first].outline].path);
    style.fill.on = false;
    style.dash = {6, 3};  // drawn dashed, as creases are
    doc.InsertSegments(crease, 0, ends);
    doc.SetStyle(crease, style);
    r->changes.push_back({HealKind::SharedEdgeCreased, {(run.p.x + run.q.x) / 2, (run.p.y + run.q.y) / 2},
                          Distance(run.p, run.q)});
  }

  // Each outline that shares an edge becomes the open cut lines of what it
  // still draws.
  std::vector<std::vector<PathStretch>> notDrawn(outlines.size());
  for (const Run& run : runs) {
    auto stretch = [&](const Edge& e) {
      double s0 = Dot(e.dir, Minus(run.p, e.a)), s1 = Dot(e.dir, Minus(run.q, e.a));
      return PathStretch{e.segment, std::min(s0, s1), std::max(s0, s1)};
    };
    if (run.crease) notDrawn[edges[run.first].outline].push_back(stretch(edges[run.first]));
    notDrawn[edges[run.second].outline].push_back(stretch(edges[run.second]));
  }
  for (size_t o = 0; o < outlines.size(); ++o)
    if (!notDrawn[o].empty()) TakeStretchesOut(doc, outlines[o].path, std::move(notDrawn[o]));
}

}  // namespace vlhost
