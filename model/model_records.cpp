// Making, linking and freeing the model's records; InitModel and ClearModel.
#include "model/model_records.h"

#include <algorithm>
#include <cstring>

#include "export/texture_upload.h"
#include "model/build_walk.h"
#include "model/geometry.h"
#include "model/segment_index.h"
#include "model/segment_list_index.h"
#include "model/vertex_index.h"
#include "shell/plugin_codes.h"
#include "shell/suites.h"

namespace {

// Records are carved from pool blocks of the host's block memory, one kind
// of record a pool, each block under its records' debug name: a build makes
// hundreds of thousands of records, and one host block each makes the host's
// bookkeeping the larger part of the build. A block goes back to the host
// when its last record is freed. Everything a free needs is in the block
// itself, so that records outlive an unload and reload of the module; only
// the block being filled is remembered here. Blocks grow from one record to
// kRecordsPerBlock, so that small models stay small.
enum { kRecordsPerBlock = 256 };

struct PoolBlock;

// Before every record: the block it lies in. 8 bytes keep the records'
// doubles aligned.
struct RecordHeader {
  PoolBlock* block;
};

struct FreeRecord {
  FreeRecord* next;
};

struct PoolBlock {
  int32_t live;      // records handed out and not freed
  int32_t carved;    // records carved so far
  int32_t capacity;  // records the block holds
  int32_t slotSize;  // header and record
  FreeRecord* freed;  // freed records of this block, to hand out again
};

struct Pool {
  const char* debugName;
  PoolBlock* filling;    // the block new records come from
  int32_t nextCapacity;  // records of the next block
};

Pool gVertexPool = {"BaseVertex", nullptr, 1}, gSegmentPool = {"BaseSeg", nullptr, 1},
     gFoldPool = {"FoldPara", nullptr, 1}, gVertexExtPool = {"DataVertexExt", nullptr, 1},
     gDataExtPool = {"DataSegExt", nullptr, 1}, gModelExtPool = {"ModelSegExt", nullptr, 1},
     gPlanePool = {"Plane", nullptr, 1};

template <typename Record>
Pool* PoolFor();
template <> Pool* PoolFor<BaseVertex>() { return &gVertexPool; }
template <> Pool* PoolFor<BaseSeg>() { return &gSegmentPool; }
template <> Pool* PoolFor<FoldPara>() { return &gFoldPool; }
template <> Pool* PoolFor<DataVertexExt>() { return &gVertexExtPool; }
template <> Pool* PoolFor<DataSegExt>() { return &gDataExtPool; }
template <> Pool* PoolFor<ModelSegExt>() { return &gModelExtPool; }
template <> Pool* PoolFor<Plane>() { return &gPlanePool; }

constexpr size_t SlotSize(size_t recordSize) {
  return (sizeof(RecordHeader) + recordSize + 7) / 8 * 8;
}
constexpr size_t kBlockHeader = (sizeof(PoolBlock) + 7) / 8 * 8;

VLErr TakeRecord(Pool* pool, size_t recordSize, void** record) {
  *record = nullptr;
  PoolBlock* b = pool->filling;
  if (!b || (!b->freed && b->carved == b->capacity)) {
    void* block = nullptr;
    size_t slot = SlotSize(recordSize);
    int32_t capacity = pool->nextCapacity;
    VLErr rc = sBlocks->AllocateBlock(kBlockHeader + slot * (size_t)capacity, pool->debugName, &block);
    if (rc) return rc;
    b = (PoolBlock*)block;
    *b = {0, 0, capacity, (int32_t)slot, nullptr};
    pool->nextCapacity = std::min(2 * capacity, (int32_t)kRecordsPerBlock);
    // The block filled before stays until its records are freed.
    pool->filling = b;
  }
  RecordHeader* header;
  if (b->freed) {
    FreeRecord* f = b->freed;
    b->freed = f->next;
    header = (RecordHeader*)((char*)f - sizeof(RecordHeader));
  } else {
    header = (RecordHeader*)((char*)b + kBlockHeader + (size_t)b->slotSize * b->carved++);
  }
  header->block = b;
  b->live++;
  *record = header + 1;
  std::memset(*record, 0, recordSize);
  return kNoErr;
}

void GiveBackRecord(Pool* pool, void* record) {
  if (!record) return;
  PoolBlock* b = ((RecordHeader*)record - 1)->block;
  if (--b->live == 0) {
    if (pool->filling == b) pool->filling = nullptr;
    sBlocks->FreeBlock(b);
    return;
  }
  FreeRecord* f = (FreeRecord*)record;
  f->next = b->freed;
  b->freed = f;
}

// A model begins with small blocks again, so that every build asks the host
// for the same blocks.
void RestartPools() {
  for (Pool* pool : {&gVertexPool, &gSegmentPool, &gFoldPool, &gVertexExtPool, &gDataExtPool, &gModelExtPool,
                     &gPlanePool}) {
    pool->filling = nullptr;
    pool->nextCapacity = 1;
  }
}

template <typename Record>
VLErr AllocateZeroed(Record** record) {
  void* r;
  VLErr rc = TakeRecord(PoolFor<Record>(), sizeof(Record), &r);
  *record = (Record*)r;
  return rc;
}

template <typename Record>
void FreeIfAny(Record* record) {
  GiveBackRecord(PoolFor<Record>(), record);
}

}  // namespace

VLErr NewVertex(double x, double y, BaseVertex** vertex) {
  VLErr rc = AllocateZeroed(vertex);
  if (rc) return rc;
  (*vertex)->x = (float)x;
  (*vertex)->y = (float)y;
  return kNoErr;
}

