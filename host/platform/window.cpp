// Windows: the parent tree, sizes and pixel surfaces, shown state, invalid
// state with the owner's paint procedure, the GUI's present procedure.
#include <algorithm>
#include <cstring>
#include <new>

#include "registry.h"

namespace plat {
namespace {

// Zero is a valid side and gives empty pixel buffers. At the upper limit one image takes 16384 *
// 16384 * 4 = 2^30 bytes, and a window holds two.
bool ValidSize(int32_t width, int32_t height) {
  return width >= 0 && height >= 0 && width <= PLAT_MAX_WINDOW_SIDE &&
         height <= PLAT_MAX_WINDOW_SIDE;
}

// Opaque black RGBA pixels.
std::vector<uint8_t> BlackImage(int32_t width, int32_t height) {
  std::vector<uint8_t> pixels((size_t)width * height * 4, 0);
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  return pixels;
}

// Climbs from the window to its top-level ancestor and stops at the first hidden one. Serials
// start at 1, so looking up the null parent finds nothing and ends the loop.
bool IsVisible(const WindowRec* rec) {
  for (; rec; rec = Reg().windows.Find(rec->parent))
    if (!rec->shown) return false;
  return true;
}

}  // namespace

// Turns the bottom-up back buffer into the top-down image: with height 3, visible row 0 comes from
// back row 2. Both buffers must match the recorded width and height, which creation and resizing
// ensure.
void CopyBackToVisible(WindowRec& window) {
  size_t rowBytes = (size_t)window.width * 4;
  for (int32_t y = 0; y < window.height; y++)
    std::memcpy(&window.visible[(size_t)y * rowBytes],
                &window.back[(size_t)(window.height - 1 - y) * rowBytes], rowBytes);
}

// Takes the handle and looks it up again, because a callback may have destroyed the window in the
// meantime. A missing window is no error here and leaves the error text alone.
void NotifyPresented(PlatWindow window) {
  WindowRec* rec = Reg().windows.Find(window);
  if (rec && rec->present) rec->present(window, rec->presentUser);
}

}  // namespace plat

using namespace plat;

PlatWindow PlatCreateWindow(PlatWindow parent, int32_t width, int32_t height) {
  if (!ValidSize(width, height)) {
    Fail("PlatCreateWindow", "size out of range");
    return nullptr;
  }
  WindowRec* parentRec = nullptr;
  if (parent && !(parentRec = Reg().windows.FindOrFail(parent, "PlatCreateWindow"))) return nullptr;
  try {
    auto rec = std::make_unique<WindowRec>();
    rec->parent = parent;
    rec->width = width;
    rec->height = height;
    rec->visible = BlackImage(width, height);
    rec->back = BlackImage(width, height);
    // The record stays at the same heap address when its unique_ptr moves into the table, so this
    // pointer remains good after the move empties rec.
    WindowRec* window = rec.get();
    PlatWindow handle = Reg().windows.Add(std::move(rec));
    auto dc = std::make_unique<DCRec>();
    // The device context stores the window's handle, so the window has to be registered first.
    dc->window = handle;
    window->dc = Reg().dcs.Add(std::move(dc));
    if (parentRec) parentRec->children.push_back(handle);
    return handle;
  } catch (const std::bad_alloc&) {
    Fail("PlatCreateWindow", "out of memory");
    return nullptr;
  }
}

bool PlatDestroyWindow(PlatWindow window) {
  WindowRec* rec = Reg().windows.FindOrFail(window, "PlatDestroyWindow");
  if (!rec) return false;
  std::vector<PlatWindow> children;
  // Each destroyed child removes itself from its parent's list. Taking the list out first keeps
  // that from changing the vector this loop walks.
  children.swap(rec->children);
  for (PlatWindow child : children) PlatDestroyWindow(child);
  KillTimersOf(window);
  // Must come before the device context and the back buffer go away, since a current context may
  // still be drawing there. The returned context isn't resumed.
  SuspendDrawingOn(rec->dc);
  Reg().dcs.Remove(rec->dc);
  if (WindowRec* parentRec = Reg().windows.Find(rec->parent)) {
    auto& siblings = parentRec->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
  }
  Reg().windows.Remove(window);
  return true;
}

bool PlatIsWindow(PlatWindow window) { return Reg().windows.Find(window) != nullptr; }

PlatWindow PlatGetParent(PlatWindow window) {
  WindowRec* rec = Reg().windows.FindOrFail(window, "PlatGetParent");
  return rec ? rec->parent : nullptr;
}

