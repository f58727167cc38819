// Laying text records out with Pango and drawing them over Cairo; what is
// drawn and what is measured come from the same layout. See text_art.h.
#include <hb.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "text_art.h"

namespace vlhost {

namespace {

// Font sizes beyond these draw nothing sensible; they and lengths past
// kMaxTextLength would overflow Pango's integer units (1/1024 of a user unit).
constexpr double kMinFontSize = 1e-3, kMaxFontSize = 1e4;

// A length in Pango units, within what they hold.
int PangoUnits(double v) { return (int)std::lround(std::clamp(v, -kMaxTextLength, kMaxTextLength) * PANGO_SCALE); }

PangoFontDescription* FontDescription(const TextFont& f) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, f.family.c_str());
  pango_font_description_set_absolute_size(d, std::clamp(f.size, kMinFontSize, kMaxFontSize) * PANGO_SCALE);
  pango_font_description_set_weight(d, (PangoWeight)std::clamp(f.weight, 100, 1000));
  pango_font_description_set_style(d, f.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_stretch(d, (PangoStretch)std::clamp(f.stretch, 0, 8));
  return d;
}

// A layout for cr's current user space, with outlines and places that scale
// exactly: no hinting and no rounding of glyph positions, which would round
// them to user units (and the same text would measure otherwise at another
// scale).
PangoLayout* NewLayout(cairo_t* cr) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  pango_context_set_round_glyph_positions(pango_layout_get_context(layout), FALSE);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  if (cairo_get_antialias(cr) == CAIRO_ANTIALIAS_NONE) cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
  cairo_font_options_destroy(options);
  pango_layout_context_changed(layout);
  return layout;
}

PangoAttribute* Ranged(PangoAttribute* a, size_t start, size_t end) {
  a->start_index = (guint)start;
  a->end_index = (guint)end;
  return a;
}

// The font, spacing, decorations and rise of characters start..end.
void AddFontAttributes(PangoAttrList* attrs, const TextFont& f, double rise, size_t start, size_t end) {
  PangoFontDescription* d = FontDescription(f);
  pango_attr_list_insert(attrs, Ranged(pango_attr_font_desc_new(d), start, end));
  pango_font_description_free(d);
  if (f.letterSpacing != 0)
    pango_attr_list_insert(attrs, Ranged(pango_attr_letter_spacing_new(PangoUnits(f.letterSpacing)), start, end));
  if (f.underline) pango_attr_list_insert(attrs, Ranged(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end));
  if (f.overline) pango_attr_list_insert(attrs, Ranged(pango_attr_overline_new(PANGO_OVERLINE_SINGLE), start, end));
  if (f.lineThrough) pango_attr_list_insert(attrs, Ranged(pango_attr_strikethrough_new(TRUE), start, end));
  if (rise != 0) pango_attr_list_insert(attrs, Ranged(pango_attr_rise_new(PangoUnits(rise)), start, end));
}

// One line of a layout, placed: what is drawn and measured alike.
struct Piece {
  PangoLayout* layout = nullptr;  // a reference of the piece's own
  int line = 0;
  double x = 0, y = 0;  // the line's origin on its baseline
  double rotate = 0;    // degrees clockwise about the origin
  PathStyle paint;      // the fill, unless the layout's attributes colour it, and the stroke
  bool fillFromAttributes = false;
  bool visible = true;
};

class Pieces {
 public:
  Pieces() = default;
  Pieces(const Pieces&) = delete;
  Pieces& operator=(const Pieces&) = delete;
  ~Pieces() {
    for (Piece& p : list) g_object_unref(p.layout);
  }
  // Takes a reference of its own to the piece's layout.
  void Add(Piece p) {
    g_object_ref(p.layout);
    list.push_back(std::move(p));
  }
  std::vector<Piece> list;
};

// A run of a <text> line in a layout of its own, so that each run has its own
// fill and stroke; line and paragraph separators among its characters are
// drawn as characters.
PangoLayout* RunLayout(cairo_t* cr, const TextRun& run) {
  PangoLayout* layout = NewLayout(cr);
  PangoAttrList* attrs = pango_attr_list_new();
  AddFontAttributes(attrs, run.font, 0, 0, G_MAXUINT);
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  pango_layout_set_text(layout, run.text.data(), (int)run.text.size());
  return layout;
}

double Advance(PangoLayout* layout) {
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  return (double)logical.width / PANGO_SCALE;
}

