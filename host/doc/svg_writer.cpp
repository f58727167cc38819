// SVG writer; see svg_writer.h.
//
// A document read from a file is written back into a copy of that file's XML:
// elements and attributes that no change touched stay as they were read
// (shapes, units, transforms, ids, namespaces, Inkscape's own elements), art
// that changed has only what changed rewritten in its element, art that was
// made, or whose element cannot say what it has become, is written anew in
// the user space of the element it goes into, and the elements of disposed art
// go. A new document is written the same way into a bare <svg> of its page.
#include "svg_writer.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "file_io.h"
#include "image_codec.h"
#include "path_data.h"
#include "svg_reader.h"
#include "svg_source.h"
#include "text_util.h"

namespace vlhost {

namespace {

std::string Num(double v) {
  std::string s;
  AppendNumber(s, v);
  return s;
}

std::string Hex(const Color& c) {
  auto ch = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", ch(c.r), ch(c.g), ch(c.b));
  return buf;
}

// Exact to the last bit: a transform scales the error of every point under it.
std::string MatrixText(const Matrix& m) {
  std::string t = "matrix(";
  for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", std::fabs(v) < 1e-15 ? 0.0 : v);
    t += (t.size() > 7 ? " " : "") + std::string(buf);
  }
  return t + ")";
}

bool Near(const Matrix& m, const Matrix& n) {
  auto close = [](double x, double y) { return std::fabs(x - y) <= 1e-9 * std::max({1.0, std::fabs(x), std::fabs(y)}); };
  return close(m.a, n.a) && close(m.b, n.b) && close(m.c, n.c) && close(m.d, n.d) && close(m.tx, n.tx) &&
         close(m.ty, n.ty);
}

using Properties = std::vector<std::pair<std::string, std::string>>;

// A path style as CSS properties in a user space `scale` times larger than
// points, under groups whose opacities multiply to `opacity`.
Properties StyleProperties(const PathStyle& s, double scale, double opacity) {
  Properties p;
  auto alpha = [&](double v) { return Num(opacity > 0 ? std::min(1.0, v / opacity) : v); };
  p.emplace_back("fill", s.fill.on ? Hex(s.fill.color) : "none");
  p.emplace_back("fill-opacity", alpha(s.fill.opacity));
  p.emplace_back("fill-rule", s.evenOdd ? "evenodd" : "nonzero");
  p.emplace_back("stroke", s.stroke.on ? Hex(s.stroke.color) : "none");
  p.emplace_back("stroke-opacity", alpha(s.stroke.opacity));
  p.emplace_back("stroke-width", Num(s.strokeWidth / scale));
  if (s.dash.empty()) {
    p.emplace_back("stroke-dasharray", "none");
  } else {
    std::string d;
    for (double v : s.dash) d += (d.empty() ? "" : ",") + Num(v / scale);
    p.emplace_back("stroke-dasharray", d);
    p.emplace_back("stroke-dashoffset", Num(s.dashOffset / scale));
  }
  static const char* kCaps[] = {"butt", "round", "square"};
  static const char* kJoins[] = {"miter", "round", "bevel"};
  p.emplace_back("stroke-linecap", kCaps[int(s.cap)]);
  p.emplace_back("stroke-linejoin", kJoins[int(s.join)]);
  p.emplace_back("stroke-miterlimit", Num(s.miterLimit));
  return p;
}

// Visibility and opacity. An element written with its class attribute meets the
// style sheets again on reopen; it pins what those could change that the
// written style leaves out (opacities are already in its paint), so that they
// do not apply twice.
Properties CascadeProperties(bool hidden, bool pinned) {
  Properties p;
  if (hidden) p.emplace_back("display", "none");
  if (!pinned) return p;
  if (!hidden) {
    p.emplace_back("display", "inline");
    p.emplace_back("visibility", "visible");
  }
  p.emplace_back("opacity", "1");
  return p;
}

std::string Text(const Properties& p) {
  std::string t;
  for (const auto& [name, value] : p) t += (t.empty() ? "" : ";") + name + ":" + value;
  return t;
}

// The declarations of a style attribute as written, split where CSS would.
std::vector<std::string> SplitStyle(std::string_view style) {
  std::vector<std::string> parts;
  std::string cur;
  int depth = 0;
  char quote = 0;
  for (char c : style) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      depth = std::max(0, depth - 1);
    } else if (c == ';' && depth == 0) {
      parts.push_back(cur);
      cur.clear();
      continue;
    }
    cur += c;
  }
  parts.push_back(cur);
  return parts;
}

