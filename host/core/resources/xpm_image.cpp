// XPM decoding (see xpm_image.h). Sizes are bounded so that a damaged file
// cannot make the host allocate without limit.
#include "xpm_image.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <string>

#include "resource_error.h"

namespace vlhost::rsrc {
namespace {

// Decodes XPM text by treating it as C source and using only its string literals. StringLiterals
// extracts them in order; DecodeXpm reads the first as the values line, the next ones as the
// palette and the following ones as pixel rows. VisualValue picks the colour text from a palette
// line and ParseColour turns it into 0xRRGGBBAA. Problems leave through Fail as a ResourceError,
// so a caller never receives a partly decoded image.
constexpr int32_t kMaxSide = 4096;

[[noreturn]] void Fail(const std::string& problem) { throw ResourceError("XPM picture: " + problem); }

// The string literals of the C source, in order; comments are skipped.
std::vector<std::string> StringLiterals(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    // Comments are recognised only between literals, because the string branch consumes a whole
    // literal at once. Pixel rows may therefore contain these character pairs.
    if (text.compare(i, 2, "/*") == 0) {
      size_t end = text.find("*/", i + 2);
      if (end == std::string_view::npos) Fail("unterminated comment");
      i = end + 2;
    } else if (text.compare(i, 2, "//") == 0) {
      size_t end = text.find('\n', i);
      i = end == std::string_view::npos ? text.size() : end + 1;
    } else if (text[i] == '"') {
      std::string s;
      ++i;
      while (true) {
        if (i >= text.size() || text[i] == '\n') Fail("unterminated string");
        char c = text[i++];
        if (c == '"') break;
        // A backslash makes the next character literal, so an escaped quote or backslash can serve
        // as a pixel character without ending the string.
        if (c == '\\') {
          if (i >= text.size()) Fail("unterminated string");
          c = text[i++];
        }
        s += c;
      }
      out.push_back(std::move(s));
    } else {
      ++i;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = (char)std::tolower((unsigned char)c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

uint32_t ParseColour(const std::string& value) {
  std::string lower = value;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "none") return 0;
  if (!lower.empty() && lower[0] == '#') {
    std::string hex = lower.substr(1);
    size_t n = hex.size();
    if ((n != 3 && n != 6 && n != 12) || !std::all_of(hex.begin(), hex.end(), [](char c) { return HexDigit(c) >= 0; }))
      Fail("bad colour '" + value + "'");
    // Each channel has 1, 2 or 4 digits. A single digit is doubled and only the first two of four
    // are used, so #f80 gives ff, 88, 00 and the result 0xff8800ff.
    size_t per = n / 3;
    uint32_t rgb = 0;
    for (int ch = 0; ch < 3; ++ch) {
      int v = HexDigit(hex[ch * per]) * 16 + (per > 1 ? HexDigit(hex[ch * per + 1]) : HexDigit(hex[ch * per]));
      rgb = (rgb << 8) | (uint32_t)v;
    }
    return (rgb << 8) | 0xff;
  }
  static const std::map<std::string, uint32_t> names = {
      {"black", 0x000000ff}, {"white", 0xffffffff}, {"red", 0xff0000ff},   {"green", 0x00ff00ff},
      {"blue", 0x0000ffff},  {"yellow", 0xffff00ff}, {"cyan", 0x00ffffff}, {"magenta", 0xff00ffff},
      {"gray", 0xbebebeff},  {"grey", 0xbebebeff},
  };
  auto it = names.find(lower);
  if (it == names.end()) Fail("unknown colour '" + value + "'");
  return it->second;
}

// The value of the "c" key of a colour line's remainder (else of the first key).
std::string VisualValue(const std::string& rest) {
  static const char* keys[] = {"c", "m", "g", "g4", "s"};
  std::istringstream in(rest);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  std::map<std::string, std::string> byKey;
  std::string firstKey, key;
  for (const std::string& w : words) {
    if (std::find(std::begin(keys), std::end(keys), w) != std::end(keys)) {
      key = w;
      if (firstKey.empty()) firstKey = w;
      // Creates an empty value for the key even if no word follows, so that a bare "c" is reported
      // as lacking a value instead of being passed over for another key.
      byKey[key];
    } else if (key.empty()) {
      Fail("colour line without key: '" + rest + "'");
    } else {
      std::string& v = byKey[key];
      // Words up to the next key are joined with single spaces, which keeps a colour name of
      // several words whole.
      v += (v.empty() ? "" : " ") + w;
    }
  }
  if (firstKey.empty()) Fail("colour line without key: '" + rest + "'");
  const std::string& v = byKey.count("c") ? byKey["c"] : byKey[firstKey];
  if (v.empty()) Fail("colour line without value: '" + rest + "'");
  return v;
}

}  // namespace

// The caller must keep x and y inside the picture, as nothing is checked here. At width 3, pixel
// (1, 2) starts at byte (2 * 3 + 1) * 4 = 28.
uint32_t Image::Pixel(int32_t x, int32_t y) const {
  size_t i = ((size_t)y * (size_t)width + (size_t)x) * 4;
  return ((uint32_t)rgba[i] << 24) | ((uint32_t)rgba[i + 1] << 16) | ((uint32_t)rgba[i + 2] << 8) | rgba[i + 3];
}

Image DecodeXpm(std::string_view text) {
  if (text.find("XPM") == std::string_view::npos) Fail("no /* XPM */ header");
  std::vector<std::string> lines = StringLiterals(text);
  if (lines.empty()) Fail("no values line");

  std::istringstream values(lines[0]);
  long long w = 0, h = 0, ncolours = 0, cpp = 0, hx = 0, hy = 0;
  if (!(values >> w >> h >> ncolours >> cpp)) Fail("bad values line '" + lines[0] + "'");
  Image image;
  std::string extra;
  // The fifth word is read as text because it may be either the hotspot's x or the extension
  // marker. If it is a number, y must follow.
  if (values >> extra) {
    if (extra != "XPMEXT") {
      std::istringstream hot(extra);
      if (!(hot >> hx) || !(values >> hy)) Fail("bad hotspot in values line '" + lines[0] + "'");
      image.hasHotspot = true;
    }
  }
  // These limits come before any arithmetic on the sizes. They cap the pixel data at 4096 * 4096 *
  // 4 bytes, or 64 MiB, and keep the sums and products below from overflowing.
  if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) Fail("size " + std::to_string(w) + "x" + std::to_string(h) + " out of range");
  if (cpp < 1 || cpp > 4) Fail("chars per pixel " + std::to_string(cpp) + " out of range");
  if (ncolours < 1 || ncolours > 65536) Fail("colour count " + std::to_string(ncolours) + " out of range");
  if (image.hasHotspot && (hx < 0 || hy < 0 || hx >= w || hy >= h)) Fail("hotspot outside the picture");
  // A 16x16 picture with 2 colours needs 1 + 2 + 16 = 19 strings. Passing this test makes the
  // indexing of lines below valid.
  if ((long long)lines.size() < 1 + ncolours + h)
    Fail("has " + std::to_string(lines.size()) + " strings, needs " + std::to_string(1 + ncolours + h));
  if ((long long)lines.size() > 1 + ncolours + h && extra != "XPMEXT") Fail("more rows than its height");

  std::map<std::string, uint32_t> palette;
  for (long long i = 1; i <= ncolours; ++i) {
    const std::string& line = lines[i];
    if ((long long)line.size() < cpp) Fail("short colour line '" + line + "'");
    // The key is cut by position, not split at blanks, since a space is a valid pixel character.
    std::string key = line.substr(0, cpp);
    if (palette.count(key)) Fail("colour '" + key + "' defined twice");
    palette[key] = ParseColour(VisualValue(line.substr(cpp)));
  }

  image.width = (int32_t)w;
  image.height = (int32_t)h;
  image.hotspotX = (int32_t)hx;
  image.hotspotY = (int32_t)hy;
  // Rows are checked before the pixels are allocated, so the allocation never
  // exceeds what the text itself holds.
  for (long long y = 0; y < h; ++y) {
    const std::string& row = lines[1 + ncolours + y];
    // Exact length matters because the pixel loop slices the row at fixed steps: 16 pixels of 2
    // characters need 32.
    if ((long long)row.size() != w * cpp)
      Fail("row " + std::to_string(y) + " has " + std::to_string(row.size()) + " characters, expected " + std::to_string(w * cpp));
  }
  image.rgba.resize((size_t)w * h * 4);
  for (long long y = 0; y < h; ++y) {
    const std::string& row = lines[1 + ncolours + y];
    for (long long x = 0; x < w; ++x) {
      auto it = palette.find(row.substr(x * cpp, cpp));
      if (it == palette.end()) Fail("row " + std::to_string(y) + " uses undefined colour '" + row.substr(x * cpp, cpp) + "'");
      uint8_t* p = &image.rgba[(y * w + x) * 4];
      p[0] = (uint8_t)(it->second >> 24);
      p[1] = (uint8_t)(it->second >> 16);
      p[2] = (uint8_t)(it->second >> 8);
      p[3] = (uint8_t)it->second;
    }
  }
  return image;
}

}  // namespace vlhost::rsrc
