// Reading SVG files into documents.
//
// Format notes (the writer in svg_writer.cpp follows the same rules):
// - Coordinates: document points, y up. The root's width/height (units mm, cm,
//   in, px = 0.75 pt, pt, pc, Q; none = px) give the page size, its viewBox and
//   preserveAspectRatio (default xMidYMid meet) the user space; every transform
//   (matrix, translate, scale, rotate with centre, skewX/Y, nested) is baked into
//   anchors, so a document point is y = page height − SVG y. Without width/height
//   the viewBox size in px is the page; without both, the content's extent is.
// - Layers: each top-level <g inkscape:groupmode="layer"> is a layer titled by
//   inkscape:label (else its id); so is a top-level <g> whose label or id is a
//   layer role's name (Cut, Crease, Artwork, Paste, VL3D_Base), as a plain SVG
//   save leaves layers. The first layer of the host is the topmost,
//   which is the LAST layer group in the file. Hidden = display:none on the
//   group, locked = sodipodi:insensitive="true", not printing =
//   vlhost:printing="false" (namespace urn:vlhost). A file without layer groups
//   puts its content into one layer "Layer 1"; drawable elements outside the
//   layers of a layered file go into one extra layer.
// - Art: <g>, <a>, <switch>, nested <svg> and <use> (clones expanded inside a
//   group of the use's id) are groups; <path> is a path, or a compound path when
//   its data has several subpaths; rect (rounded corners), circle, ellipse,
//   line, polyline and polygon are paths; <image> with a base64 PNG/JPEG data
//   URI or a file next to the document is raster art. Everything else drawable
//   (text above all) is kept as it is and written back unchanged; one that
//   moved goes inside a wrapper <g vlhost:wrapper="true"> carrying the
//   transform that places it; reading takes the wrapper's transform and makes
//   no group of it. <text> and <flowRoot> are kept so too, and carry what they
//   draw (text_art.h). Groups and shapes keep their id, class and
//   inkscape:label (the name Inkscape shows, sublayers' titles too) as names.
// - Saving: the document keeps the file as read (svg_source.h); saving writes
//   that file back with only what changed rewritten (svg_writer.cpp).
// - Styles: fill, stroke, width, dash, opacity, caps, joins, fill rule, from
//   presentation attributes, <style> rules (type, .class, #id, compound and
//   descendant selectors, grouped selectors; by specificity, then order) and the
//   style attribute, inherited through groups. Hidden art is display:none,
//   locked art sodipodi:insensitive="true".
// - Tags: attributes in the namespace urn:vlhost:tags (tag:VL3D_Dir="outside").
// - Ids and classes: every element's id and class attribute are kept on its art.
// - Bad input is rejected with "FILE: problem" and no document: a missing or
//   unreadable file, a file over 64 MB, groups nested more than 10 000 deep,
//   more than 100 000 elements or 64 MB of path data once <use> clones are
//   expanded, malformed XML, a root that is not <svg>,
//   an unknown unit in the root's width or height, a bad viewBox, a non-finite
//   number, or a coordinate beyond ±1e7 pt (which the plug-in's 32-bit floats
//   cannot carry exactly). Repairable faults give a warning instead: path data
//   with garbage is drawn up to the error, as browsers do; an element with an
//   unknown unit or bad geometry is skipped; an image that cannot be decoded is
//   kept unmodelled; an invalid transform is ignored. Paths of any number of
//   anchors are kept.
#include "svg_reader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "document_open.h"
#include "file_io.h"
#include "image_codec.h"
#include "path_data.h"
#include "svg_source.h"
#include "svg_style.h"
#include "text_util.h"
#include "text_art.h"

namespace vlhost {

namespace {

constexpr double kMaxCoordinate = 1e7;
// Page sides in points; the writer keeps six decimals.
constexpr double kMinPageSide = 0.001;

struct Failure {
  std::string message;
};

// Prefixes bound to the namespaces the reader looks at.
struct Prefixes {
  std::string inkscape = "inkscape", sodipodi = "sodipodi", tag = "tag", host = "vlhost",
              xlink = "xlink";
  void Declare(pugi::xml_node el) {
    for (auto a : el.attributes()) {
      std::string_view n = a.name();
      if (n.rfind("xmlns:", 0) != 0) continue;
      std::string prefix(n.substr(6));
      std::string_view uri = a.value();
      if (uri == kInkscapeNamespace) inkscape = prefix;
      else if (uri == kSodipodiNamespace) sodipodi = prefix;
      else if (uri == kTagNamespace) tag = prefix;
      else if (uri == kHostNamespace) host = prefix;
      else if (uri == kXlinkNamespace) xlink = prefix;
    }
  }
};

const char* Attr(pugi::xml_node el, const std::string& prefix, const char* local) {
  return el.attribute((prefix + ":" + local).c_str()).as_string(nullptr);
}

bool ParseNumbers(std::string_view s, std::vector<double>* out, bool* nonFinite) {
  out->clear();
  std::string t(s);
  for (char& c : t)
    if (c == ',') c = ' ';
  const char* p = t.c_str();
  while (*p) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    if (!*p) break;
    char* end = nullptr;
    double v = std::strtod(p, &end);
    if (end == p) return false;
    if (!std::isfinite(v)) *nonFinite = true;
    out->push_back(v);
    p = end;
  }
  return true;
}

class Reader {
 public:
  Reader(const std::string& name, const std::string& baseDir) : name_(name), baseDir_(baseDir) {}

  std::unique_ptr<Document> Read(std::string_view text, std::vector<std::string>* warnings);
  bool LooseContent() const { return looseContent_; }

 private:
  [[noreturn]] void Fail(const std::string& why) { throw Failure{name_ + ": " + why}; }
  void Warn(pugi::xml_node el, const std::string& why) {
    std::string where = "<" + std::string(LocalName(el.name())) + ">";
    if (const char* id = el.attribute("id").as_string(nullptr)) where += " id \"" + std::string(id) + "\"";
    warnings_.push_back(name_ + ": " + where + ": " + why);
  }

