// Debug-only GL error checks.
#include "render/gl_check.h"

#ifndef NDEBUG
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

void DiscardGLErrors() {
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; i++) {
  }
}

void CheckGL(const char* where) {
  GLenum error = glGetError();
  if (error == GL_NO_ERROR) return;
  std::fprintf(stderr, "GL error 0x%04x after %s\n", error, where);
  std::abort();
}
#endif
