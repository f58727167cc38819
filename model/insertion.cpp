// Segment insertion: flattening, crossings, overlaps; short crease demotion.
#include "model/insertion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/build_walk.h"
#include "model/failure_place.h"
#include "model/geometry.h"
#include "model/model_records.h"
#include "model/segment_index.h"
#include "model/segment_list_index.h"
#include "shell/parameter_blocks.h"
#include "shell/plugin_codes.h"

// ---- Flattening -----------------------------------------------------------

namespace {

CurvePoint CurveAt(const Curve& c, double t) {
  double s = 1 - t;
  double b0 = s * s * s, b1 = 3 * s * s * t, b2 = 3 * s * t * t, b3 = t * t * t;
  return {b0 * c.p[0].x + b1 * c.p[1].x + b2 * c.p[2].x + b3 * c.p[3].x,
          b0 * c.p[0].y + b1 * c.p[1].y + b2 * c.p[2].y + b3 * c.p[3].y};
}

bool CurveIsFlat(const Curve& c) {
  double polyline = 0;
  CurvePoint prev = c.p[0];
  for (int k = 1; k <= 8; k++) {
    CurvePoint q = CurveAt(c, k * 0.125);
    polyline += std::hypot(q.x - prev.x, q.y - prev.y);
    prev = q;
  }
  double chord = std::hypot(c.p[3].x - c.p[0].x, c.p[3].y - c.p[0].y);
  return std::fabs(polyline - chord) <= kFlatness;
}

CurvePoint Mid(CurvePoint a, CurvePoint b) { return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5}; }

void SplitCurveInHalves(const Curve& c, Curve* left, Curve* right) {
  CurvePoint p01 = Mid(c.p[0], c.p[1]), p12 = Mid(c.p[1], c.p[2]), p23 = Mid(c.p[2], c.p[3]);
  CurvePoint p012 = Mid(p01, p12), p123 = Mid(p12, p23);
  CurvePoint mid = Mid(p012, p123);
  *left = {3, {c.p[0], p01, p012, mid}};
  *right = {3, {mid, p123, p23, c.p[3]}};
}

int32_t SubdivisionPasses(const Curve& c) {
  double m = std::max({std::fabs(c.p[0].x - 2 * c.p[1].x + c.p[2].x),
                       std::fabs(c.p[0].y - 2 * c.p[1].y + c.p[2].y),
                       std::fabs(c.p[1].x - 2 * c.p[2].x + c.p[3].x),
                       std::fabs(c.p[1].y - 2 * c.p[2].y + c.p[3].y)});
  if (m == 0) return 0;
  double passes = std::log(std::sqrt(2.0) * 3 * 2 * m / (8 * kFlatness)) / std::log(4.0) + 0.5;
  if (passes < 1) return 0;
  // Finite control points keep this below 70; the piece limit ends the rest.
  return (int32_t)std::min(passes, 128.0);
}

bool CurveIsFinite(const Curve& c) {
  for (const CurvePoint& p : c.p)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  return true;
}

}  // namespace

VLErr FlattenCurve(const Curve* curve, PieceList* list) {
  list->pieces = nullptr;
  list->count = 0;
  if (!CurveIsFinite(*curve)) return kInternalHostErr;
  Curve* pieces = (Curve*)std::malloc(sizeof(Curve));
  if (!pieces) return kInternalHostErr;
  pieces[0] = *curve;
  int32_t count = 1;
  int32_t passes = SubdivisionPasses(*curve);
  for (int32_t pass = 0; pass < passes; pass++) {
    int32_t flatCount = 0;
    for (int32_t i = 0; i < count; i++) flatCount += CurveIsFlat(pieces[i]) ? 1 : 0;
    if (flatCount == count) break;
    int32_t newCount = 2 * count - flatCount;
    if (newCount > kMaxCurvePieces) {
      std::free(pieces);
      return kInternalHostErr;
    }
    Curve* next = (Curve*)std::malloc(sizeof(Curve) * newCount);
    if (!next) {
      std::free(pieces);
      return kInternalHostErr;
    }
    int32_t n = 0;
    for (int32_t i = 0; i < count; i++) {
      if (CurveIsFlat(pieces[i])) {
        next[n++] = pieces[i];
      } else {
        SplitCurveInHalves(pieces[i], &next[n], &next[n + 1]);
        n += 2;
      }
    }
    std::free(pieces);
    pieces = next;
    count = n;
  }
  list->pieces = pieces;
  list->count = count;
  return kNoErr;
}

