// Hinge transforms, the panel walk and the stacking of boards; the rule is
// in fold_geometry.h.
#include "render/fold_geometry.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "model/boundary_walk.h"
#include "model/model_records.h"
#include "render/draw_modes.h"
#include "shell/parameter_blocks.h"
#include "shell/plugin_codes.h"
#include "ui/view_environment.h"

namespace {

// Visits between the base plane and the current one: -1 outside the walk,
// 0 while the base plane is visited.
int32_t sWalkDepth = -1;

// The panel the walk continues into across a crease from the plane it
// meets there. A crease on a window's edge has the window's inner contour on
// its far side; like the hinge walk, the scene walk steps to the contour's
// container, so that a flap in a window, taken as the base plane, is drawn
// with the panel around it.
Plane* PanelAcross(Plane* q) {
  if (q && q->state == kPlaneInner && q->container) return q->container;
  return q;
}

// The matrix of a turn of `degrees` about the unit axis (x, y, 0) through
// (px, py, pz), as glTranslate · glRotate · glTranslate make it.
void TurnAbout(double degrees, double x, double y, double px, double py, double pz, double m[16]) {
  double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a), t = 1.0 - c;
  double r[9] = {t * x * x + c,     t * x * y,         -s * y,  // column 0
                 t * x * y,         t * y * y + c,     s * x,   // column 1
                 s * y,             -s * x,            c};      // column 2
  IdentityMatrix(m);
  for (int col = 0; col < 3; col++)
    for (int row = 0; row < 3; row++) m[col * 4 + row] = r[col * 3 + row];
  // p − R·p: the pivot stays where it is.
  const double p[3] = {px, py, pz};
  for (int row = 0; row < 3; row++)
    m[12 + row] = p[row] - (r[row] * p[0] + r[3 + row] * p[1] + r[6 + row] * p[2]);
}

struct WalkContext {
  const FoldState* state;
  double caliper;
  FoldedPanelVisitor visit;
  void* data;
};

VLErr WalkCreases(const Plane* contour, const BaseSeg* skip, const double matrix[16],
                  const WalkContext* walk);

VLErr VisitPanel(Plane* p, BaseSeg* crease, int32_t arrivalEnd, const double parent[16],
                 const WalkContext* walk) {
  if (!p) return kMissingDataErr;
  if (p->depth != sWalkDepth) return kNoErr;
  p->visited = 1;
  FoldedPanel f;
  f.panel = p;
  f.crease = crease;
  f.arrivalEnd = arrivalEnd;
  f.turned = 0;
  f.turn = 0.0;
  f.caliper = walk->caliper;
  IdentityMatrix(f.hinge);
  if (crease) {
    if (!crease->fold) return kMissingDataErr;
    double turn;
    if (CreaseTurn(crease->fold->order, crease->fold->angle, walk->state, &turn)) {
      f.turned = 1;
      f.turn = turn;
      HingeMatrix(turn, crease->fold->angle, crease, arrivalEnd, walk->caliper, p->boardLayer,
                  f.hinge);
    }
  }
  MultiplyMatrix(parent, f.hinge, f.matrix);
  VLErr rc = walk->visit(&f, walk->data);
  if (!rc) rc = WalkCreases(p, crease, f.matrix, walk);
  for (const Plane* c = p->innerContours; c && !rc; c = c->link)
    rc = WalkCreases(c, nullptr, f.matrix, walk);
  return rc;
}

VLErr WalkFrom(Plane* p, BaseSeg* crease, int32_t arrivalEnd, const double parent[16],
               const WalkContext* walk) {
  sWalkDepth++;
  VLErr rc = VisitPanel(p, crease, arrivalEnd, parent, walk);
  sWalkDepth--;
  return rc;
}

// Recurses across every crease of a boundary but `skip`, into planes the walk
// has not reached yet. The first non-zero result ends it.
VLErr WalkCreases(const Plane* contour, const BaseSeg* skip, const double matrix[16],
                  const WalkContext* walk) {
  BoundaryWalk w;
  for (StartBoundaryWalk(&w, contour); OnBoundary(&w); StepBoundaryWalk(&w)) {
    if (w.seg == skip || w.seg->kind != kCreaseSeg) continue;
    Plane* child = PanelAcross(PlaneAcross(&w));
    if (!child || child->visited) continue;
    VLErr rc = WalkFrom(child, w.seg, 1 - w.side, matrix, walk);
    if (rc) return rc;
  }
  return kNoErr;
}

