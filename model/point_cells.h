// Items of a list by the grid cell of a point of each (a vertex's position, a
// segment's start), so that the items whose point coincides with a given
// point are found among the cells that the square of coinciding points meets
// instead of along the whole list. Items are stamped in the order they
// joined the list's head: of several matches the one found is the newest,
// the first in list order, the one a walk of the list finds. The vertex merge
// and the segment lists of AddSegmentUnique keep their items this way.
#pragma once
#include <cstdint>

#include "model/cell_table.h"

struct PointLink {
  const void* item;
  int64_t stamp;  // larger: nearer the head of the list
  int32_t next;   // the cell's next older link
};

struct PointCells {
  CellTable cells;
  PointLink* links;
  int32_t count, capacity;
  int64_t nextStamp;
};

// Whether a listed item matches what is looked for.
typedef bool (*PointItemMatch)(const void* item, const void* key);

// Adds item, at (x, y), as the newest. An item at a point that is not finite
// coincides with nothing and is left out. False when memory runs out.
bool AddPointItem(PointCells* pc, double x, double y, const void* item);
// Takes out item, added at (x, y); nothing when it is not there.
void RemovePointItem(PointCells* pc, double x, double y, const void* item);
// Of the items whose point may coincide with (x, y) and that are newer than
// *stamp (-1: any), the newest that `match` accepts for key, its stamp in
// *stamp; none when no such item matches.
const void* NewestMatchNear(PointCells* pc, double x, double y, PointItemMatch match, const void* key,
                            int64_t* stamp);
void FreePointCells(PointCells* pc);