  void CollectIds(pugi::xml_node root);
  void SetUpRoot(pugi::xml_node root);
  // quiet: an invalid or non-finite transform is the identity, without a word.
  Matrix ParseTransform(pugi::xml_node el, const char* attr, bool quiet = false);
  ComputedStyle StyleOf(pugi::xml_node el, const ComputedStyle& parent);
  // Content still to read inside one element (or one element alone), and what
  // to undo when it is done.
  struct Frame {
    Frame(pugi::xml_node n, bool o, Art* p, const Matrix& m, const ComputedStyle& s)
        : next(n), only(o), parent(p), ctm(m), style(s) {}
    pugi::xml_node next;  // the next node to read
    bool only = false;    // read `next` alone, not its siblings
    Art* parent = nullptr;
    Matrix ctm;
    ComputedStyle style;
    bool closesElement = false;  // pops the style chain and restores the prefixes
    Prefixes savedNs;
    const void* useTarget = nullptr;  // a <use>'s target, in use until the frame ends
  };
  void Visit(pugi::xml_node el, Art* parent, const Matrix& ctm, const ComputedStyle& style);
  void VisitChildren(pugi::xml_node el, Art* parent, const Matrix& ctm, const ComputedStyle& style);
  void Walk(Frame first);
  void Push(Frame f);
  // parentStyle is not used once a frame is pushed (it may live in the stack).
  void Enter(pugi::xml_node el, Art* parent, Matrix ctm, const ComputedStyle& parentStyle);
  void Leave(Frame& f);
  void CheckExpansion(pugi::xml_node root);
  [[noreturn]] void FailExpansion();
  // ctm: the element's user space inside its own transform → document.
  Art* NewArt(ArtType t, Art* parent, pugi::xml_node el, const ComputedStyle& s, const Matrix& ctm);
  void Bind(Art* a, pugi::xml_node el, const Matrix& ctm, double opacity);
  void RecordAsRead(const Matrix& flip);
  void MakePath(pugi::xml_node el, Art* parent, std::vector<Subpath> sp, const Matrix& ctm,
                const ComputedStyle& s);
  bool ShapeSubpaths(pugi::xml_node el, std::string_view name, std::vector<Subpath>* out);
  void MakeImage(pugi::xml_node el, Art* parent, const Matrix& ctm, const ComputedStyle& s);
  Art* MakeForeign(pugi::xml_node el, Art* parent, const Matrix& ctm);
  void MakeText(pugi::xml_node el, Art* parent, const Matrix& ctm, const Matrix& m, const ComputedStyle& s);
  bool ShapeById(std::string_view id, std::vector<Subpath>* sp, Matrix* transform, std::string* name);
  bool FlowShapeOf(std::string_view id, FlowShape* out);
  bool TextPathOf(pugi::xml_node textPath, std::vector<Point>* out);
  bool Length(pugi::xml_node el, const char* attr, double percentOf, double dflt, double* v);
  Point Map(const Matrix& m, Point p) {
    Point q = m.Apply(p);
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) Fail("non-finite coordinate");
    if (std::fabs(q.x) > kMaxCoordinate || std::fabs(q.y) > kMaxCoordinate)
      Fail("coordinate out of range (beyond ±1e7 pt)");
    return q;
  }
  void ApplyTags(pugi::xml_node el, Art* a);
  static std::string Xml(pugi::xml_node el) {
    std::ostringstream os;
    el.print(os, "", pugi::format_raw);
    return os.str();
  }

  std::string name_, baseDir_;
  std::vector<std::string> warnings_;
  bool looseContent_ = false;
  std::unique_ptr<Document> doc_;
  StyleSheet sheet_;
  Prefixes ns_;
  std::unordered_map<std::string, pugi::xml_node> ids_;
  std::vector<ElementKey> chain_;
  std::unordered_set<const void*> useStack_;
  std::set<std::string> warnedFamilies_;
  std::vector<Frame> frames_;
  std::shared_ptr<SvgSource> source_;
  Matrix parentCtm_;    // of the element being read
  int cloneDepth_ = 0;  // <use> expansions being read
  Matrix root_;
  double vbWidth_ = 0, vbHeight_ = 0;
  bool flipLater_ = false;
};

// Whether a group's name is one that gives a layer its role (Cut, Crease,
// Artwork, Paste in the forms the plug-in knows) or the base point layer's.
bool NamesLayerRole(const char* name) {
  static const std::unordered_set<std::string_view> kRoles = {
      "Cut", "cut", "CUT", "Crease", "crease", "CREASE", "Paste", "paste", "PASTE",
      "Artwork", "artwork", "ARTWORK", "VL3D_Base"};
  return name && kRoles.count(name);
}

// The node after n inside root, depth-first, without recursion (nesting may be
// deep); null after the last.
pugi::xml_node NextNode(pugi::xml_node n, pugi::xml_node root) {
  if (n.first_child()) return n.first_child();
  while (n != root && !n.next_sibling()) n = n.parent();
  return n == root ? pugi::xml_node() : n.next_sibling();
}

void Reader::CollectIds(pugi::xml_node root) {
  for (pugi::xml_node c = root.first_child(); c; c = NextNode(c, root)) {
    if (c.type() != pugi::node_element) continue;
    if (const char* id = c.attribute("id").as_string(nullptr)) ids_.emplace(id, c);
    if (LocalName(c.name()) == "style") sheet_.Add(c.text().get());
  }
}

bool Reader::Length(pugi::xml_node el, const char* attr, double percentOf, double dflt, double* v) {
  const char* s = el.attribute(attr).as_string(nullptr);
  if (!s) {
    *v = dflt;
    return true;
  }
  std::string err;
  if (!ParseLength(s, percentOf, v, &err)) {
    Warn(el, std::string(attr) + ": " + err + "; element skipped");
    return false;
  }
  return true;
}

void Reader::SetUpRoot(pugi::xml_node root) {
  double vb[4] = {0, 0, 0, 0};
  bool hasViewBox = false;
  if (const char* s = root.attribute("viewBox").as_string(nullptr)) {
    std::vector<double> n;
    bool nonFinite = false;
    if (!ParseNumbers(s, &n, &nonFinite) || n.size() != 4 || nonFinite || n[2] <= 0 || n[3] <= 0)
      Fail("bad viewBox \"" + std::string(s) + "\"");
    std::copy(n.begin(), n.end(), vb);
    hasViewBox = true;
  }
  auto side = [&](const char* attr, double vbSide) -> double {  // in points; 0 when unknown
    const char* s = root.attribute(attr).as_string(nullptr);
    std::string_view t = s ? s : "";
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    if (t.empty() || t.back() == '%') return hasViewBox ? vbSide * 0.75 : 0;
    double v;
    std::string err;
    if (!ParseLength(t, 0, &v, &err)) Fail("root " + std::string(attr) + ": " + err);
    if (!std::isfinite(v) || v * 0.75 < kMinPageSide || v * 0.75 > kMaxCoordinate)
      Fail("bad page " + std::string(attr) + " \"" + std::string(t) + "\"");
    return v * 0.75;
  };
  double w = side("width", vb[2]), h = side("height", vb[3]);
  if (hasViewBox) {
    if (w == 0) w = h ? h * vb[2] / vb[3] : vb[2] * 0.75;
    if (h == 0) h = w * vb[3] / vb[2];
    // A side taken from the viewBox must be one that the file could give.
    if (!(w >= kMinPageSide && w <= kMaxCoordinate && h >= kMinPageSide && h <= kMaxCoordinate)) {
      char why[96];
      std::snprintf(why, sizeof why, "page size out of range (%g x %g pt)", w, h);
      Fail(why);
    }
    std::string par = root.attribute("preserveAspectRatio").as_string("xMidYMid meet");
    double sx = w / vb[2], sy = h / vb[3];
    double ax = 0.5, ay = 0.5;
    if (par.find("none") != std::string::npos) {
      ax = ay = 0;
    } else {
      double s = par.find("slice") != std::string::npos ? std::max(sx, sy) : std::min(sx, sy);
      sx = sy = s;
      if (par.find("xMin") != std::string::npos) ax = 0;
      if (par.find("xMax") != std::string::npos) ax = 1;
      if (par.find("YMin") != std::string::npos) ay = 0;
      if (par.find("YMax") != std::string::npos) ay = 1;
    }
    root_ = Matrix::Translate((w - vb[2] * sx) * ax - vb[0] * sx, (h - vb[3] * sy) * ay - vb[1] * sy) *
            Matrix::Scale(sx, sy);
    vbWidth_ = vb[2];
    vbHeight_ = vb[3];
  } else {
    root_ = Matrix::Scale(0.75, 0.75);
    vbWidth_ = w / 0.75;
    vbHeight_ = h / 0.75;
  }
  doc_->SetUserToPage(root_);
  if (w == 0 || h == 0) {
    flipLater_ = true;  // page from the content's extent
  } else {
    doc_->SetPageSize(w, h);
    root_ = Matrix{1, 0, 0, -1, 0, h} * root_;
  }
}

