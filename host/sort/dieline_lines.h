// The cut and crease lines of a document as the host's healing and its warnings
// see them: every path of the Cut and Crease layers flattened into straight
// pieces, with a grid that finds the pieces near a place, and the line ends that
// touch no other line (the plug-in prunes such lines as dangling), and the
// creases that run along a cut (the plug-in lets the cut win there).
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
#include "line_tolerances.h"

namespace vlhost {

constexpr double kTouchDistance = kDefaultDistanceTolerance;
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

// Where a straight crease segment lies along a straight cut segment: parallel
// as the plug-in judges it, within kTouchDistance of the cut's line, sharing
// more than kTouchDistance of its length.
struct CreaseOnCut {
  size_t crease, cut;                // lines
  size_t creaseSegment, cutSegment;  // their path segments (anchor to next anchor)
  // The shared stretch as lengths along the cut segment from its anchor.
  double from, to;
  Point a, b;  // its ends
  // Healing takes the stretch out of the cut: the crease segment lies on cut
  // segments from end to end, and creases do not cover the cut all along.
  bool healable;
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
  // Every stretch where a crease runs along a cut, by crease segment.
  std::vector<CreaseOnCut> CreasesOnCuts() const;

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

// Whether the path's segment from anchor i to the next is a straight line.
bool IsStraightSegment(const Art& path, size_t i);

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

// Warnings for creases that run along cuts (the fold cuts there): how many
// crease segments, where the first few are, and whether healing mends them.
// Empty when there are none.
std::vector<std::string> CreaseOnCutWarnings(const Document& doc, const std::vector<CreaseOnCut>& found);

// What fold, check and every healing tell the designer of the lines as they
// stand: the open-end and crease-on-cut warnings.
std::vector<std::string> DielineWarnings(const Document& doc, const DielineLines& lines,
                                         const std::vector<LineEnd>& ends);

}  // namespace vlhost
