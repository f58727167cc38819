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

double Dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
double Cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }
Point Minus(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point Along(Point from, Point dir, double s) { return {from.x + dir.x * s, from.y + dir.y * s}; }

// The warning's list of places: "at A, B, C, D, E, ..." for the first few.
std::string Places(const Document& doc, const std::vector<Point>& at) {
  std::string text;
  for (size_t i = 0; i < at.size() && i < kEndsListed; ++i) text += (i ? ", " : "at ") + PagePosition(doc, at[i]);
  if (at.size() > kEndsListed) text += ", ...";
  return text;
}

// Merges [from, to] spans that overlap or come within kTouchDistance of each
// other; sorted.
std::vector<std::pair<double, double>> Merged(std::vector<std::pair<double, double>> spans) {
  std::sort(spans.begin(), spans.end());
  std::vector<std::pair<double, double>> merged;
  for (const auto& span : spans) {
    if (!merged.empty() && span.first <= merged.back().second + kTouchDistance)
      merged.back().second = std::max(merged.back().second, span.second);
    else
      merged.push_back(span);
  }
  return merged;
}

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
  // A box of more cells than there are pieces is cheaper to answer with all.
  if (double(x1 - x0 + 1) * double(y1 - y0 + 1) > double(pieces_.size())) {
    found.resize(pieces_.size());
    for (size_t i = 0; i < found.size(); ++i) found[i] = i;
    return found;
  }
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

bool IsStraightSegment(const Art& path, size_t i) {
  const std::vector<Segment>& segs = path.Segments();
  const Segment &from = segs[i], &to = segs[(i + 1) % segs.size()];
  return from.out == from.p && to.in == to.p;
}

std::vector<CreaseOnCut> DielineLines::CreasesOnCuts() const {
  std::vector<CreaseOnCut> found;
  for (const LinePiece& c : pieces_) {
    const DielineLine& crease = lines_[c.line];
    size_t creaseSegment = crease.segmentOf[c.index];
    double length = Distance(c.a, c.b);
    if (crease.kind != LayerRoleCode::Crease || length <= kTouchDistance ||
        !IsStraightSegment(*crease.path, creaseSegment))
      continue;
    Point dir{(c.b.x - c.a.x) / length, (c.b.y - c.a.y) / length};
    Rect box;
    box.Add(c.a);
    box.Add(c.b);
    size_t first = found.size();
    std::vector<std::pair<double, double>> covered;  // along the crease from c.a
    for (size_t i : PiecesNear(box.Inflated(kTouchDistance))) {
      const LinePiece& f = pieces_[i];
      const DielineLine& cut = lines_[f.line];
      size_t cutSegment = cut.segmentOf[f.index];
      double cutLength = Distance(f.a, f.b);
      if (cut.kind != LayerRoleCode::Cut || cutLength <= kTouchDistance || !IsStraightSegment(*cut.path, cutSegment))
        continue;
      Point cutDir{(f.b.x - f.a.x) / cutLength, (f.b.y - f.a.y) / cutLength};
      if (std::fabs(Cross(dir, cutDir)) > kParallelSine) continue;
      if (std::fabs(Cross(cutDir, Minus(c.a, f.a))) > kTouchDistance ||
          std::fabs(Cross(cutDir, Minus(c.b, f.a))) > kTouchDistance)
        continue;
      double sa = Dot(cutDir, Minus(c.a, f.a)), sb = Dot(cutDir, Minus(c.b, f.a));
      double from = std::max(0.0, std::min(sa, sb)), to = std::min(cutLength, std::max(sa, sb));
      if (to - from <= kTouchDistance) continue;
      Point a = Along(f.a, cutDir, from), b = Along(f.a, cutDir, to);
      found.push_back({c.line, f.line, creaseSegment, cutSegment, from, to, a, b, false});
      double ta = Dot(dir, Minus(a, c.a)), tb = Dot(dir, Minus(b, c.a));
      covered.push_back({std::min(ta, tb), std::max(ta, tb)});
    }
    std::vector<std::pair<double, double>> spans = Merged(covered);
    bool whole = spans.size() == 1 && spans[0].first <= kTouchDistance && spans[0].second >= length - kTouchDistance;
    for (size_t k = first; k < found.size(); ++k) found[k].healable = whole;
  }
  // A cut that creases cover all along is a line drawn as both kinds: which
  // one was meant is not for the healing to guess.
  std::unordered_map<size_t, std::unordered_map<size_t, std::vector<std::pair<double, double>>>> underCreases;
  for (const CreaseOnCut& f : found)
    if (f.healable) underCreases[f.cut][f.cutSegment].push_back({f.from, f.to});
  for (auto& [cut, segments] : underCreases) {
    double covered = 0;
    for (auto& [segment, spans] : segments)
      for (const auto& span : Merged(spans)) covered += span.second - span.first;
    if (covered < along_[cut].back() - kTouchDistance) continue;
    for (CreaseOnCut& f : found)
      if (f.cut == cut) f.healable = false;
  }
  return found;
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
  std::vector<Point> at;
  for (const LineEnd& e : ends) at.push_back(e.at);
  return {text + Places(doc, at)};
}

std::vector<std::string> CreaseOnCutWarnings(const Document& doc, const std::vector<CreaseOnCut>& found) {
  // One place a crease segment: the middle of what it shares with cuts.
  std::vector<Point> at;
  size_t healable = 0;
  for (size_t i = 0; i < found.size();) {
    Rect shared;
    bool heals = true;
    size_t j = i;
    for (; j < found.size() && found[j].crease == found[i].crease && found[j].creaseSegment == found[i].creaseSegment;
         ++j) {
      shared.Add(found[j].a);
      shared.Add(found[j].b);
      heals = heals && found[j].healable;
    }
    at.push_back({(shared.left + shared.right) / 2, (shared.bottom + shared.top) / 2});
    healable += heals;
    i = j;
  }
  if (at.empty()) return {};
  bool one = at.size() == 1;
  std::string text = "warning: " + std::to_string(at.size()) +
                     (one ? " crease runs along a cut" : " creases run along cuts") +
                     "; the fold cuts there and does not fold on " + (one ? "it: " : "them: ") + Places(doc, at);
  if (healable == at.size())
    text += std::string("; run with --heal to take the cut out under ") + (one ? "it" : "them");
  else if (healable > 0)
    text += "; run with --heal to take the cut out under " + std::to_string(healable) +
            " of them (those that lie on a cut from end to end)";
  else
    text += "; leave the cut out where the board should fold";
  return {text};
}

std::vector<std::string> DielineWarnings(const Document& doc, const DielineLines& lines,
                                         const std::vector<LineEnd>& ends) {
  std::vector<std::string> warnings = OpenEndWarnings(doc, lines, ends);
  for (std::string& w : CreaseOnCutWarnings(doc, lines.CreasesOnCuts())) warnings.push_back(std::move(w));
  return warnings;
}

}  // namespace vlhost