void FreePieceList(PieceList* list) {
  std::free(list->pieces);
  list->pieces = nullptr;
  list->count = 0;
}

// ---- Crossing tests -------------------------------------------------------

namespace {

double Cross(double px, double py, double qx, double qy) { return px * qy - py * qx; }

// Sorts the four points by one coordinate; a later point moves forward only
// when strictly smaller, so equal points keep their order.
void SortAlongLine(CurvePoint points[4], bool byX) {
  for (int i = 0; i < 3; i++) {
    int m = i;
    for (int j = i + 1; j < 4; j++) {
      double pj = byX ? points[j].x : points[j].y, pm = byX ? points[m].x : points[m].y;
      if (pj < pm) m = j;
    }
    if (m != i) std::swap(points[i], points[m]);
  }
}

// Whether value lies between 0 and den, a value within tol of a bound counting
// as inside.
bool WithinParameter(double value, double den, double tol) {
  if (den > 0)
    return !(value <= 0 && std::fabs(value) > tol) && !(value >= den && std::fabs(value - den) > tol);
  return !(value >= 0 && std::fabs(value) > tol) && !(value <= den && std::fabs(value - den) > tol);
}

bool NearBound(double value, double den, double tol) {
  return std::fabs(value) <= tol || std::fabs(value - den) <= tol;
}

}  // namespace

int32_t IntersectSegments(const BaseSeg* f, const BaseSeg* g, CurvePoint points[4]) {
  const double a0x = f->start->x, a0y = f->start->y, a1x = f->end->x, a1y = f->end->y;
  const double b0x = g->start->x, b0y = g->start->y, b1x = g->end->x, b1y = g->end->y;
  const double rx = b1x - b0x, ry = b1y - b0y;
  const double sx = a1x - a0x, sy = a1y - a0y;
  const double den = Cross(rx, ry, sx, sy);
  const double u = Cross(a0x - b0x, a0y - b0y, rx, ry);
  const double t = Cross(a0x - b0x, a0y - b0y, sx, sy);

  const double lengthR = std::hypot(rx, ry), lengths = lengthR * std::hypot(sx, sy);
  if (std::fabs(den) <= kParallel && std::fabs(den) <= kParallelSine * lengths) {
    // u is a0's distance from G's line times |R|: a short G is on F's line
    // only when that distance itself is within kParallel too.
    if (std::fabs(u) > kParallel || std::fabs(u) > kParallel * lengthR) return kSegmentsParallel;
    bool byX = std::fabs(b0x - b1x) > kParallel;
    double fLow = byX ? std::min(a0x, a1x) : std::min(a0y, a1y);
    double fHigh = byX ? std::max(a0x, a1x) : std::max(a0y, a1y);
    double gLow = byX ? std::min(b0x, b1x) : std::min(b0y, b1y);
    double gHigh = byX ? std::max(b0x, b1x) : std::max(b0y, b1y);
    if (gHigh <= fLow || gLow >= fHigh) return kSegmentsApart;
    points[0] = {a0x, a0y};
    points[1] = {a1x, a1y};
    points[2] = {b0x, b0y};
    points[3] = {b1x, b1y};
    SortAlongLine(points, byX);
    return kSegmentsOverlap;
  }

  const double tol = DistanceTolerance();
  if (!WithinParameter(u, den, tol) || !WithinParameter(t, den, tol)) return kSegmentsApart;
  if (NearBound(u, den, tol) && NearBound(t, den, tol)) return kSegmentsApart;
  points[0].x = std::fabs(b0x - b1x) <= tol ? b0x : a0x + (u / den) * (a1x - a0x);
  points[0].y = std::fabs(b0y - b1y) <= tol ? b0y : a0y + (u / den) * (a1y - a0y);
  return kSegmentsCross;
}

