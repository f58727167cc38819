// SVG colours, lengths, CSS rules and the style cascade; see svg_style.h.
#include "svg_style.h"
#include "text_util.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vlhost {

namespace {

std::string StripComments(std::string_view css) {
  std::string out;
  for (size_t i = 0; i < css.size(); ++i) {
    if (css[i] == '/' && i + 1 < css.size() && css[i + 1] == '*') {
      size_t e = css.find("*/", i + 2);
      if (e == std::string_view::npos) break;
      i = e + 1;
      continue;
    }
    out += css[i];
  }
  return out;
}

struct NamedColor {
  const char* name;
  unsigned rgb;
};

const NamedColor kNamedColors[] = {
    {"black", 0x000000},   {"white", 0xffffff},     {"red", 0xff0000},       {"green", 0x008000},
    {"blue", 0x0000ff},    {"yellow", 0xffff00},    {"cyan", 0x00ffff},      {"aqua", 0x00ffff},
    {"magenta", 0xff00ff}, {"fuchsia", 0xff00ff},   {"gray", 0x808080},      {"grey", 0x808080},
    {"silver", 0xc0c0c0},  {"maroon", 0x800000},    {"olive", 0x808000},     {"lime", 0x00ff00},
    {"teal", 0x008080},    {"navy", 0x000080},      {"purple", 0x800080},    {"orange", 0xffa500},
    {"brown", 0xa52a2a},   {"pink", 0xffc0cb},      {"gold", 0xffd700},      {"beige", 0xf5f5dc},
    {"tan", 0xd2b48c},     {"khaki", 0xf0e68c},     {"violet", 0xee82ee},    {"indigo", 0x4b0082},
    {"crimson", 0xdc143c}, {"coral", 0xff7f50},     {"salmon", 0xfa8072},    {"tomato", 0xff6347},
    {"orchid", 0xda70d6},  {"plum", 0xdda0dd},      {"skyblue", 0x87ceeb},   {"steelblue", 0x4682b4},
    {"darkblue", 0x00008b}, {"darkred", 0x8b0000},  {"darkgreen", 0x006400}, {"darkgray", 0xa9a9a9},
    {"darkgrey", 0xa9a9a9}, {"lightgray", 0xd3d3d3}, {"lightgrey", 0xd3d3d3}, {"lightblue", 0xadd8e6},
    {"lightgreen", 0x90ee90}, {"dimgray", 0x696969}, {"dimgrey", 0x696969},  {"whitesmoke", 0xf5f5f5},
    {"ivory", 0xfffff0},   {"linen", 0xfaf0e6},     {"wheat", 0xf5deb3},     {"chocolate", 0xd2691e},
    {"sienna", 0xa0522d},  {"firebrick", 0xb22222}, {"forestgreen", 0x228b22}, {"seagreen", 0x2e8b57},
    {"turquoise", 0x40e0d0}, {"royalblue", 0x4169e1}, {"slategray", 0x708090}, {"darkorange", 0xff8c00},
};

Color FromRgb(unsigned rgb) {
  return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0};
}

// A paint value: none, a colour, currentColor or url(#id) with a fallback.
bool ParsePaint(std::string_view s, const Color& current, Paint* p) {
  s = Trim(s);
  std::string l = Lower(s);
  if (l == "none" || l == "transparent") {
    p->on = false;
    return true;
  }
  if (l == "currentcolor") {
    p->on = true;
    p->color = current;
    return true;
  }
  if (l.rfind("url(", 0) == 0) {
    // Gradients and patterns are not modelled: their fallback, else a mid grey.
    size_t close = s.find(')');
    std::string_view fallback = close == std::string_view::npos ? "" : Trim(s.substr(close + 1));
    if (!fallback.empty()) return ParsePaint(fallback, current, p);
    p->on = true;
    p->color = {0.5, 0.5, 0.5};
    return true;
  }
  Color c;
  if (!ParseColor(s, &c)) return false;
  p->on = true;
  p->color = c;
  return true;
}

