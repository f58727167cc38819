// The debug check of GL errors: debug builds stop at the first GL error a
// drawing step left, naming the step; release builds check nothing.
#pragma once

#ifdef NDEBUG
inline void DiscardGLErrors() {}
inline void CheckGL(const char*) {}
#else
// Drops errors made before a draw began (by code outside the renderer), so
// that a later check names the step of the renderer that made its own.
void DiscardGLErrors();
// Never between glBegin and glEnd: glGetError is itself an error there.
void CheckGL(const char* where);
#endif