bool OnSegment(double px, double py, const BaseSeg* seg) {
  const double ax = seg->start->x, ay = seg->start->y, bx = seg->end->x, by = seg->end->y;
  if (px < std::min(ax, bx) || px > std::max(ax, bx)) return false;
  if (py < std::min(ay, by) || py > std::max(ay, by)) return false;
  const double tol = DistanceTolerance();
  if (std::fabs(bx - ax) <= tol) return std::fabs(bx - px) <= tol;
  if (std::fabs(by - ay) <= tol) return std::fabs(by - py) <= tol;
  double m = (by - ay) / (bx - ax);
  return std::fabs(py - m * px - (ay - m * ax)) <= tol;
}

// ---- Insertion ------------------------------------------------------------

namespace {

struct Insertion {
  BaseSeg** model;        // S, the model's segments
  BaseVertex** vertices;  // the model's vertices
  BaseSeg* pending;       // L: pieces of the new segment still to test
  BaseSeg* done;          // D: finished pieces of split existing segments
  BaseSeg* retest;        // pieces of a split existing segment, tested again
  BaseSeg* split;         // pieces of L made by the split of one existing segment
  int64_t retestBudget;   // crossings the retests may still split
  SegmentIndex* index;    // S's spatial index; none for the list walk
};

int64_t gPairsTested = 0;

// IntersectSegments of f and g, skipped where the index's reach says that
// they cannot meet.
int32_t TestPair(const Insertion* ins, const BaseSeg* f, const BaseSeg* g, CurvePoint points[4]) {
  if (ins->index && !MayMeet(f, g)) return kSegmentsApart;
  gPairsTested++;
  return IntersectSegments(f, g, points);
}

// A piece that just joined L: the existing segments that it may meet are
// queued for the walk of S.
VLErr QueuePiece(Insertion* ins, const BaseSeg* g) {
  return ins->index && !QueueCandidatesOf(ins->index, g) ? kOutOfMemoryErr : kNoErr;
}

// Puts a piece into `list` unless an equal one is there; into L it is queued.
VLErr AddPiece(Insertion* ins, BaseSeg** list, BaseSeg* seg) {
  if (!seg) return kNoErr;
  VLErr rc = AddSegmentUnique(list, seg);
  if (!rc && list == &ins->pending && *list == seg) rc = QueuePiece(ins, seg);
  return rc;
}

// F leaves S.
void TakeOutOfModel(Insertion* ins, BaseSeg* f) {
  UnlinkSegment(ins->model, f);
  if (ins->index) ForgetCandidate(ins->index);
}

VLErr MakeVertex(Insertion* ins, double x, double y, BaseVertex** vertex) {
  VLErr rc = NewVertex(x, y, vertex);
  if (rc) return rc;
  return MergeVertex(ins->vertices, vertex);
}

// A segment of the given kind; a crease gets a copy of `fold`. None when the
// two vertices coincide.
VLErr MakePiece(BaseVertex* start, BaseVertex* end, double scx, double scy, double ecx,
                double ecy, int32_t kind, const FoldPara* fold, BaseSeg** piece) {
  VLErr rc = NewSegment(start, end, scx, scy, ecx, ecy, kind, piece);
  if (rc || !*piece) return rc;
  if (kind == kCreaseSeg && fold) {
    rc = CopyFoldPara(fold, &(*piece)->fold);
    if (rc) {
      FreeSegment(*piece);
      *piece = nullptr;
    }
  }
  return rc;
}

// The pieces of seg on either side of its vertex x (none where x is that end).
// On failure nothing is made and seg is untouched.
VLErr SplitAt(const BaseSeg* seg, BaseVertex* x, BaseSeg** first, BaseSeg** second) {
  *first = *second = nullptr;
  VLErr rc = kNoErr;
  if (x != seg->start)
    rc = MakePiece(seg->start, x, seg->startCtrlX, seg->startCtrlY, x->x, x->y, seg->kind,
                   seg->fold, first);
  if (!rc && x != seg->end)
    rc = MakePiece(x, seg->end, x->x, x->y, seg->endCtrlX, seg->endCtrlY, seg->kind, seg->fold,
                   second);
  if (rc) {
    FreeSegment(*first);
    FreeSegment(*second);
    *first = *second = nullptr;
  }
  return rc;
}


// G, a piece of the new segment, is taken out of L and its pieces split at x
// are kept apart from L until the existing segment is done. On failure G
// stays in L.
VLErr SplitPending(Insertion* ins, BaseSeg* g, BaseVertex* x) {
  BaseSeg *first, *second;
  VLErr rc = SplitAt(g, x, &first, &second);
  if (rc) return rc;
  UnlinkSegment(&ins->pending, g);
  FreeSegment(g);
  rc = AddPiece(ins, &ins->split, first);
  if (rc) {
    FreeSegment(second);
    return rc;
  }
  return AddPiece(ins, &ins->split, second);
}

// The split pieces go back into L in the order they would have had there.
VLErr ReturnSplitPieces(Insertion* ins) {
  BaseSeg* tail = ins->split;
  while (tail && tail->next) tail = tail->next;
  VLErr rc = kNoErr;
  while (tail) {
    BaseSeg* g = tail;
    tail = tail->prev;
    UnlinkSegment(&ins->split, g);
    VLErr addRc = AddPiece(ins, &ins->pending, g);
    if (!rc) rc = addRc;
  }
  return rc;
}

// Shared pieces of f and g on one line go into `list` as segments of the
// winning kind (a cut wins over a crease), the rest as pieces of their own
// segment. f and g are out of every list and are freed.
VLErr ReplaceOverlap(Insertion* ins, BaseSeg** list, BaseSeg* f, BaseSeg* g, BaseVertex* const v[4]) {
  VLErr rc = kNoErr;
  for (int i = 0; i < 3 && !rc; i++) {
    BaseVertex* p = v[i];
    BaseVertex* q = v[i + 1];
    if (p == q) continue;
    bool onG = OnSegment(p->x, p->y, g) && OnSegment(q->x, q->y, g);
    bool onF = OnSegment(p->x, p->y, f) && OnSegment(q->x, q->y, f);
    const BaseSeg* model;
    if (onG && onF)
      model = g->kind >= f->kind ? g : f;
    else if (onG)
      model = g;
    else if (onF)
      model = f;
    else {
      // Where the two share their stretch, between the inner sorted ends.
      NoteFailurePlace((v[1]->x + v[2]->x) * 0.5, (v[1]->y + v[2]->y) * 0.5);
      rc = kUnexpectedStateErr;
      break;
    }
    BaseSeg* piece;
    rc = MakePiece(p, q, p->x, p->y, q->x, q->y, model->kind, model->fold, &piece);
    if (!rc) rc = AddPiece(ins, list, piece);
  }
  FreeSegment(f);
  FreeSegment(g);
  return rc;
}

VLErr OverlapVertices(Insertion* ins, const CurvePoint points[4], BaseVertex* v[4]) {
  for (int i = 0; i < 4; i++) {
    VLErr rc = MakeVertex(ins, points[i].x, points[i].y, &v[i]);
    if (rc) return rc;
  }
  return kNoErr;
}

// Tests the pieces of a split existing segment (in no list) against what is
// left in L, until none of them crosses; finished pieces go to D. The pieces
// that its splits made of the new segment are not in L: they meet it only at
// the crossing, where two tiny pieces would read as one line.
VLErr RetestPieces(Insertion* ins) {
  VLErr rc = kNoErr;
  while (ins->retest && !rc) {
    BaseSeg* f = ins->retest;
    UnlinkSegment(&ins->retest, f);
    bool consumed = false;
    for (BaseSeg* g = ins->pending; g && !rc; g = g->next) {
      CurvePoint points[4];
      int32_t result = TestPair(ins, f, g, points);
      if (result == kSegmentsCross) {
        BaseVertex* x;
        rc = MakeVertex(ins, points[0].x, points[0].y, &x);
        if (rc) break;
        bool endOfF = x == f->start || x == f->end;
        bool endOfG = x == g->start || x == g->end;
        if (endOfF && endOfG) continue;  // they already meet there
        if (--ins->retestBudget < 0) {
          NoteFailurePlace(x->x, x->y);
          rc = kUnexpectedStateErr;
          break;
        }
        BaseSeg *first, *second;
        rc = SplitAt(f, x, &first, &second);
        if (rc) break;
        FreeSegment(f);
        consumed = true;
        rc = SplitPending(ins, g, x);
        if (second) PushSegment(&ins->retest, second);
        if (first) PushSegment(&ins->retest, first);
        break;
      }
      if (result == kSegmentsOverlap) {
        BaseVertex* v[4];
        rc = OverlapVertices(ins, points, v);
        if (rc) break;
        UnlinkSegment(&ins->pending, g);
        consumed = true;
        rc = ReplaceOverlap(ins, &ins->split, f, g, v);
        break;
      }
    }
    if (!consumed) {
      VLErr addRc = AddSegmentUnique(&ins->done, f);
      if (!rc) rc = addRc;
    }
  }
  return rc;
}

// Tests an existing segment F of S against every piece in L, up to the first
// crossing or overlap.
VLErr TestExisting(Insertion* ins, BaseSeg* f) {
  for (BaseSeg* g = ins->pending; g; g = g->next) {
    CurvePoint points[4];
    int32_t result = TestPair(ins, f, g, points);
    if (result == kSegmentsCross) {
      BaseVertex* x;
      VLErr rc = MakeVertex(ins, points[0].x, points[0].y, &x);
      if (rc) return rc;
      BaseSeg *first, *second;
      rc = SplitAt(f, x, &first, &second);
      if (rc) return rc;
      TakeOutOfModel(ins, f);
      FreeSegment(f);
      rc = SplitPending(ins, g, x);
      // The pieces of F may cross further pieces of the new segment (a curve
      // that crosses F twice): they are tested again before they are done.
      if (second) PushSegment(&ins->retest, second);
      if (first) PushSegment(&ins->retest, first);
      if (!rc) rc = RetestPieces(ins);
      VLErr returnRc = ReturnSplitPieces(ins);
      return rc ? rc : returnRc;
    }
    if (result == kSegmentsOverlap) {
      BaseVertex* v[4];
      VLErr rc = OverlapVertices(ins, points, v);
      if (rc) return rc;
      TakeOutOfModel(ins, f);
      UnlinkSegment(&ins->pending, g);
      return ReplaceOverlap(ins, &ins->pending, f, g, v);
    }
  }
  return kNoErr;
}

// Steps 1 to 3: the new segment, or its flattened pieces, into L.
VLErr FillPending(Insertion* ins, BaseSeg* seg) {
  Curve curve = {3,
                 {{seg->start->x, seg->start->y},
                  {seg->startCtrlX, seg->startCtrlY},
                  {seg->endCtrlX, seg->endCtrlY},
                  {seg->end->x, seg->end->y}}};
  PieceList list;
  VLErr rc = FlattenCurve(&curve, &list);
  if (rc) {
    FreeSegment(seg);
    return kInternalHostErr;
  }
  if (list.count < 2) {
    FreePieceList(&list);
    PushSegment(&ins->pending, seg);
    return QueuePiece(ins, seg);
  }
  // A curved crease cannot fold: its straight pieces are cuts.
  int32_t kind = seg->kind == kCreaseSeg ? kCutSeg : seg->kind;
  for (int32_t i = 0; i < list.count && !rc; i++) {
    const Curve& c = list.pieces[i];
    BaseVertex *a, *b;
    BaseSeg* piece = nullptr;
    rc = MakeVertex(ins, c.p[0].x, c.p[0].y, &a);
    if (!rc) rc = MakeVertex(ins, c.p[3].x, c.p[3].y, &b);
    if (!rc) rc = NewSegment(a, b, a->x, a->y, b->x, b->y, kind, &piece);
    if (!rc) rc = AddPiece(ins, &ins->pending, piece);
  }
  FreePieceList(&list);
  FreeSegment(seg);
  return rc;
}

int64_t CountSegments(const BaseSeg* list) {
  int64_t n = 0;
  for (; list; list = list->next) n++;
  return n;
}

}  // namespace