// Dash lengths: numbers, or lengths with a unit (mm, px, %, ...) as editors
// write them; a percentage is of `percentBase`.
bool ParseDashList(std::string_view s, double percentBase, std::vector<double>* out) {
  out->clear();
  std::string t(s);
  for (char& c : t)
    if (c == ',') c = ' ';
  std::string_view rest = t;
  while (!Trim(rest).empty()) {
    rest = Trim(rest);
    size_t end = std::min(rest.find_first_of(" \t\r\n"), rest.size());
    double v;
    std::string error;
    if (!ParseLength(rest.substr(0, end), percentBase, &v, &error) || v < 0) return false;
    out->push_back(v);
    rest = rest.substr(end);
  }
  return true;
}

}  // namespace

bool LeadingNumber(std::string_view s, double* v, std::string_view* rest) {
  s = Trim(s);
  const char* b = s.data() + (!s.empty() && s[0] == '+' ? 1 : 0);
  auto r = std::from_chars(b, s.data() + s.size(), *v);
  if (r.ec != std::errc() || !std::isfinite(*v)) return false;
  *rest = Trim(std::string_view(r.ptr, size_t(s.data() + s.size() - r.ptr)));
  return true;
}

bool ParseColor(std::string_view s, Color* c) {
  s = Trim(s);
  if (s.empty()) return false;
  if (s[0] == '#') {
    std::string_view h = s.substr(1);
    unsigned v = 0;
    auto r = std::from_chars(h.data(), h.data() + h.size(), v, 16);
    if (r.ptr != h.data() + h.size()) return false;
    if (h.size() == 3) {
      unsigned r4 = (v >> 8) & 15, g4 = (v >> 4) & 15, b4 = v & 15;
      *c = FromRgb((r4 * 17) << 16 | (g4 * 17) << 8 | (b4 * 17));
      return true;
    }
    if (h.size() == 6) {
      *c = FromRgb(v);
      return true;
    }
    return false;
  }
  std::string l = Lower(s);
  if (l.rfind("rgb(", 0) == 0 || l.rfind("rgba(", 0) == 0) {
    size_t open = l.find('('), close = l.find(')');
    if (close == std::string::npos) return false;
    std::string inner = l.substr(open + 1, close - open - 1);
    for (char& ch : inner)
      if (ch == ',' || ch == '/') ch = ' ';
    double v[3];
    std::string_view rest = inner;
    for (double& x : v) {
      std::string_view after;
      if (!LeadingNumber(rest, &x, &after)) return false;
      if (!after.empty() && after[0] == '%') {
        x = x * 255 / 100;
        after.remove_prefix(1);
      }
      x = std::clamp(x, 0.0, 255.0) / 255;
      rest = after;
    }
    *c = {v[0], v[1], v[2]};
    return true;
  }
  for (const NamedColor& n : kNamedColors)
    if (l == n.name) {
      *c = FromRgb(n.rgb);
      return true;
    }
  return false;
}

double PointsPerUnit(std::string_view unit) {
  std::string u = Lower(unit);
  if (u.empty() || u == "px") return 0.75;
  if (u == "pt") return 1;
  if (u == "pc") return 12;
  if (u == "mm") return 72 / 25.4;
  if (u == "cm") return 72 / 2.54;
  if (u == "in") return 72;
  if (u == "q") return 72 / 101.6;
  return 0;
}

bool ParseLength(std::string_view s, double percentOf, double* v, std::string* error) {
  std::string_view unit;
  if (!LeadingNumber(s, v, &unit)) {
    *error = "bad length '" + std::string(Trim(s)) + "'";
    return false;
  }
  if (unit == "%") {
    *v = *v * percentOf / 100;
    return true;
  }
  std::string u = Lower(unit);
  if (u == "em") {
    *v *= 16;  // the initial font size
    return true;
  }
  if (u == "ex") {
    *v *= 8;
    return true;
  }
  double ppu = PointsPerUnit(unit);
  if (ppu == 0) {
    *error = "unknown unit '" + std::string(unit) + "' in '" + std::string(Trim(s)) + "'";
    return false;
  }
  *v *= ppu / 0.75;
  return true;
}

