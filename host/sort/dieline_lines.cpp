// Cut and crease lines flattened for the healing; see dieline_lines.h.
#include "host/sort/dieline_lines.h"

#include "host/doc/user_coordinates.h"

#include <algorithm>
#include <cmath>

namespace vlhost {

namespace {

constexpr size_t kMaxPiecesPerCurve = 64;
constexpr double kCurvePieceLength = 2;  // points of control polygon per piece
constexpr size_t kMaxCellsPerSide = 512;
constexpr size_t kEndsListed = 5;

Point Lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

int64_t Key(int64_t cx, int64_t cy) { return cx * 0x100000 + cy; }

}  // namespace

double Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

double DistanceToPiece(Point p, Point a, Point b, Point* nearest) {
  double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
  Point q{a.x + t * dx, a.y + t * dy};
  if (nearest) *nearest = q;
  return Distance(p, q);
}

void FlattenSegment(const Segment& a, const Segment& b, std::vector<Point>* out) {
  Point p0 = a.p, p1 = a.out, p2 = b.in, p3 = b.p;
  if (p1 == p0 && p2 == p3) {
    out->push_back(p3);
    return;
  }
  double polygon = Distance(p0, p1) + Distance(p1, p2) + Distance(p2, p3);
  size_t n = std::clamp<size_t>(size_t(std::ceil(polygon / kCurvePieceLength)), 2, kMaxPiecesPerCurve);
  for (size_t i = 1; i <= n; ++i) {
    double t = double(i) / double(n);
    Point q0 = Lerp(p0, p1, t), q1 = Lerp(p1, p2, t), q2 = Lerp(p2, p3, t);
    Point r0 = Lerp(q0, q1, t), r1 = Lerp(q1, q2, t);
    out->push_back(i == n ? p3 : Lerp(r0, r1, t));
  }
}

DielineLines::DielineLines(const Document& doc) {
  for (LayerRoleCode kind : {LayerRoleCode::Cut, LayerRoleCode::Crease}) {
    for (Art* path : RolePaths(doc, kind)) {
      const std::vector<Segment>& segs = path->Segments();
      if (segs.size() < 2) continue;
      DielineLine line{path, kind, path->Closed(), {segs[0].p}, {}};
      size_t count = line.closed ? segs.size() : segs.size() - 1;
      for (size_t i = 0; i < count; ++i) {
        size_t before = line.points.size();
        FlattenSegment(segs[i], segs[(i + 1) % segs.size()], &line.points);
        line.segmentOf.insert(line.segmentOf.end(), line.points.size() - before, i);
      }
      lines_.push_back(std::move(line));
    }
  }
  for (size_t l = 0; l < lines_.size(); ++l) {
    const std::vector<Point>& pts = lines_[l].points;
    std::vector<double> along{0};
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      pieces_.push_back({l, i, pts[i], pts[i + 1]});
      bounds_.Add(pts[i]);
      bounds_.Add(pts[i + 1]);
      along.push_back(along.back() + Distance(pts[i], pts[i + 1]));
    }
    along_.push_back(std::move(along));
  }
  if (bounds_.Empty()) return;
  cell_ = std::max({bounds_.Width() / kMaxCellsPerSide, bounds_.Height() / kMaxCellsPerSide, 1.0});
  for (size_t i = 0; i < pieces_.size(); ++i) {
    const LinePiece& p = pieces_[i];
    int64_t x0 = CellOf(std::min(p.a.x, p.b.x), bounds_.left), x1 = CellOf(std::max(p.a.x, p.b.x), bounds_.left);
    int64_t y0 = CellOf(std::min(p.a.y, p.b.y), bounds_.bottom), y1 = CellOf(std::max(p.a.y, p.b.y), bounds_.bottom);
    for (int64_t x = x0; x <= x1; ++x)
      for (int64_t y = y0; y <= y1; ++y) grid_[Key(x, y)].push_back(i);
  }
}

int64_t DielineLines::CellOf(double v, double origin) const {
  double c = std::floor((v - origin) / cell_);
  return int64_t(std::clamp(c, -1.0, double(kMaxCellsPerSide + 1)));
}