// Sets one property in an element's style attribute, keeping the others as
// written; the presentation attribute of that name goes, as the style says it.
void SetStyleProperty(pugi::xml_node el, const std::string& name, const std::string& value) {
  std::vector<std::string> kept;
  bool set = false;
  for (const std::string& part : SplitStyle(el.attribute("style").as_string(""))) {
    size_t colon = part.find(':');
    if (Trim(part).empty()) continue;
    if (colon != std::string::npos && Trim(std::string_view(part).substr(0, colon)) == name) {
      if (!set) kept.push_back(name + ":" + value);
      set = true;
    } else {
      kept.push_back(part);
    }
  }
  if (!set) kept.push_back(name + ":" + value);
  std::string text;
  for (const std::string& k : kept) text += (text.empty() ? "" : ";") + k;
  if (!el.attribute("style")) el.append_attribute("style");
  el.attribute("style") = text.c_str();
  el.remove_attribute(name.c_str());
}

void SetAttribute(pugi::xml_node el, const std::string& name, const std::string& value) {
  pugi::xml_attribute a = el.attribute(name.c_str());
  if (!a) a = el.append_attribute(name.c_str());
  a = value.c_str();
}

// Ids for the elements the writer makes, none taken by another element.
class IdMaker {
 public:
  void Take(std::string_view id) {
    if (!id.empty()) taken_.emplace(id);
  }
  // base1, base2, ...: the first one free.
  std::string Numbered(const std::string& base) {
    size_t& n = next_[base];
    std::string id;
    do id = base + std::to_string(++n);
    while (taken_.count(id));
    taken_.insert(id);
    return id;
  }
  // The name itself when it is an XML name and free.
  std::string Named(const std::string& name, const std::string& fallback) {
    if (!IsXmlName(name) || taken_.count(name)) return Numbered(fallback);
    taken_.insert(name);
    return name;
  }

 private:
  std::unordered_set<std::string> taken_;
  std::unordered_map<std::string, size_t> next_;
};

// The node after n inside root, depth-first; null after the last.
pugi::xml_node NextNode(pugi::xml_node n, pugi::xml_node root) {
  if (n.first_child()) return n.first_child();
  while (n != root && !n.next_sibling()) n = n.parent();
  return n == root ? pugi::xml_node() : n.next_sibling();
}

bool Whitespace(pugi::xml_node n) {
  if (n.type() != pugi::node_pcdata) return false;
  for (const char* p = n.value(); *p; ++p)
    if (!std::isspace((unsigned char)*p)) return false;
  return true;
}

class Writer {
 public:
  explicit Writer(const Document& doc) : doc_(doc) {}
  std::string Write();

 private:
  // A group's element whose members are still to be written.
  struct Job {
    pugi::xml_node el;
    const Art* art;
    const ArtSource* src;  // of the group as read; null for one written anew
    Matrix ctm;            // the element's user space → document
    double opacity;        // its groups' opacities with its own
    bool fresh;
  };

  void StartFromSource(const SvgSource& source);
  void StartFromPage();
  // A name in a namespace by the root's prefix for it; one is declared when the
  // file has none, unless the name is only looked for.
  std::string Q(const char* uri, const char* preferred, const char* local, bool declare = true);
  pugi::xml_node CopyOf(pugi::xml_node n) const {
    auto it = copies_.find(n.internal_object());
    return it == copies_.end() ? pugi::xml_node() : it->second;
  }