Declarations ParseDeclarations(std::string_view css) {
  Declarations out;
  std::string text = StripComments(css);
  std::string_view rest = text;
  while (!rest.empty()) {
    size_t semi = rest.find(';');
    std::string_view decl = rest.substr(0, semi);
    rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
    size_t colon = decl.find(':');
    if (colon == std::string_view::npos) continue;
    std::string name = Lower(Trim(decl.substr(0, colon)));
    std::string_view value = Trim(decl.substr(colon + 1));
    size_t bang = value.find("!important");
    if (bang != std::string_view::npos) value = Trim(value.substr(0, bang));
    if (!name.empty()) out.emplace_back(std::move(name), std::string(value));
  }
  return out;
}

void StyleSheet::Add(std::string_view cssIn) {
  std::string css = StripComments(cssIn);
  size_t i = 0;
  while (i < css.size()) {
    size_t open = css.find('{', i);
    if (open == std::string::npos) break;
    std::string_view prelude = Trim(std::string_view(css).substr(i, open - i));
    // Matching brace (at-rules such as @media nest blocks; they are skipped).
    size_t depth = 1, j = open + 1;
    for (; j < css.size() && depth; ++j) {
      if (css[j] == '{') ++depth;
      if (css[j] == '}') --depth;
    }
    std::string_view body = std::string_view(css).substr(open + 1, j - open - 2);
    i = j;
    if (prelude.empty() || prelude[0] == '@') continue;
    Declarations decls = ParseDeclarations(body);
    size_t start = 0;
    std::string_view pre = prelude;
    while (start <= pre.size()) {
      size_t comma = pre.find(',', start);
      std::string_view one = Trim(pre.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                                     : comma - start));
      start = comma == std::string_view::npos ? pre.size() + 1 : comma + 1;
      Rule rule;
      rule.order = rules_.size();
      rule.decls = decls;
      int ids = 0, classes = 0, types = 0;
      bool ok = !one.empty();
      size_t k = 0;
      while (ok && k < one.size()) {
        while (k < one.size() && std::isspace((unsigned char)one[k])) ++k;
        if (k >= one.size()) break;
        Compound c;
        size_t e = k;
        while (e < one.size() && !std::isspace((unsigned char)one[e])) ++e;
        std::string_view word = one.substr(k, e - k);
        k = e;
        // type? then .class / #id parts; anything else (>, +, :, [) is not supported.
        size_t p = 0;
        while (p < word.size() && word[p] != '.' && word[p] != '#') ++p;
        c.name = std::string(word.substr(0, p));
        if (!c.name.empty() && c.name != "*") ++types;
        while (p < word.size() && ok) {
          char kind = word[p++];
          size_t q = p;
          while (q < word.size() && word[q] != '.' && word[q] != '#') ++q;
          std::string part(word.substr(p, q - p));
          if (part.empty()) ok = false;
          if (kind == '.') c.classes.push_back(part), ++classes;
          else c.id = part, ++ids;
          p = q;
        }
        for (char ch : word)
          if (!(std::isalnum((unsigned char)ch) || ch == '-' || ch == '_' || ch == '.' || ch == '#' || ch == '*'))
            ok = false;
        rule.selector.push_back(std::move(c));
      }
      if (!ok || rule.selector.empty()) continue;
      rule.specificity = ids * 10000 + classes * 100 + types;
      rules_.push_back(std::move(rule));
    }
  }
}

bool StyleSheet::MatchCompound(const Compound& c, const ElementKey& e) {
  if (!c.name.empty() && c.name != "*" && c.name != e.name) return false;
  if (!c.id.empty() && c.id != e.id) return false;
  for (const std::string& cls : c.classes) {
    bool found = false;
    std::string_view rest = e.classes;
    while (!rest.empty() && !found) {
      size_t s = rest.find_first_not_of(" \t\n\r");
      if (s == std::string_view::npos) break;
      rest.remove_prefix(s);
      size_t t = rest.find_first_of(" \t\n\r");
      found = rest.substr(0, t) == cls;
      rest = t == std::string_view::npos ? std::string_view() : rest.substr(t);
    }
    if (!found) return false;
  }
  return true;
}

bool StyleSheet::MatchRule(const Rule& r, const std::vector<ElementKey>& chain) const {
  if (!MatchCompound(r.selector.back(), chain.back())) return false;
  // Each earlier compound matches some ancestor, in order (greedy is exact here).
  long anc = long(chain.size()) - 2;
  for (long s = long(r.selector.size()) - 2; s >= 0; --s) {
    while (anc >= 0 && !MatchCompound(r.selector[size_t(s)], chain[size_t(anc)])) --anc;
    if (anc < 0) return false;
    --anc;
  }
  return true;
}

