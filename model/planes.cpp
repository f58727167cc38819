// Face tracing, plane classification and containment.
#include "model/planes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/boundary_walk.h"
#include "model/build_walk.h"
#include "model/cell_table.h"
#include "model/failure_place.h"
#include "model/geometry.h"
#include "model/insertion.h"
#include "model/model_records.h"
#include "shell/plugin_codes.h"

VLErr TraceFace(BaseSeg* first, BaseVertex* start, Plane** plane) {
  *plane = nullptr;
  Plane* p;
  VLErr rc = NewPlane(&p);
  if (rc) return rc;
  p->firstSeg = first;
  p->startVertex = start;
  BaseSeg* g = first;
  BaseVertex* v = start;
  for (bool firstStep = true;; firstStep = false) {
    int32_t fromEnd = VertexEnd(g, v);
    if (fromEnd < 0 || !g->modelExt || !g->dataExt) {
      FreePlane(p);
      return kUnexpectedStateErr;
    }
    int32_t side = 1 - fromEnd;
    // A side met again before the walk is back where it began: the rotation
    // lists do not form faces.
    if (PlaneOnSide(g->modelExt, side) || (!firstStep && NextOnSide(g->modelExt, side))) {
      FreePlane(p);
      if (firstStep) return kNoErr;
      NoteFailurePlace(v->x, v->y);
      return kUnexpectedStateErr;
    }
    BaseSeg* next = side ? g->dataExt->nextAtEnd : g->dataExt->nextAtStart;
    if (!next) {
      FreePlane(p);
      return kMissingDataErr;
    }
    NextOnSide(g->modelExt, side) = next;
    v = VertexAtEnd(g, side);
    g = next;
    if (g == first && v == start) break;
  }
  BoundaryWalk w;
  for (StartBoundaryWalk(&w, p); OnBoundary(&w); StepBoundaryWalk(&w))
    PlaneOnSide(w.seg->modelExt, w.side) = p;
  *plane = p;
  return kNoErr;
}

VLErr TraceFaces() {
  ModelState* model = gModelState;
  if (!model) return kMissingDataErr;
  VLErr rc;
  for (BaseSeg* g = model->segments; g; g = g->next)
    if (!g->modelExt && (rc = NewModelSegExt(&g->modelExt))) return rc;
  for (BaseSeg* g = model->segments; g; g = g->next) {
    if (!g->dataExt) return kUnexpectedStateErr;
    if (g->dataExt->state != kSegLive) continue;
    BaseVertex* starts[2] = {g->start, g->end};
    for (BaseVertex* start : starts) {
      Plane* p;
      if ((rc = TraceFace(g, start, &p))) return rc;
      if (p) {
        p->next = model->planes;
        model->planes = p;
      }
    }
  }
  return kNoErr;
}

namespace {

// Counter-clockwise angle in degrees from direction a to direction b.
double CornerAngle(double ax, double ay, double bx, double by) {
  Normalize(&ax, &ay);
  Normalize(&bx, &by);
  double angle = std::acos(std::clamp(ax * bx + ay * by, -1.0, 1.0)) * (180.0 / kPiSingle);
  return ax * by - ay * bx < 0 ? 360 - angle : angle;
}

bool Between(double sum, int32_t corners) {
  return corners * kAngleSumLow <= sum && sum <= corners * kAngleSumHigh;
}

}  // namespace

void ClassifyPlane(Plane* plane) {
  double sum = 0;
  int32_t n = 0, creases = 0;
  BoundaryWalk w;
  for (StartBoundaryWalk(&w, plane); OnBoundary(&w); StepBoundaryWalk(&w)) {
    BaseSeg* h = NextOnSide(w.seg->modelExt, w.side);
    int32_t hFrom = h ? VertexEnd(h, w.to) : -1;
    if (hFrom < 0) return;
    const BaseVertex* hFar = VertexAtEnd(h, 1 - hFrom);
    sum += CornerAngle((double)hFar->x - w.to->x, (double)hFar->y - w.to->y,
                       (double)w.from->x - w.to->x, (double)w.from->y - w.to->y);
    n++;
    if (w.seg->kind == kCreaseSeg) creases++;
  }
  if (w.broken) return;
  if (Between(sum, n - 2))
    plane->state = creases ? kPlanePanel : kPlaneTransient;
  else if (Between(sum, n + 2))
    plane->state = creases ? kPlaneInner : kPlaneHole;
  else
    plane->state = kPlaneInvalid;
}

