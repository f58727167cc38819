// ViewObject: the viewer's window, its GL context, the shared tessellator and
// the off-screen bitmap of the export.
#pragma once
#include <GL/glu.h>

#include <cstdint>

#include "basic_suite.h"
#include "host/platform/plat_base.h"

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

VLErr InitViewObject(ViewObject* view);
VLErr FreeViewObject(ViewObject* view);