  void WriteLayers();
  void WriteMembers(const Job& job);
  // The element standing for a in P: its own, changed where a changed, or a new one.
  pugi::xml_node Place(const Art* a, pugi::xml_node P, const ArtSource* pSrc, const Matrix& pCtm, double pOpacity);
  pugi::xml_node Fresh(const Art* a, pugi::xml_node P, const Matrix& pCtm, double pOpacity);
  pugi::xml_node Made(pugi::xml_node n);
  bool Wrapped(pugi::xml_node el);
  pugi::xml_node FreshLayer(const Layer* l);
  void Patch(const Art* a, const ArtSource& s, pugi::xml_node el, pugi::xml_node slot, bool moved,
             const Matrix& pCtm);
  void PatchCommon(const Art* a, const ArtSource& s, pugi::xml_node el);
  void PatchTags(const std::map<std::string, std::string, std::less<>>& was,
                 const std::map<std::string, std::string, std::less<>>& now, pugi::xml_node el);
  void PatchLayer(const Layer* l, const ArtSource& s, pugi::xml_node el);
  bool CannotPatch(const Art* a, const ArtSource& s) const;
  bool ClonesUnchanged(const Art* use) const;
  bool Unchanged(const Art* a, const ArtSource& s) const;
  // Puts the elements in this order among P's children, others left in place.
  void Arrange(pugi::xml_node P, const std::vector<pugi::xml_node>& order, bool fresh);
  void Discard(pugi::xml_node n);
  std::string Indent(pugi::xml_node n) const;

  const Document& doc_;
  pugi::xml_document out_;
  pugi::xml_node root_, trash_;
  Matrix rootCtm_;
  std::unordered_map<const void*, pugi::xml_node> copies_;     // source node → its copy
  std::unordered_map<const void*, const ArtSource*> bound_;  // copied slot → its art as read
  std::unordered_set<const void*> claimed_;                  // elements that stay
  std::unordered_set<const void*> made_;                     // elements written anew
  std::vector<pugi::xml_node> unclaimed_;
  std::map<std::string, std::string> prefixes_;
  std::vector<Job> jobs_;
  IdMaker ids_;
};

void Writer::StartFromSource(const SvgSource& source) {
  out_.reset(source.xml);
  for (pugi::xml_node a = source.xml, b = out_; a; a = NextNode(a, source.xml), b = NextNode(b, out_))
    copies_[a.internal_object()] = b;
  root_ = out_.document_element();
  rootCtm_ = source.rootCtm;
  for (const ArtSource& s : source.arts)
    if (s.kind == ArtSource::Kind::Element || s.kind == ArtSource::Kind::Layer)
      bound_[CopyOf(s.slot).internal_object()] = &s;
}

void Writer::StartFromPage() {
  pugi::xml_node decl = out_.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  root_ = out_.append_child("svg");
  root_.append_attribute("xmlns") = kSvgNamespace;
  root_.append_attribute("xmlns:xlink") = kXlinkNamespace;
  root_.append_attribute("xmlns:inkscape") = kInkscapeNamespace;
  root_.append_attribute("xmlns:sodipodi") = kSodipodiNamespace;
  root_.append_attribute("xmlns:tag") = kTagNamespace;
  root_.append_attribute("xmlns:vlhost") = kHostNamespace;
  root_.append_attribute("version") = "1.1";
  double w = doc_.PageWidth(), h = doc_.PageHeight();
  root_.append_attribute("width") = (Num(w) + "pt").c_str();
  root_.append_attribute("height") = (Num(h) + "pt").c_str();
  root_.append_attribute("viewBox") = ("0 0 " + Num(w) + " " + Num(h)).c_str();
  rootCtm_ = {1, 0, 0, -1, 0, h};
}

std::string Writer::Q(const char* uri, const char* preferred, const char* local, bool declare) {
  auto it = prefixes_.find(uri);
  if (it == prefixes_.end()) {
    std::string prefix;
    for (pugi::xml_attribute a : root_.attributes()) {
      std::string_view n = a.name();
      if (n.rfind("xmlns:", 0) == 0 && std::string_view(a.value()) == uri) prefix = n.substr(6);
    }
    if (prefix.empty() && !declare) return std::string(preferred) + ":" + local;
    for (int k = 2; prefix.empty(); ++k) {
      std::string candidate = k == 2 ? preferred : preferred + std::to_string(k);
      if (!root_.attribute(("xmlns:" + candidate).c_str())) {
        prefix = candidate;
        root_.append_attribute(("xmlns:" + prefix).c_str()) = uri;
      }
    }
    it = prefixes_.emplace(uri, prefix).first;
  }
  return it->second + ":" + local;
}

std::string Writer::Indent(pugi::xml_node n) const {
  size_t depth = 0;
  for (pugi::xml_node p = n.parent(); p && p.type() == pugi::node_element && depth < 32; p = p.parent()) ++depth;
  return "\n" + std::string(2 * depth, ' ');
}

