// Hashed vertex cells; see vertex_index.h.
#include "model/vertex_index.h"

#include <cstdlib>
#include <cstring>

#include "model/geometry.h"
#include "model/model_records.h"
#include "model/point_cells.h"

namespace {

struct VertexIndex {
  BaseVertex** list;
  BaseVertex* head;
  PointCells cells;
};

VertexIndex gIndex;

bool AddVertex(VertexIndex* index, const BaseVertex* v) { return AddPointItem(&index->cells, v->x, v->y, v); }

// Makes the index of *list again, vertices nearer the head stamped larger.
bool Remake(VertexIndex* index, BaseVertex** list) {
  ForgetVertexIndex();
  index->list = list;
  index->head = *list;
  int64_t n = 0;
  for (BaseVertex* v = *list; v; v = v->next) n++;
  BaseVertex** order = (BaseVertex**)std::malloc(sizeof(BaseVertex*) * (size_t)(n ? n : 1));
  if (!order) return false;
  int64_t i = n;
  for (BaseVertex* v = *list; v; v = v->next) order[--i] = v;
  bool ok = true;
  for (i = 0; i < n && ok; i++) ok = AddVertex(index, order[i]);
  std::free(order);
  if (!ok) ForgetVertexIndex();
  return ok;
}

struct Point {
  double x, y;
};

bool CoincidesWith(const void* vertex, const void* point) {
  const BaseVertex* v = (const BaseVertex*)vertex;
  const Point* p = (const Point*)point;
  return PointsCoincide(v->x, v->y, p->x, p->y);
}

}  // namespace

bool FindCoincidingVertex(BaseVertex** list, double x, double y, BaseVertex** found) {
  VertexIndex* index = &gIndex;
  *found = nullptr;
  if ((index->list != list || index->head != *list) && !Remake(index, list)) return false;
  Point point = {x, y};
  int64_t stamp = -1;
  *found = (BaseVertex*)NewestMatchNear(&index->cells, x, y, CoincidesWith, &point, &stamp);
  return true;
}

void IndexHeadVertex(BaseVertex** list, BaseVertex* v) {
  VertexIndex* index = &gIndex;
  // Another list, or a failed addition: made again when next asked.
  if (index->list != list || v->next != index->head || !AddVertex(index, v)) {
    ForgetVertexIndex();
    return;
  }
  index->head = v;
}

void ForgetVertexIndex() {
  VertexIndex* index = &gIndex;
  FreePointCells(&index->cells);
  std::memset(index, 0, sizeof *index);
}
