// Software drawing into a window's visible image; text is set with Cairo and
// blended in with the drawer's colour.
#include "host/adm/drawer.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "host/platform/plat_window.h"

namespace vlhost::adm {
namespace {

// The drawable part of the image: the area clipped to the image, in window pixels.
struct Target {
  PlatImage image{};
  ADMRect clip{};
  bool ok = false;
};

Target TargetOf(const Drawer& drawer) {
  Target t;
  if (!PlatGetVisibleImage(drawer.window, &t.image)) return t;
  t.clip = {std::max(drawer.area.left, 0), std::max(drawer.area.top, 0),
            std::min(drawer.area.right, t.image.width), std::min(drawer.area.bottom, t.image.height)};
  t.ok = t.clip.left < t.clip.right && t.clip.top < t.clip.bottom;
  return t;
}

// Blends `rgba` at window pixel (x, y) with coverage 0..255.
void Blend(const Target& t, int32_t x, int32_t y, uint32_t rgba, int coverage) {
  if (x < t.clip.left || x >= t.clip.right || y < t.clip.top || y >= t.clip.bottom) return;
  uint8_t* p = t.image.pixels + (size_t)y * (size_t)t.image.stride + (size_t)x * 4;
  int a = (int)(rgba & 0xFF) * coverage / 255;
  const int src[3] = {(int)(rgba >> 24) & 0xFF, (int)(rgba >> 16) & 0xFF, (int)(rgba >> 8) & 0xFF};
  for (int c = 0; c < 3; c++) p[c] = (uint8_t)((src[c] * a + p[c] * (255 - a) + 127) / 255);
  p[3] = 0xFF;
}

}  // namespace

uint32_t ColourValue(int32_t colour) {
  switch (colour) {
    case kADMWhiteColor: return 0xFFFFFFFF;
    case kADMHighlightColor: return 0x316AC5FF;
    case kADMHighlightTextColor: return 0xFFFFFFFF;
    case kADMLightColor: return 0xF0F0F0FF;
    case kADMBackgroundColor: return 0xD4D0C8FF;
    case kADMShadowColor: return 0x808080FF;
    case kADMDisabledColor: return 0xA0A0A0FF;
    default: return 0x000000FF;
  }
}

void FillRect(const Drawer& drawer, const ADMRect& rect) {
  Target t = TargetOf(drawer);
  if (!t.ok) return;
  for (int32_t y = rect.top; y < rect.bottom; y++)
    for (int32_t x = rect.left; x < rect.right; x++)
      Blend(t, drawer.area.left + x, drawer.area.top + y, drawer.colour, 255);
}

void FrameRect(const Drawer& drawer, const ADMRect& rect) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  const int32_t r = rect.right - 1, b = rect.bottom - 1;
  DrawLine(drawer, {rect.left, rect.top}, {r, rect.top});
  DrawLine(drawer, {r, rect.top}, {r, b});
  DrawLine(drawer, {r, b}, {rect.left, b});
  DrawLine(drawer, {rect.left, b}, {rect.left, rect.top});
}

void DrawLine(const Drawer& drawer, ADMPoint start, ADMPoint end) {
  Target t = TargetOf(drawer);
  if (!t.ok) return;
  // Bresenham, both end points drawn; long lines far outside the area are
  // walked all the same, which is cheap at dialog sizes.
  int32_t x = start.h, y = start.v;
  const int32_t dx = std::abs(end.h - x), dy = -std::abs(end.v - y);
  const int32_t sx = x < end.h ? 1 : -1, sy = y < end.v ? 1 : -1;
  int32_t err = dx + dy;
  for (;;) {
    Blend(t, drawer.area.left + x, drawer.area.top + y, drawer.colour, 255);
    if (x == end.h && y == end.v) break;
    int32_t e2 = 2 * err;
    if (e2 >= dy) { err += dy; x += sx; }
    if (e2 <= dx) { err += dx; y += sy; }
  }
}

void DrawImage(const Drawer& drawer, const rsrc::Image& image, ADMPoint where) {
  Target t = TargetOf(drawer);
  if (!t.ok) return;
  for (int32_t y = 0; y < image.height; y++)
    for (int32_t x = 0; x < image.width; x++) {
      uint32_t rgba = image.Pixel(x, y);
      if (rgba & 0xFF) Blend(t, drawer.area.left + where.h + x, drawer.area.top + where.v + y, rgba, 255);
    }
}

void DrawText(const Drawer& drawer, std::string_view text, ADMPoint where) {
  Target t = TargetOf(drawer);
  if (!t.ok || text.empty()) return;
  const int32_t width = t.clip.right - t.clip.left, height = t.clip.bottom - t.clip.top;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 11);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  const std::string line(text);
  cairo_move_to(cr, drawer.area.left + where.h - t.clip.left,
                drawer.area.top + where.v - t.clip.top + font.ascent);
  cairo_show_text(cr, line.c_str());
  cairo_surface_flush(surface);
  const unsigned char* coverage = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int32_t y = 0; y < height; y++)
    for (int32_t x = 0; x < width; x++)
      if (int c = coverage[y * stride + x]) Blend(t, t.clip.left + x, t.clip.top + y, drawer.colour, c);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace vlhost::adm
