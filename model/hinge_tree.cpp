// Frame, base plane, hinge tree and fold orders.
//
// The tree walks re-enter panels many times on large layouts (every time a
// shorter crease chain reaches a panel, its whole subtree is walked again), so
// both run on a hinge index: for every panel the creases of its boundary and
// of its inner contours with the plane across each, and the depths, marks and
// orders in dense arrays. An explicit stack replaces the recursion and visits
// in exactly its order. The build makes one index for the hinge walk and the
// order collection after it, so that the boundaries are walked once a build;
// a step called alone, and the list walk build, makes its own, the reference
// that the shared one must agree with.
#include "model/hinge_tree.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "model/boundary_walk.h"
#include "model/build_walk.h"
#include "model/model_records.h"
#include "model/planes.h"
#include "shell/plugin_codes.h"

namespace {

struct Box {
  float minX, maxX, minY, maxY;
};

void Widen(Box* box, const BaseVertex* v) {
  box->minX = std::min(box->minX, v->x);
  box->maxX = std::max(box->maxX, v->x);
  box->minY = std::min(box->minY, v->y);
  box->maxY = std::max(box->maxY, v->y);
}

void SetFrame(ModelState* model, bool withBase) {
  model->centreX = model->centreY = model->halfExtent = 0;
  const BaseVertex* v = model->vertices;
  if (!v) return;
  Box box = {v->x, v->x, v->y, v->y};
  for (; v; v = v->next) Widen(&box, v);
  if (withBase && model->basePoint) Widen(&box, model->basePoint);
  model->centreX = (box.minX + box.maxX) * 0.5f;
  model->centreY = (box.minY + box.maxY) * 0.5f;
  model->halfExtent = std::max(box.maxX - box.minX, box.maxY - box.minY) * 0.5f;
}

}  // namespace

void ComputeFrame() {
  if (gModelState) SetFrame(gModelState, false);
}

void ComputeFrameWithBase() {
  if (gModelState) SetFrame(gModelState, true);
}

VLErr FindBasePlane(HingeIndex* hinges) {
  ModelState* model = gModelState;
  if (!model || !model->planes || !model->basePoint) return kIncompleteArtworkErr;
  const BaseVertex* b = model->basePoint;
  Plane* choice = nullptr;
  for (Plane* p = model->planes; p; p = p->next) {
    if (p->state != kPlanePanel || !PointInContour(b->x, b->y, p)) continue;
    if (!choice || !ContourInside(choice, p)) choice = p;
  }
  if (!choice) return kInvalidBaseErr;
  model->basePlane = choice;
  return BuildHingeTree(hinges);
}

// ---- The hinge index ------------------------------------------------------

namespace {

enum { kNone = -1, kContourMark = -2 };

struct HingeEntry {
  int32_t plane;  // plane across the crease, kNone when missing
  int32_t panel;  // the panel the walk goes on with there, kNone to stop;
                  // kContourMark: `plane` is an inner contour whose creases follow
  int32_t crease;  // index of the crease's fold parameters, kNone without
  const BaseSeg* seg;
};

struct PointerIndex {
  const void* pointer;
  int32_t index;
};

}  // namespace

struct HingeIndex {
  int32_t planeCount;
  Plane** planes;
  int32_t* first;        // entries of panel i: first[i] .. first[i + 1]
  int32_t* contoursAt;   // where the inner contours' entries of panel i begin
  HingeEntry* entries;
  int32_t entryCount, entryCapacity;
  int32_t creaseCount;
  FoldPara** folds;
  int32_t* order;
  uint8_t* automatic;
  int32_t* depth;
  uint8_t* mark;
  PointerIndex* planeLookup;
  PointerIndex* creaseLookup;
  void* work;  // planeCount + 1 walk frames, or the breadth-first queue in their place
};

