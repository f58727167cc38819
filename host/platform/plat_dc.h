// Device contexts: each window's own device context (valid while the window
// lives, never released), memory device contexts, and 24-bit bitmaps selected
// into them.
//
// Bitmap layout, as a DIB section: 3 bytes a pixel in the order blue, green,
// red; each row padded to a multiple of 4 bytes (`stride`); a positive height
// gives rows from the bottom up (the first row in memory is the bottom row), a
// negative height rows from the top down.
#pragma once
#include "plat_base.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PLAT_MAX_BITMAP_SIDE 16384

typedef struct PlatBitmapInfo {
  uint8_t* bits;
  int32_t width;
  int32_t height;        // always positive
  int32_t stride;        // bytes a row
  int32_t bitsPerPixel;  // 24
  bool topDown;
} PlatBitmapInfo;

// The window's own device context; null for a bad handle.
PLAT_API PlatDC PlatGetWindowDC(PlatWindow window);

// A memory device context. It starts with the stock 1 x 1 bitmap selected.
PLAT_API PlatDC PlatCreateMemoryDC(void);
// Deletes a memory device context (a window's cannot be deleted). Its bitmap is
// deselected, not deleted; a GL context current on it is released first.
PLAT_API bool PlatDeleteDC(PlatDC dc);

// A zeroed bitmap of width x |height| pixels (height sign as above) and
// bitsPerPixel 24; `bits` (may be null) receives the pixel memory.
PLAT_API PlatBitmap PlatCreateBitmap(int32_t width, int32_t height, int32_t bitsPerPixel,
                                     uint8_t** bits);
PLAT_API bool PlatGetBitmapInfo(PlatBitmap bitmap, PlatBitmapInfo* info);
// Fails for a bitmap that is selected into a device context. Deleting the stock
// bitmap does nothing and succeeds.
PLAT_API bool PlatDeleteBitmap(PlatBitmap bitmap);
// The stock bitmap that every new memory device context holds.
PLAT_API PlatBitmap PlatGetStockBitmap(void);

// Selects `bitmap` into a memory device context and returns the bitmap that it
// replaces, or null on failure (a bitmap is selected into one device context at
// a time; the stock bitmap into any number). A GL context current on the device
// context moves to the new bitmap.
PLAT_API PlatBitmap PlatSelectBitmap(PlatDC dc, PlatBitmap bitmap);
PLAT_API PlatBitmap PlatGetSelectedBitmap(PlatDC dc);

#ifdef __cplusplus
}
#endif
