// Moving and extending path ends, and taking stretches out of paths; see heal_edits.h.
#include "host/sort/heal_edits.h"

#include <algorithm>
#include <cmath>

#include "host/sort/dieline_lines.h"

namespace vlhost {

namespace {

Point Shifted(Point p, double dx, double dy) { return {p.x + dx, p.y + dy}; }

// A piece of a path from one anchor (with its out handle) to the next (with
// its in handle); cut ends of stretches are corners.
struct Piece {
  Segment from, to;
  bool kept;
};

// The stretches sorted, clamped to their segments, snapped to the anchors
// within kTouchDistance and merged where they overlap or nearly meet.
std::vector<PathStretch> Tidied(const std::vector<Segment>& segs, std::vector<PathStretch> stretches) {
  std::sort(stretches.begin(), stretches.end(), [](const PathStretch& x, const PathStretch& y) {
    return x.segment != y.segment ? x.segment < y.segment : x.from < y.from;
  });
  std::vector<PathStretch> tidy;
  for (PathStretch s : stretches) {
    if (s.segment >= segs.size()) continue;
    double length = Distance(segs[s.segment].p, segs[(s.segment + 1) % segs.size()].p);
    s.from = std::max(0.0, s.from);
    s.to = std::min(length, s.to);
    if (s.from <= kTouchDistance) s.from = 0;
    if (s.to >= length - kTouchDistance) s.to = length;
    if (s.to - s.from <= kTouchDistance) continue;
    if (!tidy.empty() && tidy.back().segment == s.segment && s.from <= tidy.back().to + kTouchDistance)
      tidy.back().to = std::max(tidy.back().to, s.to);
    else
      tidy.push_back(s);
  }
  return tidy;
}

// The path's pieces from its first anchor, with the stretches not kept.
std::vector<Piece> PiecesOf(const Art& path, const std::vector<PathStretch>& stretches) {
  const std::vector<Segment>& segs = path.Segments();
  size_t count = path.Closed() ? segs.size() : segs.size() - 1;
  std::vector<Piece> pieces;
  auto next = stretches.begin();
  for (size_t i = 0; i < count; ++i) {
    const Segment &from = segs[i], &to = segs[(i + 1) % segs.size()];
    if (next == stretches.end() || next->segment != i) {
      pieces.push_back({from, to, true});
      continue;
    }
    double length = Distance(from.p, to.p);
    Point dir{(to.p.x - from.p.x) / length, (to.p.y - from.p.y) / length};
    auto point = [&](double s) {
      Point p = s == 0 ? from.p : s == length ? to.p : Point{from.p.x + dir.x * s, from.p.y + dir.y * s};
      return Segment{p, p, p, true};
    };
    Segment at = from;
    double along = 0;
    for (; next != stretches.end() && next->segment == i; ++next) {
      if (next->from > along) pieces.push_back({at, point(next->from), true});
      pieces.push_back({point(next->from), point(next->to), false});
      at = point(next->to);
      along = next->to;
    }
    if (along < length) pieces.push_back({at, to, true});
  }
  return pieces;
}

}  // namespace

std::vector<PathStretch> TakeStretchesOut(Document& doc, Art* path, std::vector<PathStretch> stretches) {
  const std::vector<Segment>& segs = path->Segments();
  if (segs.size() < 2) return {};
  stretches = Tidied(segs, std::move(stretches));
  if (stretches.empty()) return {};
  std::vector<Piece> pieces = PiecesOf(*path, stretches);
  // A closed path opens after a stretch taken out.
  if (path->Closed()) {
    auto gap = std::find_if(pieces.begin(), pieces.end(), [](const Piece& p) { return !p.kept; });
    std::rotate(pieces.begin(), gap + 1, pieces.end());
  }
  std::vector<std::vector<Segment>> lines;
  bool open = false;
  for (const Piece& p : pieces) {
    if (!p.kept) {
      open = false;
      continue;
    }
    if (!open) lines.push_back({{p.from.p, p.from.p, p.from.out, p.from.corner}});
    lines.back().back().out = p.from.out;
    lines.back().push_back({p.to.p, p.to.in, p.to.p, p.to.corner});
    open = true;
  }
  PathStyle style = doc.StyleOf(path);
  std::vector<Art*> made;
  bool refused = false;
  for (const std::vector<Segment>& line : lines) {
    Art* piece = nullptr;
    refused = doc.NewArt(ArtType::Path, PaintOrder::Above, path, &piece) != kNoErr ||
              doc.InsertSegments(piece, 0, line) != kNoErr || doc.SetStyle(piece, style) != kNoErr;
    if (piece) made.push_back(piece);
    if (refused) break;
    doc.SetArtClass(piece, path->Class());
  }
  const std::string id = path->Id();
  if (refused || doc.DisposeArt(path) != kNoErr) {
    for (Art* piece : made) doc.DisposeArt(piece);
    return {};
  }
  // The drawing's own name for the line stays with its first piece.
  if (!made.empty()) doc.SetArtId(made.front(), id);
  return stretches;
}

bool MovePathEnd(Document& doc, Art* path, bool atStart, Point to) {
  const std::vector<Segment>& segs = path->Segments();
  if (segs.empty()) return false;
  size_t i = atStart ? 0 : segs.size() - 1;
  Segment s = segs[i];
  double dx = to.x - s.p.x, dy = to.y - s.p.y;
  s = {to, Shifted(s.in, dx, dy), Shifted(s.out, dx, dy), s.corner};
  return doc.SetSegments(path, i, {&s, 1}) == kNoErr;
}

bool ExtendPathEnd(Document& doc, Art* path, bool atStart, Point to) {
  const std::vector<Segment>& segs = path->Segments();
  if (segs.size() < 2) return false;
  const Segment& end = atStart ? segs.front() : segs.back();
  const Segment& next = atStart ? segs[1] : segs[segs.size() - 2];
  Point inner = atStart ? next.in : next.out, endHandle = atStart ? end.out : end.in;
  bool straight = inner == next.p && endHandle == end.p;
  double ax = end.p.x - next.p.x, ay = end.p.y - next.p.y, bx = to.x - end.p.x, by = to.y - end.p.y;
  bool onward = std::fabs(ax * by - ay * bx) <= 1e-6 * (std::hypot(ax, ay) * std::hypot(bx, by) + 1e-300) &&
                ax * bx + ay * by > 0;
  if (straight && onward) return MovePathEnd(doc, path, atStart, to);
  Segment added{to, to, to, true};
  return doc.InsertSegments(path, atStart ? 0 : segs.size(), {&added, 1}) == kNoErr;
}

}  // namespace vlhost