Plane* DrawableBase(const ModelState* model) {
  return model && model->valid ? model->basePlane : nullptr;
}

void ClearVisited(ModelState* model) {
  for (Plane* p = model ? model->planes : nullptr; p; p = p->next) p->visited = 0;
}

// ---------------------------------------------------------------- cut edges

// `material` is +1 when the board lies inside the contour (a panel's own
// boundary), -1 when outside (a hole or window in it).
void ContourEdgeQuads(const Plane* contour, double material, double front, double back, CutEdgeQuad quad,
                      void* data) {
  // The walk runs with the inside of the contour on its left when it winds
  // counter-clockwise; the board's outside is then on its right.
  const double right = TwiceContourArea(contour, nullptr) >= 0 ? material : -material;
  // In float, as the faces' corners are worked out, so that the band meets them.
  const float cx = gViewEnvironment->modelCentreX, cy = gViewEnvironment->modelCentreY;
  BoundaryWalk w;
  for (StartBoundaryWalk(&w, contour); OnBoundary(&w); StepBoundaryWalk(&w)) {
    if (w.seg->kind == kCreaseSeg) continue;
    const double a[2] = {w.from->x - cx, w.from->y - cy}, b[2] = {w.to->x - cx, w.to->y - cy};
    double dx = b[0] - a[0], dy = b[1] - a[1], len = std::hypot(dx, dy);
    if (len > 0) dx /= len, dy /= len;
    const double normal[3] = {right * dy, -right * dx, 0.0};
    // A, B, B', A' wind counter-clockwise about the walk's left-hand normal.
    const double* p = right < 0 ? a : b;
    const double* q = right < 0 ? b : a;
    const double corners[4][3] = {{p[0], p[1], front}, {q[0], q[1], front}, {q[0], q[1], back}, {p[0], p[1], back}};
    quad(corners, normal, data);
  }
}

// ---------------------------------------------------------------- stacking

// Every crease at its full angle.
FoldState FoldedState() { return {0, 0.0, kNeverFoldOrder, 1}; }

struct Point2 {
  double x, y;
};

// A panel of the folded carton as the stacking sees it: its transform, rank
// and outline in the model frame.
struct Board {
  Plane* panel;
  double matrix[16];
  int32_t walkLayer;  // boardLayer when matrix was taken
  int32_t order, depth, index;
  int32_t automatic;  // whether its crease's order was left to the tree walk
  int32_t carrier;    // whether panels are hinged beyond it
  double area;
  double side;      // +1 moves along the printed side's normal, -1 the back's, 0 never
  int32_t first;    // first point of the outline in the point array
  int32_t count;
};

struct Stacking {
  Board* boards;
  int32_t nBoards, maxBoards;
  int32_t* path;  // the board last reached at each depth of the walk
  int32_t maxPath;
  double* points;  // x, y, z of each outline point, model frame
  int32_t nPoints, maxPoints;
  double caliper;
  double tolerance;  // in the plane, points
};

bool Grow(void** array, int32_t* max, int32_t need, size_t size) {
  if (need <= *max) return true;
  int32_t n = *max ? *max : 16;
  while (n < need) n *= 2;
  void* grown = std::realloc(*array, (size_t)n * size);
  if (!grown) return false;
  *array = grown;
  *max = n;
  return true;
}