void Writer::Discard(pugi::xml_node n) {
  pugi::xml_node before = n.previous_sibling();
  if (before && Whitespace(before)) trash_.append_move(before);
  trash_.append_move(n);
}

void Writer::Arrange(pugi::xml_node P, const std::vector<pugi::xml_node>& order, bool fresh) {
  std::unordered_set<const void*> wanted, was;
  for (pugi::xml_node c = P.first_child(); c; c = c.next_sibling())
    if (!made_.count(c.internal_object())) was.insert(c.internal_object());
  for (pugi::xml_node n : order) {
    wanted.insert(n.internal_object());
    claimed_.insert(n.internal_object());
  }
  for (pugi::xml_node c = P.first_child(); c; c = c.next_sibling())
    if (bound_.count(c.internal_object()) && !wanted.count(c.internal_object())) unclaimed_.push_back(c);
  auto arrivedNow = [&](pugi::xml_node n) { return made_.count(n.internal_object()) || !was.count(n.internal_object()); };
  pugi::xml_node anchor;  // the first wanted element that was here before
  for (pugi::xml_node c = P.first_child(); c && !anchor; c = c.next_sibling())
    if (wanted.count(c.internal_object()) && !arrivedNow(c)) anchor = c;
  pugi::xml_node prev;
  for (pugi::xml_node n : order) {
    // Elements made now or brought from elsewhere go right after the one
    // before them, on a line of their own; the others move only when out of order.
    bool arrived = arrivedNow(n);
    bool inPlace = !arrived && (!prev || [&] {
      for (pugi::xml_node c = prev.next_sibling(); c; c = c.next_sibling())
        if (c == n) return true;
      return false;
    }());
    if (!inPlace) {
      if (n.parent() != P && n.previous_sibling() && Whitespace(n.previous_sibling()))
        trash_.append_move(n.previous_sibling());  // its line where it was
      if (prev) P.insert_move_after(n, prev);
      else if (anchor) P.insert_move_before(n, anchor);
      else {
        // After what was here, before the line of the closing tag.
        pugi::xml_node tail = P.last_child();
        while (tail && arrivedNow(tail)) tail = tail.previous_sibling();
        if (tail && Whitespace(tail)) P.insert_move_before(n, tail);
        else if (tail) P.insert_move_after(n, tail);
        else if (n != P.first_child()) P.prepend_move(n);
      }
    }
    if (arrived && (!n.previous_sibling() || !Whitespace(n.previous_sibling())))
      P.insert_child_before(pugi::node_pcdata, n).set_value(Indent(n).c_str());
    prev = n;
  }
  if (fresh && P.last_child() && !Whitespace(P.last_child()))
    P.append_child(pugi::node_pcdata).set_value(Indent(P).c_str());
}

bool Writer::Unchanged(const Art* a, const ArtSource& s) const {
  if (a->Id() != s.id || a->Class() != s.cls || (a->UserAttrs() & (kArtLocked | kArtHidden)) != s.attrs ||
      a->Tags() != s.tags)
    return false;
  switch (a->Type()) {
    case ArtType::Path:
    case ArtType::CompoundPath: {
      std::vector<std::vector<Segment>> subpaths;
      std::vector<bool> closed;
      RecordGeometry(a, &subpaths, &closed);
      return subpaths == s.subpaths && closed == s.closed && doc_.StyleOf(a) == s.style;
    }
    case ArtType::Raster:
      return a->RasterMatrix() == s.rasterMatrix && a->Raster() == s.raster && PixelHash(a->Pixels()) == s.pixelHash;
    case ArtType::Foreign: return a->ForeignXml() == s.foreignXml && a->ForeignMatrix() == s.foreignMatrix;
    case ArtType::Group: return true;
  }
  return false;
}

// Whether a <use>'s clones are all there as read: the <use> still stands for them.
bool Writer::ClonesUnchanged(const Art* use) const {
  auto members = [](const Art* a) {
    size_t n = 0;
    for (const Art* c = a->FirstChild(); c; c = c->Above()) ++n;
    return n;
  };
  if (members(use) != use->Source()->memberCount) return false;
  for (const Art* a = use->FirstChild(); a; a = NextInTree(a, use)) {
    if (a->Parent()->Type() == ArtType::CompoundPath) continue;  // compared with their compound path
    const ArtSource* s = a->Source();
    size_t index = 0;
    for (const Art* b = a->Parent()->FirstChild(); b != a; b = b->Above()) ++index;
    if (!s || s->kind != ArtSource::Kind::Clone || s->parent != a->Parent()->Source() || s->index != index ||
        s->memberCount != members(a) || !Unchanged(a, *s))
      return false;
  }
  return true;
}

