// Geometric primitives of the dieline model and every tolerance it uses (those
// that judge lines shared with the host, in line_tolerances.h).
// Units: document points (1/72 inch), y up. Faces are traced counter-
// clockwise (interior on the left), the outer contour of a connected part
// clockwise. Coordinates are stored as floats and computed in doubles.
#pragma once
#include <cstdint>

#include "line_tolerances.h"  // kParallel, kParallelSine, kDefaultDistanceTolerance

struct BaseSeg;

// Two points coincide when each coordinate differs by at most this (inclusive).
constexpr double kCoincidence = 0.01;
// A curve piece is flat when its 8-chord polyline is at most this longer than its chord.
constexpr double kFlatness = 0.01;
// Vectors shorter than this have no direction.
constexpr double kMinLength = 0.0001;
// Creases shorter than this times the half extent become cuts.
constexpr double kShortCreaseFactor = 0.005;
// A boundary of n segments is a face when its corner angles sum to (n - 2) * 180
// and an outer contour at (n + 2) * 180, within these factors.
constexpr double kAngleSumLow = 179.9;
constexpr double kAngleSumHigh = 180.1;
// Degrees per radian are taken with pi in single precision.
constexpr float kPiSingle = 3.1415927f;

// The distance tolerance of "documentdata" (crossings, points on segments).
double DistanceTolerance();

bool PointsCoincide(double ax, double ay, double bx, double by);
// Same ends and control points, in the same or the opposite direction.
bool SegmentsEqual(const BaseSeg* a, const BaseSeg* b);
// 1 when the point coincides with the end vertex, else 0 when with the start,
// else -1.
int32_t EndIndex(const BaseSeg* seg, double x, double y);
double SegmentLength(const BaseSeg* seg);
// Unit vector start -> end for index 0, end -> start for index 1, else 0,0.
void SegmentDirection(const BaseSeg* seg, int32_t endIndex, double* dx, double* dy);
// Divides a vector of length >= kMinLength by its length; a shorter one
// becomes 0,0 and the answer is false.
bool Normalize(double* x, double* y);
