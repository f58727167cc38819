// Drawers: simple software drawing into a dialog window's visible image for
// the draw procedures of dialogs and user items. A drawer covers an area of
// the window; coordinates are local to the area and drawing is clipped to it.
#pragma once
#include <cstdint>
#include <string_view>

#include "adm_suites.h"
#include "host/core/resources/xpm_image.h"

namespace vlhost::adm {

struct Drawer {
  PlatWindow window = nullptr;
  ADMRect area{};               // in window pixels
  uint32_t colour = 0x000000FF;  // 0xRRGGBBAA
};

// The RGBA value of a drawer colour (kADM*Color); black for unknown ones.
uint32_t ColourValue(int32_t colour);

void FillRect(const Drawer& drawer, const ADMRect& rect);
// A one-pixel outline along the inside of the rectangle.
void FrameRect(const Drawer& drawer, const ADMRect& rect);
void DrawLine(const Drawer& drawer, ADMPoint start, ADMPoint end);
// The picture with its top left at `where`; transparent pixels are skipped.
void DrawImage(const Drawer& drawer, const rsrc::Image& image, ADMPoint where);
// One line of text with its top left at `where`, in a sans-serif face of 11 pixels.
void DrawText(const Drawer& drawer, std::string_view text, ADMPoint where);

}  // namespace vlhost::adm