Matrix Reader::ParseTransform(pugi::xml_node el, const char* attr, bool quiet) {
  const char* s = el.attribute(attr).as_string(nullptr);
  Matrix m;
  if (!s) return m;
  std::string_view t = s;
  size_t i = 0;
  auto bad = [&] {
    if (!quiet) Warn(el, std::string("invalid ") + attr + " \"" + s + "\" ignored");
    return Matrix{};
  };
  while (true) {
    while (i < t.size() && (std::isspace((unsigned char)t[i]) || t[i] == ',')) ++i;
    if (i >= t.size()) break;
    size_t open = t.find('(', i), close = t.find(')', i);
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return bad();
    std::string fn(t.substr(i, open - i));
    while (!fn.empty() && std::isspace((unsigned char)fn.back())) fn.pop_back();
    std::vector<double> a;
    bool nonFinite = false;
    if (!ParseNumbers(t.substr(open + 1, close - open - 1), &a, &nonFinite)) return bad();
    if (nonFinite && quiet) return Matrix{};
    if (nonFinite) Fail("non-finite number in " + std::string(attr));
    Matrix f;
    size_t n = a.size();
    if (fn == "matrix" && n == 6) f = {a[0], a[1], a[2], a[3], a[4], a[5]};
    else if (fn == "translate" && (n == 1 || n == 2)) f = Matrix::Translate(a[0], n == 2 ? a[1] : 0);
    else if (fn == "scale" && (n == 1 || n == 2)) f = Matrix::Scale(a[0], n == 2 ? a[1] : a[0]);
    else if (fn == "rotate" && n == 1) f = Matrix::Rotate(a[0]);
    else if (fn == "rotate" && n == 3)
      f = Matrix::Translate(a[1], a[2]) * Matrix::Rotate(a[0]) * Matrix::Translate(-a[1], -a[2]);
    else if (fn == "skewX" && n == 1) f = {1, 0, std::tan(a[0] * M_PI / 180), 1, 0, 0};
    else if (fn == "skewY" && n == 1) f = {1, std::tan(a[0] * M_PI / 180), 0, 1, 0, 0};
    else return bad();
    m = m * f;
    i = close + 1;
  }
  return m;
}

ComputedStyle Reader::StyleOf(pugi::xml_node el, const ComputedStyle& parent) {
  ComputedStyle s = parent.Child();
  Declarations decls;
  for (std::string_view p : StyleProperties())
    if (const char* v = el.attribute(std::string(p).c_str()).as_string(nullptr)) decls.emplace_back(p, v);
  if (!sheet_.Empty()) {
    Declarations css = sheet_.Match(chain_);
    decls.insert(decls.end(), css.begin(), css.end());
  }
  if (const char* st = el.attribute("style").as_string(nullptr)) {
    Declarations inline_ = ParseDeclarations(st);
    decls.insert(decls.end(), inline_.begin(), inline_.end());
  }
  s.Apply(decls);
  return s;
}

void Reader::ApplyTags(pugi::xml_node el, Art* a) {
  std::string prefix = ns_.tag + ":";
  for (auto at : el.attributes()) {
    std::string_view n = at.name();
    if (n.rfind(prefix, 0) == 0 && doc_->SetTag(a, n.substr(prefix.size()), at.value()))
      Warn(el, "tag \"" + std::string(n) + "\" has a bad name; ignored");
  }
}

Art* Reader::NewArt(ArtType t, Art* parent, pugi::xml_node el, const ComputedStyle& s, const Matrix& ctm) {
  Art* a = nullptr;
  doc_->NewArt(t, PaintOrder::InsideOnTop, parent, &a);
  Bind(a, el, ctm, s.opacity);
  if (const char* id = el.attribute("id").as_string(nullptr)) doc_->SetArtId(a, id);
  if (const char* cls = el.attribute("class").as_string(nullptr)) doc_->SetArtClass(a, cls);
  if (const char* label = Attr(el, ns_.inkscape, "label")) doc_->SetArtLabel(a, label);
  uint32_t attrs = 0;
  if (s.displayNone || !s.visible) attrs |= kArtHidden;
  if (std::string_view(Attr(el, ns_.sodipodi, "insensitive") ? Attr(el, ns_.sodipodi, "insensitive") : "") == "true")
    attrs |= kArtLocked;
  if (attrs) doc_->SetUserAttrs(a, attrs, attrs);
  ApplyTags(el, a);
  return a;
}

void Reader::Bind(Art* a, pugi::xml_node el, const Matrix& ctm, double opacity) {
  ArtSource& src = source_->arts.emplace_back();
  src.kind = cloneDepth_ > 0 ? ArtSource::Kind::Clone : ArtSource::Kind::Element;
  src.node = src.slot = el;
  auto wrapper = [&](pugi::xml_node g) {
    const char* w = Attr(g, ns_.host, "wrapper");
    return LocalName(g.name()) == "g" && w && std::string_view(w) == "true";
  };
  while (wrapper(src.slot.parent())) src.slot = src.slot.parent();
  src.ctm = ctm;
  src.parentCtm = parentCtm_;
  src.own = ParseTransform(el, "transform", true);
  src.opacity = opacity;
  doc_->SetArtSource(a, &src);
}