namespace {

struct WalkFrame {
  int32_t panel;
  int32_t depth;
  int32_t next;
  const BaseSeg* via;  // the crease the panel was reached across
};

bool ByPointer(const PointerIndex& a, const PointerIndex& b) {
  return std::less<const void*>()(a.pointer, b.pointer);
}

int32_t Lookup(const PointerIndex* table, int32_t count, const void* pointer) {
  if (!pointer) return kNone;
  const PointerIndex* end = table + count;
  const PointerIndex* it = std::lower_bound(table, end, PointerIndex{pointer, 0}, ByPointer);
  return it != end && it->pointer == pointer ? it->index : kNone;
}

void FreeHingeArrays(HingeIndex* index) {
  std::free(index->planes);
  std::free(index->first);
  std::free(index->contoursAt);
  std::free(index->entries);
  std::free(index->folds);
  std::free(index->order);
  std::free(index->automatic);
  std::free(index->depth);
  std::free(index->mark);
  std::free(index->planeLookup);
  std::free(index->creaseLookup);
  std::free(index->work);
  std::memset(index, 0, sizeof *index);
}

// Where the walks go on from a plane: a panel itself; a contour's panel that
// encloses it; nowhere from any other plane.
int32_t PanelOf(const HingeIndex* index, const Plane* p) {
  if (!p) return kNone;
  if (p->state == kPlanePanel) return Lookup(index->planeLookup, index->planeCount, p);
  if ((p->state == kPlaneHole || p->state == kPlaneInner) && p->container &&
      p->container->state == kPlanePanel)
    return Lookup(index->planeLookup, index->planeCount, p->container);
  return kNone;
}

bool AddEntry(HingeIndex* index, HingeEntry entry) {
  if (index->entryCount == index->entryCapacity) {
    int32_t capacity = index->entryCapacity ? 2 * index->entryCapacity : 256;
    void* grown = std::realloc(index->entries, sizeof(HingeEntry) * capacity);
    if (!grown) return false;
    index->entries = (HingeEntry*)grown;
    index->entryCapacity = capacity;
  }
  index->entries[index->entryCount++] = entry;
  return true;
}

// The creases of a boundary with the plane across each.
VLErr AddBoundaryCreases(HingeIndex* index, const Plane* plane) {
  BoundaryWalk w;
  for (StartBoundaryWalk(&w, plane); OnBoundary(&w); StepBoundaryWalk(&w)) {
    if (w.seg->kind != kCreaseSeg) continue;
    const Plane* across = PlaneAcross(&w);
    HingeEntry entry = {Lookup(index->planeLookup, index->planeCount, across),
                        PanelOf(index, across),
                        Lookup(index->creaseLookup, index->creaseCount, w.seg), w.seg};
    if (!AddEntry(index, entry)) return kOutOfMemoryErr;
  }
  return w.broken ? kUnexpectedStateErr : kNoErr;
}

template <typename T>
bool AllocateArray(T** array, int32_t count) {
  *array = (T*)std::calloc(count > 0 ? count : 1, sizeof(T));
  return *array != nullptr;
}

VLErr MakeHingeIndex(const ModelState* model, HingeIndex* index) {
  std::memset(index, 0, sizeof *index);
  int32_t planes = 0, creases = 0;
  for (const Plane* p = model->planes; p; p = p->next) planes++;
  for (const BaseSeg* g = model->segments; g; g = g->next)
    if (g->fold) creases++;
  index->planeCount = planes;
  index->creaseCount = creases;
  if (!AllocateArray(&index->planes, planes) || !AllocateArray(&index->first, planes + 1) ||
      !AllocateArray(&index->contoursAt, planes) || !AllocateArray(&index->depth, planes) ||
      !AllocateArray(&index->mark, planes) || !AllocateArray(&index->planeLookup, planes) ||
      !AllocateArray(&index->folds, creases) || !AllocateArray(&index->order, creases) ||
      !AllocateArray(&index->automatic, creases) || !AllocateArray(&index->creaseLookup, creases) ||
      !(index->work = std::malloc(sizeof(WalkFrame) * ((size_t)planes + 1))))
    return kOutOfMemoryErr;

  int32_t i = 0;
  for (Plane* p = model->planes; p; p = p->next, i++) {
    index->planes[i] = p;
    index->planeLookup[i] = {p, i};
  }
  std::sort(index->planeLookup, index->planeLookup + planes, ByPointer);
  int32_t k = 0;
  for (const BaseSeg* g = model->segments; g; g = g->next) {
    if (!g->fold) continue;
    index->folds[k] = g->fold;
    index->creaseLookup[k] = {g, k};
    k++;
  }
  std::sort(index->creaseLookup, index->creaseLookup + creases, ByPointer);

  for (i = 0; i < planes; i++) {
    const Plane* q = index->planes[i];
    index->first[i] = index->entryCount;
    if (q->state == kPlanePanel) {
      VLErr rc = AddBoundaryCreases(index, q);
      if (rc) return rc;
    }
    index->contoursAt[i] = index->entryCount;
    if (q->state != kPlanePanel) continue;
    for (const Plane* c = q->innerContours; c; c = c->link) {
      HingeEntry mark = {Lookup(index->planeLookup, planes, c), kContourMark, kNone, nullptr};
      if (!AddEntry(index, mark)) return kOutOfMemoryErr;
      VLErr rc = AddBoundaryCreases(index, c);
      if (rc) return rc;
    }
  }
  index->first[planes] = index->entryCount;
  return kNoErr;
}

// The planes' depths and the creases' orders as they stand, nothing marked:
// each walk over an index begins from the records.
void LoadHingeState(HingeIndex* index) {
  for (int32_t i = 0; i < index->planeCount; i++) index->depth[i] = index->planes[i]->depth;
  std::memset(index->mark, 0, (size_t)index->planeCount);
  for (int32_t k = 0; k < index->creaseCount; k++) {
    index->order[k] = index->folds[k]->order;
    index->automatic[k] = index->folds[k]->automatic ? 1 : 0;
  }
}

// The index handed in, or one made of the model into `own` when none is.
VLErr UseHingeIndex(const ModelState* model, HingeIndex* hinges, HingeIndex* own, HingeIndex** index) {
  *index = hinges;
  if (!hinges) {
    *index = own;
    VLErr rc = MakeHingeIndex(model, own);
    if (rc) return rc;
  }
  LoadHingeState(*index);
  return kNoErr;
}

void FinishWithHingeIndex(HingeIndex* index, HingeIndex* own) {
  if (index == own) FreeHingeArrays(own);
}

// One arrival of the hinge walk at `entry`'s plane at depth d. Gives the panel
// to walk on from, or kNone.
int32_t ArriveAtHinge(HingeIndex* index, int32_t plane, int32_t panel, int32_t crease, int32_t d) {
  if (plane < 0) return kNone;
  index->mark[plane] = 1;
  if (panel < 0) return kNone;
  // Reached through one of its contours the panel is reached all the same.
  index->mark[panel] = 1;
  int32_t known = index->depth[panel];
  bool automatic = crease >= 0 && index->automatic[crease];
  if (known >= 0 && known < d) {
    // A crease that does not belong to the tree never folds.
    if (automatic && index->order[crease] == kAutomaticOrder) index->order[crease] = kNeverFoldOrder;
    return kNone;
  }
  if (automatic) index->order[crease] = kAutomaticOrderBase - d;
  if (known == d) return kNone;
  index->depth[panel] = d;
  return panel;
}

void StoreHingeWalk(const HingeIndex* index) {
  for (int32_t i = 0; i < index->planeCount; i++) {
    index->planes[i]->depth = index->depth[i];
    if (index->mark[i]) index->planes[i]->visited = 1;
  }
  for (int32_t k = 0; k < index->creaseCount; k++) index->folds[k]->order = index->order[k];
}

// The panel reached across crease `crease` from a panel at counter - 1: its
// crease order is listed, and its creases one level deeper are walked once.
VLErr ArriveForOrders(HingeIndex* index, int32_t plane, int32_t panel, int32_t crease,
                      int32_t counter, bool* expand) {
  *expand = false;
  if (plane < 0) return kMissingDataErr;
  if (panel < 0 || index->depth[panel] != counter) return kNoErr;
  if (crease >= 0) AddFoldOrder(index->folds[crease]->order);
  // A panel met again at its own depth adds nothing its first walk did not.
  if (!index->mark[panel]) {
    index->mark[panel] = 1;
    *expand = true;
  }
  return kNoErr;
}

int32_t PlaneIndex(const HingeIndex* index, const Plane* p) {
  return Lookup(index->planeLookup, index->planeCount, p);
}

// The depth-first walk with relaxation: a panel is walked again whenever a
// shorter chain reaches it. `stack` holds planeCount + 1 frames.
void WalkDepthFirst(HingeIndex* index, WalkFrame* stack, int32_t start, int32_t panel, int32_t crease,
                    const BaseSeg* g, int32_t depth) {
  int32_t top = 0;
  panel = ArriveAtHinge(index, start, panel, crease, depth);
  if (panel >= 0) stack[top++] = {panel, depth, index->first[panel], g};
  while (top > 0) {
    WalkFrame& frame = stack[top - 1];
    if (frame.next == index->first[frame.panel + 1]) {
      top--;
      continue;
    }
    const HingeEntry& e = index->entries[frame.next++];
    if (e.panel == kContourMark) {
      if (e.plane >= 0) index->mark[e.plane] = 1;
      continue;
    }
    int32_t d = frame.depth + 1;
    panel = ArriveAtHinge(index, e.plane, e.panel, e.crease, d);
    if (panel >= 0) stack[top++] = {panel, d, index->first[panel], e.seg};
  }
}

// The breadth-first walk: every panel is walked once, at its depth. An
// automatic crease from a panel of depth k to one of depth k + 1 folds with
// order 1000 - (k + 1); one between two panels of the same depth is no hinge
// of the tree and never folds. The depths, the marks and the tree creases'
// orders are those of the depth-first walk. `queue` holds planeCount + 1 panels.
void WalkBreadthFirst(HingeIndex* index, int32_t* queue, int32_t start, int32_t panel, int32_t crease,
                      int32_t depth) {
  int32_t head = 0, tail = 0;
  panel = ArriveAtHinge(index, start, panel, crease, depth);
  if (panel >= 0) queue[tail++] = panel;
  while (head < tail) {
    int32_t from = queue[head++];
    int32_t k = index->depth[from];
    for (int32_t n = index->first[from]; n < index->first[from + 1]; n++) {
      const HingeEntry& e = index->entries[n];
      if (e.plane < 0) continue;
      index->mark[e.plane] = 1;
      if (e.panel < 0) continue;
      index->mark[e.panel] = 1;
      int32_t known = index->depth[e.panel];
      bool automatic = e.crease >= 0 && index->automatic[e.crease];
      if (known < 0) {
        index->depth[e.panel] = k + 1;
        queue[tail++] = e.panel;
        known = k + 1;
      }
      if (automatic && known == k + 1) index->order[e.crease] = kAutomaticOrderBase - (k + 1);
      if (automatic && known == k) index->order[e.crease] = kNeverFoldOrder;
    }
  }
}

}  // namespace

