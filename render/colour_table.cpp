// The colour table, the jitter tables and the jittered frustum.
#include "render/colour_table.h"

#include <GL/gl.h>

#include <cstring>

#include "shell/parameter_blocks.h"
#include "ui/view_environment.h"

namespace {

// Looks up colours and sub-pixel offsets in constant tables and builds the projection that applies
// such an offset. For an accumulation pass, the pair from JitterOffset can go to JitteredFrustum
// as its pixel shift. Row numbers are the colour indices used by the callers, so rows must keep
// their places, and row 17 must stay opaque black because ColourOf falls back on it.
const float kColours[19][4] = {
    {0, 0, 0, 1},          {0.95f, 0.95f, 0.95f, 1}, {0.9f, 0, 0, 1},
    {0.5f, 0.1f, 0.1f, 1}, {0.9f, 0.7f, 0.3f, 1},    {0.9f, 0.9f, 0, 1},
    {0, 0.9f, 0, 1},       {0.2f, 0.55f, 0.3f, 1},   {0, 0.9f, 0.9f, 1},
    {0.15f, 0.35f, 0.55f, 1}, {0, 0, 0.9f, 1},       {0.8f, 0.45f, 0.9f, 1},
    {0.45f, 0.25f, 0.45f, 1}, {0.9f, 0, 0.9f, 1},    {0.7f, 0.7f, 0.7f, 1},
    {0.4f, 0.4f, 0.4f, 1},
    {0, 0, 0, 1},  // 16: the background, read from the view environment
    {0, 0, 0, 1},  // 17: no entry
    {0.2f, 0.6f, 0.8f, 1},
};

// Offsets are fractions of a pixel. In both tables x and y each average 0.5, so the accumulated
// picture is centred half a pixel away from an unshifted one.
const double kJitter4[4][2] = {{0.375, 0.25}, {0.125, 0.75}, {0.875, 0.25}, {0.625, 0.75}};
const double kJitter8[8][2] = {{0.5625, 0.4375}, {0.0625, 0.9375}, {0.3125, 0.6875},
                               {0.6875, 0.8125}, {0.8125, 0.1875}, {0.9375, 0.5625},
                               {0.4375, 0.0625}, {0.1875, 0.3125}};

}  // namespace

bool ColourOf(int32_t index, float colour[4]) {
  // Without a view environment index 16 goes on to the table, writes its black row and still
  // answers true.
  if (index == kColourBackground && gViewEnvironment) {
    std::memcpy(colour, gViewEnvironment->backgroundColour, 4 * sizeof(float));
    return true;
  }
  // The range is settled before the table is read, so an index such as -1 or 40 reads row 17 and
  // never memory outside the table.
  bool known = index >= 0 && index <= kColourHighlight && index != 17;
  std::memcpy(colour, kColours[known ? index : 17], 4 * sizeof(float));
  return known;
}

// The pass must fit the table of its own count: pass 5 of 8 gives (0.9375, 0.5625), pass 5 of 4
// gives (0, 0).
void JitterOffset(int32_t passes, int32_t pass, double* dx, double* dy) {
  const double* entry = nullptr;
  if (passes == 4 && pass >= 0 && pass < 4) entry = kJitter4[pass];
  if (passes == 8 && pass >= 0 && pass < 8) entry = kJitter8[pass];
  *dx = entry ? entry[0] : 0.0;
  *dy = entry ? entry[1] : 0.0;
}

// The viewport must already be set, as it converts pixels to units of the near plane.
void JitteredFrustum(double left, double right, double bottom, double top, double zNear,
                     double zFar, double pixelDx, double pixelDy) {
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  // An empty viewport would divide by zero; no shift is the sound answer.
  double w = viewport[2] > 0 ? viewport[2] : 0.0, h = viewport[3] > 0 ? viewport[3] : 0.0;
  // Moving the window left moves the picture right, hence the minus. From -1 to 1 over 800 pixels,
  // a shift of 0.5 gives dx = -2 × 0.5 / 800 = -0.00125. Both edges move by the same amount, so
  // the scale does not change.
  double dx = w > 0 ? -(right - left) * pixelDx / w : 0.0;
  double dy = h > 0 ? -(top - bottom) * pixelDy / h : 0.0;
  // glFrustum multiplies onto the current matrix, so without the reset the shifts of successive
  // passes would pile up.
  glLoadIdentity();
  glFrustum(left + dx, right + dx, bottom + dy, top + dy, zNear, zFar);
}