double AnchorShare(TextAnchor anchor) {
  return anchor == TextAnchor::Middle ? 0.5 : anchor == TextAnchor::End ? 1 : 0;
}

// The layouts of a chunk's runs (the caller's to release), and how far
// they take the pen.
double RunLayouts(cairo_t* cr, const TextChunk& chunk, std::vector<PangoLayout*>* layouts) {
  double width = 0;
  for (const TextRun& run : chunk.runs) {
    layouts->push_back(RunLayout(cr, run));
    width += run.dx + Advance(layouts->back());
  }
  return width;
}

// A line of <text>: its runs one after another, the anchor placing the whole.
void LayOutChunk(cairo_t* cr, const TextChunk& chunk, Point* pen, Pieces* pieces) {
  std::vector<PangoLayout*> layouts;
  double width = RunLayouts(cr, chunk, &layouts);
  double x = (chunk.followsPen ? pen->x : chunk.x) - width * AnchorShare(chunk.anchor);
  double y = chunk.followsPath ? pen->y : chunk.y;
  for (size_t i = 0; i < chunk.runs.size(); ++i) {
    const TextRun& run = chunk.runs[i];
    x += run.dx;
    y += run.dy;
    pieces->Add({layouts[i], 0, x, y - run.shift, run.rotate, run.paint, false, run.visible});
    x += Advance(layouts[i]);
    g_object_unref(layouts[i]);
  }
  *pen = {x, y};
}

// Text on a path: each character upright on the path at its middle, its
// baseline along the path's direction there (raised by its baseline shift
// across it); characters whose middle falls off the path are not drawn.
void LayOutOnPath(cairo_t* cr, const TextChunk& chunk, Point* pen, Pieces* pieces) {
  const std::vector<Point>& path = chunk.path;
  const std::vector<double> along = DistancesAlong(path);
  std::vector<PangoLayout*> layouts;
  double width = RunLayouts(cr, chunk, &layouts);
  double distance = chunk.pathStart - width * AnchorShare(chunk.anchor);
  for (size_t i = 0; i < chunk.runs.size(); ++i) {
    const TextRun& run = chunk.runs[i];
    double advance = Advance(layouts[i]);
    distance += run.dx;
    double middle = distance + advance / 2;
    if (middle >= 0 && middle <= along.back()) {
      size_t k = std::upper_bound(along.begin(), along.end(), middle) - along.begin();
      k = std::clamp<size_t>(k, 1, path.size() - 1);
      double span = along[k] - along[k - 1];
      double t = span > 0 ? (middle - along[k - 1]) / span : 0;
      Point a = path[k - 1], b = path[k];
      double ux = span > 0 ? (b.x - a.x) / span : 1, uy = span > 0 ? (b.y - a.y) / span : 0;
      // The text's up, a quarter turn back from the path's direction.
      double x = a.x + (b.x - a.x) * t - ux * advance / 2 + uy * run.shift;
      double y = a.y + (b.y - a.y) * t - uy * advance / 2 - ux * run.shift;
      pieces->Add({layouts[i], 0, x, y, std::atan2(uy, ux) * 180 / M_PI, run.paint, false, run.visible});
      *pen = {x + ux * advance, y + uy * advance};
    }
    distance += advance;
    g_object_unref(layouts[i]);
  }
}

// A paragraph of wrapped text: one layout wrapped to the width, with each
// run's font and fill as attributes; the stroke is the first run's. `starts`
// gets the byte where each run begins.
PangoLayout* ParagraphLayout(cairo_t* cr, const TextChunk& chunk, double width, std::vector<size_t>* starts) {
  PangoLayout* layout = NewLayout(cr);
  std::string text;
  PangoAttrList* attrs = pango_attr_list_new();
  for (const TextRun& run : chunk.runs) {
    size_t start = text.size();
    starts->push_back(start);
    text += run.text;
    size_t end = text.size();
    AddFontAttributes(attrs, run.font, run.shift, start, end);
    const Paint& fill = run.paint.fill;
    bool shown = run.visible && fill.on;
    auto channel = [](double v) { return (guint16)std::lround(std::clamp(v, 0.0, 1.0) * 65535); };
    pango_attr_list_insert(attrs, Ranged(pango_attr_foreground_new(channel(fill.color.r), channel(fill.color.g),
                                                                   channel(fill.color.b)),
                                         start, end));
    pango_attr_list_insert(attrs, Ranged(pango_attr_foreground_alpha_new(channel(shown ? fill.opacity : 0.0)), start, end));
  }
  pango_layout_set_text(layout, text.data(), (int)text.size());
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);
  pango_layout_set_width(layout, PangoUnits(width));
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_alignment(layout, chunk.anchor == TextAnchor::Middle ? PANGO_ALIGN_CENTER
                                     : chunk.anchor == TextAnchor::End  ? PANGO_ALIGN_RIGHT
                                                                        : PANGO_ALIGN_LEFT);
  return layout;
}