// Art whose element cannot be changed into what it has become.
bool Writer::CannotPatch(const Art* a, const ArtSource& s) const {
  switch (a->Type()) {
    case ArtType::Raster:
      return !(a->RasterMatrix() == s.rasterMatrix && a->Raster() == s.raster && PixelHash(a->Pixels()) == s.pixelHash);
    case ArtType::Foreign: return a->ForeignXml() != s.foreignXml;
    case ArtType::Group: return std::string_view(s.node.name()).ends_with("use") && !ClonesUnchanged(a);
    default: return false;
  }
}

void Writer::PatchTags(const std::map<std::string, std::string, std::less<>>& was,
                       const std::map<std::string, std::string, std::less<>>& now, pugi::xml_node el) {
  for (const auto& [k, v] : was)
    if (!now.count(k)) el.remove_attribute(Q(kTagNamespace, "tag", k.c_str(), false).c_str());
  for (const auto& [k, v] : now) {
    auto it = was.find(k);
    if (it == was.end() || it->second != v) SetAttribute(el, Q(kTagNamespace, "tag", k.c_str()), v);
  }
}

void Writer::PatchCommon(const Art* a, const ArtSource& s, pugi::xml_node el) {
  if (a->Id() != s.id) {
    if (a->Id().empty()) el.remove_attribute("id");
    else SetAttribute(el, "id", a->Id());
  }
  if (a->Class() != s.cls) {
    if (a->Class().empty()) el.remove_attribute("class");
    else SetAttribute(el, "class", a->Class());
  }
  bool locked = a->UserAttrs() & kArtLocked, hidden = a->UserAttrs() & kArtHidden;
  if (locked != bool(s.attrs & kArtLocked)) {
    if (locked) SetAttribute(el, Q(kSodipodiNamespace, "sodipodi", "insensitive"), "true");
    else el.remove_attribute(Q(kSodipodiNamespace, "sodipodi", "insensitive", false).c_str());
  }
  if (hidden != bool(s.attrs & kArtHidden)) {
    SetStyleProperty(el, "display", hidden ? "none" : "inline");
    if (!hidden) SetStyleProperty(el, "visibility", "visible");
  }
  if (a->Tags() != s.tags) PatchTags(s.tags, a->Tags(), el);
}