VLErr NewHingeIndex(HingeIndex** hinges) {
  *hinges = nullptr;
  ModelState* model = gModelState;
  if (!model) return kMissingDataErr;
  HingeIndex* index = (HingeIndex*)std::calloc(1, sizeof(HingeIndex));
  if (!index) return kOutOfMemoryErr;
  VLErr rc = MakeHingeIndex(model, index);
  if (rc) {
    FreeHingeIndex(index);
    return rc;
  }
  *hinges = index;
  return kNoErr;
}

void FreeHingeIndex(HingeIndex* hinges) {
  if (!hinges) return;
  FreeHingeArrays(hinges);
  std::free(hinges);
}

VLErr WalkHinges(Plane* p, BaseSeg* g, int32_t depth, HingeIndex* hinges) {
  ModelState* model = gModelState;
  if (!p || !model) return kNoErr;
  HingeIndex own;
  HingeIndex* index;
  VLErr rc = UseHingeIndex(model, hinges, &own, &index);
  if (!rc) {
    int32_t start = PlaneIndex(index, p);
    int32_t crease = g ? Lookup(index->creaseLookup, index->creaseCount, g) : kNone;
    if (ListWalkBuild())
      WalkDepthFirst(index, (WalkFrame*)index->work, start, PanelOf(index, p), crease, g, depth);
    else
      WalkBreadthFirst(index, (int32_t*)index->work, start, PanelOf(index, p), crease, depth);
    StoreHingeWalk(index);
  }
  FinishWithHingeIndex(index, &own);
  return rc;
}

