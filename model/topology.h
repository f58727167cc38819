// The topology of the collected segments: the rotation order of the segments
// around every vertex (clockwise from up) and the pruning of dangling chains.
#pragma once
#include <cstdint>

#include "basic_suite.h"

struct BaseSeg;
struct BaseVertex;

// Build step 4: vertex and segment extensions, rotation lists, pruning, and
// the closing of every rotation list into a ring. "fe02" for lists that
// contradict themselves.
VLErr BuildTopology();

// -1 when direction 1 comes first clockwise from up (angles in (0, 360]),
// 1 when direction 2 does, 0 when they are the same.
int32_t CompareDirections(double d1x, double d1y, double d2x, double d2y);

// The rotation successor of seg at its end vertex v.
BaseSeg*& RotationNext(BaseSeg* seg, const BaseVertex* v);
