// Pictures, visible images and plain labels for the FLTK front end.
#include "host/gui/pictures.h"

#include <algorithm>


// FLTK after our headers: fl_draw.H brings in X, whose macros (None, Above,
// Status...) would rewrite names of ours.
#include <FL/Fl.H>
#include <FL/fl_draw.H>

namespace vlhost::gui {

std::unique_ptr<Fl_RGB_Image> MakeFlImage(const rsrc::Image& picture, Fl_Color background) {
  if (picture.width <= 0 || picture.height <= 0) return nullptr;
  uchar br, bg, bb;
  Fl::get_color(background, br, bg, bb);
  const size_t n = size_t(picture.width) * size_t(picture.height);
  auto* rgb = new uchar[n * 3];
  for (size_t i = 0; i < n; i++) {
    const uint8_t* p = &picture.rgba[i * 4];
    const unsigned a = p[3];
    rgb[i * 3 + 0] = uchar((p[0] * a + br * (255 - a)) / 255);
    rgb[i * 3 + 1] = uchar((p[1] * a + bg * (255 - a)) / 255);
    rgb[i * 3 + 2] = uchar((p[2] * a + bb * (255 - a)) / 255);
  }
  auto image = std::make_unique<Fl_RGB_Image>(rgb, picture.width, picture.height, 3);
  image->alloc_array = 1;  // the image frees `rgb`
  return image;
}

void BlitVisibleImage(PlatWindow window, int x, int y, int w, int h) {
  PlatImage image{};
  if (!PlatGetVisibleImage(window, &image) || !image.pixels) return;
  w = std::min(w, (int)image.width);
  h = std::min(h, (int)image.height);
  if (w <= 0 || h <= 0) return;
  // Four bytes a pixel: FLTK skips the fourth, so GL's alpha never shows.
  fl_draw_image(image.pixels, x, y, w, h, 4, image.stride);
}

std::string PlainLabel(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '@' || c == '&') out += c;
    out += c;
  }
  return out;
}

}  // namespace vlhost::gui
