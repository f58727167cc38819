// The colour table that all drawing names its colours from, the sub-pixel
// jitter tables of the accumulation passes and the jittered projection.
#pragma once
#include <cstdint>

enum {
  kColourBlack = 0,
  kColourWhite = 1,  // 0.95, the clear colour of the flat checker views
  kBackgroundColourCount = 16,  // entries 0..15 are the background list
  kColourBackground = 16,       // follows backgroundColour of the view environment
  kColourHighlight = 18,
};

// Writes the entry's red, green, blue and alpha into colour. An index that
// names no entry (17, negative, above 18) writes opaque black and answers false.
bool ColourOf(int32_t index, float colour[4]);

// Sub-pixel offset of accumulation pass `pass` out of `passes`: the tables
// for 4 and 8 passes; (0, 0) for any other count or a pass at or beyond it.
void JitterOffset(int32_t passes, int32_t pass, double* dx, double* dy);

// Replaces the current matrix (the caller has selected the projection) by the
// frustum shifted by (pixelDx, pixelDy) pixels of the current viewport.
void JitteredFrustum(double left, double right, double bottom, double top, double zNear,
                     double zFar, double pixelDx, double pixelDy);
