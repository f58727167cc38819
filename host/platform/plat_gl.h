// The GL binding over OSMesa: pixel formats of device contexts, GL contexts,
// making a context current on a device context, and buffer swaps.
//
// A window's context draws into the window's back buffer; PlatSwapBuffers copies
// it into the visible image, turning it so that the image runs from the top
// down. OSMesa cannot draw into a padded 24-bit bitmap, so a memory device
// context's context draws into an RGBA buffer of the bitmap's size, and the
// platform writes it into the bitmap's bits when the context leaves the device
// context (made current elsewhere or released, deleted, bitmap deselected) and
// on PlatSwapBuffers. glReadPixels reads the drawing directly at any time.
#pragma once
#include "plat_base.h"

#ifdef __cplusplus
extern "C" {
#endif

// PlatPixelFormat.flags
#define PLAT_PF_DRAW_TO_WINDOW 0x0004u
#define PLAT_PF_DRAW_TO_BITMAP 0x0008u
#define PLAT_PF_SUPPORT_GL     0x0020u
#define PLAT_PF_DOUBLEBUFFER   0x0001u

// PlatPixelFormat.pixelType
#define PLAT_PIXEL_RGBA  0
#define PLAT_PIXEL_INDEX 1

// A pixel format: what a request asks for, or what a format number gives.
// Counts are bits; accumBits is the sum of the four channels.
typedef struct PlatPixelFormat {
  uint32_t flags;
  int32_t pixelType;
  int32_t colorBits;
  int32_t alphaBits;
  int32_t accumBits;
  int32_t accumRedBits;
  int32_t accumGreenBits;
  int32_t accumBlueBits;
  int32_t accumAlphaBits;
  int32_t depthBits;
  int32_t stencilBits;
} PlatPixelFormat;

// Fills `format` (may be null) with format number `index` (1-based) and returns
// the number of formats, or 0 for a bad device context or index.
PLAT_API int32_t PlatDescribePixelFormat(PlatDC dc, int32_t index, PlatPixelFormat* format);
// The format number that suits the device context (window or bitmap) and comes
// closest to the request: first the fewest missing bits, then the fewest extra
// bits. 0 when nothing suits (a colour-index request, or GL support not asked for).
// Depth requests above 24 get 24 bits, stencil 8 bits when asked for at all.
PLAT_API int32_t PlatChoosePixelFormat(PlatDC dc, const PlatPixelFormat* request);
// Sets the format once; setting the same format again succeeds, another fails.
PLAT_API bool PlatSetPixelFormat(PlatDC dc, int32_t index);
// The device context's format number, 0 when none is set.
PLAT_API int32_t PlatGetPixelFormat(PlatDC dc);

// A context for device contexts of dc's pixel format; null when no format is set
// or OSMesa fails.
PLAT_API PlatGLContext PlatCreateContext(PlatDC dc);
// Deleting the current context releases it first.
PLAT_API bool PlatDeleteContext(PlatGLContext context);
// Makes `context` current on `dc`, finishing the drawing of the context that was
// current. A null context (dc may be anything) makes no context current. Fails
// when the formats differ, the device context has no drawing surface (a 0-sized
// window, the stock bitmap) or OSMesa refuses; no context is current then. The
// first time a context is made current its viewport becomes the surface's size.
PLAT_API bool PlatMakeCurrent(PlatDC dc, PlatGLContext context);
PLAT_API PlatGLContext PlatGetCurrentContext(void);
PLAT_API PlatDC PlatGetCurrentDC(void);
// Window: finishes the current context's drawing on it and copies the back
// buffer into the visible image, then runs the present procedure. Memory device
// context: finishes the drawing and writes it into the bitmap's bits.
PLAT_API bool PlatSwapBuffers(PlatDC dc);

#ifdef __cplusplus
}
#endif