void Writer::Patch(const Art* a, const ArtSource& s, pugi::xml_node el, pugi::xml_node slot, bool moved,
                   const Matrix& pCtm) {
  PatchCommon(a, s, el);
  if (moved && el.attribute("id").empty() && a->Id().empty()) SetAttribute(el, "id", ids_.Numbered(el.name()));
  // Placed elsewhere, or a kept element moved: its transform says where it is now.
  const Matrix& readIn = s.parent ? s.parent->ctm : rootCtm_;
  Matrix placedIn = a->Type() == ArtType::Foreign ? a->ForeignMatrix() : s.parentCtm;
  if (!Near(pCtm, readIn) || !Near(placedIn, s.parentCtm)) {
    if (slot != el) {  // out of the wrappers, which no longer say where it is
      slot.parent().insert_move_before(el, slot);
      Discard(slot);
    }
    if (!pCtm.Invertible()) {
    } else if (a->Type() == ArtType::Foreign) {
      // A kept element stays as it was read, inside a wrapper that places it.
      pugi::xml_node wrapper = el.parent().insert_child_before("g", el);
      wrapper.append_attribute(Q(kHostNamespace, "vlhost", "wrapper").c_str()) = "true";
      wrapper.append_attribute("transform") = MatrixText(pCtm.Inverse() * placedIn).c_str();
      wrapper.append_move(el);
    } else {
      SetAttribute(el, "transform", MatrixText(pCtm.Inverse() * placedIn * s.own));
    }
  }
  if (a->Type() != ArtType::Path && a->Type() != ArtType::CompoundPath) return;
  std::vector<std::vector<Segment>> subpaths;
  std::vector<bool> closed;
  RecordGeometry(a, &subpaths, &closed);
  Matrix space = s.ctm;  // the element's user space → document
  if (subpaths != s.subpaths || closed != s.closed) {
    std::vector<Subpath> sp;
    for (size_t i = 0; i < subpaths.size(); ++i) sp.push_back({subpaths[i], closed[i]});
    if (!space.Invertible()) {
      el.remove_attribute("transform");
      space = pCtm;
    }
    if (space.Invertible()) {
      // Now a path of these anchors: what made it a shape no longer holds.
      el.set_name("path");
      for (const char* shape : {"x", "y", "width", "height", "rx", "ry", "cx", "cy", "r", "x1", "y1", "x2", "y2",
                                "points"})
        el.remove_attribute(shape);
      std::string sodipodi = Q(kSodipodiNamespace, "sodipodi", "", false);
      for (pugi::xml_attribute at = el.first_attribute(); at;) {
        pugi::xml_attribute next = at.next_attribute();
        std::string_view n = at.name();
        if ((n.rfind(sodipodi, 0) == 0 && n != sodipodi + "insensitive") ||
            n == Q(kInkscapeNamespace, "inkscape", "original-d", false) ||
            n == Q(kInkscapeNamespace, "inkscape", "path-effect", false))
          el.remove_attribute(at);
        at = next;
      }
      SetAttribute(el, "d", WritePathData(sp, space.Inverse()));
    }
  }
  PathStyle now = doc_.StyleOf(a);
  if (!(now == s.style)) {
    Properties was = StyleProperties(s.style, space.MeanScale(), s.opacity);
    Properties is = StyleProperties(now, space.MeanScale(), s.opacity);
    for (const auto& property : is) {
      auto it = std::find_if(was.begin(), was.end(), [&](const auto& p) { return p.first == property.first; });
      if (it == was.end() || it->second != property.second) SetStyleProperty(el, property.first, property.second);
    }
  }
}

pugi::xml_node Writer::Fresh(const Art* a, pugi::xml_node P, const Matrix& pCtm, double pOpacity) {
  Matrix toUser = pCtm.Invertible() ? pCtm.Inverse() : Matrix{};
  double scale = pCtm.Invertible() ? pCtm.MeanScale() : 1;
  bool hidden = a->UserAttrs() & kArtHidden;
  bool pinned = !a->Class().empty();
  std::string cascade = Text(CascadeProperties(hidden, pinned));
  auto common = [&](pugi::xml_node el) {
    el.append_attribute("id") = (a->Id().empty() ? ids_.Numbered(el.name()) : a->Id()).c_str();
    if (!a->Class().empty()) el.append_attribute("class") = a->Class().c_str();
    if (a->UserAttrs() & kArtLocked) el.append_attribute(Q(kSodipodiNamespace, "sodipodi", "insensitive").c_str()) = "true";
    for (const auto& [k, v] : a->Tags()) el.append_attribute(Q(kTagNamespace, "tag", k.c_str()).c_str()) = v.c_str();
  };
  switch (a->Type()) {
    case ArtType::Group: {
      pugi::xml_node g = P.append_child("g");
      common(g);
      if (!cascade.empty()) g.append_attribute("style") = cascade.c_str();
      jobs_.push_back({g, a, nullptr, pCtm, pOpacity, true});
      return g;
    }
    case ArtType::Path:
    case ArtType::CompoundPath: {
      std::vector<std::vector<Segment>> subpaths;
      std::vector<bool> closed;
      RecordGeometry(a, &subpaths, &closed);
      std::vector<Subpath> sp;
      for (size_t i = 0; i < subpaths.size(); ++i) sp.push_back({subpaths[i], closed[i]});
      pugi::xml_node p = P.append_child("path");
      common(p);
      p.append_attribute("d") = WritePathData(sp, toUser).c_str();
      Properties style = StyleProperties(doc_.StyleOf(a), scale, pOpacity);
      Properties more = CascadeProperties(hidden, pinned);
      style.insert(style.end(), more.begin(), more.end());
      p.append_attribute("style") = Text(style).c_str();
      return p;
    }
    case ArtType::Raster: {
      const RasterRecord& r = a->Raster();
      Image img{r.Width(), r.Height(), r.channels, a->Pixels()};
      std::vector<uint8_t> png;
      std::string err;
      if (img.width <= 0 || img.height <= 0 || !EncodePng(img, &png, &err)) return {};
      pugi::xml_node im = P.append_child("image");
      common(im);
      im.append_attribute("x") = "0";
      im.append_attribute("y") = "0";
      im.append_attribute("width") = img.width;
      im.append_attribute("height") = img.height;
      im.append_attribute("preserveAspectRatio") = "none";
      im.append_attribute("transform") = MatrixText(toUser * a->RasterMatrix() * Matrix::Scale(1, -1)).c_str();
      if (!cascade.empty()) im.append_attribute("style") = cascade.c_str();
      im.append_attribute(Q(kXlinkNamespace, "xlink", "href").c_str()) =
          ("data:image/png;base64," + Base64Encode(png)).c_str();
      return im;
    }
    case ArtType::Foreign: {
      Matrix m = toUser * a->ForeignMatrix();
      pugi::xml_node into = P;
      if (!m.IsIdentity(1e-9)) {
        into = P.append_child("g");
        into.append_attribute(Q(kHostNamespace, "vlhost", "wrapper").c_str()) = "true";
        into.append_attribute("transform") = MatrixText(m).c_str();
      }
      const std::string& xml = a->ForeignXml();
      if (!into.append_buffer(xml.data(), xml.size(), kParseEverything) && into != P) {
        P.remove_child(into);
        return {};
      }
      return into == P ? P.last_child() : into;
    }
  }
  return {};
}

