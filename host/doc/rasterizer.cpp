// Cairo drawing of art, the rasterizer and image export; see rasterizer.h.
#include "rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "file_io.h"
#include "text_art.h"
#include "text_util.h"

namespace vlhost {

namespace {

// Rasters beyond this many pixels a side are refused rather than attempted.
constexpr int kMaxPixelsPerSide = 16384;

void AddSubpath(cairo_t* cr, const std::vector<Segment>& s, bool closed) {
  if (s.empty()) return;
  cairo_move_to(cr, s[0].p.x, s[0].p.y);
  for (size_t i = 1; i < s.size(); ++i)
    cairo_curve_to(cr, s[i - 1].out.x, s[i - 1].out.y, s[i].in.x, s[i].in.y, s[i].p.x, s[i].p.y);
  if (closed) {
    const Segment& l = s.back();
    cairo_curve_to(cr, l.out.x, l.out.y, s[0].in.x, s[0].in.y, s[0].p.x, s[0].p.y);
    cairo_close_path(cr);
  }
}

void PaintPath(cairo_t* cr, const PathStyle& st) {
  if (st.fill.on) {
    cairo_set_fill_rule(cr, st.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_set_source_rgba(cr, st.fill.color.r, st.fill.color.g, st.fill.color.b, st.fill.opacity);
    cairo_fill_preserve(cr);
  }
  if (st.stroke.on && st.strokeWidth > 0) {
    cairo_set_source_rgba(cr, st.stroke.color.r, st.stroke.color.g, st.stroke.color.b, st.stroke.opacity);
    cairo_set_line_width(cr, st.strokeWidth);
    cairo_set_dash(cr, st.dash.data(), int(st.dash.size()), st.dashOffset);
    static const cairo_line_cap_t kCaps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE};
    static const cairo_line_join_t kJoins[] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND,
                                              CAIRO_LINE_JOIN_BEVEL};
    cairo_set_line_cap(cr, kCaps[int(st.cap)]);
    cairo_set_line_join(cr, kJoins[int(st.join)]);
    cairo_set_miter_limit(cr, st.miterLimit);
    cairo_stroke_preserve(cr);
  }
  cairo_new_path(cr);
}

void DrawRaster(cairo_t* cr, const Art* a) {
  const RasterRecord& r = a->Raster();
  int w = r.Width(), h = r.Height();
  if (w <= 0 || h <= 0) return;
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(img);
    return;
  }
  cairo_surface_flush(img);
  uint8_t* data = cairo_image_surface_get_data(img);
  int stride = cairo_image_surface_get_stride(img);
  const uint8_t* src = a->Pixels().data();
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
    for (int x = 0; x < w; ++x, src += r.channels) {
      uint32_t al = r.channels == 4 ? src[3] : 255;
      auto pm = [al](uint32_t v) { return (v * al + 127) / 255; };
      row[x] = al << 24 | pm(src[0]) << 16 | pm(src[1]) << 8 | pm(src[2]);
    }
  }
  cairo_surface_mark_dirty(img);
  cairo_save(cr);
  const Matrix m = a->RasterMatrix() * Matrix::Scale(1, -1);  // pixel (col, row) → document
  cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.tx, m.ty};
  cairo_transform(cr, &cm);
  cairo_set_source_surface(cr, img, 0, 0);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_surface_destroy(img);
}

// A white RGB canvas of the area at dpi; the context's user space is the document's.
struct Canvas {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  int width = 0, height = 0;
  ~Canvas() {
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
  }
  bool Open(const Rect& area, double dpi, bool antialias) {
    if (area.Empty() || !(dpi > 0) || !std::isfinite(dpi)) return false;
    double s = dpi / 72;
    double wf = std::ceil(area.Width() * s - 1e-6), hf = std::ceil(area.Height() * s - 1e-6);
    if (!(wf <= kMaxPixelsPerSide && hf <= kMaxPixelsPerSide)) return false;
    width = std::max(1, int(wf));
    height = std::max(1, int(hf));
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return false;
    cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_antialias(cr, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_matrix_t m{s, 0, 0, -s, -area.left * s, area.top * s};
    cairo_set_matrix(cr, &m);
    return true;
  }
  Image Pixels() {
    cairo_surface_flush(surface);
    Image img{width, height, 3, std::vector<uint8_t>(size_t(width) * size_t(height) * 3)};
    const uint8_t* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
      uint8_t* dst = img.pixels.data() + size_t(y) * size_t(width) * 3;
      for (int x = 0; x < width; ++x) {
        dst[3 * x] = uint8_t(row[x] >> 16);
        dst[3 * x + 1] = uint8_t(row[x] >> 8);
        dst[3 * x + 2] = uint8_t(row[x]);
      }
    }
    return img;
  }
};

bool HiddenOrUnder(const Art* a) {
  for (; a; a = a->Parent())
    if (a->UserAttrs() & kArtHidden) return true;
  return false;
}

}  // namespace

