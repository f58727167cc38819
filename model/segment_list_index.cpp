// The watched segment lists' hashed cells; see segment_list_index.h.
#include "model/segment_list_index.h"


#include "model/geometry.h"
#include "model/model_records.h"
#include "model/point_cells.h"

namespace {

// An insertion watches its three working lists.
enum { kWatchedLists = 3 };
// Lists shorter than this are scanned.
enum { kIndexedLength = 16 };

struct WatchedList {
  BaseSeg** list;  // none: a free slot
  int32_t length;
  int32_t indexed;
  int32_t failed;  // memory ran out: scanned until no longer watched
  PointCells cells;
};

// Free slots and lists without an index hold empty cells.
WatchedList gWatched[kWatchedLists];
int32_t gWatchedCount;

WatchedList* Watched(BaseSeg** list) {
  if (!gWatchedCount) return nullptr;
  for (WatchedList& w : gWatched)
    if (w.list == list) return &w;
  return nullptr;
}

void DropIndex(WatchedList* w) {
  FreePointCells(&w->cells);
  w->indexed = 0;
}

bool AddSegment(WatchedList* w, const BaseSeg* seg) {
  return AddPointItem(&w->cells, seg->start->x, seg->start->y, seg);
}

// Indexes the whole list, the segments nearer the head stamped larger.
bool MakeIndex(WatchedList* w) {
  const BaseSeg* tail = *w->list;
  while (tail && tail->next) tail = tail->next;
  for (const BaseSeg* g = tail; g; g = g->prev)
    if (!AddSegment(w, g)) return false;
  w->indexed = 1;
  return true;
}

bool EqualTo(const void* listed, const void* seg) {
  return SegmentsEqual((const BaseSeg*)listed, (const BaseSeg*)seg);
}

}  // namespace

void WatchSegmentList(BaseSeg** list) {
  if (Watched(list)) return;
  for (WatchedList& w : gWatched) {
    if (w.list) continue;
    w.list = list;
    w.length = w.indexed = w.failed = 0;  // the list starts empty
    gWatchedCount++;
    return;
  }
}

void StopWatchingSegmentList(BaseSeg** list) {
  WatchedList* w = Watched(list);
  if (!w) return;
  if (w->indexed) DropIndex(w);
  w->list = nullptr;
  gWatchedCount--;
}

bool FindEqualSegment(BaseSeg** list, const BaseSeg* seg, BaseSeg** found) {
  *found = nullptr;
  WatchedList* w = Watched(list);
  if (!w || !w->indexed) return false;
  int64_t stamp = -1;
  const void* equal = NewestMatchNear(&w->cells, seg->start->x, seg->start->y, EqualTo, seg, &stamp);
  // A newer one whose start lies at seg's end runs the other way.
  if (const void* reversed = NewestMatchNear(&w->cells, seg->end->x, seg->end->y, EqualTo, seg, &stamp))
    equal = reversed;
  *found = (BaseSeg*)equal;
  return true;
}

void NoteSegmentPushed(BaseSeg** list, BaseSeg* seg) {
  WatchedList* w = Watched(list);
  if (!w) return;
  w->length++;
  if (w->failed) return;
  bool ok = w->indexed ? AddSegment(w, seg) : w->length < kIndexedLength || MakeIndex(w);
  if (!ok) {
    DropIndex(w);
    w->failed = 1;
  }
}

void NoteSegmentUnlinked(BaseSeg** list, const BaseSeg* seg) {
  WatchedList* w = Watched(list);
  if (!w) return;
  w->length--;
  if (w->indexed) RemovePointItem(&w->cells, seg->start->x, seg->start->y, seg);
}
