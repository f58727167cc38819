// Plane finding: tracing the faces of the segment graph into planes,
// classifying them by the turning angles of their boundaries, and deciding for
// every contour which panel encloses it.
#pragma once
#include "basic_suite.h"

struct BaseSeg;
struct BaseVertex;
struct Plane;

// Build step 9: a ModelSegExt for every segment, then both faces of every
// live segment in list order, new planes at the head of the plane list.
VLErr TraceFaces();
// Traces the face on the side of `first` walked away from `start`. No plane
// and no error when that side is already traced.
VLErr TraceFace(BaseSeg* first, BaseVertex* start, Plane** plane);
// Sets the plane's state from its boundary; a broken boundary leaves it.
void ClassifyPlane(Plane* plane);
// Build step 10: ClassifyPlane on every plane in list order.
VLErr ClassifyPlanes();
// Build step 11: containers, hole and inner contour chains. Always 0.
VLErr AssignContainers();
// Whether the point lies inside the plane's boundary walk or on it; holes and
// inner contours take no part.
bool PointInContour(double x, double y, const Plane* plane);
// Whether every vertex of a's boundary walk is PointInContour of b.
bool ContourInside(const Plane* a, const Plane* b);