bool PlatSetWindowSize(PlatWindow window, int32_t width, int32_t height) {
  WindowRec* rec = Reg().windows.FindOrFail(window, "PlatSetWindowSize");
  if (!rec) return false;
  if (!ValidSize(width, height)) return Fail("PlatSetWindowSize", "size out of range");
  // Both buffers are made before the record is touched, so running out of memory leaves the window
  // as it was.
  std::vector<uint8_t> visible, back;
  try {
    visible = BlackImage(width, height);
    back = BlackImage(width, height);
  } catch (const std::bad_alloc&) {
    return Fail("PlatSetWindowSize", "out of memory");
  }
  int32_t keepW = std::min(width, rec->width), keepH = std::min(height, rec->height);
  // Rows are copied one by one because the row lengths differ: going from 200 to 100 pixels wide,
  // row y starts at y * 800 in the old image and y * 400 in the new one.
  for (int32_t y = 0; y < keepH; y++)
    std::memcpy(&visible[(size_t)y * width * 4], &rec->visible[(size_t)y * rec->width * 4],
                (size_t)keepW * 4);
  // The context has to leave the old back buffer before the swap, and may only return once buffers
  // and size agree again. The old pixels are freed when the locals go out of scope at the return.
  PlatGLContext drawing = SuspendDrawingOn(rec->dc);
  rec->visible.swap(visible);
  rec->back.swap(back);
  rec->width = width;
  rec->height = height;
  rec->invalid = true;
  ResumeDrawingOn(rec->dc, drawing);
  return true;
}

bool PlatGetWindowSize(PlatWindow window, int32_t* width, int32_t* height) {
  WindowRec* rec = Reg().windows.FindOrFail(window, "PlatGetWindowSize");
  if (!rec) return false;
  if (width) *width = rec->width;
  if (height) *height = rec->height;
  return true;
}

bool PlatGetVisibleImage(PlatWindow window, PlatImage* image) {
  WindowRec* rec = Reg().windows.FindOrFail(window, "PlatGetVisibleImage");
  if (!rec) return false;
  if (!image) return Fail("PlatGetVisibleImage", "no image record");
  // Points into the window's own buffer, not a copy. Buffer swaps write into the same memory, so
  // the pointer shows later frames too, until a resize replaces the buffer.
  image->pixels = rec->visible.data();
  image->width = rec->width;
  image->height = rec->height;
  image->stride = rec->width * 4;
  return true;
}

bool PlatShowWindow(PlatWindow window, bool show) {
  WindowRec* rec = Reg().windows.FindOrFail(window, "PlatShowWindow");
  if (!rec) return false;
  // Only the change from hidden to shown invalidates. Children keep their own flags, even though
  // they may become visible with this window.
  if (show && !rec->shown) rec->invalid = true;
  rec->shown = show;
  return true;
}

bool PlatIsWindowVisible(PlatWindow window) {
  WindowRec* rec = Reg().windows.FindOrFail(window, "PlatIsWindowVisible");
  // False can mean hidden or a bad handle; only the latter sets the error text.
  return rec && IsVisible(rec);
}

bool PlatSetPaintProc(PlatWindow window, PlatPaintProc proc, void* user) {
  WindowRec* rec = Reg().windows.FindOrFail(window, "PlatSetPaintProc");
  if (!rec) return false;
  rec->paint = proc;
  rec->paintUser = user;
  return true;
}

bool PlatInvalidateWindow(PlatWindow window) {
  WindowRec* rec = Reg().windows.FindOrFail(window, "PlatInvalidateWindow");
  if (!rec) return false;
  rec->invalid = true;
  return true;
}

bool PlatIsWindowInvalid(PlatWindow window) {
  WindowRec* rec = Reg().windows.FindOrFail(window, "PlatIsWindowInvalid");
  return rec && rec->invalid;
}

bool PlatUpdateWindow(PlatWindow window) {
  WindowRec* rec = Reg().windows.FindOrFail(window, "PlatUpdateWindow");
  if (!rec) return false;
  // Nothing to paint counts as success. A hidden window keeps its invalid flag and is painted once
  // it becomes visible.
  if (!rec->invalid || !IsVisible(rec)) return true;
  // Cleared before the call so that an invalidation made by the paint procedure itself survives
  // for the next round.
  rec->invalid = false;
  // The paint procedure may destroy the window: nothing of rec is used after it.
  if (rec->paint) rec->paint(window, rec->paintUser);
  // Runs even when the window has no paint procedure.
  NotifyPresented(window);
  return true;
}

int32_t PlatPaintInvalidWindows(void) {
  int32_t painted = 0;
  // Walks a copy of the handles, in order of creation, so paint procedures may create or destroy
  // windows. Windows created meanwhile, and ones that invalidate themselves again while painting,
  // wait for the next call, which keeps this loop finite.
  for (PlatWindow window : Reg().windows.Handles()) {
    WindowRec* rec = Reg().windows.Find(window);  // an earlier paint may have destroyed it
    if (!rec || !rec->invalid || !IsVisible(rec)) continue;
    PlatUpdateWindow(window);
    painted++;
  }
  return painted;
}

bool PlatSetPresentProc(PlatWindow window, PlatPresentProc proc, void* user) {
  WindowRec* rec = Reg().windows.FindOrFail(window, "PlatSetPresentProc");
  if (!rec) return false;
  rec->present = proc;
  rec->presentUser = user;
  return true;
}

bool PlatSetWindowUserData(PlatWindow window, void* data) {
  WindowRec* rec = Reg().windows.FindOrFail(window, "PlatSetWindowUserData");
  if (!rec) return false;
  // Only the pointer is stored; destroying the window doesn't free what it points to.
  rec->userData = data;
  return true;
}

void* PlatGetWindowUserData(PlatWindow window) {
  WindowRec* rec = Reg().windows.FindOrFail(window, "PlatGetWindowUserData");
  return rec ? rec->userData : nullptr;
}
