// A module linked as a plug-in is (platform, OSMesa, GLU) that draws through
// the platform library; the host-like test loads it.
#include <GL/gl.h>
#include <GL/glu.h>

#include "gl_scene.h"

// Draws the corner triangle into the window and swaps; 0 on success, 1 when no
// context could be made, 2 when gluPerspective did not reach the context.
extern "C" __attribute__((visibility("default"))) int ProbeDraw(PlatWindow window) {
  PlatDC dc = PlatGetWindowDC(window);
  PlatGLContext context = platscene::MakeContextOn(dc);
  if (!context) return 1;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(90.0, 1.0, 1.0, 3.0);
  GLdouble m[16];
  glGetDoublev(GL_PROJECTION_MATRIX, m);
  int result = m[11] == -1.0 ? 0 : 2;
  platscene::DrawCornerTriangle();
  PlatSwapBuffers(dc);
  PlatDeleteContext(context);
  return result;
}