// The font's ascent as a share of ascent and descent together, from its
// typographic ascender and descender as Inkscape sets lines (Pango's ascent
// and descent for a font without them).
double AscentShare(PangoContext* context, const TextFont& f) {
  PangoFontDescription* d = FontDescription(f);
  PangoFont* font = pango_context_load_font(context, d);
  pango_font_description_free(d);
  double ascent = 0.8, descent = 0.2;
  if (!font) return ascent;
  bool typographic = false;
  if (hb_font_t* hb = pango_font_get_hb_font(font)) {
    hb_blob_t* os2 = hb_face_reference_table(hb_font_get_face(hb), HB_TAG('O', 'S', '/', '2'));
    unsigned length = 0;
    const char* data = hb_blob_get_data(os2, &length);
    auto int16 = [&](unsigned at) { return (double)(int16_t)((uint8_t)data[at] << 8 | (uint8_t)data[at + 1]); };
    if (data && length >= 72 && int16(68) - int16(70) > 0) {
      ascent = std::fabs(int16(68)), descent = std::fabs(int16(70));
      typographic = true;
    }
    hb_blob_destroy(os2);
  }
  if (!typographic) {
    PangoFontMetrics* m = pango_font_get_metrics(font, nullptr);
    if (pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m) > 0)
      ascent = pango_font_metrics_get_ascent(m), descent = pango_font_metrics_get_descent(m);
    pango_font_metrics_unref(m);
  }
  g_object_unref(font);
  return ascent / (ascent + descent);
}

// A font's line box about the baseline: line-height high, the font's em in
// its middle.
struct LineBox {
  double above = 0, below = 0;

  LineBox(PangoContext* context, const TextFont& f) {
    double size = std::clamp(f.size, kMinFontSize, kMaxFontSize);
    double halfLeading = (std::clamp(f.LineHeight(), 0.0, kMaxTextLength) - size) / 2;
    double ascent = AscentShare(context, f) * size;
    above = ascent + halfLeading;
    below = size - ascent + halfLeading;
  }
  void Add(const LineBox& b) {
    above = std::max(above, b.above);
    below = std::max(below, b.below);
  }
};

// Wrapped text: its lines stacked, each line box on the one before; inside a
// region from its top, as long as they fit its height; wrapped to a width
// alone, the first baseline at the text's y.
void LayOutFlow(cairo_t* cr, const TextArt& text, Pieces* pieces) {
  const double left = text.flowInRegion ? text.flowX : text.flowX - text.flowWidth * AnchorShare(text.flowAnchor);
  const double bottom = text.flowY + text.flowHeight;
  const double tolerance = 1e-9 * std::max(1.0, std::fabs(bottom));
  double lineTop = text.flowY;  // the bottom of the line before
  bool first = true;
  for (const TextChunk& chunk : text.chunks) {
    std::vector<size_t> starts;
    PangoLayout* layout = ParagraphLayout(cr, chunk, text.flowWidth, &starts);
    PangoContext* context = pango_layout_get_context(layout);
    const LineBox strut(context, text.flowFont);
    std::vector<LineBox> boxes;
    for (const TextRun& run : chunk.runs) boxes.emplace_back(context, run.font);
    PathStyle stroke = chunk.runs.front().paint;
    stroke.fill.on = false;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    bool fits = true;
    for (int i = 0; fits; ++i) {
      PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
      LineBox box = strut;
      for (GSList* r = line->runs; r; r = r->next) {
        size_t offset = (size_t)((PangoGlyphItem*)r->data)->item->offset;
        size_t run = std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin() - 1;
        box.Add(boxes[run]);
      }
      double baseline = first && !text.flowInRegion ? text.flowY : lineTop + box.above;
      first = false;
      lineTop = baseline + box.below;
      fits = !text.flowInRegion || lineTop <= bottom + tolerance;
      if (!fits) break;
      PangoRectangle placed, own;
      pango_layout_iter_get_line_extents(iter, nullptr, &placed);
      pango_layout_line_get_extents(line, nullptr, &own);
      pieces->Add({layout, i, left + (double)(placed.x - own.x) / PANGO_SCALE, baseline, 0, stroke, true, true});
      if (!pango_layout_iter_next_line(iter)) break;
    }
    pango_layout_iter_free(iter);
    g_object_unref(layout);
    if (!fits) break;
  }
}

