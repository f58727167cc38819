// Device contexts and bitmaps: window device contexts, memory device contexts,
// 24-bit bitmaps laid out as DIB sections, the stock bitmap, selection.
#include <cstdlib>
#include <new>

#include "registry.h"

namespace plat {
namespace {

PlatBitmap StockBitmap() {
  if (!Reg().stockBitmap) {
    auto rec = std::make_unique<BitmapRec>();
    rec->stock = true;
    rec->bits.assign(4, 0);
    Reg().stockBitmap = Reg().bitmaps.Add(std::move(rec));
  }
  return Reg().stockBitmap;
}

DCRec* FindMemoryDC(PlatDC dc, const char* function) {
  DCRec* rec = Reg().dcs.FindOrFail(dc, function);
  if (rec && rec->window) { Fail(function, "not a memory device context"); rec = nullptr; }
  return rec;
}

}  // namespace
}  // namespace plat

using namespace plat;

PlatDC PlatGetWindowDC(PlatWindow window) {
  WindowRec* rec = Reg().windows.FindOrFail(window, "PlatGetWindowDC");
  return rec ? rec->dc : nullptr;
}

PlatDC PlatCreateMemoryDC(void) {
  try {
    auto rec = std::make_unique<DCRec>();
    rec->bitmap = StockBitmap();
    return Reg().dcs.Add(std::move(rec));
  } catch (const std::bad_alloc&) {
    Fail("PlatCreateMemoryDC", "out of memory");
    return nullptr;
  }
}

bool PlatDeleteDC(PlatDC dc) {
  DCRec* rec = FindMemoryDC(dc, "PlatDeleteDC");
  if (!rec) return false;
  SuspendDrawingOn(dc);
  if (BitmapRec* bitmap = Reg().bitmaps.Find(rec->bitmap)) bitmap->selectedIn = nullptr;
  Reg().dcs.Remove(dc);
  return true;
}

PlatBitmap PlatCreateBitmap(int32_t width, int32_t height, int32_t bitsPerPixel, uint8_t** bits) {
  if (bits) *bits = nullptr;
  if (bitsPerPixel != 24) {
    Fail("PlatCreateBitmap", "only 24 bits a pixel are supported");
    return nullptr;
  }
  int32_t rows = std::abs(height);
  if (width < 1 || width > PLAT_MAX_BITMAP_SIDE || height == 0 || rows > PLAT_MAX_BITMAP_SIDE) {
    Fail("PlatCreateBitmap", "size out of range");
    return nullptr;
  }
  try {
    auto rec = std::make_unique<BitmapRec>();
    rec->width = width;
    rec->height = rows;
    rec->topDown = height < 0;
    rec->stride = (width * 3 + 3) & ~3;
    rec->bits.assign((size_t)rec->stride * rows, 0);
    uint8_t* memory = rec->bits.data();
    PlatBitmap handle = Reg().bitmaps.Add(std::move(rec));
    if (bits) *bits = memory;
    return handle;
  } catch (const std::bad_alloc&) {
    Fail("PlatCreateBitmap", "out of memory");
    return nullptr;
  }
}

bool PlatGetBitmapInfo(PlatBitmap bitmap, PlatBitmapInfo* info) {
  BitmapRec* rec = Reg().bitmaps.FindOrFail(bitmap, "PlatGetBitmapInfo");
  if (!rec) return false;
  if (!info) return Fail("PlatGetBitmapInfo", "no info record");
  info->bits = rec->bits.data();
  info->width = rec->width;
  info->height = rec->height;
  info->stride = rec->stride;
  info->bitsPerPixel = 24;
  info->topDown = rec->topDown;
  return true;
}

bool PlatDeleteBitmap(PlatBitmap bitmap) {
  BitmapRec* rec = Reg().bitmaps.FindOrFail(bitmap, "PlatDeleteBitmap");
  if (!rec) return false;
  if (rec->stock) return true;
  if (rec->selectedIn) return Fail("PlatDeleteBitmap", "bitmap is selected into a device context");
  Reg().bitmaps.Remove(bitmap);
  return true;
}

PlatBitmap PlatGetStockBitmap(void) {
  try {
    return StockBitmap();
  } catch (const std::bad_alloc&) {
    Fail("PlatGetStockBitmap", "out of memory");
    return nullptr;
  }
}

PlatBitmap PlatSelectBitmap(PlatDC dc, PlatBitmap bitmap) {
  DCRec* rec = FindMemoryDC(dc, "PlatSelectBitmap");
  if (!rec) return nullptr;
  BitmapRec* next = Reg().bitmaps.FindOrFail(bitmap, "PlatSelectBitmap");
  if (!next) return nullptr;
  if (next->selectedIn && next->selectedIn != dc) {
    Fail("PlatSelectBitmap", "bitmap is selected into another device context");
    return nullptr;
  }
  PlatBitmap previous = rec->bitmap;
  PlatGLContext drawing = SuspendDrawingOn(dc);
  if (BitmapRec* old = Reg().bitmaps.Find(previous)) old->selectedIn = nullptr;
  if (!next->stock) next->selectedIn = dc;
  rec->bitmap = bitmap;
  ResumeDrawingOn(dc, drawing);
  return previous;
}

PlatBitmap PlatGetSelectedBitmap(PlatDC dc) {
  DCRec* rec = FindMemoryDC(dc, "PlatGetSelectedBitmap");
  return rec ? rec->bitmap : nullptr;
}