VLErr CollectBoard(const FoldedPanel* f, void* data) {
  Stacking* s = (Stacking*)data;
  if (!Grow((void**)&s->boards, &s->maxBoards, s->nBoards + 1, sizeof(Board)))
    return kOutOfMemoryErr;
  Board* b = &s->boards[s->nBoards];
  b->panel = f->panel;
  std::memcpy(b->matrix, f->matrix, sizeof b->matrix);
  b->walkLayer = f->panel->boardLayer;
  b->order = f->crease ? f->crease->fold->order : INT_MIN;
  b->automatic = f->crease ? f->crease->fold->automatic : 0;
  b->carrier = 0;
  b->depth = f->panel->depth;
  b->index = s->nBoards;
  // The walk reaches a panel right after the panels between it and the base.
  if (!Grow((void**)&s->path, &s->maxPath, b->depth + 1, sizeof(int32_t))) return kOutOfMemoryErr;
  s->path[b->depth] = b->index;
  if (b->depth > 0) s->boards[s->path[b->depth - 1]].carrier = 1;
  b->area = std::fabs(TwiceContourArea(f->panel, nullptr)) / 2;
  b->side = !f->crease || !f->turned ? 0.0 : f->crease->fold->angle >= 0 ? 1.0 : -1.0;
  b->first = s->nPoints;
  b->count = 0;
  double cx = gViewEnvironment->modelCentreX, cy = gViewEnvironment->modelCentreY;
  BoundaryWalk w;
  for (StartBoundaryWalk(&w, f->panel); OnBoundary(&w); StepBoundaryWalk(&w)) {
    if (!Grow((void**)&s->points, &s->maxPoints, 3 * (s->nPoints + 1), sizeof(double)))
      return kOutOfMemoryErr;
    const double local[3] = {w.from->x - cx, w.from->y - cy, 0.0};
    TransformPoint(f->matrix, local, &s->points[3 * s->nPoints]);
    s->nPoints++;
    b->count++;
  }
  s->nBoards++;
  return kNoErr;
}

