// The cut and crease lines of a document as the host's healing and its warnings
// see them: every path of the Cut and Crease layers flattened into straight
// pieces, with a grid that finds the pieces near a place, and the line ends that
// touch no other line (the plug-in prunes such lines as dangling).
//
// Lengths are document points; two lines touch where one passes within
// kTouchDistance of the other, the plug-in's distance tolerance.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/doc/document.h"
#include "host/sort/layer_roles.h"

namespace vlhost {

constexpr double kTouchDistance = 0.02;
constexpr double kPointsPerMm = 72 / 25.4;

struct DielineLine {
  Art* path;
  LayerRoleCode kind;  // Cut or Crease
  bool closed;
  // The flattened polyline from the first anchor (back to it when closed), and
  // for every point after the first the path segment its piece comes from.
  std::vector<Point> points;
  std::vector<size_t> segmentOf;
};

struct LinePiece {
  size_t line, index;  // points[index] to points[index + 1] of that line
  Point a, b;
};

// An end of an open line: where it is and the direction in which the line
// leaves it (pointing away from the line, unit length).
struct LineEnd {
  size_t line;
  bool atStart;
  Point at, outward;
};

class DielineLines {
 public:
  explicit DielineLines(const Document& doc);

  const std::vector<DielineLine>& Lines() const { return lines_; }
  const std::vector<LinePiece>& Pieces() const { return pieces_; }
  // Pieces whose bounds meet the box (some more, never fewer).
  std::vector<size_t> PiecesNear(const Rect& box) const;
  // Ends of open lines that no other line (nor the line itself away from that
  // end) touches.
  std::vector<LineEnd> OpenEnds() const;
  // The distance from p to the nearest piece, leaving out the pieces of `line`
  // within `skip` points along it from the given end; `nearest` gets that point.
  double DistanceToLines(Point p, const LineEnd* own, double skip, Point* nearest) const;

 private:
  int64_t CellOf(double v, double origin) const;
  std::vector<DielineLine> lines_;
  std::vector<LinePiece> pieces_;
  // Arc length of every point of every line, to leave out a line's own
  // neighbourhood of an end.
  std::vector<std::vector<double>> along_;
  Rect bounds_;
  double cell_ = 1;
  std::unordered_map<int64_t, std::vector<size_t>> grid_;
};

// Flattens the path segment from a to b (a.out and b.in its handles) into
// points after a's anchor, ending at b's anchor.
void FlattenSegment(const Segment& a, const Segment& b, std::vector<Point>* out);

// A point as a person finds it in the drawing and as --base takes it: "X,Y"
// from the page's top-left corner, y down, in the document's user units, with
// the unit named ("55,120.5 mm").
std::string PagePosition(const Document& doc, Point p);

double Distance(Point a, Point b);
// The distance from p to the piece a-b, and the nearest point of it.
double DistanceToPiece(Point p, Point a, Point b, Point* nearest);

// Warnings for lines that end in the open: how many ends, and where the first
// few are. Empty when there are none.
std::vector<std::string> OpenEndWarnings(const Document& doc, const DielineLines& lines,
                                         const std::vector<LineEnd>& ends);

}  // namespace vlhost
