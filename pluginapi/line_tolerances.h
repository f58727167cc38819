// The tolerances with which the plug-in's model build reads a document's cut
// and crease lines. The host's healing and its warnings judge lines with the
// same numbers, so that what they call touching, parallel or one line is what
// the build takes for it. Units: document points.
#pragma once

// Two segment lines are parallel when |cross product| of their vectors is at
// or below kParallel and also at or below kParallelSine times the product of
// their lengths (under about 0.006 degrees): short pieces at a clear angle
// cross, however small their cross product. Parallel lines are one line when
// the cross product of the offset with the new segment is at or below
// kParallel, and so is the offset's distance itself.
constexpr double kParallel = 0.01;
constexpr double kParallelSine = 1e-4;
// The distance tolerance of crossings and points on segments when no
// "documentdata" block is present.
constexpr double kDefaultDistanceTolerance = 0.02;