VLErr ClassifyPlanes() {
  if (!gModelState) return kMissingDataErr;
  for (Plane* p = gModelState->planes; p; p = p->next) ClassifyPlane(p);
  return kNoErr;
}

namespace {

int32_t SignAbove(const BaseVertex* v, double y) { return v->y > y ? 1 : v->y < y ? -1 : 0; }

// Whether the segment's line crosses height y at or right of x. A horizontal
// segment crosses nowhere.
bool CrossesRightOf(const BaseSeg* g, double x, double y) {
  double dy = (double)g->end->y - g->start->y;
  if (dy == 0) return false;
  double crossX = g->start->x + ((double)g->end->x - g->start->x) / dy * (y - g->start->y);
  return crossX >= x;
}

// The box of the vertices a boundary walk passes, broken walks included.
// PointInContour answers true only for points in the box (a ray from a
// point beside it crosses the boundary an even number of times), so
// ContourInside of a in b needs a's box inside b's. `margin` covers the
// rounding of the ray's crossings.
struct PlaneBox {
  double minX, maxX, minY, maxY;
};

PlaneBox BoxOf(const Plane* plane) {
  PlaneBox box = {INFINITY, -INFINITY, INFINITY, -INFINITY};
  auto widen = [&box](const BaseVertex* v) {
    box.minX = std::min(box.minX, (double)v->x);
    box.maxX = std::max(box.maxX, (double)v->x);
    box.minY = std::min(box.minY, (double)v->y);
    box.maxY = std::max(box.maxY, (double)v->y);
  };
  BoundaryWalk w;
  for (StartBoundaryWalk(&w, plane); OnBoundary(&w); StepBoundaryWalk(&w)) {
    widen(w.from);
    widen(w.to);
  }
  double margin = 1e-6 * (1 + std::max({std::fabs(box.minX), std::fabs(box.maxX), std::fabs(box.minY),
                                        std::fabs(box.maxY)}));
  return {box.minX - margin, box.maxX + margin, box.minY - margin, box.maxY + margin};
}

bool BoxInside(const PlaneBox& a, const PlaneBox& b) {
  return a.minX >= b.minX && a.maxX <= b.maxX && a.minY >= b.minY && a.maxY <= b.maxY;
}

// Boxes covering more grid cells than this are looked at for every contour.
enum { kMostBoxCells = 64 };

struct BoxLink {
  int32_t plane;
  int32_t next;
};

// The planes' boxes in list order for the indexed build (none for the list
// walk), and a grid of the cells each box covers. A plane whose box does not
// hold a contour's box cannot hold the contour, and a box that holds it
// covers the cell of the contour box's corner: the planes there, and the
// few with boxes too large for the grid, in list order, are all that the
// list walk would find.
struct Containment {
  const PlaneBox* boxes;
  Plane** planes;  // by list position
  int32_t count;
  double cellSize;  // 0: no grid
  CellTable cells;
  BoxLink* links;
  int32_t* everywhere;
  int32_t everywhereCount;
  int32_t* candidates;  // room for count planes
};

bool Inside(const Containment& c, const Plane* a, int32_t ai, const Plane* b, int32_t bi) {
  if (c.boxes && !BoxInside(c.boxes[ai], c.boxes[bi])) return false;
  return ContourInside(a, b);
}

// q, the qi-th plane, against the container of p found so far.
void ConsiderContainer(Plane* p, int32_t pi, Plane* q, int32_t qi, const Containment& c, Plane** container,
                       int32_t* ki) {
  if (q == p || !Inside(c, p, pi, q, qi) || Inside(c, q, qi, p, pi)) return;
  if (!*container) {
    *container = q;
    *ki = qi;
    return;
  }
  Plane* k = *container;
  if (!Inside(c, q, qi, k, *ki)) return;
  if (!Inside(c, k, *ki, q, qi) || q->state == kPlanePanel || p->state == kPlaneTransient) {
    *container = q;
    *ki = qi;
  }
}

Plane* ContainerOf(Plane* p, int32_t pi, const ModelState* model, Containment& c) {
  Plane* container = nullptr;
  int32_t ki = -1;
  if (!c.cellSize) {
    int32_t qi = 0;
    for (Plane* q = model->planes; q; q = q->next, qi++) ConsiderContainer(p, pi, q, qi, c, &container, &ki);
    return container;
  }
  const PlaneBox& box = c.boxes[pi];
  int32_t n = 0;
  auto take = [&c, &box, &n](int32_t qi) {
    if (BoxInside(box, c.boxes[qi])) c.candidates[n++] = qi;
  };
  for (int32_t k = 0; k < c.everywhereCount; k++) take(c.everywhere[k]);
  int32_t* chain = CellChain(&c.cells, CellOf(box.minX, c.cellSize), CellOf(box.minY, c.cellSize), false);
  for (int32_t k = chain ? *chain : kNoChain; k != kNoChain; k = c.links[k].next) take(c.links[k].plane);
  std::sort(c.candidates, c.candidates + n);
  for (int32_t k = 0; k < n; k++) ConsiderContainer(p, pi, c.planes[c.candidates[k]], c.candidates[k], c, &container, &ki);
  return container;
}

void FreeContainment(Containment* c) {
  std::free((void*)c->boxes);
  std::free(c->planes);
  FreeCellTable(&c->cells);
  std::free(c->links);
  std::free(c->everywhere);
  std::free(c->candidates);
  *c = {};
}

// The grid over the boxes, cells about the size of an average plane; none
// when memory runs out or the boxes give no size.
bool MakeBoxGrid(Containment* c) {
  double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
  for (int32_t i = 0; i < c->count; i++) {
    const PlaneBox& b = c->boxes[i];
    if (!std::isfinite(b.minX) || !std::isfinite(b.maxX) || !std::isfinite(b.minY) || !std::isfinite(b.maxY)) continue;
    minX = std::min(minX, b.minX), maxX = std::max(maxX, b.maxX);
    minY = std::min(minY, b.minY), maxY = std::max(maxY, b.maxY);
  }
  double size = std::sqrt((maxX - minX) * (maxY - minY) / std::max(c->count, 1));
  if (!(size > 0) || !std::isfinite(size)) return false;
  c->planes = (Plane**)std::malloc(sizeof(Plane*) * (size_t)c->count);
  c->everywhere = (int32_t*)std::malloc(sizeof(int32_t) * (size_t)c->count);
  c->candidates = (int32_t*)std::malloc(sizeof(int32_t) * (size_t)c->count);
  if (!c->planes || !c->everywhere || !c->candidates) return false;
  int32_t linkCount = 0, linkCapacity = 0;
  for (int32_t i = 0; i < c->count; i++) {
    const PlaneBox& b = c->boxes[i];
    int64_t cx0 = CellOf(b.minX, size), cx1 = CellOf(b.maxX, size);
    int64_t cy0 = CellOf(b.minY, size), cy1 = CellOf(b.maxY, size);
    int64_t w = cx1 - cx0 + 1, h = cy1 - cy0 + 1;
    if (w <= 0 || h <= 0) continue;  // an empty box holds nothing
    if (w > kMostBoxCells || h > kMostBoxCells || w * h > kMostBoxCells) {
      c->everywhere[c->everywhereCount++] = i;
      continue;
    }
    for (int64_t x = cx0; x <= cx1; x++) {
      for (int64_t y = cy0; y <= cy1; y++) {
        if (linkCount == linkCapacity) {
          linkCapacity = linkCapacity ? 2 * linkCapacity : 1024;
          void* grown = linkCapacity > 0 ? std::realloc(c->links, sizeof(BoxLink) * (size_t)linkCapacity) : nullptr;
          if (!grown) return false;
          c->links = (BoxLink*)grown;
        }
        int32_t* chain = CellChain(&c->cells, x, y, true);
        if (!chain) return false;
        c->links[linkCount] = {i, *chain};
        *chain = linkCount++;
      }
    }
  }
  c->cellSize = size;
  return true;
}

}  // namespace