// Each art's state once the file is read, which saving compares with its state
// then; flip is the one that the page made from the content needed.
void Reader::RecordAsRead(const Matrix& flip) {
  source_->rootCtm = flip * source_->rootCtm;
  auto record = [&](const Art* a, const Layer* layer) {
    auto* src = const_cast<ArtSource*>(a->Source());
    if (!src) return;
    src->ctm = flip * src->ctm;
    src->parentCtm = flip * src->parentCtm;
    if (const Art* p = a->Parent()) src->parent = p->Source();
    for (const Art* c = a->FirstChild(); c; c = c->Above())
      if (auto* member = const_cast<ArtSource*>(c->Source())) member->index = src->memberCount++;
      else ++src->memberCount;
    src->id = a->Id();
    src->cls = a->Class();
    src->attrs = a->UserAttrs() & (kArtLocked | kArtHidden);
    src->tags = a->Tags();
    if (a->Type() == ArtType::Path || a->Type() == ArtType::CompoundPath) {
      RecordGeometry(a, &src->subpaths, &src->closed);
      src->style = doc_->StyleOf(a);
    }
    src->foreignXml = a->ForeignXml();
    src->foreignMatrix = a->ForeignMatrix();
    src->rasterMatrix = a->RasterMatrix();
    src->raster = a->Raster();
    if (a->Type() == ArtType::Raster) src->pixelHash = PixelHash(a->Pixels());
    if (layer) {
      src->title = layer->Title();
      src->layerId = layer->Id();
      src->visible = layer->Visible();
      src->editable = layer->Editable();
      src->printing = layer->Printing();
    }
  };
  for (size_t i = 0; i < doc_->LayerCount(); ++i) {
    const Layer* l = doc_->LayerAt(i);
    record(l->Group(), l);
    for (const Art* a : doc_->LayerArtSet(l))
      if (a->Source()) record(a, nullptr);
  }
}

void Reader::MakePath(pugi::xml_node el, Art* parent, std::vector<Subpath> sp, const Matrix& ctm,
                      const ComputedStyle& s) {
  std::erase_if(sp, [](const Subpath& p) { return p.segs.empty(); });
  if (sp.empty()) return;
  for (Subpath& p : sp)
    for (Segment& seg : p.segs) {
      seg.p = Map(ctm, seg.p);
      seg.in = Map(ctm, seg.in);
      seg.out = Map(ctm, seg.out);
    }
  PathStyle style;
  style.fill = s.fill;
  style.fill.opacity = s.fillOpacity * s.opacity;
  style.stroke = s.stroke;
  style.stroke.opacity = s.strokeOpacity * s.opacity;
  double scale = ctm.MeanScale();
  style.strokeWidth = s.strokeWidth * scale;
  for (double d : s.dash) style.dash.push_back(d * scale);
  style.dashOffset = s.dashOffset * scale;
  style.cap = s.cap;
  style.join = s.join;
  style.miterLimit = s.miterLimit;
  style.evenOdd = s.evenOdd;
  bool compound = sp.size() > 1;
  Art* a = NewArt(compound ? ArtType::CompoundPath : ArtType::Path, parent, el, s, ctm);
  auto fill = [&](Art* path, Subpath& p) {
    doc_->InsertSegments(path, 0, p.segs);
    doc_->SetClosed(path, p.closed);
    doc_->SetStyle(path, style);
  };
  if (!compound) {
    fill(a, sp[0]);
    return;
  }
  doc_->SetStyle(a, style);
  for (Subpath& p : sp) {
    Art* member = nullptr;
    doc_->NewArt(ArtType::Path, PaintOrder::InsideOnTop, a, &member);
    fill(member, p);
  }
}

bool Reader::ShapeSubpaths(pugi::xml_node el, std::string_view name, std::vector<Subpath>* out) {
  const double k = 0.5522847498307936;  // cubic handle length of a quarter circle
  auto line = [](Point p) { return Segment{p, p, p, true}; };
  // An ellipse arc quarter by quarter, clockwise in SVG space from the right.
  auto ellipse = [&](double cx, double cy, double rx, double ry) {
    Subpath s;
    s.closed = true;
    Point pts[4] = {{cx + rx, cy}, {cx, cy + ry}, {cx - rx, cy}, {cx, cy - ry}};
    Point tang[4] = {{0, ry * k}, {-rx * k, 0}, {0, -ry * k}, {rx * k, 0}};
    for (int i = 0; i < 4; ++i)
      s.segs.push_back({pts[i], {pts[i].x - tang[i].x, pts[i].y - tang[i].y},
                        {pts[i].x + tang[i].x, pts[i].y + tang[i].y}, false});
    out->push_back(std::move(s));
  };
  double W = vbWidth_, H = vbHeight_, D = std::sqrt((W * W + H * H) / 2);
  if (name == "rect") {
    double x, y, w, h, rx, ry;
    if (!Length(el, "x", W, 0, &x) || !Length(el, "y", H, 0, &y) || !Length(el, "width", W, 0, &w) ||
        !Length(el, "height", H, 0, &h) || !Length(el, "rx", W, -1, &rx) || !Length(el, "ry", H, -1, &ry))
      return false;
    if (w <= 0 || h <= 0) return true;  // not drawn
    if (rx < 0) rx = ry;
    if (ry < 0) ry = rx;
    rx = std::clamp(rx, 0.0, w / 2);
    ry = std::clamp(ry, 0.0, h / 2);
    Subpath s;
    s.closed = true;
    if (rx == 0 || ry == 0) {
      for (Point p : {Point{x, y}, Point{x + w, y}, Point{x + w, y + h}, Point{x, y + h}}) s.segs.push_back(line(p));
    } else {
      // Two anchors per corner, from the top edge's left end clockwise.
      double hx = rx * k, hy = ry * k;
      auto add = [&](Point p, Point in, Point outp) { s.segs.push_back({p, in, outp, true}); };
      add({x + rx, y}, {x + rx - hx, y}, {x + rx, y});
      add({x + w - rx, y}, {x + w - rx, y}, {x + w - rx + hx, y});
      add({x + w, y + ry}, {x + w, y + ry - hy}, {x + w, y + ry});
      add({x + w, y + h - ry}, {x + w, y + h - ry}, {x + w, y + h - ry + hy});
      add({x + w - rx, y + h}, {x + w - rx + hx, y + h}, {x + w - rx, y + h});
      add({x + rx, y + h}, {x + rx, y + h}, {x + rx - hx, y + h});
      add({x, y + h - ry}, {x, y + h - ry + hy}, {x, y + h - ry});
      add({x, y + ry}, {x, y + ry}, {x, y + ry - hy});
    }
    out->push_back(std::move(s));
    return true;
  }
  if (name == "circle" || name == "ellipse") {
    double cx, cy, rx, ry;
    if (!Length(el, "cx", W, 0, &cx) || !Length(el, "cy", H, 0, &cy)) return false;
    if (name == "circle") {
      if (!Length(el, "r", D, 0, &rx)) return false;
      ry = rx;
    } else if (!Length(el, "rx", W, 0, &rx) || !Length(el, "ry", H, 0, &ry)) {
      return false;
    }
    if (rx > 0 && ry > 0) ellipse(cx, cy, rx, ry);
    return true;
  }
  if (name == "line") {
    double x1, y1, x2, y2;
    if (!Length(el, "x1", W, 0, &x1) || !Length(el, "y1", H, 0, &y1) || !Length(el, "x2", W, 0, &x2) ||
        !Length(el, "y2", H, 0, &y2))
      return false;
    out->push_back({{line({x1, y1}), line({x2, y2})}, false});
    return true;
  }
  // polyline, polygon
  std::vector<double> n;
  bool nonFinite = false;
  bool ok = ParseNumbers(el.attribute("points").as_string(""), &n, &nonFinite);
  if (nonFinite) Fail("non-finite number in points");
  if (!ok) Warn(el, "garbage in points; read up to it");
  if (n.size() % 2) {
    Warn(el, "odd number of coordinates in points; the last one is ignored");
    n.pop_back();
  }
  Subpath s;
  s.closed = name == "polygon";
  for (size_t i = 0; i + 1 < n.size(); i += 2) s.segs.push_back(line({n[i], n[i + 1]}));
  out->push_back(std::move(s));
  return true;
}