VLErr MergeVertex(BaseVertex** list, BaseVertex** vertex) {
  if (!vertex || !*vertex) return kMissingDataErr;
  BaseVertex* v = *vertex;
  BaseVertex* listed = nullptr;
  bool indexed = !ListWalkBuild() && FindCoincidingVertex(list, v->x, v->y, &listed);
  for (BaseVertex* p = indexed ? nullptr : *list; p && !listed; p = p->next)
    if (PointsCoincide(p->x, p->y, v->x, v->y)) listed = p;
  if (listed) {
    FreeVertex(v);
    *vertex = listed;
    return kNoErr;
  }
  v->next = *list;
  *list = v;
  if (indexed) IndexHeadVertex(list, v);
  return kNoErr;
}

VLErr NewSegment(BaseVertex* start, BaseVertex* end, double startCtrlX, double startCtrlY,
                 double endCtrlX, double endCtrlY, int32_t kind, BaseSeg** seg) {
  *seg = nullptr;
  if (!start || !end) return kMissingDataErr;
  if (start == end || PointsCoincide(start->x, start->y, end->x, end->y)) return kNoErr;
  VLErr rc = AllocateZeroed(seg);
  if (rc) return rc;
  BaseSeg* g = *seg;
  g->start = start;
  g->end = end;
  g->startCtrlX = (float)startCtrlX;
  g->startCtrlY = (float)startCtrlY;
  g->endCtrlX = (float)endCtrlX;
  g->endCtrlY = (float)endCtrlY;
  g->kind = kind;
  return kNoErr;
}

VLErr AddSegmentUnique(BaseSeg** list, BaseSeg* seg) {
  if (!seg) return kMissingDataErr;
  BaseSeg* listed = nullptr;
  bool indexed = !ListWalkBuild() && FindEqualSegment(list, seg, &listed);
  for (BaseSeg* p = indexed ? nullptr : *list; p && !listed; p = p->next)
    if (SegmentsEqual(p, seg)) listed = p;
  if (listed) {
    FreeSegment(seg);
    return kNoErr;
  }
  PushSegment(list, seg);
  return kNoErr;
}

void PushSegment(BaseSeg** list, BaseSeg* seg) {
  seg->prev = nullptr;
  seg->next = *list;
  if (*list) (*list)->prev = seg;
  *list = seg;
  NoteSegmentPushed(list, seg);
}

void UnlinkSegment(BaseSeg** list, BaseSeg* seg) {
  NoteSegmentUnlinked(list, seg);
  if (seg->prev)
    seg->prev->next = seg->next;
  else if (*list == seg)
    *list = seg->next;
  if (seg->next) seg->next->prev = seg->prev;
  seg->prev = seg->next = nullptr;
}

void FreeSegment(BaseSeg* seg) {
  if (!seg) return;
  FreeIfAny(seg->fold);
  FreeIfAny(seg->dataExt);
  FreeIfAny(seg->modelExt);
  FreeIfAny(seg);
}

void FreeVertex(BaseVertex* vertex) {
  if (!vertex) return;
  FreeIfAny(vertex->ext);
  FreeIfAny(vertex);
}

VLErr NewFoldPara(int32_t order, float angle, FoldPara** fold) {
  VLErr rc = AllocateZeroed(fold);
  if (rc) return rc;
  (*fold)->order = order;
  (*fold)->angle = angle;
  (*fold)->automatic = order == kAutomaticOrder;
  return kNoErr;
}

VLErr CopyFoldPara(const FoldPara* from, FoldPara** fold) {
  VLErr rc = AllocateZeroed(fold);
  if (rc) return rc;
  **fold = *from;
  return kNoErr;
}

VLErr NewDataVertexExt(DataVertexExt** ext) { return AllocateZeroed(ext); }

VLErr NewDataSegExt(DataSegExt** ext) {
  VLErr rc = AllocateZeroed(ext);
  if (rc) return rc;
  (*ext)->state = kSegLive;
  return kNoErr;
}

VLErr NewModelSegExt(ModelSegExt** ext) { return AllocateZeroed(ext); }

namespace {
int64_t gModelSerial = 0;
}

VLErr NewPlane(Plane** plane) {
  VLErr rc = AllocateZeroed(plane);
  if (rc) return rc;
  (*plane)->depth = -1;
  return kNoErr;
}

void FreePlane(Plane* plane) { FreeIfAny(plane); }

int64_t ModelSerial() { return gModelSerial; }

VLErr InitModel(ModelState* model) {
  if (!model) return kMissingDataErr;
  gModelSerial++;
  ForgetVertexIndex();
  ForgetSegmentIndex();
  RestartPools();
  std::memset(model, 0, sizeof *model);
  model->orderList[0] = kOrderListFirst;
  return kNoErr;
}

VLErr ClearModel(ModelState* model) {
  if (!model) return kMissingDataErr;
  // The indexes point into the lists freed here.
  ForgetVertexIndex();
  ForgetSegmentIndex();
  for (BaseVertex* v = model->vertices; v;) {
    BaseVertex* next = v->next;
    FreeVertex(v);
    v = next;
  }
  for (BaseSeg* g = model->segments; g;) {
    BaseSeg* next = g->next;
    FreeSegment(g);
    g = next;
  }
  for (Plane* p = model->planes; p;) {
    Plane* next = p->next;
    FreePlane(p);
    p = next;
  }
  FreeTexture(&model->texture);
  // Tiles are the export's and are normally gone; none may outlive the model.
  for (Texture& tile : model->tiles) FreeTexture(&tile);
  FreeVertex(model->basePoint);
  model->vertices = nullptr;
  model->segments = nullptr;
  model->planes = nullptr;
  model->basePoint = nullptr;
  model->basePlane = nullptr;
  model->orderCount = 0;
  model->valid = 0;
  return kNoErr;
}
