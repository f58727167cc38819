// What a panel and the gap at its crease look like in each draw mode: solid,
// wire frame, hidden line, white paper and transparent.
#pragma once
#include <cstdint>

#include "basic_suite.h"

struct FoldedPanel;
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

// How this frame draws a panel: the z of its printed face and of its back in
// its own frame (equal for the thin surface), whether the board's cut edges
// are thick enough on screen to be drawn, and whether the hidden-line mode
// marks a board's faces in the stencil buffer (see DrawPanel).
struct BoardLook {
  double front, back;
  int32_t edges;
  int32_t markFaces;
};

// Draws one panel in its current transform. A board shows its printed face
// and its back; in the transparent mode only its printed face, whose blend
// would otherwise double. Its cut edges are a band in the board colour (in
// the hidden-line mode the background's, hiding what lies behind).
//
// The hidden-line fills of the thin surface lie a polygon offset behind
// their lines. A board can be thinner on screen than that offset, and the
// lines of a panel one board further in would show through the one that
// covers it; so where the faces are marked, every fill lies at its true depth
// and each face's lines are drawn where that face is the nearest surface,
// whatever the depth a line gets from its own rasterizing, and where the
// face does not reach, in front of anything nearer than them.
//
// Leaves the GL state as it found it: lighting on, blending off, depth writes
// on, polygon offset, culling and the stencil test off, texturing as the two
// texture switches say. Always 0.
VLErr DrawPanel(const Plane* panel, int32_t drawMode, const BoardLook* look);

// Draws what closes the crease a panel turned about, in the panel's frame
// (right after its hinge): between the child's edge and the parent's on the
// printed faces, and for a board on the backs too. The thin surface has only
// the printed faces' gap and nothing for a negative turn, where they overlap.
void DrawFoldGap(const FoldedPanel* folded, int32_t drawMode, const BoardLook* look);
