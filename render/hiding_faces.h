// The hidden-line drawing of a board's faces, exact however thin the board is
// on screen. The thin surface's fills lie a polygon offset behind their
// lines; a board can be thinner on screen than that offset, and the lines of
// a panel one board further in would show through the panel over it. Here
// every fill lies at its true depth, and a face's lines show where the face
// is the nearest surface, whatever depth a line gets from its own
// rasterizing, and elsewhere (a line's pixels beyond its fill, or hidden)
// where the face's own plane, continued there, lies in front of what the
// pixel shows. Needs two bits of stencil, clear when a face starts and left
// clear.
#pragma once
#include <cstdint>

// One flat face: its fill and its lines in the current transform, and the
// corners of a quadrilateral in its plane that spans it (a face that is not
// flat would show its far lines through its near side).
struct HidingFace {
  void (*fill)(const void* face);
  void (*lines)(const void* face);
  const void* face;
  const double (*span)[3];  // four corners
};

// Draws the face with the fill in the background colour and the lines in
// `line`. Depth test on, lighting and texturing off as the hidden-line mode
// has them; leaves the stencil test off, depth writes on, the colour mask
// whole and the less-or-equal depth test.
void DrawHidingFace(const HidingFace* face, const float line[4]);