// Rank order: earlier (inner) boards first.
int CompareRank(const void* pa, const void* pb) {
  const Board* a = (const Board*)pa;
  const Board* b = (const Board*)pb;
  // Automatic orders rank after every given one and among themselves by
  // what they carry first.
  if (a->automatic != b->automatic) return a->automatic ? 1 : -1;
  if (a->automatic && a->carrier != b->carrier) return a->carrier ? 1 : -1;
  if (a->order != b->order) return a->order < b->order ? -1 : 1;
  if (a->depth != b->depth) return a->depth < b->depth ? -1 : 1;
  if (a->area != b->area) return a->area < b->area ? -1 : 1;
  return a->index < b->index ? -1 : a->index > b->index;
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The printed side's normal and the printed face's offset along `axis` of a
// board moved out to `layer`.
void Normal(const Board* b, double n[3]) {
  n[0] = b->matrix[8];
  n[1] = b->matrix[9];
  n[2] = b->matrix[10];
}

double FrontOffset(const Board* b, int32_t layer, double caliper, const double axis[3]) {
  double n[3];
  Normal(b, n);
  const double origin[3] = {b->matrix[12], b->matrix[13], b->matrix[14]};
  return Dot(axis, origin) + b->side * (layer - b->walkLayer) * caliper * Dot(axis, n);
}

double Cross(Point2 o, Point2 a, Point2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Whether q lies inside the polygon by more than eps from its edges.
bool StrictlyInside(const Point2* poly, int32_t n, Point2 q, double eps) {
  bool inside = false;
  for (int32_t i = 0, j = n - 1; i < n; j = i++) {
    Point2 a = poly[j], b = poly[i];
    double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((q.x - a.x) * dx + (q.y - a.y) * dy) / len2 : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    double ex = a.x + t * dx - q.x, ey = a.y + t * dy - q.y;
    if (ex * ex + ey * ey <= eps * eps) return false;
    if ((a.y > q.y) != (b.y > q.y) && q.x < a.x + (q.y - a.y) * dx / dy) inside = !inside;
  }
  return inside;
}

// Some point of a (a vertex, or an edge's midpoint stepped into a) lies
// strictly inside b.
bool ReachesInto(const Point2* a, int32_t na, const Point2* b, int32_t nb, double eps) {
  double twice = 0;
  for (int32_t i = 0, j = na - 1; i < na; j = i++) twice += a[j].x * a[i].y - a[i].x * a[j].y;
  double inward = twice > 0 ? 1.0 : -1.0;
  for (int32_t i = 0, j = na - 1; i < na; j = i++) {
    if (StrictlyInside(b, nb, a[i], eps)) return true;
    double dx = a[i].x - a[j].x, dy = a[i].y - a[j].y, len = std::hypot(dx, dy);
    if (len <= 4 * eps) continue;
    Point2 mid = {(a[i].x + a[j].x) / 2 - inward * dy / len * 2 * eps,
                  (a[i].y + a[j].y) / 2 + inward * dx / len * 2 * eps};
    if (StrictlyInside(b, nb, mid, eps)) return true;
  }
  return false;
}

bool EdgesCross(const Point2* a, int32_t na, const Point2* b, int32_t nb, double eps) {
  for (int32_t i = 0, j = na - 1; i < na; j = i++)
    for (int32_t k = 0, l = nb - 1; k < nb; l = k++) {
      double la = std::hypot(a[i].x - a[j].x, a[i].y - a[j].y);
      double lb = std::hypot(b[k].x - b[l].x, b[k].y - b[l].y);
      double d1 = Cross(b[l], b[k], a[j]), d2 = Cross(b[l], b[k], a[i]);
      double d3 = Cross(a[j], a[i], b[l]), d4 = Cross(a[j], a[i], b[k]);
      if (((d1 > eps * lb && d2 < -eps * lb) || (d1 < -eps * lb && d2 > eps * lb)) &&
          ((d3 > eps * la && d4 < -eps * la) || (d3 < -eps * la && d4 > eps * la)))
        return true;
    }
  return false;
}

// Whether two outlines, projected on the plane across `axis`, share area.
bool OutlinesOverlap(const Stacking* s, const Board* a, const Board* b, const double axis[3]) {
  // A basis of the plane.
  double u[3] = {1, 0, 0};
  if (std::fabs(axis[0]) > 0.9) u[0] = 0, u[1] = 1;
  double d = Dot(u, axis);
  for (int i = 0; i < 3; i++) u[i] -= d * axis[i];
  double len = std::sqrt(Dot(u, u));
  for (double& x : u) x /= len;
  const double v[3] = {axis[1] * u[2] - axis[2] * u[1], axis[2] * u[0] - axis[0] * u[2],
                       axis[0] * u[1] - axis[1] * u[0]};
  Point2* pa = (Point2*)std::malloc(sizeof(Point2) * (size_t)(a->count + b->count));
  if (!pa) return true;  // overlapping is the safe answer: the board moves out
  Point2* pb = pa + a->count;
  Point2 lo[2] = {{HUGE_VAL, HUGE_VAL}, {HUGE_VAL, HUGE_VAL}};
  Point2 hi[2] = {{-HUGE_VAL, -HUGE_VAL}, {-HUGE_VAL, -HUGE_VAL}};
  for (int32_t i = 0; i < a->count + b->count; i++) {
    const Board* owner = i < a->count ? a : b;
    const double* p = &s->points[3 * (owner->first + (i < a->count ? i : i - a->count))];
    Point2 q = {Dot(p, u), Dot(p, v)};
    pa[i] = q;
    int k = i < a->count ? 0 : 1;
    lo[k] = {std::fmin(lo[k].x, q.x), std::fmin(lo[k].y, q.y)};
    hi[k] = {std::fmax(hi[k].x, q.x), std::fmax(hi[k].y, q.y)};
  }
  double eps = s->tolerance;
  bool overlap = lo[0].x < hi[1].x - eps && lo[1].x < hi[0].x - eps && lo[0].y < hi[1].y - eps &&
                 lo[1].y < hi[0].y - eps;
  overlap = overlap && (EdgesCross(pa, a->count, pb, b->count, eps) ||
                        ReachesInto(pa, a->count, pb, b->count, eps) ||
                        ReachesInto(pb, b->count, pa, a->count, eps));
  std::free(pa);
  return overlap;
}

// Whether board a, moved out to `layer`, overlaps board b as it stands.
bool BoardsOverlap(const Stacking* s, const Board* a, int32_t layer, const Board* b) {
  double na[3], nb[3];
  Normal(a, na);
  Normal(b, nb);
  double cosine = Dot(na, nb);
  if (std::fabs(cosine) < 1.0 - 1e-6) return false;
  double c = s->caliper;
  double fa = FrontOffset(a, layer, c, na), fb = FrontOffset(b, b->panel->boardLayer, c, na);
  double aLo = fa - c, aHi = fa;
  double bLo = cosine > 0 ? fb - c : fb, bHi = cosine > 0 ? fb : fb + c;
  double thickness = std::fmin(aHi, bHi) - std::fmax(aLo, bLo);
  if (thickness <= 0.01 * c) return false;
  return OutlinesOverlap(s, a, b, na);
}

// One round: every board, in rank order, moved out as far as it must go
// beyond the boards ranked before it. Whether any layer changed.
// Whether a bare flap left to the automatic order goes inside board b
// rather than b outside it: b carries others (the base plane carries all).
bool TucksUnder(const Board* a, const Board* b) {
  return a->automatic && !a->carrier && b->carrier;
}

bool StackRound(Stacking* s) {
  bool changed = false;
  for (int32_t i = 0; i < s->nBoards; i++) {
    Board* a = &s->boards[i];
    if (a->side == 0) continue;
    // A flap that ends on a panel carrying others moves in to clear it
    // (and then every board it must), whatever their ranks; any other
    // board moves out to clear the boards ranked before it.
    int32_t step = 1;
    for (int32_t j = 0; j < s->nBoards && step > 0; j++)
      if (j != i && TucksUnder(a, &s->boards[j]) && BoardsOverlap(s, a, 0, &s->boards[j])) step = -1;
    int32_t layer = 0;
    for (int32_t j = 0; j < s->nBoards && std::abs(layer) <= s->nBoards; j++) {
      bool clears = j < i || (step < 0 && j != i && TucksUnder(a, &s->boards[j]));
      if (clears && BoardsOverlap(s, a, layer, &s->boards[j])) {
        layer += step;
        j = -1;  // the moved board must clear every one again
      }
    }
    if (layer != a->panel->boardLayer) {
      a->panel->boardLayer = layer;
      changed = true;
    }
  }
  return changed;
}

VLErr TakeBoards(ModelState* model, Stacking* s) {
  s->nBoards = s->nPoints = 0;
  ClearVisited(model);
  FoldState state = FoldedState();
  double identity[16];
  IdentityMatrix(identity);
  const WalkContext walk = {&state, s->caliper, CollectBoard, s};
  VLErr rc = WalkFrom(model->basePlane, nullptr, 0, identity, &walk);
  if (!rc) std::qsort(s->boards, (size_t)s->nBoards, sizeof(Board), CompareRank);
  return rc;
}

}  // namespace

double TwiceContourArea(const Plane* contour, double centroid[2]) {
  const double cx = gViewEnvironment->modelCentreX, cy = gViewEnvironment->modelCentreY;
  double twice = 0, sx = 0, sy = 0;
  BoundaryWalk w;
  for (StartBoundaryWalk(&w, contour); OnBoundary(&w); StepBoundaryWalk(&w)) {
    double ax = w.from->x - cx, ay = w.from->y - cy, bx = w.to->x - cx, by = w.to->y - cy;
    double cross = ax * by - bx * ay;
    twice += cross;
    sx += (ax + bx) * cross;
    sy += (ay + by) * cross;
  }
  if (centroid) {
    centroid[0] = twice != 0 ? sx / (3 * twice) : 0.0;
    centroid[1] = twice != 0 ? sy / (3 * twice) : 0.0;
  }
  return twice;
}

void IdentityMatrix(double m[16]) {
  for (int i = 0; i < 16; i++) m[i] = i % 5 == 0 ? 1.0 : 0.0;
}

void MultiplyMatrix(const double a[16], const double b[16], double out[16]) {
  double r[16];
  for (int col = 0; col < 4; col++)
    for (int row = 0; row < 4; row++) {
      double sum = 0;
      for (int k = 0; k < 4; k++) sum += a[k * 4 + row] * b[col * 4 + k];
      r[col * 4 + row] = sum;
    }
  std::memcpy(out, r, sizeof r);
}

void TransformPoint(const double m[16], const double p[3], double out[3]) {
  double r[3];
  for (int row = 0; row < 3; row++) r[row] = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row];
  std::memcpy(out, r, sizeof r);
}

