// What a panel and the gap at its crease look like in each draw mode: solid,
// wire frame, hidden line, white paper and transparent.
#pragma once
#include <cstdint>

#include "basic_suite.h"

struct BaseSeg;
struct Plane;

enum DrawMode : int32_t {
  kDrawSolid = 0,
  kDrawWireFrame = 1,
  kDrawHiddenLine = 2,
  kDrawWhitePaper = 3,
  kDrawTransparent = 4,
};

// Panels are surfaces without thickness lifted 0.1 mm (in points) above
// their hinge plane.
constexpr double kSurfaceHeight = 0.28346456692913385;
constexpr double kDegreesToRadians = 0.0174532925;

// The line colour of the hidden-line mode on the current background: black
// when any of its red, green and blue is above 0.6, else the table's white.
void HiddenLineColour(float colour[4]);

// Draws one panel in its current transform. Leaves the GL state as it found
// it: lighting on, blending off, depth writes on, polygon offset and culling
// off, texturing as the two texture switches say. Always 0.
VLErr DrawPanel(const Plane* panel, int32_t drawMode);

// Draws the quadrilateral that closes the gap at crease `crease` turned by
// `angle` degrees, in the child's frame (right after the hinge rotation);
// `arrivalEnd` is the end of the crease at which the parent's boundary walk
// met it. Nothing for a negative angle, where the faces overlap.
void DrawFoldGap(double angle, const BaseSeg* crease, int32_t arrivalEnd, int32_t drawMode);
