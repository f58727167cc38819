// The model's geometric primitives.
#include "model/geometry.h"

#include <cmath>

#include "model/model_records.h"
#include "shell/parameter_blocks.h"

double DistanceTolerance() {
  return gDocumentData ? gDocumentData->tolerance : kDefaultDistanceTolerance;
}

bool PointsCoincide(double ax, double ay, double bx, double by) {
  return std::fabs(ax - bx) <= kCoincidence && std::fabs(ay - by) <= kCoincidence;
}

bool SegmentsEqual(const BaseSeg* a, const BaseSeg* b) {
  if (PointsCoincide(a->start->x, a->start->y, b->start->x, b->start->y) &&
      PointsCoincide(a->end->x, a->end->y, b->end->x, b->end->y) &&
      PointsCoincide(a->startCtrlX, a->startCtrlY, b->startCtrlX, b->startCtrlY) &&
      PointsCoincide(a->endCtrlX, a->endCtrlY, b->endCtrlX, b->endCtrlY))
    return true;
  return PointsCoincide(a->start->x, a->start->y, b->end->x, b->end->y) &&
         PointsCoincide(a->end->x, a->end->y, b->start->x, b->start->y) &&
         PointsCoincide(a->startCtrlX, a->startCtrlY, b->endCtrlX, b->endCtrlY) &&
         PointsCoincide(a->endCtrlX, a->endCtrlY, b->startCtrlX, b->startCtrlY);
}

int32_t EndIndex(const BaseSeg* seg, double x, double y) {
  if (PointsCoincide(x, y, seg->end->x, seg->end->y)) return 1;
  if (PointsCoincide(x, y, seg->start->x, seg->start->y)) return 0;
  return -1;
}

double SegmentLength(const BaseSeg* seg) {
  return std::hypot((double)seg->end->x - seg->start->x, (double)seg->end->y - seg->start->y);
}

void SegmentDirection(const BaseSeg* seg, int32_t endIndex, double* dx, double* dy) {
  double x = (double)seg->end->x - seg->start->x;
  double y = (double)seg->end->y - seg->start->y;
  if (endIndex == 1) {
    x = -x;
    y = -y;
  } else if (endIndex != 0) {
    *dx = *dy = 0;
    return;
  }
  Normalize(&x, &y);
  *dx = x;
  *dy = y;
}

bool Normalize(double* x, double* y) {
  double length = std::hypot(*x, *y);
  if (!(length >= kMinLength) || !std::isfinite(length)) {
    *x = *y = 0;
    return false;
  }
  *x /= length;
  *y /= length;
  return true;
}