void Reader::MakeImage(pugi::xml_node el, Art* parent, const Matrix& ctm, const ComputedStyle& s) {
  const char* href = el.attribute("href").as_string(nullptr);
  if (!href) href = Attr(el, ns_.xlink, "href");
  double x, y, w, h;
  if (!Length(el, "x", vbWidth_, 0, &x) || !Length(el, "y", vbHeight_, 0, &y) ||
      !Length(el, "width", vbWidth_, 0, &w) || !Length(el, "height", vbHeight_, 0, &h))
    return;
  std::string why;
  std::vector<uint8_t> bytes;
  std::string_view ref = href ? href : "";
  if (ref.empty()) {
    why = "no image reference";
  } else if (ref.rfind("data:", 0) == 0) {
    size_t comma = ref.find(',');
    std::string_view meta = ref.substr(0, comma);
    if (comma == std::string_view::npos || meta.find(";base64") == std::string_view::npos)
      why = "only base64 data URIs are read";
    else if (!Base64Decode(ref.substr(comma + 1), &bytes))
      why = "bad base64 data";
  } else {
    std::string path(ref.rfind("file://", 0) == 0 ? ref.substr(7) : ref);
    if (!path.empty() && path[0] != '/') path = baseDir_ + "/" + path;
    std::string data, err;
    if (!ReadWholeFile(path, kMaxSvgBytes, &data, &err)) why = "image file " + path + ": " + err;
    else bytes.assign(data.begin(), data.end());
  }
  Image img;
  if (why.empty() && !DecodeImage(bytes, &img, &why)) why = "image: " + why;
  if (why.empty() && (img.width <= 0 || img.height <= 0)) why = "empty image";
  if (!why.empty()) {
    Warn(el, why + "; kept as it is, not drawn");
    MakeForeign(el, parent, ctm);
    return;
  }
  if (w <= 0 || h <= 0) {
    // The intrinsic size when width or height is missing.
    if (!el.attribute("width") && !el.attribute("height")) w = img.width, h = img.height;
    else if (!el.attribute("width")) w = h * img.width / img.height;
    else if (!el.attribute("height")) h = w * img.height / img.width;
    if (w <= 0 || h <= 0) return;
  }
  double sx = w / img.width, sy = h / img.height, ox = 0, oy = 0;
  std::string par = el.attribute("preserveAspectRatio").as_string("xMidYMid meet");
  if (par.find("none") == std::string::npos) {
    double sc = par.find("slice") != std::string::npos ? std::max(sx, sy) : std::min(sx, sy);
    double ax = par.find("xMin") != std::string::npos ? 0 : par.find("xMax") != std::string::npos ? 1 : 0.5;
    double ay = par.find("YMin") != std::string::npos ? 0 : par.find("YMax") != std::string::npos ? 1 : 0.5;
    ox = (w - img.width * sc) * ax;
    oy = (h - img.height * sc) * ay;
    sx = sy = sc;
  }
  // Image space (col, −row) → pixel (col, row) → user space → document.
  Matrix m = ctm * Matrix::Translate(x + ox, y + oy) * Matrix::Scale(sx, sy) * Matrix::Scale(1, -1);
  for (Point p : {Point{0, 0}, Point{double(img.width), -double(img.height)}}) Map(m, p);
  Art* a = NewArt(ArtType::Raster, parent, el, s, ctm);
  RasterRecord rec{0, 0, img.width, img.height, img.channels};
  doc_->SetRasterImage(a, rec, std::move(img.pixels));
  doc_->SetRasterMatrix(a, m);
}

Art* Reader::MakeForeign(pugi::xml_node el, Art* parent, const Matrix& ctm) {
  Art* a = nullptr;
  doc_->NewArt(ArtType::Foreign, PaintOrder::InsideOnTop, parent, &a);
  Bind(a, el, ctm * ParseTransform(el, "transform", true), 1);
  if (const char* id = el.attribute("id").as_string(nullptr)) doc_->SetArtId(a, id);
  doc_->SetForeign(a, Xml(el), ctm);
  return a;
}

// The subpaths of the path or basic shape with this id, its own transform
// and its element's name; false when there is none.
bool Reader::ShapeById(std::string_view id, std::vector<Subpath>* sp, Matrix* transform, std::string* name) {
  auto it = ids_.find(std::string(id));
  if (it == ids_.end()) return false;
  pugi::xml_node shape = it->second;
  *name = LocalName(shape.name());
  if (*name == "path") *sp = ParsePathData(shape.attribute("d").as_string("")).subpaths;
  else if (*name == "rect" || *name == "circle" || *name == "ellipse" || *name == "line" || *name == "polyline" ||
           *name == "polygon") {
    if (!ShapeSubpaths(shape, *name, sp)) return false;
  } else {
    return false;
  }
  *transform = ParseTransform(shape, "transform", true);
  return true;
}

// The bounding box of the shape with this id, through its own transform, in
// the user space it is in: where a text that flows into it wraps.
bool Reader::FlowShapeOf(std::string_view id, FlowShape* out) {
  std::vector<Subpath> sp;
  Matrix t;
  std::string name;
  if (!ShapeById(id, &sp, &t, &name)) return false;
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const Subpath& p : sp)
    for (const Segment& s : p.segs)
      for (Point q : {s.p, s.in, s.out}) {
        q = t.Apply(q);
        x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
      }
  if (!(x1 > x0 && y1 > y0) || !std::isfinite(x1 - x0) || !std::isfinite(y1 - y0)) return false;
  *out = {x0, y0, x1 - x0, y1 - y0, name == "rect" && t.b == 0 && t.c == 0, name};
  return true;
}