int64_t SegmentPairsTested() { return gPairsTested; }

VLErr InsertSegment(BaseSeg* seg, BaseSeg** segments, BaseVertex** vertices) {
  if (!seg) return kMissingDataErr;
  SegmentIndex* index = ListWalkBuild() ? nullptr : SegmentIndexOf(segments);
  Insertion ins = {segments, vertices, nullptr, nullptr, nullptr, nullptr, 0, index};
  if (index) BeginCandidates(index);
  BaseSeg** const working[] = {&ins.pending, &ins.split, &ins.done};
  if (!ListWalkBuild())
    for (BaseSeg** list : working) WatchSegmentList(list);
  VLErr rc = FillPending(&ins, seg);
  if (!rc) {
    // Two straight segments cross once; a retest split beyond this bound only
    // comes from rounding at the edge of the float range.
    int64_t existing = index ? IndexedSegmentCount(index) : CountSegments(*segments);
    ins.retestBudget = 2 * (existing + 2) * (CountSegments(ins.pending) + 2) + 1024;
    if (index) {
      // The segments of S that may meet a piece of L, in the order of S.
      while (!rc)
        if (BaseSeg* f = NextCandidate(index))
          rc = TestExisting(&ins, f);
        else
          break;
    } else {
      BaseSeg* next;
      for (BaseSeg* f = *segments; f && !rc; f = next) {
        next = f->next;
        rc = TestExisting(&ins, f);
      }
    }
  }
  // Whatever was made reaches the model, on failure too, so nothing leaks.
  while (ins.retest) {
    BaseSeg* g = ins.retest;
    UnlinkSegment(&ins.retest, g);
    PushSegment(&ins.done, g);
  }
  while (ins.pending) {
    BaseSeg* g = ins.pending;
    UnlinkSegment(&ins.pending, g);
    AddSegmentUnique(&ins.done, g);
  }
  while (ins.done) {
    BaseSeg* g = ins.done;
    UnlinkSegment(&ins.done, g);
    PushSegment(segments, g);
    // An index that cannot follow is made again at the next insertion.
    if (index && !IndexHeadSegment(index, g)) {
      ForgetSegmentIndex();
      index = nullptr;
    }
  }
  if (rc && index) ForgetSegmentIndex();
  for (BaseSeg** list : working) StopWatchingSegmentList(list);
  return rc;
}

void DemoteShortCreases(double halfExtent) {
  if (!gModelState) return;
  for (BaseSeg* g = gModelState->segments; g; g = g->next)
    if (g->kind == kCreaseSeg && SegmentLength(g) < kShortCreaseFactor * halfExtent) g->kind = kCutSeg;
}