void LayOut(cairo_t* cr, const TextArt& text, Pieces* pieces) {
  if (text.flowed) {
    LayOutFlow(cr, text, pieces);
    return;
  }
  Point pen;
  for (const TextChunk& c : text.chunks) {
    if (c.path.empty()) LayOutChunk(cr, c, &pen, pieces);
    else LayOutOnPath(cr, c, &pen, pieces);
  }
}

// The piece's user space: its origin on the baseline, turned.
Matrix PieceMatrix(const Piece& p) { return Matrix::Translate(p.x, p.y) * Matrix::Rotate(p.rotate); }

void PaintPiece(cairo_t* cr, const Piece& p) {
  PangoLayoutLine* line = pango_layout_get_line_readonly(p.layout, p.line);
  if (!line) return;
  cairo_save(cr);
  Matrix m = PieceMatrix(p);
  cairo_matrix_t cm;
  cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
  cairo_transform(cr, &cm);
  const PathStyle& paint = p.paint;
  if (p.fillFromAttributes || paint.fill.on) {
    cairo_save(cr);
    if (!p.fillFromAttributes)
      cairo_set_source_rgba(cr, paint.fill.color.r, paint.fill.color.g, paint.fill.color.b, paint.fill.opacity);
    cairo_move_to(cr, 0, 0);
    pango_cairo_show_layout_line(cr, line);
    cairo_restore(cr);
  }
  if (paint.stroke.on && paint.strokeWidth > 0) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    pango_cairo_layout_line_path(cr, line);
    cairo_set_source_rgba(cr, paint.stroke.color.r, paint.stroke.color.g, paint.stroke.color.b, paint.stroke.opacity);
    cairo_set_line_width(cr, paint.strokeWidth);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

}  // namespace

void DrawTextArt(cairo_t* cr, const TextArt& text, const Matrix& toDocument) {
  Matrix m = toDocument * text.transform;
  if (!m.Invertible()) return;
  cairo_save(cr);
  cairo_matrix_t cm;
  cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
  cairo_transform(cr, &cm);
  Pieces pieces;
  LayOut(cr, text, &pieces);
  for (const Piece& p : pieces.list)
    if (p.visible) PaintPiece(cr, p);
  cairo_restore(cr);
}

Rect TextArtBounds(const TextArt& text, const Matrix& toDocument, bool stroked) {
  Rect r;
  Matrix m = toDocument * text.transform;
  if (!m.Invertible()) return r;
  // Laid out for an unscaled user space, as unhinted layouts are at any scale.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(surface);
  {
    Pieces pieces;
    LayOut(cr, text, &pieces);
    for (const Piece& p : pieces.list) {
      PangoLayoutLine* line = pango_layout_get_line_readonly(p.layout, p.line);
      bool paints = p.fillFromAttributes || p.paint.fill.on || (p.paint.stroke.on && p.paint.strokeWidth > 0);
      if (!line || !p.visible || !paints) continue;
      PangoRectangle ink, logical;
      pango_layout_line_get_extents(line, &ink, &logical);
      Matrix pm = m * PieceMatrix(p);
      auto add = [&](const PangoRectangle& box, double grow) {
        double x0 = (double)box.x / PANGO_SCALE - grow, y0 = (double)box.y / PANGO_SCALE - grow;
        double x1 = (double)(box.x + box.width) / PANGO_SCALE + grow, y1 = (double)(box.y + box.height) / PANGO_SCALE + grow;
        for (Point q : {Point{x0, y0}, Point{x1, y0}, Point{x0, y1}, Point{x1, y1}}) r.Add(pm.Apply(q));
      };
      add(logical, 0);
      if (ink.width > 0 && ink.height > 0)
        add(ink, stroked && p.paint.stroke.on ? std::max(0.0, p.paint.strokeWidth) / 2 : 0);
    }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return r;
}

}  // namespace vlhost