std::vector<size_t> DielineLines::PiecesNear(const Rect& box) const {
  std::vector<size_t> found;
  if (bounds_.Empty() || box.Empty()) return found;
  int64_t x0 = CellOf(box.left, bounds_.left), x1 = CellOf(box.right, bounds_.left);
  int64_t y0 = CellOf(box.bottom, bounds_.bottom), y1 = CellOf(box.top, bounds_.bottom);
  for (int64_t x = x0; x <= x1; ++x)
    for (int64_t y = y0; y <= y1; ++y)
      if (auto it = grid_.find(Key(x, y)); it != grid_.end()) found.insert(found.end(), it->second.begin(), it->second.end());
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

double DielineLines::DistanceToLines(Point p, const LineEnd* own, double skip, Point* nearest) const {
  double best = std::numeric_limits<double>::infinity();
  Rect box;
  box.Add(p);
  for (double reach = std::max(cell_, kTouchDistance);; reach *= 4) {
    for (size_t i : PiecesNear(box.Inflated(reach))) {
      const LinePiece& piece = pieces_[i];
      if (own && piece.line == own->line) {
        const std::vector<double>& along = along_[piece.line];
        double total = along.back();
        double from = own->atStart ? along[piece.index] : total - along[piece.index + 1];
        if (from < skip) continue;
      }
      Point q;
      double d = DistanceToPiece(p, piece.a, piece.b, &q);
      if (d < best) {
        best = d;
        if (nearest) *nearest = q;
      }
    }
    // Pieces beyond the searched box are further than `reach`.
    if (best <= reach || reach > bounds_.Width() + bounds_.Height() + cell_) return best;
  }
}

std::vector<LineEnd> DielineLines::OpenEnds() const {
  std::vector<LineEnd> ends;
  for (size_t l = 0; l < lines_.size(); ++l) {
    const DielineLine& line = lines_[l];
    const std::vector<Point>& pts = line.points;
    if (line.closed || pts.size() < 2 || Distance(pts.front(), pts.back()) <= kTouchDistance) continue;
    for (bool atStart : {true, false}) {
      LineEnd end{l, atStart, atStart ? pts.front() : pts.back(), {}};
      // The direction of the last piece of some length.
      for (size_t k = 1; k < pts.size(); ++k) {
        Point from = atStart ? pts[k] : pts[pts.size() - 1 - k];
        double d = Distance(from, end.at);
        if (d > 1e-9) {
          end.outward = {(end.at.x - from.x) / d, (end.at.y - from.y) / d};
          break;
        }
      }
      // Its own pieces near the end always touch it; those a little further
      // along (a line drawn back onto its own end) do not count either.
      if (DistanceToLines(end.at, &end, 4 * kTouchDistance, nullptr) > kTouchDistance) ends.push_back(end);
    }
  }
  return ends;
}

std::string PagePosition(const Document& doc, Point p) { return FormatUserPoint(p, doc) + " " + UserUnitName(doc); }

std::vector<std::string> OpenEndWarnings(const Document& doc, const DielineLines& lines,
                                         const std::vector<LineEnd>& ends) {
  if (ends.empty()) return {};
  size_t cuts = 0;
  for (const LineEnd& e : ends) cuts += lines.Lines()[e.line].kind == LayerRoleCode::Cut;
  bool one = ends.size() == 1;
  std::string text = "warning: " + std::to_string(ends.size()) + (one ? " line end" : " line ends") + " (" +
                     std::to_string(cuts) + " cut, " + std::to_string(ends.size() - cuts) + " crease)" +
                     (one ? " touches" : " touch") + " no other line; the fold leaves out such dangling lines: ";
  for (size_t i = 0; i < ends.size() && i < kEndsListed; ++i)
    text += (i ? ", " : "at ") + PagePosition(doc, ends[i].at);
  if (ends.size() > kEndsListed) text += ", ...";
  return {text};
}

}  // namespace vlhost