VLErr BuildHingeTree(HingeIndex* hinges) {
  ModelState* model = gModelState;
  if (!model || !model->basePlane) return kIncompleteArtworkErr;
  for (Plane* p = model->planes; p; p = p->next) {
    p->depth = -1;
    p->visited = 0;
  }
  VLErr rc = WalkHinges(model->basePlane, nullptr, 0, hinges);
  if (rc) return rc;
  for (Plane* p = model->planes; p; p = p->next) {
    if (!p->visited && p->state == kPlanePanel) p->state = kPlaneUnreachable;
    p->visited = 0;
  }
  return kNoErr;
}

VLErr CollectOrders(Plane* p, BaseSeg* g, HingeIndex* hinges) {
  ModelState* model = gModelState;
  if (!p || !model) return kMissingDataErr;
  HingeIndex own;
  HingeIndex* index;
  VLErr rc = UseHingeIndex(model, hinges, &own, &index);
  WalkFrame* stack = (WalkFrame*)index->work;
  bool expand = false;
  int32_t start = kNone;
  if (!rc) {
    start = PanelOf(index, p);
    rc = ArriveForOrders(index, PlaneIndex(index, p), start,
                         g ? Lookup(index->creaseLookup, index->creaseCount, g) : kNone, 0, &expand);
  }
  int32_t top = 0;
  if (!rc && expand) stack[top++] = {start, 0, index->first[start], g};
  while (!rc && top > 0) {
    WalkFrame& frame = stack[top - 1];
    if (frame.next == index->first[frame.panel + 1]) {
      top--;
      continue;
    }
    bool onBoundary = frame.next < index->contoursAt[frame.panel];
    const HingeEntry& e = index->entries[frame.next++];
    if (e.panel == kContourMark || (onBoundary && e.seg == frame.via)) continue;
    int32_t counter = frame.depth + 1;
    rc = ArriveForOrders(index, e.plane, e.panel, e.crease, counter, &expand);
    if (!rc && expand) stack[top++] = {e.panel, counter, index->first[e.panel], e.seg};
  }
  FinishWithHingeIndex(index, &own);
  return rc;
}

VLErr CollectFoldOrders(HingeIndex* hinges) {
  ModelState* model = gModelState;
  if (!model) return kMissingDataErr;
  VLErr rc = CollectOrders(model->basePlane, nullptr, hinges);
  if (rc) return rc;
  std::sort(model->orderList + 1, model->orderList + 1 + model->orderCount);
  model->orderList[model->orderCount + 1] = kNeverFoldOrder;
  return kNoErr;
}

bool AddFoldOrder(int32_t order) {
  ModelState* model = gModelState;
  if (!model || model->orderCount >= kMaxFoldOrders) return false;
  if (order >= kNeverFoldOrder || order < kLowestFoldOrder || order == kAutomaticOrder) return false;
  for (int32_t i = 1; i <= model->orderCount; i++)
    if (model->orderList[i] == order) return false;
  model->orderList[++model->orderCount] = order;
  return true;
}