Declarations StyleSheet::Match(const std::vector<ElementKey>& chain) const {
  std::vector<const Rule*> hits;
  for (const Rule& r : rules_)
    if (MatchRule(r, chain)) hits.push_back(&r);
  std::stable_sort(hits.begin(), hits.end(), [](const Rule* a, const Rule* b) {
    return a->specificity != b->specificity ? a->specificity < b->specificity : a->order < b->order;
  });
  Declarations out;
  for (const Rule* r : hits) out.insert(out.end(), r->decls.begin(), r->decls.end());
  return out;
}

const std::vector<std::string_view>& StyleProperties() {
  static const std::vector<std::string_view> kProps = {
      "fill", "fill-opacity", "fill-rule", "stroke", "stroke-width", "stroke-opacity",
      "stroke-dasharray", "stroke-dashoffset", "stroke-linecap", "stroke-linejoin",
      "stroke-miterlimit", "opacity", "display", "visibility", "color"};
  return kProps;
}

ComputedStyle ComputedStyle::Child() const {
  ComputedStyle c = *this;
  c.displayNone = false;
  return c;
}

void ComputedStyle::Apply(const Declarations& decls) {
  auto number = [](std::string_view v, double* out) {
    std::string_view rest;
    return LeadingNumber(v, out, &rest) && rest.empty();
  };
  auto readOpacity = [](std::string_view v, double* out) {
    double x;
    std::string_view rest;
    if (!LeadingNumber(v, &x, &rest)) return;
    if (rest == "%") x /= 100;
    else if (!rest.empty()) return;
    *out = std::clamp(x, 0.0, 1.0);
  };
  // colour first: currentColor in the same declarations uses it.
  for (const auto& [name, value] : decls)
    if (name == "color") ParseColor(value, &color);
  double ownOpacity = 1;
  for (const auto& [name, value] : decls) {
    std::string v = Lower(Trim(value));
    if (v == "inherit" || v.empty()) continue;
    if (name == "fill") ParsePaint(value, color, &fill);
    else if (name == "stroke") ParsePaint(value, color, &stroke);
    else if (name == "fill-opacity") readOpacity(v, &fillOpacity);
    else if (name == "stroke-opacity") readOpacity(v, &strokeOpacity);
    else if (name == "opacity") {
      readOpacity(v, &ownOpacity);
    } else if (name == "fill-rule") {
      if (v == "evenodd") evenOdd = true;
      else if (v == "nonzero") evenOdd = false;
    } else if (name == "stroke-width") {
      double w;
      std::string err;
      if (ParseLength(v, 0, &w, &err) && w >= 0) strokeWidth = w;
    } else if (name == "stroke-dasharray") {
      std::vector<double> d;
      if (v == "none") dash.clear();
      else if (ParseDashList(v, percentBase, &d)) {
        bool allZero = std::all_of(d.begin(), d.end(), [](double x) { return x == 0; });
        if (d.size() % 2) d.insert(d.end(), d.begin(), d.end());
        dash = allZero ? std::vector<double>{} : d;
      }
    } else if (name == "stroke-dashoffset") {
      double o;
      std::string err;
      if (ParseLength(v, 0, &o, &err)) dashOffset = o;
    } else if (name == "stroke-linecap") {
      if (v == "butt") cap = LineCap::Butt;
      else if (v == "round") cap = LineCap::Round;
      else if (v == "square") cap = LineCap::Square;
    } else if (name == "stroke-linejoin") {
      if (v == "miter" || v == "miter-clip" || v == "arcs") join = LineJoin::Miter;
      else if (v == "round") join = LineJoin::Round;
      else if (v == "bevel") join = LineJoin::Bevel;
    } else if (name == "stroke-miterlimit") {
      double m;
      if (number(v, &m) && m >= 1) miterLimit = m;
    } else if (name == "display") {
      displayNone = v == "none";
    } else if (name == "visibility") {
      visible = v == "visible";
    }
  }
  opacity *= ownOpacity;
}

}  // namespace vlhost