void DrawArt(cairo_t* cr, const Art* a) {
  if (a->UserAttrs() & kArtHidden) return;
  switch (a->Type()) {
    case ArtType::Path:
      AddSubpath(cr, a->Segments(), a->Closed());
      PaintPath(cr, a->Style());
      break;
    case ArtType::CompoundPath: {
      const Art* first = nullptr;
      for (const Art* c = a->FirstChild(); c; c = c->Above())
        if (c->Type() == ArtType::Path && !(c->UserAttrs() & kArtHidden)) {
          if (!first) first = c;
          AddSubpath(cr, c->Segments(), c->Closed());
        }
      PaintPath(cr, first ? first->Style() : a->Style());
      break;
    }
    case ArtType::Group:
      for (const Art* c = a->FirstChild(); c;) {
        bool hidden = c->UserAttrs() & kArtHidden;
        if (!hidden && c->Type() != ArtType::Group) DrawArt(cr, c);
        c = hidden || c->Type() == ArtType::CompoundPath ? NextAfterMembers(c, a) : NextInTree(c, a);
      }
      break;
    case ArtType::Raster: DrawRaster(cr, a); break;
    case ArtType::Foreign:  // only text of the kept elements is drawn
      if (a->Text()) DrawTextArt(cr, *a->Text(), a->ForeignMatrix());
      break;
  }
}

void AddArtOutline(cairo_t* cr, const Art* a) {
  if (a->Type() == ArtType::Path) AddSubpath(cr, a->Segments(), a->Closed());
  if (a->Type() == ArtType::CompoundPath)
    for (const Art* c = a->FirstChild(); c; c = c->Above())
      if (c->Type() == ArtType::Path) AddSubpath(cr, c->Segments(), c->Closed());
}

VLErr Rasterize(Document& doc, std::span<Art* const> set, const Rect& bounds,
                const RasterizeSettings& settings, PaintOrder order, Art* prep,
                const RasterizeProgress& progress, Art** out) {
  Canvas canvas;
  if (!canvas.Open(bounds, settings.dpi, settings.antialias)) return kBadParameterErr;
  std::unordered_set<const Art*> wanted;
  for (Art* a : set)
    if (doc.IsLive(a)) wanted.insert(a);
  // Objects drawn with their own group are not drawn again.
  std::vector<const Art*> draw;
  doc.ForEachArtBottomUp([&](Art* a) {
    if (!wanted.count(a)) return;
    for (const Art* p = a->Parent(); p; p = p->Parent())
      if (wanted.count(p)) return;
    if (!HiddenOrUnder(a)) draw.push_back(a);
  });
  int total = int(draw.size());
  for (int i = 0; i < total; ++i) {
    if (progress && !progress(i, total)) return kUserCancelErr;
    DrawArt(canvas.cr, draw[size_t(i)]);
  }
  if (progress && !progress(total, total)) return kUserCancelErr;
  Image img = canvas.Pixels();
  Art* r = nullptr;
  VLErr rc = doc.NewArt(ArtType::Raster, order, prep, &r);
  if (rc) return rc;
  rc = doc.SetRasterImage(r, {0, 0, img.width, img.height, 3}, std::move(img.pixels));
  double sx = bounds.Width() / canvas.width, sy = bounds.Height() / canvas.height;
  if (!rc) rc = doc.SetRasterMatrix(r, {sx, 0, 0, sy, bounds.left, bounds.top});
  if (rc) {
    doc.DisposeArt(r);
    return rc;
  }
  *out = r;
  return kNoErr;
}

Rect VisibleArtBounds(const Document& doc) {
  Rect r;
  for (size_t i = 0; i < doc.LayerCount(); ++i) {
    const Layer* l = doc.LayerAt(i);
    if (l->Visible()) r.Add(doc.Bounds(l->Group(), true, true));
  }
  return r;
}

bool RenderDocument(const Document& doc, const Rect& area, double dpi, bool antialias, Image* out,
                    std::string* error) {
  Canvas canvas;
  if (!canvas.Open(area, dpi, antialias)) {
    *error = area.Empty() ? "nothing to draw" : "image too large";
    return false;
  }
  for (size_t i = doc.LayerCount(); i-- > 0;) {
    const Layer* l = doc.LayerAt(i);
    if (l->Visible()) DrawArt(canvas.cr, l->Group());
  }
  *out = canvas.Pixels();
  return true;
}

static bool WriteImage(const Image& img, const std::string& path, std::string* error) {
  std::string ext = Lower(path.substr(path.find_last_of('.') == std::string::npos ? path.size()
                                                                                    : path.find_last_of('.')));
  std::vector<uint8_t> bytes;
  std::string err;
  bool ok;
  if (ext == ".png") ok = EncodePng(img, &bytes, &err);
  else if (ext == ".jpg" || ext == ".jpeg") ok = EncodeJpeg(img, 90, &bytes, &err);
  else {
    *error = path + ": unknown image type (use .png, .jpg or .jpeg)";
    return false;
  }
  if (ok) ok = WriteFileAtomically(path, std::string_view((const char*)bytes.data(), bytes.size()), &err);
  if (!ok) *error = path + ": " + err;
  return ok;
}

bool ExportImage(const Document& doc, const std::string& path, std::string* error) {
  Rect area = VisibleArtBounds(doc);
  if (area.Empty()) {
    *error = path + ": nothing to export: the document has no visible art";
    return false;
  }
  Image img;
  std::string err;
  if (!RenderDocument(doc, area, 72, true, &img, &err)) {
    *error = path + ": " + err;
    return false;
  }
  return WriteImage(img, path, error);
}

bool RenderDocumentPng(const Document& doc, const std::string& path, double dpi, std::string* error) {
  Image img;
  std::string err;
  Rect page = Rect::FromEdges(0, 0, doc.PageWidth(), doc.PageHeight());
  if (!RenderDocument(doc, page, dpi, true, &img, &err)) {
    *error = path + ": " + err;
    return false;
  }
  std::string p = path;
  if (Lower(p.size() >= 4 ? p.substr(p.size() - 4) : p) != ".png") {
    *error = path + ": not a .png file name";
    return false;
  }
  return WriteImage(img, path, error);
}

}  // namespace vlhost
