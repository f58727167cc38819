// Windows: a tree of parent and child windows, each with a size, a shown flag,
// a visible image (the pixels the GUI blits and headless runs read back as the
// window's screenshot), an invalid flag with the owner's paint procedure, and a
// slot for the owner's own pointer.
#pragma once
#include "plat_base.h"

#ifdef __cplusplus
extern "C" {
#endif

// Largest window side in pixels (also the largest GL drawing surface).
#define PLAT_MAX_WINDOW_SIDE 16384

typedef void (*PlatPaintProc)(PlatWindow window, void* user);
typedef void (*PlatPresentProc)(PlatWindow window, void* user);

// The visible image: RGBA, 4 bytes a pixel, rows from the top down, `stride`
// bytes a row. Alpha is whatever GL drew (the clear colour's alpha, say): show
// the image as opaque. The pointer stays valid until the window is resized or
// destroyed.
typedef struct PlatImage {
  uint8_t* pixels;
  int32_t width;
  int32_t height;
  int32_t stride;
} PlatImage;

// Creates a hidden window of width x height pixels (each 0..PLAT_MAX_WINDOW_SIDE)
// under `parent` (null for a top-level window). Its visible image starts opaque
// black. Returns null on bad arguments.
PLAT_API PlatWindow PlatCreateWindow(PlatWindow parent, int32_t width, int32_t height);
// Destroys the window and, first, all its children; kills their timers and
// releases a GL context that is current on one of their device contexts.
PLAT_API bool PlatDestroyWindow(PlatWindow window);
PLAT_API bool PlatIsWindow(PlatWindow window);
// The parent, or null for a top-level window or a bad handle.
PLAT_API PlatWindow PlatGetParent(PlatWindow window);

// Resizing keeps the overlapping top-left part of the visible image (new parts
// are opaque black), makes the GL back buffer opaque black, invalidates the
// window and, when a GL context is current on the window, binds it to the new
// buffer at once. The GL viewport is left as it was: owners that follow the
// window's size re-create their context (which also frees what OSMesa keeps for
// every size a context has drawn at).
PLAT_API bool PlatSetWindowSize(PlatWindow window, int32_t width, int32_t height);
PLAT_API bool PlatGetWindowSize(PlatWindow window, int32_t* width, int32_t* height);
PLAT_API bool PlatGetVisibleImage(PlatWindow window, PlatImage* image);

// Showing a window invalidates it. A window is visible when it and all its
// ancestors are shown.
PLAT_API bool PlatShowWindow(PlatWindow window, bool show);
PLAT_API bool PlatIsWindowVisible(PlatWindow window);

// The owner's paint procedure runs from PlatUpdateWindow or PlatPaintInvalidWindows
// while the window is invalid and visible; the invalid flag is cleared before it runs.
PLAT_API bool PlatSetPaintProc(PlatWindow window, PlatPaintProc proc, void* user);
PLAT_API bool PlatInvalidateWindow(PlatWindow window);
PLAT_API bool PlatIsWindowInvalid(PlatWindow window);
// Paints the window now if it is invalid and visible.
PLAT_API bool PlatUpdateWindow(PlatWindow window);
// Paints every invalid visible window (the host's loop calls it when idle);
// returns how many were painted.
PLAT_API int32_t PlatPaintInvalidWindows(void);

// The present procedure (the GUI's) runs whenever the visible image has changed:
// after a buffer swap on the window and after its paint procedure has run.
PLAT_API bool PlatSetPresentProc(PlatWindow window, PlatPresentProc proc, void* user);

PLAT_API bool PlatSetWindowUserData(PlatWindow window, void* data);
PLAT_API void* PlatGetWindowUserData(PlatWindow window);

#ifdef __cplusplus
}
#endif
