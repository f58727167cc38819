// Pixel formats: the table of what OSMesa gives (RGBA 8 bits a channel, depth 0,
// 16 or 24, stencil 8 only with depth 24, accumulation 0 or 16 bits a channel),
// once for windows (double-buffered) and once for bitmaps, and the choice of
// the format closest to a request.
#include <algorithm>
#include <vector>

#include "registry.h"

namespace plat {
namespace {

// The order of the loops fixes the format numbers callers keep: numbers 1 to 8 are for windows and
// 9 to 16 for bitmaps, and within each half depth grows first, then stencil, with accumulation 0
// before 16. Number 8, for example, is the window format with depth 24, stencil 8 and accumulation
// 16. Adding or reordering entries renumbers the formats.
std::vector<PlatPixelFormat> BuildFormats() {
  struct DepthStencil { int32_t depth, stencil; };
  const DepthStencil depthStencils[] = {{0, 0}, {16, 0}, {24, 0}, {24, 8}};
  const uint32_t kinds[] = {PLAT_PF_DRAW_TO_WINDOW | PLAT_PF_DOUBLEBUFFER,
                            PLAT_PF_DRAW_TO_BITMAP};
  std::vector<PlatPixelFormat> formats;
  for (uint32_t kind : kinds)
    for (const DepthStencil& ds : depthStencils)
      for (int32_t accum : {0, 16}) {
        PlatPixelFormat f{};
        f.flags = kind | PLAT_PF_SUPPORT_GL;
        f.pixelType = PLAT_PIXEL_RGBA;
        f.colorBits = 24;
        f.alphaBits = 8;
        f.accumRedBits = f.accumGreenBits = f.accumBlueBits = f.accumAlphaBits = accum;
        // The total must agree with the channels, so 16 bits a channel gives 64 here.
        f.accumBits = 4 * accum;
        f.depthBits = ds.depth;
        f.stencilBits = ds.stencil;
        formats.push_back(f);
      }
  return formats;
}

// Built on the first call and never changed afterwards, so the pointers that PixelFormatAt hands
// out stay valid.
const std::vector<PlatPixelFormat>& Formats() {
  static const std::vector<PlatPixelFormat> formats = BuildFormats();
  return formats;
}

// Missing bits count far more than extra ones.
int64_t Distance(const PlatPixelFormat& want, const PlatPixelFormat& have) {
  // A request that gives only the accumulation total spreads it over the channels.
  int32_t accumShare = want.accumBits / 4;
  // Integer division drops the remainder of the total: accumBits 32 asks for 8 a channel, and 3
  // asks for none. A larger count given for a single channel wins over its share.
  const int32_t pairs[][2] = {
      {want.colorBits, have.colorBits},
      {want.alphaBits, have.alphaBits},
      {std::max(want.accumRedBits, accumShare), have.accumRedBits},
      {std::max(want.accumGreenBits, accumShare), have.accumGreenBits},
      {std::max(want.accumBlueBits, accumShare), have.accumBlueBits},
      {std::max(want.accumAlphaBits, accumShare), have.accumAlphaBits},
      {want.depthBits, have.depthBits},
      {want.stencilBits, have.stencilBits},
  };
  int64_t missing = 0, extra = 0;
  for (const auto& p : pairs) {
    if (p[0] > p[1]) missing += p[0] - p[1];
    else extra += p[1] - p[0];
  }
  // The counts of a table entry add up to at most 128, so for requests without negative counts the
  // extras can't outweigh one missing bit. Asking for colour 24, depth 32 and stencil 1 gives
  // format 7 a distance of 8 * 1000 + 15 = 8015, and format 5, which has no stencil, 9 * 1000 + 8
  // = 9008.
  return missing * 1000 + extra;
}

}  // namespace

// Numbers start at 1, which leaves 0 free to mean "no format" in DCRec and in the return values
// below.
const PlatPixelFormat* PixelFormatAt(int32_t index) {
  if (index < 1 || index > (int32_t)Formats().size()) return nullptr;
  return &Formats()[index - 1];
}

}  // namespace plat

using namespace plat;

int32_t PlatDescribePixelFormat(PlatDC dc, int32_t index, PlatPixelFormat* format) {
  if (!Reg().dcs.FindOrFail(dc, "PlatDescribePixelFormat")) return 0;
  const PlatPixelFormat* f = PixelFormatAt(index);
  if (!f) {
    Fail("PlatDescribePixelFormat", "no such pixel format");
    return 0;
  }
  // Written only on success. A caller that wants just the count can pass index 1 and a null
  // format.
  if (format) *format = *f;
  return (int32_t)Formats().size();
}

int32_t PlatChoosePixelFormat(PlatDC dc, const PlatPixelFormat* request) {
  DCRec* rec = Reg().dcs.FindOrFail(dc, "PlatChoosePixelFormat");
  if (!rec) return 0;
  if (!request) {
    Fail("PlatChoosePixelFormat", "no request");
    return 0;
  }
  if (request->pixelType != PLAT_PIXEL_RGBA || !(request->flags & PLAT_PF_SUPPORT_GL)) {
    Fail("PlatChoosePixelFormat", "only RGBA formats with GL support exist");
    return 0;
  }
  uint32_t surface = rec->window ? PLAT_PF_DRAW_TO_WINDOW : PLAT_PF_DRAW_TO_BITMAP;
  uint32_t wrongSurface = rec->window ? PLAT_PF_DRAW_TO_BITMAP : PLAT_PF_DRAW_TO_WINDOW;
  // A request that names neither surface passes and gets the kind that suits the device context;
  // one that names both is refused.
  if (request->flags & wrongSurface) {
    Fail("PlatChoosePixelFormat", "the request is for another kind of device context");
    return 0;
  }
  int32_t best = 0;
  int64_t bestDistance = 0;
  for (int32_t i = 1; i <= (int32_t)Formats().size(); i++) {
    const PlatPixelFormat& f = Formats()[i - 1];
    if (!(f.flags & surface)) continue;
    int64_t d = Distance(*request, f);
    // The strict comparison keeps the lowest number on a tie. While best is 0 nothing has been
    // chosen yet, so the first suitable format is taken whatever its distance.
    if (!best || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

bool PlatSetPixelFormat(PlatDC dc, int32_t index) {
  DCRec* rec = Reg().dcs.FindOrFail(dc, "PlatSetPixelFormat");
  if (!rec) return false;
  const PlatPixelFormat* f = PixelFormatAt(index);
  if (!f) return Fail("PlatSetPixelFormat", "no such pixel format");
  uint32_t surface = rec->window ? PLAT_PF_DRAW_TO_WINDOW : PLAT_PF_DRAW_TO_BITMAP;
  if (!(f->flags & surface))
    return Fail("PlatSetPixelFormat", "the format is for another kind of device context");
  // Checked last, so a bad number or the wrong surface is reported even when a format is already
  // set.
  if (rec->pixelFormat && rec->pixelFormat != index)
    return Fail("PlatSetPixelFormat", "another pixel format is already set");
  rec->pixelFormat = index;
  return true;
}

int32_t PlatGetPixelFormat(PlatDC dc) {
  DCRec* rec = Reg().dcs.FindOrFail(dc, "PlatGetPixelFormat");
  // Both a bad handle and an unset format give 0, but only the bad handle sets the error text.
  return rec ? rec->pixelFormat : 0;
}
