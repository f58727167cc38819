// Walking the boundary of a plane: from its first segment and start vertex,
// segment by segment along the traced side, until the walk is back on the
// first segment at the start vertex. A boundary may run along one segment on
// both sides (a cut joining an outer edge to a window); it closes only where
// it began.
//
//   BoundaryWalk w;
//   for (StartBoundaryWalk(&w, plane); OnBoundary(&w); StepBoundaryWalk(&w)) ...
//   if (w.broken) ...
#pragma once
#include <cstdint>

struct BaseSeg;
struct BaseVertex;
struct Plane;

struct BoundaryWalk {
  const Plane* plane;
  BaseSeg* seg;      // current segment
  BaseVertex* from;  // the end at which the walk enters it
  BaseVertex* to;    // the end it walks towards
  int32_t side;      // side of seg on the plane: the end index of `to`
  int32_t broken;    // a missing extension or end ended the walk
  int32_t done;
};

void StartBoundaryWalk(BoundaryWalk* walk, const Plane* plane);
void StepBoundaryWalk(BoundaryWalk* walk);
inline bool OnBoundary(const BoundaryWalk* walk) { return !walk->done && !walk->broken; }
// The plane on the other side of the current segment (the side of `from`).
Plane* PlaneAcross(const BoundaryWalk* walk);