// The first subpath of the path (or shape) a <textPath> refers to, through
// its own transform, as a polyline: what the text stands on.
bool Reader::TextPathOf(pugi::xml_node textPath, std::vector<Point>* out) {
  const char* href = textPath.attribute("href").as_string(nullptr);
  if (!href) href = Attr(textPath, ns_.xlink, "href");
  std::vector<Subpath> sp;
  Matrix t;
  std::string name;
  if (!href || href[0] != '#' || !ShapeById(href + 1, &sp, &t, &name) || sp.empty() || sp[0].segs.empty())
    return false;
  std::vector<Segment> segs = sp[0].segs;
  if (sp[0].closed) segs.push_back(segs.front());
  constexpr int kSteps = 16;  // lines a cubic, finer than a character's turn on any sensible curve
  out->push_back(t.Apply(segs[0].p));
  for (size_t i = 0; i + 1 < segs.size(); ++i) {
    Point p0 = segs[i].p, p1 = segs[i].out, p2 = segs[i + 1].in, p3 = segs[i + 1].p;
    for (int k = 1; k <= kSteps; ++k) {
      double u = (double)k / kSteps, v = 1 - u;
      Point q{v * v * v * p0.x + 3 * v * v * u * p1.x + 3 * v * u * u * p2.x + u * u * u * p3.x,
              v * v * v * p0.y + 3 * v * v * u * p1.y + 3 * v * u * u * p2.y + u * u * u * p3.y};
      out->push_back(t.Apply(q));
    }
  }
  for (const Point& p : *out)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  return true;
}

// A text element stays kept as it was read and carries what it draws.
void Reader::MakeText(pugi::xml_node el, Art* parent, const Matrix& ctm, const Matrix& m, const ComputedStyle& s) {
  Art* a = MakeForeign(el, parent, ctm);
  TextSource source;
  source.element = el;
  source.style = &s;
  std::vector<pugi::xml_node> ancestors;
  for (pugi::xml_node n = el.parent(); n && n.type() == pugi::node_element; n = n.parent()) ancestors.push_back(n);
  for (auto n = ancestors.rbegin(); n != ancestors.rend(); ++n) {
    Declarations d = FontDeclarations(*n);
    source.inherited.insert(source.inherited.end(), d.begin(), d.end());
  }
  source.rules = [this](const std::vector<ElementKey>& below) {
    if (sheet_.Empty()) return Declarations{};
    std::vector<ElementKey> chain = chain_;  // ends with the text element
    if (!below.empty()) chain.insert(chain.end(), below.begin() + 1, below.end());
    return sheet_.Match(chain);
  };
  source.shape = [this](std::string_view id, FlowShape* out) { return FlowShapeOf(id, out); };
  source.path = [this](pugi::xml_node textPath, std::vector<Point>* out) { return TextPathOf(textPath, out); };
  source.warn = [this, el](const std::string& why) { Warn(el, why); };
  source.warnedFamilies = &warnedFamilies_;
  std::shared_ptr<const TextArt> text = ReadTextArt(source);
  if (!text) return;
  auto own = std::make_shared<TextArt>(*text);
  own->transform = ctm.Invertible() ? ctm.Inverse() * m : Matrix{};
  doc_->SetForeignText(a, std::move(own));
}

void Reader::VisitChildren(pugi::xml_node el, Art* parent, const Matrix& ctm, const ComputedStyle& style) {
  Walk(Frame(el.first_child(), false, parent, ctm, style));
}

void Reader::Visit(pugi::xml_node el, Art* parent, const Matrix& ctm, const ComputedStyle& style) {
  Walk(Frame(el, true, parent, ctm, style));
}

// Elements are visited from an explicit stack, so that the depth of a file's
// nesting never reaches the depth of the call stack.
void Reader::Walk(Frame first) {
  const size_t base = frames_.size();
  Push(std::move(first));
  while (frames_.size() > base) {
    Frame& f = frames_.back();
    while (f.next && f.next.type() != pugi::node_element) f.next = f.only ? pugi::xml_node() : f.next.next_sibling();
    if (!f.next) {
      Leave(frames_.back());
      frames_.pop_back();
      continue;
    }
    pugi::xml_node el = f.next;
    f.next = f.only ? pugi::xml_node() : el.next_sibling();
    Enter(el, f.parent, f.ctm, f.style);  // may push a frame: f is not used after this
  }
}

void Reader::Push(Frame f) {
  // One frame more than the nesting: the layer's, or the loose element's.
  if (frames_.size() > kMaxGroupNesting) Fail("groups nested too deeply");
  frames_.push_back(std::move(f));
}

void Reader::Leave(Frame& f) {
  if (f.useTarget) {
    // Clones carry no ids, so that every id names one object.
    for (Art* a = f.parent->FirstChild(); a; a = NextInTree(a, f.parent)) doc_->SetArtId(a, "");
    useStack_.erase(f.useTarget);
    --cloneDepth_;
  }
  if (f.closesElement) {
    chain_.pop_back();
    ns_ = std::move(f.savedNs);
  }
}

void Reader::FailExpansion() {
  Fail("too much art: more than " + std::to_string(kMaxElementsRead) + " elements with <use> clones expanded");
}

// Refuses a file that reading would expand past kMaxElementsRead elements or
// kMaxSvgBytes of path data, before any art is made: ten references a level
// reach millions in a few levels. The walk goes where reading goes, into the
// same groups and the same references (skipping those that close a cycle or
// nest too deep), and stops at the limit; what a reference expands to is
// counted once, unless a skip inside it makes it depend on the way there.
void Reader::CheckExpansion(pugi::xml_node root) {
  struct Step {
    pugi::xml_node next;
    bool only;
    const void* target;  // the reference this step reads, in use until it ends
    size_t elements = 0, bytes = 0;
    bool clean = true;  // nothing skipped inside
  };
  size_t elements = 0, bytes = 0;
  auto spend = [&](Step& st, size_t e, size_t b) {
    st.elements += e;
    st.bytes += b;
    elements += e;
    bytes += b;
    if (elements > kMaxElementsRead) FailExpansion();
    if (bytes > kMaxSvgBytes) Fail("too much art: more than 64 MB of path data with <use> clones expanded");
  };
  std::vector<Step> steps;
  std::unordered_set<const void*> inUse;
  std::unordered_map<const void*, std::pair<size_t, size_t>> expanded;  // target: elements, bytes
  static const std::unordered_set<std::string_view> kGroups = {"g", "a", "switch", "svg"};
  static const std::unordered_set<std::string_view> kDocumentLevel = {"defs", "style", "metadata", "namedview",
                                                                      "title", "desc", "script"};
  for (pugi::xml_node top = root.first_child(); top; top = top.next_sibling()) {
    if (top.type() != pugi::node_element || kDocumentLevel.count(LocalName(top.name()))) continue;
    steps.push_back({top, true, nullptr});
    while (!steps.empty()) {
      Step& st = steps.back();
      while (st.next && st.next.type() != pugi::node_element) st.next = st.only ? pugi::xml_node() : st.next.next_sibling();
      if (!st.next) {
        Step done = st;
        steps.pop_back();
        inUse.erase(done.target);
        if (done.target && done.clean) expanded[done.target] = {done.elements, done.bytes};
        if (!steps.empty()) {
          steps.back().elements += done.elements;
          steps.back().bytes += done.bytes;
          steps.back().clean = steps.back().clean && done.clean;
        }
        continue;
      }
      pugi::xml_node el = st.next;
      st.next = st.only ? pugi::xml_node() : el.next_sibling();
      size_t geometry = 0;
      for (const char* attr : {"d", "points"}) geometry += std::strlen(el.attribute(attr).as_string(""));
      spend(st, 1, geometry);
      std::string_view name = LocalName(el.name());
      if (std::strchr(el.name(), ':')) continue;
      if (kGroups.count(name)) {
        steps.push_back({el.first_child(), false, nullptr});
      } else if (name == "use") {
        const char* href = el.attribute("href").as_string(nullptr);
        if (!href) href = Attr(el, ns_.xlink, "href");
        auto it = href && href[0] == '#' ? ids_.find(href + 1) : ids_.end();
        if (it == ids_.end()) continue;
        const void* key = it->second.internal_object();
        if (inUse.count(key) || inUse.size() > 16) {
          st.clean = false;
          continue;
        }
        if (auto known = expanded.find(key); known != expanded.end()) {
          spend(st, known->second.first, known->second.second);
          continue;
        }
        inUse.insert(key);
        bool symbol = LocalName(it->second.name()) == "symbol";
        steps.push_back({symbol ? it->second.first_child() : it->second, !symbol, key});
      }
    }
  }
}

