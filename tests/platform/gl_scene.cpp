// The shared test scenes: pixel formats of the viewer's request, context
// set-up, a corner triangle and a GLU-tessellated square.
#include "gl_scene.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdlib>

namespace platscene {

// Provides the scenes and set-up that the GL tests share. MakeContextOn builds a request, picks
// and sets a format, then creates a context and makes it current; the drawing functions need such
// a context. Both drawings start from the same cleared state, and Matches compares the resulting
// pixels with the scene colours.
PlatPixelFormat ViewerRequest(bool drawToBitmap) {
  PlatPixelFormat f{};
  f.flags = PLAT_PF_SUPPORT_GL |
            (drawToBitmap ? PLAT_PF_DRAW_TO_BITMAP : PLAT_PF_DRAW_TO_WINDOW | PLAT_PF_DOUBLEBUFFER);
  f.pixelType = PLAT_PIXEL_RGBA;
  f.colorBits = 24;
  f.alphaBits = 8;
  f.accumBits = 64;
  f.accumRedBits = f.accumGreenBits = f.accumBlueBits = f.accumAlphaBits = 16;
  f.depthBits = 32;
  f.stencilBits = 4;
  return f;
}

PlatGLContext MakeContextOn(PlatDC dc) {
  // Only memory device contexts hold a bitmap.
  PlatPixelFormat request = ViewerRequest(PlatGetSelectedBitmap(dc) != nullptr);
  int32_t format = PlatChoosePixelFormat(dc, &request);
  // The format must be set before the context is created, since a device context without one gets
  // no context.
  if (!format || !PlatSetPixelFormat(dc, format)) return nullptr;
  PlatGLContext context = PlatCreateContext(dc);
  if (context && !PlatMakeCurrent(dc, context)) {
    // Deleting here means a caller gets either a context that is current or null, with nothing
    // left over to release.
    PlatDeleteContext(context);
    return nullptr;
  }
  return context;
}

static void Clear() {
  glClearColor(kClear.r / 255.0f, kClear.g / 255.0f, kClear.b / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // With both matrices at identity, vertex coordinates run from -1 to 1 across the viewport, with
  // y pointing up.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor3ub((GLubyte)kShape.r, (GLubyte)kShape.g, (GLubyte)kShape.b);
}

void DrawCornerTriangle() {
  Clear();
  glBegin(GL_TRIANGLES);
  glVertex2f(-1.0f, 1.0f);
  glVertex2f(0.0f, 1.0f);
  glVertex2f(-1.0f, 0.0f);
  glEnd();
}

void DrawTessellatedSquare() {
  Clear();
  GLUtesselator* tess = gluNewTess();
  gluTessCallback(tess, GLU_TESS_BEGIN, (void (*)())glBegin);
  gluTessCallback(tess, GLU_TESS_VERTEX, (void (*)())glVertex3dv);
  gluTessCallback(tess, GLU_TESS_END, (void (*)())glEnd);
  gluTessNormal(tess, 0, 0, 1);
  GLdouble corners[4][3] = {{-0.5, -0.5, 0}, {0.5, -0.5, 0}, {0.5, 0.5, 0}, {-0.5, 0.5, 0}};
  gluTessBeginPolygon(tess, nullptr);
  gluTessBeginContour(tess);
  // The second c comes back as the argument of the vertex callback, where glVertex3dv reads three
  // doubles. GLU keeps that pointer, so corners must live until gluTessEndPolygon returns.
  for (auto& c : corners) gluTessVertex(tess, c, c);
  gluTessEndContour(tess);
  gluTessEndPolygon(tess);
  gluDeleteTess(tess);
}

// Compares red, green and blue within 2 steps each and ignores alpha, so 127 and 128 both match
// 128.
bool Matches(const uint8_t* p, Rgb c) {
  return std::abs(p[0] - c.r) <= 2 && std::abs(p[1] - c.g) <= 2 && std::abs(p[2] - c.b) <= 2;
}

}  // namespace platscene
