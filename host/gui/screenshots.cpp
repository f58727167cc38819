// Reading windows back from the X server into PNG files.
#include "host/gui/screenshots.h"

#include <cctype>
#include <functional>

#include "host/doc/file_io.h"
#include "host/doc/image_codec.h"

// X last: its macros (None, Status, Above...) clash with names of ours.
#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vlhost::gui {
namespace {

// The drawable's pixels as RGB; false when the server gives none.
bool ReadDrawable(Window drawable, int x, int y, int w, int h, Image* image) {
  XImage* ximage = XGetImage(fl_display, drawable, x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
  if (!ximage) return false;
  image->width = w;
  image->height = h;
  image->channels = 3;
  image->pixels.resize(size_t(w) * size_t(h) * 3);
  auto channel = [](unsigned long pixel, unsigned long mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!(mask & 1)) {
      mask >>= 1;
      shift++;
    }
    return int(((pixel >> shift) & mask) * 255 / mask);
  };
  for (int row = 0; row < h; row++)
    for (int col = 0; col < w; col++) {
      const unsigned long pixel = XGetPixel(ximage, col, row);
      uint8_t* p = &image->pixels[(size_t(row) * w + col) * 3];
      p[0] = (uint8_t)channel(pixel, ximage->red_mask);
      p[1] = (uint8_t)channel(pixel, ximage->green_mask);
      p[2] = (uint8_t)channel(pixel, ximage->blue_mask);
    }
  XDestroyImage(ximage);
  return true;
}

bool WritePng(const std::filesystem::path& file, const Image& image, std::string* error) {
  std::vector<uint8_t> png;
  return EncodePng(image, &png, error) &&
         WriteFileAtomically(file.string(), std::string_view((const char*)png.data(), png.size()), error);
}

// Waits for the server to have drawn what FLTK sent.
void Settle() {
  for (int i = 0; i < 5; i++) {
    Fl::flush();
    XSync(fl_display, False);
    Fl::wait(0.02);
  }
}

}  // namespace

bool OpenDisplay() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  fl_open_display(display);
  return true;
}

std::string FileNameOf(const std::string& title) {
  std::string name;
  for (unsigned char c : title) {
    if (std::isalnum(c)) name += (char)std::tolower(c);
    else if (!name.empty() && name.back() != '-') name += '-';
  }
  while (!name.empty() && name.back() == '-') name.pop_back();
  return name.empty() ? "window" : name;
}

bool TakeScreenshots(const std::filesystem::path& dir, const std::vector<std::pair<Fl_Window*, std::string>>& windows,
                     std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    *error = dir.string() + ": " + ec.message();
    return false;
  }
  for (const auto& [window, name] : windows) {
    if (!window->shown() || !window->visible()) continue;
    window->show();  // raises it
    window->redraw();
    Settle();
    Image image;
    if (ReadDrawable(fl_xid(window), 0, 0, window->w(), window->h(), &image) &&
        !WritePng(dir / (name + ".png"), image, error))
      return false;
  }
  Settle();
  const Window root = RootWindow(fl_display, fl_screen);
  XWindowAttributes rootAttributes;
  XGetWindowAttributes(fl_display, root, &rootAttributes);
  Image screen;
  if (ReadDrawable(root, 0, 0, rootAttributes.width, rootAttributes.height, &screen) &&
      !WritePng(dir / "screen.png", screen, error))
    return false;

  // What the server says is on the screen, titles as the windows carry them.
  std::string listing;
  std::function<void(Window, int)> walk = [&](Window parent, int depth) {
    Window rootReturn, parentReturn, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(fl_display, parent, &rootReturn, &parentReturn, &children, &count)) return;
    for (unsigned i = 0; i < count; i++) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(fl_display, children[i], &a) || a.map_state != IsViewable) continue;
      char* name = nullptr;
      if (XFetchName(fl_display, children[i], &name) && name) {
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(fl_display, children[i], root, 0, 0, &x, &y, &child);
        listing += std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(a.width) + " " +
                   std::to_string(a.height) + " " + name + "\n";
        XFree(name);
      } else if (depth == 0) {
        walk(children[i], 1);  // a window manager's frame
      }
    }
    if (children) XFree(children);
  };
  walk(root, 0);
  return WriteFileAtomically((dir / "windows.txt").string(), listing, error);
}

}  // namespace vlhost::gui