bool PointInContour(double x, double y, const Plane* plane) {
  const BaseVertex* start = plane->startVertex;
  int32_t firstSign = SignAbove(start, y), lastSign = firstSign;
  int32_t crossings = 0;
  BoundaryWalk w;
  for (StartBoundaryWalk(&w, plane); OnBoundary(&w); StepBoundaryWalk(&w)) {
    if (OnSegment(x, y, w.seg)) return true;
    int32_t s = SignAbove(w.to, y);
    if (firstSign == 0) firstSign = s;
    if (s * lastSign < 0 && CrossesRightOf(w.seg, x, y)) crossings++;
    if (s != 0) lastSign = s;
  }
  if (w.broken) return false;
  if (lastSign * firstSign < 0) {
    if (SignAbove(start, y) == 0) {
      if (start->x >= x) crossings++;
    } else if (CrossesRightOf(plane->firstSeg, x, y)) {
      crossings++;
    }
  }
  return crossings % 2 == 1;
}

bool ContourInside(const Plane* a, const Plane* b) {
  BoundaryWalk w;
  for (StartBoundaryWalk(&w, a); OnBoundary(&w); StepBoundaryWalk(&w))
    if (!PointInContour(w.from->x, w.from->y, b)) return false;
  return !w.broken;
}

VLErr AssignContainers() {
  ModelState* model = gModelState;
  if (!model) return kMissingDataErr;
  Containment containment = {};
  if (!ListWalkBuild()) {
    int32_t n = 0;
    for (const Plane* p = model->planes; p; p = p->next) n++;
    // Without memory for the boxes the walks answer alone, without the grid
    // every plane is looked at.
    PlaneBox* boxes = (PlaneBox*)std::malloc(sizeof(PlaneBox) * (size_t)(n ? n : 1));
    containment.boxes = boxes;
    containment.count = n;
    int32_t i = 0;
    for (const Plane* p = model->planes; p && boxes; p = p->next) boxes[i++] = BoxOf(p);
    if (boxes && !MakeBoxGrid(&containment)) containment.cellSize = 0;
    i = 0;
    for (Plane* p = model->planes; p && containment.cellSize; p = p->next) containment.planes[i++] = p;
  }
  int32_t pi = 0;
  for (Plane* p = model->planes; p; p = p->next, pi++) {
    if (p->state != kPlaneHole && p->state != kPlaneInner && p->state != kPlaneTransient) continue;
    p->container = ContainerOf(p, pi, model, containment);
    if (Plane* c = p->container) {
      if (p->state == kPlaneHole) {
        p->link = c->holes;
        c->holes = p;
      } else if (p->state == kPlaneInner) {
        p->link = c->innerContours;
        c->innerContours = p;
      } else {
        p->state = kPlaneHole;
      }
    } else if (p->state == kPlaneHole) {
      p->state = kPlaneOutside;
    } else if (p->state == kPlaneTransient) {
      p->state = kPlanePanel;
    } else {
      // The outer contour of the whole layout: its creases cannot fold.
      BoundaryWalk w;
      for (StartBoundaryWalk(&w, p); OnBoundary(&w); StepBoundaryWalk(&w))
        if (w.seg->kind == kCreaseSeg) w.seg->kind = kCutSeg;
      p->state = kPlaneOutside;
    }
  }
  FreeContainment(&containment);
  return kNoErr;
}
