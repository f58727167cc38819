// SVG path data: parsing every path command into subpaths of cubic segments
// (lines with handles on their anchors, quadratics raised, arcs split into cubics
// of at most 90°), and writing subpaths back as path data.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "document.h"

namespace vlhost {

struct Subpath {
  std::vector<Segment> segs;
  bool closed = false;
};

struct PathData {
  std::vector<Subpath> subpaths;
  // Empty when the whole string was read. Otherwise what stopped the parser; the
  // subpaths hold everything valid before it, as browsers draw it.
  std::string error;
  bool nonFinite = false;  // the error is a number out of range (never drawn)
};

PathData ParsePathData(std::string_view d);

// Appends a number with at most 6 decimals, without trailing zeros.
void AppendNumber(std::string& out, double v);

// Path data of the subpaths, each point mapped by m first.
std::string WritePathData(const std::vector<Subpath>& subpaths, const Matrix& m);

// Whether an anchor is a corner: not a smooth point with both handles out and
// opposite (within a small angle).
bool IsCornerAnchor(const Segment& s);

}  // namespace vlhost