void BoardFaces(double caliper, double* front, double* back) {
  *front = caliper > 0 ? 0.0 : kSurfaceHeight;
  *back = caliper > 0 ? -caliper : kSurfaceHeight;
}

void HingeMatrix(double turn, double angle, const BaseSeg* crease, int32_t arrivalEnd, double caliper,
                 int32_t layer, double m[16]) {
  const BaseVertex* a = VertexAtEnd(crease, arrivalEnd);
  const BaseVertex* b = VertexAtEnd(crease, 1 - arrivalEnd);
  double ux = (double)b->x - a->x, uy = (double)b->y - a->y, len = std::hypot(ux, uy);
  if (len > 0) ux /= len, uy /= len;
  double px = (double)a->x - gViewEnvironment->modelCentreX;
  double py = (double)a->y - gViewEnvironment->modelCentreY;
  double pz = caliper > 0 && angle >= 0 ? -caliper : 0.0;
  TurnAbout(turn, ux, uy, px, py, pz, m);
  if (caliper <= 0 || layer == 0) return;
  // Out (in for a negative layer) along the child's own normal, as far as
  // the fold has closed.
  double closed = angle != 0 ? turn / angle : 1.0;
  double out = (angle >= 0 ? 1.0 : -1.0) * layer * caliper * closed;
  for (int row = 0; row < 3; row++) m[12 + row] += m[8 + row] * out;
}

