// ViewObject: the viewer's window, its GL context, the shared tessellator and
// the off-screen bitmap of the export; the making, re-making and release of
// the window context.
#pragma once
#include <GL/glu.h>

#include <cstdint>

#include "basic_suite.h"
#include "host/platform/plat_base.h"
#include "host/platform/plat_gl.h"

struct ViewObject {
  PlatWindow window;
  PlatDC windowDC;
  PlatGLContext windowContext;
  PlatGLContext offscreenContext;
  GLUtesselator* tessellator;
  int32_t offscreenWidth;
  int32_t offscreenHeight;
  void* offscreenBits;
  int32_t offscreenBitsPerPixel;
  PlatDC offscreenDC;
  PlatBitmap offscreenBitmap;
  PlatBitmap previousBitmap;
  void* bitmapHeader;  // 40-byte bitmap information header, block "bitmapinfoheader"
};

// Stores the initial values, then makes the window context on the viewer
// palette's window ("fe04" when that fails) and the tessellator. The viewer
// palette, the view environment, the display controls and the document data
// must exist. "fe01" for a null record.
// Double-buffered RGBA with alpha, a 16-bit-a-channel accumulation buffer for
// the antialiasing passes, depth and a little stencil.
PlatPixelFormat ViewerPixelFormat();

VLErr InitViewObject(ViewObject* view);
// Releases what is set: the window context, the tessellator and the
// off-screen bitmap resources; every freed field becomes null.
VLErr FreeViewObject(ViewObject* view);

// window, windowDC and windowContext from the viewer palette's window, with
// the state of a new context (InitGLState). "fe04" when there is no window or
// no context can be made; the three fields stay null then.
VLErr CreateWindowContext(ViewObject* view);
// Makes no context current, deletes the window context and forgets the
// window and its device context.
void ReleaseWindowContext(ViewObject* view);
// Deletes the off-screen context and bitmap resources, then makes the window
// context current again.
void ReleaseOffscreenContext(ViewObject* view);
// A context of the viewer's pixel format on dc, made current; null when any
// step fails.
PlatGLContext CreateContextForDC(PlatDC dc);
// The window that carries the viewer's timers (the animation's and the
// export's): the parent of the viewer palette's window; null without one.
PlatWindow ViewerTimerWindow();
// Makes the viewer's window context current; "fe04" without context or
// window, or when the platform refuses.
VLErr MakeViewerCurrent();
