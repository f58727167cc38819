// Cursors: images the host makes from RGBA pixels and a hotspot, and the one
// current cursor that the GUI shows over its windows.
#pragma once
#include "plat_base.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PLAT_MAX_CURSOR_SIDE 256

typedef struct PlatCursorImage {
  const uint8_t* pixels;  // RGBA, rows from the top down, width * 4 bytes a row
  int32_t width;
  int32_t height;
  int32_t hotX;           // hotspot, from the top-left pixel
  int32_t hotY;
} PlatCursorImage;

// Copies width x height RGBA pixels (rows top down); the hotspot must lie inside.
PLAT_API PlatCursor PlatCreateCursor(const uint8_t* rgba, int32_t width, int32_t height,
                                     int32_t hotX, int32_t hotY);
// Destroying the current cursor leaves no cursor current.
PLAT_API bool PlatDestroyCursor(PlatCursor cursor);
// Makes `cursor` current (null: no cursor) and returns the previous one; a bad
// handle changes nothing and returns null.
PLAT_API PlatCursor PlatSetCursor(PlatCursor cursor);
PLAT_API PlatCursor PlatGetCursor(void);
PLAT_API bool PlatGetCursorImage(PlatCursor cursor, PlatCursorImage* image);

#ifdef __cplusplus
}
#endif
