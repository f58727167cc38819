// Decoding the XPM pictures of the resources (icons, bitmaps, the tool cursor)
// into 8-bit RGBA pixels.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace vlhost::rsrc {

struct Image {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgba;  // rows from the top, 4 bytes a pixel; "None" is alpha 0
  bool hasHotspot = false;
  int32_t hotspotX = 0;       // cursor hotspot in pixels from the top-left corner
  int32_t hotspotY = 0;

  // The pixel at (x, y) as 0xRRGGBBAA.
  uint32_t Pixel(int32_t x, int32_t y) const;
};

// XPM 3 as written by hand or by image tools: the C array of strings with the
// values line "width height colours chars-per-pixel [x_hot y_hot]", the colour
// lines (key "c": #RGB, #RRGGBB, #RRRRGGGGBBBB, None or a basic colour name)
// and one string per row. Throws ResourceError saying what is wrong.
Image DecodeXpm(std::string_view text);

}  // namespace vlhost::rsrc
