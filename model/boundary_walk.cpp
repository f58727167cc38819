// Walks along plane boundaries.
#include "model/boundary_walk.h"

#include "model/model_records.h"

namespace {

void EnterSegment(BoundaryWalk* walk, BaseSeg* seg, BaseVertex* from) {
  int32_t fromEnd = seg ? VertexEnd(seg, from) : -1;
  if (fromEnd < 0 || !seg->modelExt) {
    walk->broken = 1;
    return;
  }
  walk->seg = seg;
  walk->from = from;
  walk->side = 1 - fromEnd;
  walk->to = VertexAtEnd(seg, walk->side);
}

}  // namespace

void StartBoundaryWalk(BoundaryWalk* walk, const Plane* plane) {
  *walk = {plane, nullptr, nullptr, nullptr, 0, 0, 0};
  EnterSegment(walk, plane->firstSeg, plane->startVertex);
}

void StepBoundaryWalk(BoundaryWalk* walk) {
  BaseSeg* next = NextOnSide(walk->seg->modelExt, walk->side);
  BaseVertex* at = walk->to;
  if (next == walk->plane->firstSeg && at == walk->plane->startVertex) {
    walk->done = 1;
    return;
  }
  EnterSegment(walk, next, at);
}

Plane* PlaneAcross(const BoundaryWalk* walk) {
  return PlaneOnSide(walk->seg->modelExt, 1 - walk->side);
}