void HingeGapCorners(const FoldedPanel* f, double z, double q[4][3]) {
  const BaseVertex* ends[2] = {VertexAtEnd(f->crease, f->arrivalEnd),
                               VertexAtEnd(f->crease, 1 - f->arrivalEnd)};
  const double* h = f->hinge;
  for (int k = 0; k < 2; k++) {
    const double p[3] = {ends[k]->x - gViewEnvironment->modelCentreX,
                         ends[k]->y - gViewEnvironment->modelCentreY, z};
    std::memcpy(q[k], p, sizeof p);
    // The hinge is rigid: its inverse takes p to Rᵀ (p − t).
    const double d[3] = {p[0] - h[12], p[1] - h[13], p[2] - h[14]};
    for (int row = 0; row < 3; row++)
      q[3 - k][row] = h[row * 4] * d[0] + h[row * 4 + 1] * d[1] + h[row * 4 + 2] * d[2];
  }
}

void ForEachCutEdgeQuad(const Plane* panel, double front, double back, CutEdgeQuad quad, void* data) {
  ContourEdgeQuads(panel, 1.0, front, back, quad, data);
  for (const Plane* c = panel->holes; c; c = c->link) ContourEdgeQuads(c, -1.0, front, back, quad, data);
  for (const Plane* c = panel->innerContours; c; c = c->link) ContourEdgeQuads(c, -1.0, front, back, quad, data);
}

VLErr WalkFoldedPanels(const FoldState* state, FoldedPanelVisitor visit, void* data) {
  ModelState* model = gModelState;
  Plane* base = DrawableBase(model);
  if (!base) return kMissingDataErr;
  VLErr rc = PlaceBoards(model);
  if (rc) return rc;
  ClearVisited(model);
  double identity[16];
  IdentityMatrix(identity);
  const WalkContext walk = {state, (double)model->caliper, visit, data};
  return WalkFrom(base, nullptr, 0, identity, &walk);
}

VLErr PlaceBoards(ModelState* model) {
  if (!model || !DrawableBase(model)) return kNoErr;
  double caliper = model->caliper > 0 ? model->caliper : 0.0;
  if (model->boardsPlaced && model->boardsCaliper == (float)caliper) return kNoErr;
  for (Plane* p = model->planes; p; p = p->next) p->boardLayer = 0;
  VLErr rc = kNoErr;
  if (caliper > 0) {
    Stacking s = {};
    s.caliper = caliper;
    s.tolerance = std::fmax(0.05, 1e-4 * model->halfExtent);
    // Moving a board moves the boards hinged beyond it, so the rounds go on
    // until nothing moves; each round only ever moves boards further from
    // the planes they fold to.
    for (int32_t round = 0; !rc && round < 8; round++) {
      rc = TakeBoards(model, &s);
      if (!rc && !StackRound(&s)) break;
    }
    std::free(s.boards);
    std::free(s.points);
    std::free(s.path);
  }
  if (rc) return rc;
  model->boardsPlaced = 1;
  model->boardsCaliper = (float)caliper;
  return kNoErr;
}