void Reader::Enter(pugi::xml_node el, Art* parent, Matrix ctm, const ComputedStyle& parentStyle) {
  parentCtm_ = ctm;
  std::string_view name = LocalName(el.name());
  bool svgElement = std::strchr(el.name(), ':') == nullptr;
  static const std::unordered_set<std::string_view> kNotDrawn = {
      "defs", "symbol", "clipPath", "mask", "marker", "linearGradient", "radialGradient", "pattern",
      "filter", "style", "script", "metadata", "title", "desc", "namedview"};
  if (!svgElement || kNotDrawn.count(name)) {
    // Definitions inside groups are kept where they are.
    MakeForeign(el, parent, ctm);
    return;
  }
  Prefixes saved = ns_;
  ns_.Declare(el);
  chain_.push_back({name, el.attribute("id").as_string(""), el.attribute("class").as_string("")});
  ComputedStyle s = StyleOf(el, parentStyle);
  Matrix m = ctm * ParseTransform(el, "transform");
  // A frame for the element's content; it closes the element when it ends.
  auto open = [&](pugi::xml_node first, bool only, Art* into, const Matrix& at) {
    Frame f(first, only, into, at, s);
    f.closesElement = true;
    f.savedNs = std::move(saved);
    Push(std::move(f));
  };
  const char* wrapper = Attr(el, ns_.host, "wrapper");
  if (name == "g" && wrapper && std::string_view(wrapper) == "true") {
    // The writer's wrapper of a kept element: its transform only, no group.
    return open(el.first_child(), false, parent, m);
  } else if (name == "g" || name == "a" || name == "switch") {
    return open(el.first_child(), false, NewArt(ArtType::Group, parent, el, s, m), m);
  } else if (name == "svg") {
    double x, y, w, h;
    if (Length(el, "x", vbWidth_, 0, &x) && Length(el, "y", vbHeight_, 0, &y) &&
        Length(el, "width", vbWidth_, 0, &w) && Length(el, "height", vbHeight_, 0, &h)) {
      Matrix inner = m * Matrix::Translate(x, y);
      std::vector<double> vb;
      bool nonFinite = false;
      if (ParseNumbers(el.attribute("viewBox").as_string(""), &vb, &nonFinite) && vb.size() == 4 &&
          !nonFinite && vb[2] > 0 && vb[3] > 0 && w > 0 && h > 0) {
        double sc = std::min(w / vb[2], h / vb[3]);
        inner = inner * Matrix::Translate((w - vb[2] * sc) / 2, (h - vb[3] * sc) / 2) * Matrix::Scale(sc, sc) *
                Matrix::Translate(-vb[0], -vb[1]);
      }
      return open(el.first_child(), false, NewArt(ArtType::Group, parent, el, s, inner), inner);
    }
  } else if (name == "use") {
    const char* href = el.attribute("href").as_string(nullptr);
    if (!href) href = Attr(el, ns_.xlink, "href");
    auto it = href && href[0] == '#' ? ids_.find(href + 1) : ids_.end();
    double x, y;
    if (it == ids_.end()) {
      Warn(el, "reference \"" + std::string(href ? href : "") + "\" not found; skipped");
    } else if (useStack_.count(it->second.internal_object()) || useStack_.size() > 16) {
      Warn(el, "reference cycle; skipped");
    } else if (Length(el, "x", vbWidth_, 0, &x) && Length(el, "y", vbHeight_, 0, &y)) {
      useStack_.insert(it->second.internal_object());
      Matrix inner = m * Matrix::Translate(x, y);
      Art* g = NewArt(ArtType::Group, parent, el, s, inner);
      pugi::xml_node target = it->second;
      bool symbol = LocalName(target.name()) == "symbol";
      open(symbol ? target.first_child() : target, !symbol, g, inner);
      frames_.back().useTarget = target.internal_object();
      ++cloneDepth_;
      return;
    }
  } else if (name == "path") {
    PathData pd = ParsePathData(el.attribute("d").as_string(""));
    if (pd.nonFinite) Fail("non-finite number in path data");
    if (!pd.error.empty()) Warn(el, "path data: " + pd.error + "; drawn up to it");
    MakePath(el, parent, std::move(pd.subpaths), m, s);
  } else if (name == "rect" || name == "circle" || name == "ellipse" || name == "line" ||
             name == "polyline" || name == "polygon") {
    std::vector<Subpath> sp;
    if (ShapeSubpaths(el, name, &sp)) MakePath(el, parent, std::move(sp), m, s);
  } else if (name == "image") {
    MakeImage(el, parent, m, s);
  } else if (name == "text" || name == "flowRoot") {
    MakeText(el, parent, ctm, m, s);
  } else {
    MakeForeign(el, parent, ctm);
  }
  chain_.pop_back();
  ns_ = std::move(saved);
}

