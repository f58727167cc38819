// Life cycle of the ViewObject and of the viewer's window GL context.
#include "ui/view_object.h"

#include <cstring>

#include "host/platform/platform.h"
#include "render/texture_faces.h"
#include "shell/parameter_blocks.h"
#include "shell/plugin_codes.h"
#include "shell/plugin_globals.h"
#include "shell/suites.h"
#include "ui/view_environment.h"

PlatPixelFormat ViewerPixelFormat() {
  PlatPixelFormat format = {};
  format.flags = PLAT_PF_DRAW_TO_WINDOW | PLAT_PF_SUPPORT_GL | PLAT_PF_DOUBLEBUFFER;
  format.pixelType = PLAT_PIXEL_RGBA;
  format.colorBits = 24;
  format.alphaBits = 8;
  format.accumBits = 64;
  format.accumRedBits = format.accumGreenBits = format.accumBlueBits = format.accumAlphaBits = 16;
  format.depthBits = 32;
  format.stencilBits = 4;
  return format;
}

namespace {


// The off-screen bitmap, its header and memory device context, in the order
// that gives each back to its owner first.
void ReleaseOffscreenBitmap(ViewObject* view) {
  if (view->previousBitmap) {
    PlatBitmap deselected = PlatSelectBitmap(view->offscreenDC, view->previousBitmap);
    if (deselected) PlatDeleteBitmap(deselected);
    view->previousBitmap = nullptr;
    view->offscreenBitmap = nullptr;
  }
  if (view->offscreenBitmap) PlatDeleteBitmap(view->offscreenBitmap);
  view->offscreenBitmap = nullptr;
  view->offscreenBits = nullptr;
  if (view->bitmapHeader) sBlocks->FreeBlock(view->bitmapHeader);
  view->bitmapHeader = nullptr;
  if (view->offscreenDC) PlatDeleteDC(view->offscreenDC);
  view->offscreenDC = nullptr;
}

}  // namespace

VLErr InitViewObject(ViewObject* view) {
  if (!view) return kMissingDataErr;
  // The initial values first, so that a failure below leaves nothing for
  // FreeViewObject to mistake for a live object.
  std::memset(view, 0, sizeof *view);
  view->offscreenWidth = 1;
  view->offscreenHeight = 1;
  view->offscreenBitsPerPixel = 24;
  VLErr rc = CreateWindowContext(view);
  if (rc) return rc;
  view->tessellator = gluNewTess();
  if (!view->tessellator) return kOpenGLInitErr;
  ConfigureTessellator(view->tessellator);
  return kNoErr;
}

VLErr FreeViewObject(ViewObject* view) {
  if (!view) return kMissingDataErr;
  ReleaseWindowContext(view);
  if (view->tessellator) gluDeleteTess(view->tessellator);
  view->tessellator = nullptr;
  if (view->offscreenContext) PlatDeleteContext(view->offscreenContext);
  view->offscreenContext = nullptr;
  ReleaseOffscreenBitmap(view);
  return kNoErr;
}

PlatGLContext CreateContextForDC(PlatDC dc) {
  PlatPixelFormat request = ViewerPixelFormat();
  int32_t format = PlatChoosePixelFormat(dc, &request);
  if (!format || !PlatSetPixelFormat(dc, format)) return nullptr;
  PlatGLContext context = PlatCreateContext(dc);
  if (!context) return nullptr;
  if (!PlatMakeCurrent(dc, context)) {
    PlatDeleteContext(context);
    return nullptr;
  }
  return context;
}

VLErr CreateWindowContext(ViewObject* view) {
  PlatWindow window = gGlobals && gGlobals->viewerPalette
                          ? sADMDialog->GetWindowRef(gGlobals->viewerPalette)
                          : nullptr;
  if (!window) return kOpenGLInitErr;
  PlatDC dc = PlatGetWindowDC(window);
  PlatGLContext context = dc ? CreateContextForDC(dc) : nullptr;
  if (!context) return kOpenGLInitErr;
  view->window = window;
  view->windowDC = dc;
  view->windowContext = context;
  InitGLState();
  return kNoErr;
}

void ReleaseWindowContext(ViewObject* view) {
  PlatMakeCurrent(nullptr, nullptr);
  if (view->windowContext) PlatDeleteContext(view->windowContext);
  view->windowContext = nullptr;
  view->window = nullptr;
  view->windowDC = nullptr;
}

void ReleaseOffscreenContext(ViewObject* view) {
  PlatMakeCurrent(nullptr, nullptr);
  if (view->offscreenContext) PlatDeleteContext(view->offscreenContext);
  view->offscreenContext = nullptr;
  ReleaseOffscreenBitmap(view);
  if (view->windowContext && view->windowDC) PlatMakeCurrent(view->windowDC, view->windowContext);
}

VLErr MakeViewerCurrent() {
  const ViewObject* view = gViewObject;
  if (!view || !view->windowContext || !view->window) return kOpenGLInitErr;
  return PlatMakeCurrent(view->windowDC, view->windowContext) ? kNoErr : kOpenGLInitErr;
}

PlatWindow ViewerTimerWindow() {
  if (!gGlobals || !gGlobals->viewerPalette) return nullptr;
  PlatWindow window = sADMDialog->GetWindowRef(gGlobals->viewerPalette);
  return window ? PlatGetParent(window) : nullptr;
}
