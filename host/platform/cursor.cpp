// Cursors made from RGBA images, and the current cursor.
#include <new>

#include "registry.h"

using namespace plat;

PlatCursor PlatCreateCursor(const uint8_t* rgba, int32_t width, int32_t height, int32_t hotX,
                            int32_t hotY) {
  if (!rgba) {
    Fail("PlatCreateCursor", "no pixels");
    return nullptr;
  }
  if (width < 1 || height < 1 || width > PLAT_MAX_CURSOR_SIDE || height > PLAT_MAX_CURSOR_SIDE) {
    Fail("PlatCreateCursor", "size out of range");
    return nullptr;
  }
  if (hotX < 0 || hotY < 0 || hotX >= width || hotY >= height) {
    Fail("PlatCreateCursor", "hotspot outside the image");
    return nullptr;
  }
  try {
    auto rec = std::make_unique<CursorRec>();
    rec->pixels.assign(rgba, rgba + (size_t)width * height * 4);
    rec->width = width;
    rec->height = height;
    rec->hotX = hotX;
    rec->hotY = hotY;
    return Reg().cursors.Add(std::move(rec));
  } catch (const std::bad_alloc&) {
    Fail("PlatCreateCursor", "out of memory");
    return nullptr;
  }
}

bool PlatDestroyCursor(PlatCursor cursor) {
  if (!Reg().cursors.FindOrFail(cursor, "PlatDestroyCursor")) return false;
  if (Reg().currentCursor == cursor) Reg().currentCursor = nullptr;
  Reg().cursors.Remove(cursor);
  return true;
}

PlatCursor PlatSetCursor(PlatCursor cursor) {
  if (cursor && !Reg().cursors.FindOrFail(cursor, "PlatSetCursor")) return nullptr;
  PlatCursor previous = Reg().currentCursor;
  Reg().currentCursor = cursor;
  return previous;
}

PlatCursor PlatGetCursor(void) { return Reg().currentCursor; }

bool PlatGetCursorImage(PlatCursor cursor, PlatCursorImage* image) {
  CursorRec* rec = Reg().cursors.FindOrFail(cursor, "PlatGetCursorImage");
  if (!rec) return false;
  if (!image) return Fail("PlatGetCursorImage", "no image record");
  image->pixels = rec->pixels.data();
  image->width = rec->width;
  image->height = rec->height;
  image->hotX = rec->hotX;
  image->hotY = rec->hotY;
  return true;
}
