// Items by hashed point cells; see point_cells.h.
#include "model/point_cells.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "model/geometry.h"

namespace {

// Cells much larger than the coincidence, so that the square of points that
// coincide with a point mostly lies in one cell; the margin covers the
// rounding of the coordinates' difference.
constexpr double kPointCell = 1;
constexpr double kReach = kCoincidence * 1.01;

}  // namespace

bool AddPointItem(PointCells* pc, double x, double y, const void* item) {
  if (!std::isfinite(x) || !std::isfinite(y)) return true;
  if (pc->count == pc->capacity) {
    int32_t capacity = pc->capacity ? 2 * pc->capacity : 1024;
    void* grown = capacity > 0 ? std::realloc(pc->links, sizeof(PointLink) * (size_t)capacity) : nullptr;
    if (!grown) return false;
    pc->links = (PointLink*)grown;
    pc->capacity = capacity;
  }
  int32_t* chain = CellChain(&pc->cells, CellOf(x, kPointCell), CellOf(y, kPointCell), true);
  if (!chain) return false;
  pc->links[pc->count] = {item, pc->nextStamp++, *chain};
  *chain = pc->count++;
  return true;
}

void RemovePointItem(PointCells* pc, double x, double y, const void* item) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  int32_t* at = CellChain(&pc->cells, CellOf(x, kPointCell), CellOf(y, kPointCell), false);
  while (at && *at != kNoChain) {
    PointLink& link = pc->links[*at];
    if (link.item == item) {
      *at = link.next;
      return;
    }
    at = &link.next;
  }
}

const void* NewestMatchNear(PointCells* pc, double x, double y, PointItemMatch match, const void* key,
                            int64_t* stamp) {
  if (!std::isfinite(x) || !std::isfinite(y)) return nullptr;
  int64_t cx0 = CellOf(x - kReach, kPointCell), cx1 = CellOf(x + kReach, kPointCell);
  int64_t cy0 = CellOf(y - kReach, kPointCell), cy1 = CellOf(y + kReach, kPointCell);
  const void* found = nullptr;
  for (int64_t i = cx0; i <= cx1; i++) {
    for (int64_t j = cy0; j <= cy1; j++) {
      int32_t* chain = CellChain(&pc->cells, i, j, false);
      // The chain runs from the newest; its first match is the cell's first in list order.
      for (int32_t k = chain ? *chain : kNoChain; k != kNoChain; k = pc->links[k].next) {
        const PointLink& link = pc->links[k];
        if (link.stamp <= *stamp) break;
        if (match(link.item, key)) {
          *stamp = link.stamp;
          found = link.item;
          break;
        }
      }
    }
  }
  return found;
}

void FreePointCells(PointCells* pc) {
  FreeCellTable(&pc->cells);
  std::free(pc->links);
  std::memset(pc, 0, sizeof *pc);
}
