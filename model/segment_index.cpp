// The segments' spatial index; the reach it relies on is stated in
// segment_index.h.
#include "model/segment_index.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "model/cell_table.h"
#include "model/geometry.h"
#include "model/model_records.h"

namespace {

// A crossing lies less than half a segment beyond either end; the margins
// cover the rounding of the cross products for coordinates up to kFarOut.
constexpr double kCrossReach = 0.5 * 1.01;
constexpr double kBandReach = 2 * kParallel * 1.01;
constexpr double kMargin = 1e-3;
// Beyond this a coordinate's rounding is no longer covered by kMargin.
constexpr double kFarOut = 1e7;
// Cells of the grid, and the most cells a segment or a query covers before
// it is treated as reaching everywhere.
constexpr double kCellSize = 16;
constexpr int64_t kMostEntryCells = 4096;
constexpr int64_t kMostQueryCells = 16384;

struct Box {
  double minX, maxX, minY, maxY;
};

bool Meet(const Box& a, const Box& b) {
  return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

Box Union(const Box& a, const Box& b) {
  return {std::min(a.minX, b.minX), std::max(a.maxX, b.maxX), std::min(a.minY, b.minY), std::max(a.maxY, b.maxY)};
}

Box Widened(const Box& b, double dx, double dy) { return {b.minX - dx, b.maxX + dx, b.minY - dy, b.maxY + dy}; }

// A segment's own box, its reach box and its band; `bounded` is clear where
// the invariant gives no box (far out, not finite, too short to have an axis).
struct Reach {
  Box box, reach, band;
  bool bounded;
};

Reach ReachOf(const BaseSeg* seg) {
  const double ax = seg->start->x, ay = seg->start->y, bx = seg->end->x, by = seg->end->y;
  Reach r{};
  for (double v : {ax, ay, bx, by})
    if (!(std::fabs(v) <= kFarOut)) return r;
  const double dx = std::fabs(bx - ax), dy = std::fabs(by - ay);
  r.box = {std::min(ax, bx) - kMargin, std::max(ax, bx) + kMargin, std::min(ay, by) - kMargin,
           std::max(ay, by) + kMargin};
  r.reach = Widened(r.box, kCrossReach * dx, kCrossReach * dy);
  if (dx > kParallel)
    r.band = Widened(r.box, 0, kBandReach / dx);
  else if (dy > kParallel)
    r.band = Widened(r.box, kBandReach / dy, 0);
  else
    return r;
  r.bounded = true;
  return r;
}

// F (listed) against G (a piece of the new segment).
bool ReachesMeet(const Reach& f, const Reach& g) {
  if (!f.bounded || !g.bounded) return true;
  return Meet(f.reach, g.reach) || Meet(f.box, g.band);
}

struct Entry {
  BaseSeg* seg;
  int64_t stamp;  // larger: nearer the head of the list
  Reach reach;
  int32_t live;
  int32_t queued;  // the insertion that queued it last
};

struct CellLink {
  int32_t entry;
  int32_t next;
};

template <typename T>
bool Append(T** array, int32_t* count, int32_t* capacity, const T& value) {
  if (*count == *capacity) {
    int32_t grown = *capacity ? 2 * *capacity : 1024;
    void* p = grown > 0 ? std::realloc(*array, sizeof(T) * (size_t)grown) : nullptr;
    if (!p) return false;
    *array = (T*)p;
    *capacity = grown;
  }
  (*array)[(*count)++] = value;
  return true;
}

}  // namespace

struct SegmentIndex {
  BaseSeg** list;
  BaseSeg* head;
  int64_t count;  // live segments
  int64_t nextStamp;
  Entry* entries;
  int32_t entryCount, entryCapacity;
  CellTable cells;
  CellLink* links;
  int32_t linkCount, linkCapacity;
  int32_t* everywhere;  // entries that every piece may meet
  int32_t everywhereCount, everywhereCapacity;
  int32_t* queue;  // a heap of entries, the largest stamp on top
  int32_t queueCount, queueCapacity;
  int32_t serial;   // of the insertion
  int64_t visited;  // stamp of the last candidate handed out
  int32_t current;  // its entry
};

namespace {

SegmentIndex gIndex;

// A walk of L tests one F against every piece, and every piece against many
// F. A reach is a function of the segment's ends alone: the reaches worked
// out last are kept in a small table by segment, each with the ends it was
// worked out from.
enum { kKeptReachBits = 8 };
struct ReachOfEnds {
  float ax, ay, bx, by;
  Reach reach;
};
ReachOfEnds gKeptReaches[1 << kKeptReachBits];

const Reach& KeptReachOf(const BaseSeg* seg) {
  uint64_t slot = ((uint64_t)(uintptr_t)seg * 0x9E3779B97F4A7C15ull) >> (64 - kKeptReachBits);
  ReachOfEnds* kept = &gKeptReaches[slot];
  const BaseVertex *a = seg->start, *b = seg->end;
  // An empty slot's ends, all zero, are no segment's: a segment's ends never coincide.
  if (!(a->x == kept->ax && a->y == kept->ay && b->x == kept->bx && b->y == kept->by))
    *kept = {a->x, a->y, b->x, b->y, ReachOf(seg)};
  return kept->reach;
}

int64_t CellSpan(const Box& b, int64_t* cx0, int64_t* cy0, int64_t* cx1, int64_t* cy1) {
  *cx0 = CellOf(b.minX, kCellSize);
  *cx1 = CellOf(b.maxX, kCellSize);
  *cy0 = CellOf(b.minY, kCellSize);
  *cy1 = CellOf(b.maxY, kCellSize);
  return (*cx1 - *cx0 + 1) * (*cy1 - *cy0 + 1);
}

bool AddEntry(SegmentIndex* index, BaseSeg* seg) {
  Entry e = {seg, index->nextStamp++, ReachOf(seg), 1, 0};
  int32_t id = index->entryCount;
  if (!Append(&index->entries, &index->entryCount, &index->entryCapacity, e)) return false;
  index->count++;
  int64_t cx0, cy0, cx1, cy1;
  if (!e.reach.bounded || CellSpan(e.reach.reach, &cx0, &cy0, &cx1, &cy1) > kMostEntryCells)
    return Append(&index->everywhere, &index->everywhereCount, &index->everywhereCapacity, id);
  for (int64_t i = cx0; i <= cx1; i++) {
    for (int64_t j = cy0; j <= cy1; j++) {
      int32_t* chain = CellChain(&index->cells, i, j, true);
      if (!chain) return false;
      int32_t head = *chain;
      *chain = index->linkCount;
      if (!Append(&index->links, &index->linkCount, &index->linkCapacity, CellLink{id, head})) return false;
    }
  }
  return true;
}

bool Remake(SegmentIndex* index, BaseSeg** list) {
  ForgetSegmentIndex();
  index->list = list;
  index->head = *list;
  int64_t n = 0;
  for (BaseSeg* g = *list; g; g = g->next) n++;
  BaseSeg** order = (BaseSeg**)std::malloc(sizeof(BaseSeg*) * (size_t)(n ? n : 1));
  if (!order) return false;
  int64_t i = n;
  for (BaseSeg* g = *list; g; g = g->next) order[--i] = g;
  bool ok = true;
  for (i = 0; i < n && ok; i++) ok = AddEntry(index, order[i]);
  std::free(order);
  if (!ok) ForgetSegmentIndex();
  return ok;
}

bool LaterInHeap(const SegmentIndex* index, int32_t a, int32_t b) {
  return index->entries[a].stamp < index->entries[b].stamp;
}

// Queues entry `id` for piece g when it lies after the last candidate, is
// not queued yet and may meet g.
bool Consider(SegmentIndex* index, int32_t id, const Reach& g) {
  Entry& e = index->entries[id];
  if (!e.live || e.stamp >= index->visited || e.queued == index->serial) return true;
  if (!ReachesMeet(e.reach, g)) return true;
  e.queued = index->serial;
  if (!Append(&index->queue, &index->queueCount, &index->queueCapacity, id)) return false;
  std::push_heap(index->queue, index->queue + index->queueCount,
                 [index](int32_t a, int32_t b) { return LaterInHeap(index, a, b); });
  return true;
}

}  // namespace

bool MayMeet(const BaseSeg* f, const BaseSeg* g) {
  Reach reachF = KeptReachOf(f);  // g's may take the same slot
  return ReachesMeet(reachF, KeptReachOf(g));
}

SegmentIndex* SegmentIndexOf(BaseSeg** list) {
  if (!std::isfinite(DistanceTolerance())) return nullptr;
  SegmentIndex* index = &gIndex;
  if ((index->list != list || index->head != *list) && !Remake(index, list)) return nullptr;
  return index;
}

int64_t IndexedSegmentCount(const SegmentIndex* index) { return index->count; }

void BeginCandidates(SegmentIndex* index) {
  index->serial++;
  index->queueCount = 0;
  index->visited = INT64_MAX;
  index->current = -1;
}

bool QueueCandidatesOf(SegmentIndex* index, const BaseSeg* g) {
  Reach reach = ReachOf(g);
  for (int32_t k = 0; k < index->everywhereCount; k++)
    if (!Consider(index, index->everywhere[k], reach)) return false;
  int64_t cx0, cy0, cx1, cy1;
  if (!reach.bounded || CellSpan(Union(reach.reach, reach.band), &cx0, &cy0, &cx1, &cy1) > kMostQueryCells) {
    for (int32_t id = 0; id < index->entryCount; id++)
      if (!Consider(index, id, reach)) return false;
    return true;
  }
  for (int64_t i = cx0; i <= cx1; i++) {
    for (int64_t j = cy0; j <= cy1; j++) {
      int32_t* chain = CellChain(&index->cells, i, j, false);
      if (!chain) continue;
      // Links of segments that left the list are dropped on the way.
      for (int32_t* at = chain; *at != kNoChain;) {
        CellLink& link = index->links[*at];
        if (!index->entries[link.entry].live) {
          *at = link.next;
          continue;
        }
        if (!Consider(index, link.entry, reach)) return false;
        at = &link.next;
      }
    }
  }
  return true;
}

BaseSeg* NextCandidate(SegmentIndex* index) {
  auto later = [index](int32_t a, int32_t b) { return LaterInHeap(index, a, b); };
  while (index->queueCount > 0) {
    std::pop_heap(index->queue, index->queue + index->queueCount, later);
    int32_t id = index->queue[--index->queueCount];
    Entry& e = index->entries[id];
    if (!e.live) continue;
    index->visited = e.stamp;
    index->current = id;
    return e.seg;
  }
  return nullptr;
}

void ForgetCandidate(SegmentIndex* index) {
  if (index->current < 0) return;
  Entry& e = index->entries[index->current];
  if (e.live) index->count--;
  e.live = 0;
  index->current = -1;
}

bool IndexHeadSegment(SegmentIndex* index, BaseSeg* seg) {
  if (seg->next != index->head || !AddEntry(index, seg)) return false;
  index->head = seg;
  return true;
}

void ForgetSegmentIndex() {
  SegmentIndex* index = &gIndex;
  FreeCellTable(&index->cells);
  std::free(index->entries);
  std::free(index->links);
  std::free(index->everywhere);
  std::free(index->queue);
  std::memset(index, 0, sizeof *index);
}
