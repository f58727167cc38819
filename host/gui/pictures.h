// Pixels for FLTK: the resources' RGBA pictures laid on a background colour
// (FLTK draws them as RGB, the same on every X server), the platform windows'
// visible images blitted as they are, and labels that FLTK must not read as
// symbols or shortcuts.
#pragma once
#include <FL/Enumerations.H>
#include <FL/Fl_RGB_Image.H>

#include <memory>
#include <string>
#include <string_view>

#include "host/core/resources/xpm_image.h"
#include "host/platform/plat_window.h"

namespace vlhost::gui {

// An RGB copy of the picture over `background`; transparent pixels show it.
std::unique_ptr<Fl_RGB_Image> MakeFlImage(const rsrc::Image& picture, Fl_Color background);

// Draws the visible image of `window` with its top left at (x, y), at most
// w x h pixels of it; nothing for a window that is gone.
void BlitVisibleImage(PlatWindow window, int x, int y, int w, int h);

// The text with '@' and '&' doubled, so that FLTK shows it as it is.
std::string PlainLabel(std::string_view text);

}  // namespace vlhost::gui
