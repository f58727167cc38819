// Edits the healing steps share: moving or extending an end of an open path,
// and taking stretches out of a path.
#pragma once
#include <vector>

#include "host/doc/document.h"

namespace vlhost {

// Moves the first (atStart) or last anchor of the path to `to`, its handles
// with it. False when the document refuses (a hidden or locked layer).
bool MovePathEnd(Document& doc, Art* path, bool atStart, Point to);

// Adds a straight segment from the path's first or last anchor to `to`; when
// the end segment is straight and `to` lies on along it, moves the anchor instead.
bool ExtendPathEnd(Document& doc, Art* path, bool atStart, Point to);

// A stretch of a path's straight segment `segment` (from that anchor to the
// next), as lengths along it from the anchor.
struct PathStretch {
  size_t segment;
  double from, to;
};

// Takes the stretches out of the path: what is left of it becomes open paths
// just above it, with its style and class (the first with its id), and the
// path goes; no anchor left moves. Stretches may overlap; what is left
// shorter than kTouchDistance goes with them (with nothing left, the whole
// path goes). Gives the stretches taken out, merged, in the path's order;
// none when the document refuses (then the path stays as it was).
std::vector<PathStretch> TakeStretchesOut(Document& doc, Art* path, std::vector<PathStretch> stretches);

}  // namespace vlhost
