// Stencil marks of one face at a time: 2 where its fill is the nearest
// surface, 3 on its lines' other pixels, 0 everywhere once the face is
// drawn.
#include "render/hiding_faces.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "shell/parameter_blocks.h"
#include "ui/view_environment.h"

namespace {

constexpr GLint kNearest = 2, kBeyond = 3, kMarks = 3;  // kBeyond has kNearest's bit
// How far, in pixels, the plane is continued beyond the face: a line's
// pixels lie within a pixel of it.
constexpr double kReachPixels = 3.0;

void Sub(const double a[3], const double b[3], double out[3]) {
  for (int i = 0; i < 3; i++) out[i] = a[i] - b[i];
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

bool Normalize(double v[3]) {
  double length = std::sqrt(Dot(v, v));
  if (!(length > 0)) return false;
  for (int i = 0; i < 3; i++) v[i] /= length;
  return true;
}

// Pixels one unit along `axis` spans on screen at `at`, 0 when it cannot be
// projected.
double PixelsAlong(const double at[3], const double axis[3], double size) {
  double modelview[16], projection[16];
  GLint viewport[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetIntegerv(GL_VIEWPORT, viewport);
  double a[3], b[3];
  if (!gluProject(at[0], at[1], at[2], modelview, projection, viewport, &a[0], &a[1], &a[2])) return 0;
  if (!gluProject(at[0] + axis[0] * size, at[1] + axis[1] * size, at[2] + axis[2] * size, modelview,
                  projection, viewport, &b[0], &b[1], &b[2]))
    return 0;
  return std::hypot(b[0] - a[0], b[1] - a[1]) / size;
}

// The corners of the face's plane over its span grown by a few pixels each
// way. False when the span has no area (nor has the face).
bool ReachCorners(const double (*span)[3], double reach[4][3]) {
  double u[3], v[3], n[3], w[3];
  Sub(span[1], span[0], u);
  Sub(span[3], span[0], w);
  Cross(u, w, n);
  if (!Normalize(u) || !Normalize(n)) return false;
  Cross(n, u, v);
  double centre[3] = {0, 0, 0};
  for (int k = 0; k < 4; k++)
    for (int i = 0; i < 3; i++) centre[i] += span[k][i] / 4;
  double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
  for (int k = 0; k < 4; k++) {
    double d[3];
    Sub(span[k], centre, d);
    double s[2] = {Dot(d, u), Dot(d, v)};
    for (int i = 0; i < 2; i++) lo[i] = std::fmin(lo[i], s[i]), hi[i] = std::fmax(hi[i], s[i]);
  }
  double size = std::fmax(hi[0] - lo[0], hi[1] - lo[1]);
  if (!(size > 0)) return false;
  const double* axes[2] = {u, v};
  for (int i = 0; i < 2; i++) {
    // Seen almost edge-on a pixel is far along the plane; no further than
    // the face's own size, past which the lines' own depths take over.
    double pixels = PixelsAlong(centre, axes[i], size);
    double grow = pixels > kReachPixels / size ? kReachPixels / pixels : size;
    lo[i] -= grow;
    hi[i] += grow;
  }
  const double corners[4][2] = {{lo[0], lo[1]}, {hi[0], lo[1]}, {hi[0], hi[1]}, {lo[0], hi[1]}};
  for (int k = 0; k < 4; k++)
    for (int i = 0; i < 3; i++) reach[k][i] = centre[i] + corners[k][0] * u[i] + corners[k][1] * v[i];
  return true;
}

void DrawQuad(const double quad[4][3]) {
  glBegin(GL_QUADS);
  for (int k = 0; k < 4; k++) glVertex3dv(quad[k]);
  glEnd();
}

// The stencil test and what a fragment that passes it does to the marks,
// by whether it fails or passes the depth test.
void Marks(GLenum func, GLint ref, GLuint mask, GLenum depthFail, GLenum depthPass) {
  glStencilFunc(func, ref, mask);
  glStencilOp(GL_KEEP, depthFail, depthPass);
}

void Writes(GLboolean colour, GLboolean depth) {
  glColorMask(colour, colour, colour, colour);
  glDepthMask(depth);
}

}  // namespace

void DrawHidingFace(const HidingFace* f, const float line[4]) {
  glEnable(GL_STENCIL_TEST);
  glStencilMask(kMarks);
  // The fill, marking where it is the nearest.
  Marks(GL_ALWAYS, kNearest, kMarks, GL_KEEP, GL_REPLACE);
  glColor4fv(gViewEnvironment->backgroundColour);
  f->fill(f->face);
  // The lines there, leaving the fill's depth for the faces drawn later to
  // compare with.
  Marks(GL_EQUAL, kNearest, kMarks, GL_KEEP, GL_KEEP);
  glDepthFunc(GL_ALWAYS);
  Writes(GL_TRUE, GL_FALSE);
  glColor4fv(line);
  f->lines(f->face);
  // Their other pixels marked: hidden ones and those beyond the fill.
  Marks(GL_NOTEQUAL, kBeyond, kNearest, GL_REPLACE, GL_REPLACE);
  Writes(GL_FALSE, GL_FALSE);
  f->lines(f->face);
  // There the face's plane, continued, in the depth test, clearing each mark
  // it meets; then what it did not reach (a face seen edge-on) by the lines'
  // own depths.
  glDepthFunc(GL_LEQUAL);
  Writes(GL_TRUE, GL_TRUE);
  Marks(GL_EQUAL, kBeyond, kMarks, GL_ZERO, GL_ZERO);
  double reach[4][3];
  bool flat = ReachCorners(f->span, reach);
  if (flat) DrawQuad(reach);
  f->lines(f->face);
  // The fill's marks cleared, under the plane that holds the fill.
  Writes(GL_FALSE, GL_FALSE);
  Marks(GL_ALWAYS, 0, kMarks, GL_ZERO, GL_ZERO);
  if (flat) DrawQuad(reach);
  Writes(GL_TRUE, GL_TRUE);
  Marks(GL_ALWAYS, 0, kMarks, GL_KEEP, GL_KEEP);
  glDisable(GL_STENCIL_TEST);
}
