// The scenes the platform's GL tests draw and the checks they make, shared by
// the window tests, the bitmap tests and the probe module.
#pragma once
#include <cstdint>

#include "host/platform/platform.h"

namespace platscene {

struct Rgb {
  int r, g, b;
};

// The colours of the scenes: a red triangle (or square) on blue.
constexpr Rgb kClear = {0, 0, 255};
constexpr Rgb kShape = {255, 0, 0};

// The viewer's request: window, GL, double buffer, RGBA 24 + alpha 8, accumulation
// 16 a channel, depth 32, stencil 4. With drawToBitmap the off-screen one.
PlatPixelFormat ViewerRequest(bool drawToBitmap);

// Chooses and sets the format for the request and makes a new context current
// on dc; null on any failure.
PlatGLContext MakeContextOn(PlatDC dc);

// Clears to kClear and draws the kShape triangle (-1, 1), (0, 1), (-1, 0) in
// normalised device coordinates: it fills the top-left corner only, so a
// flipped or mirrored image shows at once.
void DrawCornerTriangle();

// Clears to kClear and fills the square (-0.5, -0.5) .. (0.5, 0.5) in kShape,
// tessellated by GLU with the gl* functions as its callbacks.
void DrawTessellatedSquare();

// True when the RGBA pixel at p matches c within 2 a channel.
bool Matches(const uint8_t* p, Rgb c);

}  // namespace platscene
