// Inside the platform library: the records behind the handles, the tables that
// map handles to them, the error text, and the hooks by which windows, device
// contexts and the GL binding keep each other consistent.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform.h"

namespace plat {

struct WindowRec {
  PlatWindow parent = nullptr;
  std::vector<PlatWindow> children;
  int32_t width = 0;
  int32_t height = 0;
  bool shown = false;
  bool invalid = false;
  std::vector<uint8_t> visible;  // RGBA, rows top down
  std::vector<uint8_t> back;     // RGBA, rows bottom up, as OSMesa draws them
  PlatPaintProc paint = nullptr;
  void* paintUser = nullptr;
  PlatPresentProc present = nullptr;
  void* presentUser = nullptr;
  void* userData = nullptr;
  PlatDC dc = nullptr;
};

struct BitmapRec {
  int32_t width = 1;
  int32_t height = 1;
  int32_t stride = 4;
  bool topDown = false;
  bool stock = false;
  std::vector<uint8_t> bits;     // BGR, padded rows
  std::vector<uint8_t> drawing;  // RGBA, rows bottom up: what a GL context draws into
  PlatDC selectedIn = nullptr;   // never set for the stock bitmap
};

struct DCRec {
  PlatWindow window = nullptr;   // null for a memory device context
  PlatBitmap bitmap = nullptr;   // memory device contexts only
  int32_t pixelFormat = 0;
};

struct ContextRec {
  void* osmesa = nullptr;        // OSMesaContext
  int32_t pixelFormat = 0;
};

struct CursorRec {
  std::vector<uint8_t> pixels;
  int32_t width = 0;
  int32_t height = 0;
  int32_t hotX = 0;
  int32_t hotY = 0;
};

// Sets the error text ("Function: reason") and returns false, for `return Fail(...)`.
bool Fail(const char* function, const char* reason);

// Handles are serial numbers shared by all tables, so a handle of one kind is
// never found in another kind's table.
uintptr_t NextSerial();

template <class Handle, class Rec>
class Table {
 public:
  explicit Table(const char* notOne) : notOne_(notOne) {}  // the error for a foreign handle

  Handle Add(std::unique_ptr<Rec> rec) {
    uintptr_t serial = NextSerial();
    items_.emplace(serial, std::move(rec));
    return reinterpret_cast<Handle>(serial);
  }
  Rec* Find(Handle handle) const {
    auto it = items_.find(reinterpret_cast<uintptr_t>(handle));
    return it == items_.end() ? nullptr : it->second.get();
  }
  // Find for a handle the caller must give: null after Fail(function, notOne).
  Rec* FindOrFail(Handle handle, const char* function) const {
    Rec* rec = Find(handle);
    if (!rec) Fail(function, notOne_);
    return rec;
  }
  void Remove(Handle handle) { items_.erase(reinterpret_cast<uintptr_t>(handle)); }
  std::vector<Handle> Handles() const {
    std::vector<Handle> out;
    for (const auto& item : items_) out.push_back(reinterpret_cast<Handle>(item.first));
    return out;
  }

 private:
  const char* notOne_;
  std::map<uintptr_t, std::unique_ptr<Rec>> items_;
};

struct Registry {
  Table<PlatWindow, WindowRec> windows{"not a window"};
  Table<PlatDC, DCRec> dcs{"not a device context"};
  Table<PlatBitmap, BitmapRec> bitmaps{"not a bitmap"};
  Table<PlatGLContext, ContextRec> contexts{"not a GL context"};
  Table<PlatCursor, CursorRec> cursors{"not a cursor"};
  PlatBitmap stockBitmap = nullptr;
  PlatCursor currentCursor = nullptr;
  PlatGLContext currentContext = nullptr;
  PlatDC currentDC = nullptr;
};

Registry& Reg();

// Pixel formats (pixel_format.cpp): format number `index`, null when out of range.
const PlatPixelFormat* PixelFormatAt(int32_t index);

// GL hooks (gl_context.cpp).
// Before a device context's drawing surface changes: releases a context current
// on it (its drawing kept in the old surface) and returns it, else null.
PlatGLContext SuspendDrawingOn(PlatDC dc);
// After the change: makes the suspended context current on the new surface.
void ResumeDrawingOn(PlatDC dc, PlatGLContext context);

// Window hooks (window.cpp).
void CopyBackToVisible(WindowRec& window);
void NotifyPresented(PlatWindow window);

// Timer hook (timer.cpp): kills every timer of the window.
void KillTimersOf(PlatWindow window);

// Clock (clock.cpp): the reading without advancing the virtual clock.
uint64_t PeekClockMs();

}  // namespace plat