pugi::xml_node Writer::FreshLayer(const Layer* l) {
  pugi::xml_node g = root_.append_child("g");
  g.append_attribute(Q(kInkscapeNamespace, "inkscape", "groupmode").c_str()) = "layer";
  g.append_attribute(Q(kInkscapeNamespace, "inkscape", "label").c_str()) = l->Title().c_str();
  // A plain SVG save keeps ids only: a layer named after its role by its id
  // stays that layer.
  g.append_attribute("id") = (l->Id().empty() ? ids_.Named(l->Title(), "layer") : l->Id()).c_str();
  if (!l->Visible()) g.append_attribute("style") = "display:none";
  if (!l->Editable()) g.append_attribute(Q(kSodipodiNamespace, "sodipodi", "insensitive").c_str()) = "true";
  if (!l->Printing()) g.append_attribute(Q(kHostNamespace, "vlhost", "printing").c_str()) = "false";
  for (const auto& [k, v] : l->Group()->Tags()) g.append_attribute(Q(kTagNamespace, "tag", k.c_str()).c_str()) = v.c_str();
  return g;
}

void Writer::PatchLayer(const Layer* l, const ArtSource& s, pugi::xml_node el) {
  if (l->Title() != s.title) SetAttribute(el, Q(kInkscapeNamespace, "inkscape", "label"), l->Title());
  if (l->Id() != s.layerId) {
    if (l->Id().empty()) el.remove_attribute("id");
    else SetAttribute(el, "id", l->Id());
  }
  if (l->Visible() != s.visible) SetStyleProperty(el, "display", l->Visible() ? "inline" : "none");
  if (l->Editable() != s.editable) {
    if (l->Editable()) el.remove_attribute(Q(kSodipodiNamespace, "sodipodi", "insensitive", false).c_str());
    else SetAttribute(el, Q(kSodipodiNamespace, "sodipodi", "insensitive"), "true");
  }
  if (l->Printing() != s.printing) {
    if (l->Printing()) el.remove_attribute(Q(kHostNamespace, "vlhost", "printing", false).c_str());
    else SetAttribute(el, Q(kHostNamespace, "vlhost", "printing"), "false");
  }
  if (l->Group()->Tags() != s.tags) PatchTags(s.tags, l->Group()->Tags(), el);
}

bool Writer::Wrapped(pugi::xml_node el) {
  return std::string_view(el.parent().name()) == "g" &&
         el.parent().attribute(Q(kHostNamespace, "vlhost", "wrapper", false).c_str()) &&
         el.parent().first_child() == el;
}

