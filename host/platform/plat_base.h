// Handles, the export macro and the error text shared by every part of the
// platform library, the window-system stand-in that the host and the plug-in
// both link. C-compatible; everything runs on the host's main thread only.
#pragma once
#include <stdbool.h>
#include <stdint.h>

#if defined(VLPLATFORM_BUILD)
#define PLAT_API __attribute__((visibility("default")))
#else
#define PLAT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Opaque handles. Each is a serial number that is never reused, so a handle
// kept after its object is gone is refused with an error instead of reaching
// another object.
typedef struct PlatWindowTag* PlatWindow;
typedef struct PlatDCTag* PlatDC;
typedef struct PlatBitmapTag* PlatBitmap;
typedef struct PlatGLContextTag* PlatGLContext;
typedef struct PlatCursorTag* PlatCursor;

// Text of the most recent failure of any platform call (a failing call sets it,
// a succeeding one leaves it). Never null.
PLAT_API const char* PlatGetLastError(void);

#ifdef __cplusplus
}
#endif