std::unique_ptr<Document> Reader::Read(std::string_view text, std::vector<std::string>* warnings) {
  source_ = std::make_shared<SvgSource>();
  pugi::xml_document& xml = source_->xml;
  // Everything the file holds, so that saving can write it back.
  pugi::xml_parse_result r = xml.load_buffer(text.data(), text.size(), kParseEverything);
  if (!r) {
    size_t line = 1 + size_t(std::count(text.begin(), text.begin() + std::min<ptrdiff_t>(r.offset, ptrdiff_t(text.size())), '\n'));
    Fail(std::string("malformed XML at line ") + std::to_string(line) + ": " + r.description());
  }
  pugi::xml_node root = xml.document_element();
  if (!root || LocalName(root.name()) != "svg")
    Fail(std::string("not an SVG document (root element <") + (root ? root.name() : "") + ">)");
  doc_ = std::make_unique<Document>();
  doc_->SetFilePath(name_);
  ns_.Declare(root);
  SetUpRoot(root);
  CollectIds(root);
  CheckExpansion(root);

  chain_.push_back({"svg", root.attribute("id").as_string(""), root.attribute("class").as_string("")});
  ComputedStyle initial;
  initial.percentBase = std::hypot(vbWidth_, vbHeight_) / std::sqrt(2.0);
  ComputedStyle rootStyle = StyleOf(root, initial);
  Matrix ctm = root_ * ParseTransform(root, "transform");
  source_->rootCtm = ctm;

  bool layered = false;
  // A plain SVG save drops inkscape:groupmode and inkscape:label: a top-level
  // group named after a layer role by either its label or its id is a layer too.
  auto isLayer = [&](pugi::xml_node c) {
    if (LocalName(c.name()) != "g") return false;
    const char* mode = Attr(c, ns_.inkscape, "groupmode");
    return (mode && std::string_view(mode) == "layer") || NamesLayerRole(Attr(c, ns_.inkscape, "label")) ||
           NamesLayerRole(c.attribute("id").as_string(nullptr));
  };
  // Every layer's title, so that a layer made for loose content takes none of them.
  std::unordered_set<std::string> titles;
  for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && isLayer(c)) {
      layered = true;
      const char* label = Attr(c, ns_.inkscape, "label");
      const char* id = c.attribute("id").as_string(nullptr);
      if (label || id) titles.insert(label ? label : id);
    }
  Layer* defaultLayer = doc_->LayerAt(0);
  Layer* looseLayer = layered ? nullptr : defaultLayer;
  auto bindLayer = [&](Layer* l, ArtSource::Kind kind, pugi::xml_node el, const Matrix& inside, double opacity) {
    ArtSource& src = source_->arts.emplace_back();
    src.kind = kind;
    src.node = src.slot = el;
    src.ctm = inside;
    src.parentCtm = ctm;
    src.opacity = opacity;
    doc_->SetArtSource(l->Group(), &src);
  };
  if (looseLayer) {
    bindLayer(looseLayer, ArtSource::Kind::Root, root, ctm, rootStyle.opacity);
    source_->arts.back().unlayered = true;
  }
  struct States {
    Layer* layer;
    bool visible, editable, printing;
  };
  std::vector<States> states;
  static const std::unordered_set<std::string_view> kDocumentLevel = {"defs", "style", "metadata", "namedview",
                                                                      "title", "desc", "script"};
  for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    if (kDocumentLevel.count(LocalName(c.name()))) continue;  // kept in the source
    if (layered && isLayer(c)) {
      Layer* l = nullptr;
      doc_->InsertLayer(nullptr, PaintOrder::AboveAll, &l);
      const char* label = Attr(c, ns_.inkscape, "label");
      const char* id = c.attribute("id").as_string(nullptr);
      doc_->SetLayerTitle(l, label ? label : id ? id : l->Title());
      if (id) doc_->SetLayerId(l, id);
      Prefixes saved = ns_;
      ns_.Declare(c);
      chain_.push_back({"g", c.attribute("id").as_string(""), c.attribute("class").as_string("")});
      ComputedStyle s = StyleOf(c, rootStyle);
      const char* insensitive = Attr(c, ns_.sodipodi, "insensitive");
      const char* printing = Attr(c, ns_.host, "printing");
      states.push_back({l, !s.displayNone, !(insensitive && std::string_view(insensitive) == "true"),
                        !(printing && std::string_view(printing) == "false")});
      s.displayNone = false;  // the layer's state, not its group's
      ApplyTags(c, l->Group());
      Matrix inside = ctm * ParseTransform(c, "transform");
      bindLayer(l, ArtSource::Kind::Layer, c, inside, s.opacity);
      VisitChildren(c, l->Group(), inside, s);
      chain_.pop_back();
      ns_ = saved;
      continue;
    }
    if (!looseLayer) {
      doc_->InsertLayer(nullptr, PaintOrder::AboveAll, &looseLayer);
      std::string title = looseLayer->Title();
      auto taken = [&](const std::string& t) {
        const Layer* holder = doc_->FindLayer(t);
        return titles.count(t) || (holder && holder != looseLayer);
      };
      for (size_t n = doc_->LayerCount() + 1; taken(title); ++n) title = "Layer " + std::to_string(n);
      doc_->SetLayerTitle(looseLayer, title);
      bindLayer(looseLayer, ArtSource::Kind::Root, root, ctm, rootStyle.opacity);
      looseContent_ = true;
      warnings_.push_back(name_ + ": content outside the layers was put into layer \"" + looseLayer->Title() + "\"");
    }
    Visit(c, looseLayer->Group(), ctm, rootStyle);
  }
  if (layered) doc_->DeleteLayer(defaultLayer);

  if (flipLater_) {
    Rect all, geometry;
    for (size_t i = 0; i < doc_->LayerCount(); ++i) {
      all.Add(doc_->Bounds(doc_->LayerAt(i)->Group(), true));
      geometry.Add(doc_->Bounds(doc_->LayerAt(i)->Group(), false));
    }
    // Strokes may reach past the largest coordinate; the page may not.
    double w = all.Empty() ? 612 : std::clamp(all.right, 1.0, kMaxCoordinate);
    double h = all.Empty() ? 792 : std::clamp(all.top, 1.0, kMaxCoordinate);
    // The flip takes y to h - y: the lowest point must stay in range too, or
    // the document would save as a file that does not open again.
    if (!geometry.Empty()) {
      h = std::min(h, geometry.bottom + kMaxCoordinate);
      if (h < kMinPageSide) Fail("coordinate out of range (beyond ±1e7 pt)");
    }
    doc_->SetPageSize(w, h);
    for (size_t i = 0; i < doc_->LayerCount(); ++i)
      doc_->TransformArt(doc_->LayerAt(i)->Group(), Matrix{1, 0, 0, -1, 0, h}, false);
  }
  for (const States& st : states) {
    doc_->SetLayerVisible(st.layer, st.visible);
    doc_->SetLayerEditable(st.layer, st.editable);
    doc_->SetLayerPrinting(st.layer, st.printing);
  }
  doc_->SetCurrentLayer(doc_->LayerAt(0));
  doc_->SetView({1, {doc_->PageWidth() / 2, doc_->PageHeight() / 2}});
  RecordAsRead(flipLater_ ? Matrix{1, 0, 0, -1, 0, doc_->PageHeight()} : Matrix{});
  doc_->SetSource(std::move(source_));
  doc_->TakeChanges();
  *warnings = std::move(warnings_);
  return std::move(doc_);
}

}  // namespace

OpenResult ReadSvg(std::string_view text, const std::string& name, const std::string& baseDir) {
  OpenResult res;
  Reader reader(name, baseDir);
  try {
    res.doc = reader.Read(text, &res.warnings);
    res.looseContent = reader.LooseContent();
  } catch (const Failure& f) {
    res.doc.reset();
    res.warnings.clear();
    res.error = f.message;
  } catch (const std::bad_alloc&) {
    res.doc.reset();
    res.error = name + ": out of memory";
  }
  return res;
}

OpenResult OpenSvg(const std::string& path) { return OpenWith(path, ReadSvg); }

}  // namespace vlhost