pugi::xml_node Writer::Place(const Art* a, pugi::xml_node P, const ArtSource* pSrc, const Matrix& pCtm,
                             double pOpacity) {
  const ArtSource* s = a->Source();
  if (!s || s->kind != ArtSource::Kind::Element || CannotPatch(a, *s)) return Made(Fresh(a, P, pCtm, pOpacity));
  pugi::xml_node el = CopyOf(s->node), slot = CopyOf(s->slot);
  Patch(a, *s, el, slot, s->parent != pSrc, pCtm);
  // Taken out of its wrappers, or put into a new one.
  for (slot = el; Wrapped(slot);) slot = slot.parent();
  if (a->Type() == ArtType::Group && !std::string_view(s->node.name()).ends_with("use"))
    jobs_.push_back({el, a, s, s->ctm, s->opacity, false});
  return slot;
}

void Writer::WriteMembers(const Job& job) {
  std::vector<pugi::xml_node> order;
  if (job.art->Type() == ArtType::Group)
    for (const Art* c = job.art->FirstChild(); c; c = c->Above())
      if (pugi::xml_node n = Place(c, job.el, job.src, job.ctm, job.opacity)) order.push_back(n);
  Arrange(job.el, order, job.fresh);
}

void Writer::WriteLayers() {
  std::vector<pugi::xml_node> order;
  for (size_t i = doc_.LayerCount(); i-- > 0;) {
    const Layer* l = doc_.LayerAt(i);
    const ArtSource* s = l->Group()->Source();
    if (s && s->kind == ArtSource::Kind::Layer) {
      pugi::xml_node el = CopyOf(s->node);
      PatchLayer(l, *s, el);
      jobs_.push_back({el, l->Group(), s, s->ctm, s->opacity, false});
      order.push_back(el);
    } else if (s && s->kind == ArtSource::Kind::Root && l->Title() == s->title && l->Visible() == s->visible &&
               l->Editable() == s->editable && l->Printing() == s->printing && l->Group()->Tags() == s->tags &&
               s->unlayered && doc_.LayerCount() == 1) {
      // An unlayered file stays so while its one layer is as read. Content that
      // a layered file had outside its layers goes into the layer it was put
      // into on reading, which the warning named.
      for (const Art* c = l->Group()->FirstChild(); c; c = c->Above())
        if (pugi::xml_node n = Place(c, root_, s, s->ctm, s->opacity)) order.push_back(n);
    } else {
      pugi::xml_node g = Made(FreshLayer(l));
      jobs_.push_back({g, l->Group(), nullptr, rootCtm_, 1, true});
      order.push_back(g);
    }
  }
  Arrange(root_, order, false);
}

pugi::xml_node Writer::Made(pugi::xml_node n) {
  if (n) made_.insert(n.internal_object());
  return n;
}

std::string Writer::Write() {
  if (const SvgSource* source = doc_.Source()) StartFromSource(*source);
  else StartFromPage();
  for (pugi::xml_node n = out_; n; n = NextNode(n, out_))
    if (n.type() == pugi::node_element) ids_.Take(n.attribute("id").as_string(""));
  for (size_t i = 0; i < doc_.LayerCount(); ++i) {
    ids_.Take(doc_.LayerAt(i)->Id());
    for (const Art* a : doc_.LayerArtSet(doc_.LayerAt(i))) ids_.Take(a->Id());
  }
  trash_ = out_.append_child("trash");
  WriteLayers();
  // Group by group without recursion: files may nest groups thousands deep.
  while (!jobs_.empty()) {
    Job job = jobs_.back();
    jobs_.pop_back();
    WriteMembers(job);
  }
  for (pugi::xml_node n : unclaimed_)
    if (!claimed_.count(n.internal_object())) Discard(n);
  out_.remove_child(trash_);
  if (!doc_.Source()) root_.append_child(pugi::node_pcdata).set_value("\n");
  // Node by node: the lines between the declaration, comments and the root
  // are no nodes of their own.
  std::ostringstream os;
  for (pugi::xml_node n = out_.first_child(); n; n = n.next_sibling()) {
    n.print(os, "", pugi::format_raw, pugi::encoding_utf8);
    os << '\n';
  }
  return os.str();
}

}  // namespace

std::string WriteSvg(const Document& doc) { return Writer(doc).Write(); }

bool SaveSvg(const Document& doc, const std::string& path, std::string* error) {
  std::string text;
  try {
    text = WriteSvg(doc);
  } catch (const std::bad_alloc&) {
    *error = path + ": out of memory";
    return false;
  }
  std::string err;
  if (!WriteFileAtomically(path, text, &err)) {
    *error = path + ": " + err;
    return false;
  }
  return true;
}

}  // namespace vlhost
