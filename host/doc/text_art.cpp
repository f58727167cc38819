// Reading text elements into text records; see text_art.h (text_layout.cpp
// lays them out and draws them).
#include "text_art.h"
#include "text_util.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string_view>

namespace vlhost {

namespace {

// "'DejaVu Sans', Arial" → the families without quotes, in order.
std::vector<std::string> Families(std::string_view list) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    std::string_view item = Trim(list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (item.size() >= 2 && (item.front() == '\'' || item.front() == '"') && item.back() == item.front())
      item = item.substr(1, item.size() - 2);
    if (!item.empty()) out.emplace_back(item);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

// Inherited text properties, which an ancestor passes on to its text.
const std::vector<std::string_view> kFontProperties = {
    "font",        "font-family", "font-size",      "font-weight", "font-style",      "font-stretch", "text-anchor",
    "text-align",  "letter-spacing", "line-height", "text-decoration", "text-decoration-line", "white-space"};
// Properties of a text or span alone.
const std::vector<std::string_view> kOwnTextProperties = {"baseline-shift", "shape-inside", "shape-padding",
                                                          "inline-size"};

// The last value of a property among the declarations, or null.
const std::string* LastValue(const Declarations& decls, std::string_view name) {
  const std::string* v = nullptr;
  for (const auto& [n, value] : decls)
    if (n == name) v = &value;
  return v;
}

// A length for font-size or letter-spacing: user units, absolute units,
// em of the current size, % of `percentOf`.
bool FontLength(std::string_view v, double em, double percentOf, double* out) {
  v = Trim(v);
  if (v.size() > 2 && v.substr(v.size() - 2) == "em") {
    char* end = nullptr;
    std::string number(v.substr(0, v.size() - 2));
    double x = std::strtod(number.c_str(), &end);
    if (end == number.c_str() || *end || !std::isfinite(x)) return false;
    *out = x * em;
    return true;
  }
  std::string error;
  return ParseLength(v, percentOf, out, &error) && std::isfinite(*out);
}

// The font-stretch keywords, narrowest first, as Pango counts them.
const char* const kStretches[] = {"ultra-condensed", "extra-condensed", "condensed",     "semi-condensed", "normal",
                                  "semi-expanded",   "expanded",        "extra-expanded", "ultra-expanded"};

// "italic bold 12px/1.5 'DejaVu Sans', serif" → its longhands, those it
// leaves out set back to normal as CSS does; false when it names no size and
// family (system fonts among them), which leaves the font as it was.
bool ExpandFontShorthand(std::string_view v, Declarations* out) {
  std::string style = "normal", weight = "normal", stretch = "normal", size, lineHeight = "normal";
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < v.size() && std::isspace((unsigned char)v[i])) ++i;
  };
  auto word = [&] {
    skipBlanks();
    size_t start = i;
    while (i < v.size() && !std::isspace((unsigned char)v[i]) && v[i] != '/') ++i;
    return Lower(v.substr(start, i - start));
  };
  while (size.empty()) {
    std::string w = word();
    if (w.empty()) return false;
    bool number = std::all_of(w.begin(), w.end(), [](char c) { return std::isdigit((unsigned char)c); });
    if (w == "italic" || w == "oblique") style = w;
    else if (w == "bold" || w == "bolder" || w == "lighter" || number) weight = w;
    else if (std::find(std::begin(kStretches), std::end(kStretches), w) != std::end(kStretches)) stretch = w;
    else if (!std::isdigit((unsigned char)w[0]) && w[0] != '.' && w.find("small") == std::string::npos &&
             w.find("large") == std::string::npos && w != "medium")
      continue;  // normal, small-caps, condensed and the like
    else size = w;
  }
  skipBlanks();
  if (i < v.size() && v[i] == '/') {
    ++i;
    lineHeight = word();
  }
  std::string_view family = Trim(v.substr(i));
  if (family.empty()) return false;
  *out = {{"font-style", style},           {"font-weight", weight},
          {"font-stretch", stretch},        {"font-size", size},
          {"line-height", lineHeight},      {"font-family", std::string(family)}};
  return true;
}

// Applies the font properties among `decls` in order; others are left to
// the paint style. Unreadable values are ignored, as CSS does.
void ApplyFont(const Declarations& decls, TextFont* f) {
  for (const auto& [name, raw] : decls) {
    std::string v = Lower(Trim(raw));
    if (v == "inherit" || v.empty()) continue;
    double x = 0;
    if (name == "font") {
      Declarations longhands;
      if (ExpandFontShorthand(raw, &longhands)) ApplyFont(longhands, f);
    } else if (name == "line-height") {
      // "normal" is Inkscape's 1.25.
      char* end = nullptr;
      double factor = std::strtod(v.c_str(), &end);
      if (v == "normal") f->lineHeight = 1.25, f->lineHeightAbsolute = false;
      else if (end != v.c_str() && !*end && std::isfinite(factor) && factor >= 0)
        f->lineHeight = factor, f->lineHeightAbsolute = false;
      else if (v.back() == '%' && end != v.c_str() && *end == '%' && std::isfinite(factor) && factor >= 0)
        f->lineHeight = factor / 100, f->lineHeightAbsolute = false;
      else if (FontLength(v, f->size, f->size, &x) && x >= 0)
        f->lineHeight = x, f->lineHeightAbsolute = true;
    } else if (name == "text-decoration" || name == "text-decoration-line") {
      if (v.find("none") != std::string::npos) f->underline = f->overline = f->lineThrough = false;
      if (v.find("underline") != std::string::npos) f->underline = true;
      if (v.find("overline") != std::string::npos) f->overline = true;
      if (v.find("line-through") != std::string::npos) f->lineThrough = true;
    } else if (name == "white-space") {
      if (v == "pre" || v == "pre-wrap" || v == "break-spaces") f->preserveBlanks = true;
      else if (v == "normal" || v == "nowrap" || v == "pre-line") f->preserveBlanks = false;
    } else if (name == "font-family") {
      std::string families;
      for (const std::string& family : Families(raw)) families += (families.empty() ? "" : ",") + family;
      if (!families.empty()) f->family = families;
    } else if (name == "font-size") {
      static const std::pair<const char*, double> kNamed[] = {
          {"xx-small", 9}, {"x-small", 10}, {"small", 13}, {"medium", 16}, {"large", 18}, {"x-large", 24},
          {"xx-large", 32}};
      bool named = false;
      for (const auto& [word, size] : kNamed)
        if (v == word) f->size = size, named = true;
      if (!named && FontLength(v, f->size, f->size, &x) && x >= 0) f->size = x;
    } else if (name == "font-weight") {
      if (v == "normal") f->weight = 400;
      else if (v == "bold") f->weight = 700;
      else if (v == "bolder") f->weight = std::min(900, f->weight + 300);
      else if (v == "lighter") f->weight = std::max(100, f->weight - 300);
      else if (FontLength(v, 0, 0, &x) && x >= 1 && x <= 1000) f->weight = (int)x;
    } else if (name == "font-stretch") {
      // Keywords, or percentages of the normal width (50% to 200%) taken to the nearest keyword.
      static const double kPercents[] = {50, 62.5, 75, 87.5, 100, 112.5, 125, 150, 200};
      for (int i = 0; i < 9; ++i)
        if (v == kStretches[i]) f->stretch = i;
      char* end = nullptr;
      double percent = std::strtod(v.c_str(), &end);
      if (end != v.c_str() && *end == '%' && !end[1] && std::isfinite(percent)) {
        int nearest = 0;
        for (int i = 1; i < 9; ++i)
          if (std::fabs(kPercents[i] - percent) < std::fabs(kPercents[nearest] - percent)) nearest = i;
        f->stretch = nearest;
      }
    } else if (name == "font-style") {
      if (v == "normal") f->italic = false;
      else if (v == "italic" || v == "oblique") f->italic = true;
    } else if (name == "text-anchor") {
      if (v == "start") f->anchor = TextAnchor::Start;
      else if (v == "middle") f->anchor = TextAnchor::Middle;
      else if (v == "end") f->anchor = TextAnchor::End;
    } else if (name == "text-align") {
      if (v == "start" || v == "left" || v == "justify") f->align = TextAnchor::Start;
      else if (v == "center") f->align = TextAnchor::Middle;
      else if (v == "end" || v == "right") f->align = TextAnchor::End;
    } else if (name == "letter-spacing") {
      if (v == "normal") f->letterSpacing = 0;
      else if (FontLength(v, f->size, f->size, &x)) f->letterSpacing = x;
    }
  }
}

PathStyle PaintOf(const ComputedStyle& s) {
  PathStyle p;
  p.fill = s.fill;
  p.fill.opacity = s.fillOpacity * s.opacity;
  p.stroke = s.stroke;
  p.stroke.opacity = s.strokeOpacity * s.opacity;
  p.strokeWidth = s.strokeWidth;
  return p;
}

// The declarations an element gives itself: presentation attributes, the
// style sheet's rules, the style attribute, in rising precedence.
Declarations OwnDeclarations(pugi::xml_node el, const TextSource& source, const std::vector<ElementKey>& chain) {
  Declarations d;
  for (std::string_view p : StyleProperties())
    if (const char* v = el.attribute(std::string(p).c_str()).as_string(nullptr)) d.emplace_back(p, v);
  for (const auto* names : {&kFontProperties, &kOwnTextProperties})
    for (std::string_view p : *names)
      if (const char* v = el.attribute(std::string(p).c_str()).as_string(nullptr)) d.emplace_back(p, v);
  if (source.rules) {
    Declarations css = source.rules(chain);
    d.insert(d.end(), css.begin(), css.end());
  }
  if (const char* st = el.attribute("style").as_string(nullptr)) {
    Declarations inline_ = ParseDeclarations(st);
    d.insert(d.end(), inline_.begin(), inline_.end());
  }
  return d;
}

// The numbers of a coordinate list attribute (lengths, split by blanks or
// commas), up to the first that does not read.
std::vector<double> NumberList(pugi::xml_node el, const char* name) {
  std::vector<double> out;
  const char* v = el.attribute(name).as_string(nullptr);
  if (!v) return out;
  std::string s(v);
  std::replace(s.begin(), s.end(), ',', ' ');
  std::string_view rest = s;
  std::string error;
  while (!(rest = Trim(rest)).empty()) {
    size_t end = 0;
    while (end < rest.size() && !std::isspace((unsigned char)rest[end])) ++end;
    double x = 0;
    if (!ParseLength(rest.substr(0, end), 0, &x, &error) || !std::isfinite(x)) break;
    out.push_back(x);
    rest.remove_prefix(end);
  }
  return out;
}

bool FirstNumber(pugi::xml_node el, const char* name, double* out) {
  std::vector<double> list = NumberList(el, name);
  if (list.empty()) return false;
  *out = list.front();
  return true;
}

ElementKey Key(pugi::xml_node el) {
  return {LocalName(el.name()), el.attribute("id").as_string(""), el.attribute("class").as_string("")};
}

// The bytes of the UTF-8 character at s[i]: a broken sequence counts one
// byte a character.
size_t CharacterLength(std::string_view s, size_t i) {
  unsigned char c = (unsigned char)s[i];
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  n = std::min(n, s.size() - i);
  for (size_t k = 1; k < n; ++k)
    if (((unsigned char)s[i + k] & 0xC0) != 0x80) return 1;
  return n;
}

struct Styled {
  TextFont font;
  ComputedStyle paint;
  double shift = 0;   // the baseline's rise over the text's
  size_t serial = 0;  // the same for characters of one element
};

// A baseline-shift's rise over the parent's baseline: sub and super as
// Inkscape sets them, lengths and percentages of the parent's size.
double BaselineShift(const std::string& raw, double parentSize) {
  std::string v = Lower(Trim(raw));
  if (v == "sub") return -0.2 * parentSize;
  if (v == "super") return 0.4 * parentSize;
  double x = 0;
  if (v != "baseline" && FontLength(v, parentSize, parentSize, &x)) return std::clamp(x, -kMaxTextLength, kMaxTextLength);
  return 0;
}

// The x, y, dx, dy and rotate lists of an element, which address its
// characters from its first one on.
struct Placements {
  std::vector<double> x, y, dx, dy, rotate;
  size_t first = 0;  // the index of the element's first character in the text
  size_t level = 0;  // its depth below the text element
};

struct CharacterPlace {
  bool hasX = false, hasY = false;
  double x = 0, y = 0, dx = 0, dy = 0, rotate = 0;
};

// Walks the element's content depth-first without recursion, appending runs
// to chunks. In <text>, every character takes its place from the innermost
// element whose lists reach it; in wrapped text the paragraphs are chunks
// (each <flowPara>, or the whole text) and positions are the layout's.
class TextReader {
 public:
  TextReader(const TextSource& source, TextArt* art) : source_(source), art_(art) {}

  void Read(pugi::xml_node root, const Styled& rootStyle, bool flowed) {
    flowed_ = flowed;
    xmlPreserve_ = std::string_view(root.attribute("xml:space").as_string("")) == "preserve";
    art_->chunks.emplace_back();
    art_->chunks.back().anchor = AnchorOf(rootStyle.font);
    if (!flowed) AddPlacements(root, 0);
    struct Item {
      pugi::xml_node node;
      Styled style;
      size_t depth;
    };
    std::vector<Item> todo;
    std::vector<ElementKey> chain{Key(root)};
    for (pugi::xml_node c = root.last_child(); c; c = c.previous_sibling()) todo.push_back({c, rootStyle, 1});
    while (!todo.empty()) {
      Item item = std::move(todo.back());
      todo.pop_back();
      chain.resize(item.depth);
      while (placements_.size() > 1 && placements_.back().level >= item.depth) placements_.pop_back();
      if (pathLevel_ && item.depth <= pathLevel_) LeavePath();
      if (item.node.type() == pugi::node_pcdata || item.node.type() == pugi::node_cdata) {
        AddCharacters(item.node.value(), item.style);
        continue;
      }
      if (item.node.type() != pugi::node_element) continue;
      std::string_view name = LocalName(item.node.name());
      bool onPath = name == "textPath" && !flowed && !pathLevel_;
      bool span = name == "tspan" || name == "flowSpan" || name == "flowPara" || name == "flowDiv" || name == "a";
      if (!span && !onPath) continue;  // flowRegion, title, desc and the like draw no characters
      chain.push_back(Key(item.node));
      Styled s = item.style;
      s.paint = s.paint.Child();
      s.serial = ++serials_;
      Declarations own = OwnDeclarations(item.node, source_, chain);
      ApplyFont(own, &s.font);
      s.paint.Apply(own);
      if (const std::string* shift = LastValue(own, "baseline-shift")) s.shift += BaselineShift(*shift, item.style.font.size);
      if (s.paint.displayNone) continue;
      if (flowed && name == "flowPara") {
        art_->chunks.emplace_back();
        art_->chunks.back().anchor = AnchorOf(s.font);
        blankBefore_ = true;  // leading blanks of a paragraph go
      }
      if (onPath && !EnterPath(item.node, s.font, item.depth)) continue;
      if (!flowed) AddPlacements(item.node, item.depth);
      for (pugi::xml_node c = item.node.last_child(); c; c = c.previous_sibling())
        todo.push_back({c, s, chain.size()});
    }
    // A <text>'s last blanks go; each paragraph's of wrapped text.
    if (!xmlPreserve_) TrimTrailingBlanks(flowed ? 0 : art_->chunks.size() - 1);
    std::erase_if(art_->chunks, [](const TextChunk& c) { return c.runs.empty(); });
  }

 private:
  // The last chunk when it holds nothing yet, else a new one.
  TextChunk& FreshChunk() {
    if (!art_->chunks.back().runs.empty()) art_->chunks.emplace_back();
    return art_->chunks.back();
  }

  // A <textPath>'s characters are a chunk on its path; one whose path is
  // not there draws nothing.
  bool EnterPath(pugi::xml_node textPath, const TextFont& font, size_t level) {
    std::vector<Point> path;
    bool found = source_.path && source_.path(textPath, &path) && path.size() >= 2;
    double length = found ? DistancesAlong(path).back() : 0;
    if (!found || !std::isfinite(length)) {
      if (source_.warn) source_.warn("a <textPath> names no path; its text is not drawn");
      return false;
    }
    double start = 0;
    if (const char* offset = textPath.attribute("startOffset").as_string(nullptr)) FontLength(offset, font.size, length, &start);
    TextChunk& c = FreshChunk();
    c.path = std::move(path);
    c.pathStart = std::clamp(start, -kMaxTextLength, kMaxTextLength);
    c.anchor = font.anchor;
    pathLevel_ = level;
    return true;
  }

  // What follows a <textPath> goes on from where its text ended.
  void LeavePath() {
    pathLevel_ = 0;
    TextChunk& c = FreshChunk();
    c.followsPen = c.followsPath = true;
  }

  // Lines wrapped in a region follow text-align; others text-anchor.
  TextAnchor AnchorOf(const TextFont& f) const {
    return flowed_ && art_->flowInRegion ? f.align.value_or(f.anchor) : f.anchor;
  }

  void AddPlacements(pugi::xml_node el, size_t level) {
    Placements p{NumberList(el, "x"), NumberList(el, "y"), NumberList(el, "dx"), NumberList(el, "dy"),
                 NumberList(el, "rotate"), characters_, level};
    if (level == 0 || !p.x.empty() || !p.y.empty() || !p.dx.empty() || !p.dy.empty() || !p.rotate.empty())
      placements_.push_back(std::move(p));
  }

  // The innermost list that reaches a character gives its value; the
  // innermost rotate list gives its last value past its end.
  CharacterPlace PlaceOf(size_t index) const {
    CharacterPlace c;
    bool hasDx = false, hasDy = false, hasRotate = false;
    for (auto p = placements_.rbegin(); p != placements_.rend(); ++p) {
      size_t i = index - p->first;
      if (!c.hasX && i < p->x.size()) c.hasX = true, c.x = p->x[i];
      if (!c.hasY && i < p->y.size()) c.hasY = true, c.y = p->y[i];
      if (!hasDx && i < p->dx.size()) hasDx = true, c.dx = p->dx[i];
      if (!hasDy && i < p->dy.size()) hasDy = true, c.dy = p->dy[i];
      if (!hasRotate && !p->rotate.empty()) hasRotate = true, c.rotate = p->rotate[std::min(i, p->rotate.size() - 1)];
    }
    return c;
  }

  // Collapses blanks as the style asks, then adds each character to the run
  // it belongs to.
  void AddCharacters(std::string_view text, const Styled& s) {
    bool preserve = xmlPreserve_ || s.font.preserveBlanks;
    // Wrapped text keeps its line breaks where blanks are kept; a <text>
    // turns them into blanks.
    bool breaks = flowed_ && preserve;
    std::string out;
    for (char c : text) {
      bool newline = c == '\n' || c == '\r';
      bool blank = c == ' ' || c == '\t' || newline;
      if (!preserve) {
        if (newline) continue;
        if (blank) {
          if (blankBefore_) continue;
          blankBefore_ = true;
          out += ' ';
          continue;
        }
        blankBefore_ = false;
        out += c;
      } else if (breaks && newline) {
        if (c == '\n') out += '\n';
      } else {
        out += blank ? ' ' : c;
      }
    }
    for (size_t i = 0; i < out.size();) {
      size_t n = CharacterLength(out, i);
      AddCharacter(std::string_view(out).substr(i, n), s);
      i += n;
    }
  }

  void AddCharacter(std::string_view character, const Styled& s) {
    CharacterPlace place = flowed_ || pathLevel_ ? CharacterPlace{} : PlaceOf(characters_);
    ++characters_;
    if (place.hasX || place.hasY) {
      const TextChunk& last = art_->chunks.back();
      double penY = last.y;
      for (const TextRun& r : last.runs) penY += r.dy;
      if (!last.runs.empty()) art_->chunks.emplace_back();
      TextChunk& c = art_->chunks.back();
      c.x = place.x;
      c.y = place.hasY ? place.y : penY;
      c.followsPen = !place.hasX;
      c.anchor = s.font.anchor;
    }
    std::vector<TextRun>& runs = art_->chunks.back().runs;
    // A character moved or turned on its own, or on a path, is a run of its own.
    bool alone = place.dx != 0 || place.dy != 0 || place.rotate != 0 || pathLevel_;
    if (runs.empty() || alone || lastAlone_ || runSerial_ != s.serial) {
      TextRun run;
      run.font = s.font;
      run.paint = PaintOf(s.paint);
      run.visible = s.paint.visible;
      run.dx = place.dx, run.dy = place.dy, run.rotate = place.rotate;
      run.shift = s.shift;
      runs.push_back(std::move(run));
    }
    runs.back().text += character;
    lastAlone_ = alone;
    runSerial_ = s.serial;
  }

  void TrimTrailingBlanks(size_t fromChunk) {
    for (size_t i = fromChunk; i < art_->chunks.size(); ++i)
      for (TextChunk& c = art_->chunks[i]; !c.runs.empty();) {
        std::string& t = c.runs.back().text;
        while (!t.empty() && t.back() == ' ') t.pop_back();
        if (!t.empty()) break;
        c.runs.pop_back();
      }
  }

  const TextSource& source_;
  TextArt* art_;
  bool flowed_ = false;
  bool xmlPreserve_ = false;
  bool blankBefore_ = true;
  bool lastAlone_ = false;
  size_t characters_ = 0;  // characters so far, the index of the next
  size_t pathLevel_ = 0;   // the depth of the open <textPath>, 0 outside one
  size_t serials_ = 0, runSerial_ = 0;
  std::vector<Placements> placements_;  // the text element's, then its open spans' that have lists
};

// The flow region's rectangle: the first <rect> of the <flowRegion>.
bool FlowRegion(pugi::xml_node flowRoot, TextArt* art) {
  for (pugi::xml_node region = flowRoot.first_child(); region; region = region.next_sibling()) {
    if (LocalName(region.name()) != "flowRegion") continue;
    for (pugi::xml_node r = region.first_child(); r; r = r.next_sibling()) {
      if (LocalName(r.name()) != "rect") continue;
      double x = 0, y = 0, w = 0, h = 0;
      FirstNumber(r, "x", &x);
      FirstNumber(r, "y", &y);
      if (!FirstNumber(r, "width", &w) || !FirstNumber(r, "height", &h) || w <= 0 || h <= 0) return false;
      art->flowed = true;
      art->flowX = x, art->flowY = y, art->flowWidth = w, art->flowHeight = h;
      return true;
    }
  }
  return false;
}

void WarnMissingFamilies(const TextArt& art, const TextSource& source) {
  for (const TextChunk& c : art.chunks)
    for (const TextRun& r : c.runs) {
      std::vector<std::string> families = Families(r.font.family);
      if (std::any_of(families.begin(), families.end(), FontFamilyInstalled)) continue;
      std::string named = families.empty() ? r.font.family : families.front();
      if (source.warnedFamilies && !source.warnedFamilies->insert(Lower(named)).second) continue;
      if (source.warn) source.warn("font family \"" + named + "\" is not installed; the text is drawn in the default font");
    }
}

// The id of "url(#id)", quoted or not, the first of a list; empty for any
// other value.
std::string UrlId(std::string_view v) {
  size_t open = v.find("url(");
  if (open == std::string_view::npos) return "";
  size_t close = v.find(')', open);
  std::string_view inner = Trim(v.substr(open + 4, close == std::string_view::npos ? std::string_view::npos : close - open - 4));
  if (inner.size() >= 2 && (inner.front() == '\'' || inner.front() == '"') && inner.back() == inner.front())
    inner = inner.substr(1, inner.size() - 2);
  return inner.size() > 1 && inner.front() == '#' ? std::string(inner.substr(1)) : "";
}

// Text wrapped into a shape (shape-inside, less its shape-padding) or to a
// width (inline-size, lines anchored at the text's x and y): where it wraps.
// False for text placed by its positions, as is one whose shape-inside names
// no shape.
bool WrapArea(pugi::xml_node text, const Declarations& own, const TextFont& font, const TextSource& source,
              TextArt* art) {
  if (const std::string* inside = LastValue(own, "shape-inside"); inside && Lower(Trim(*inside)) != "none") {
    std::string id = UrlId(*inside);
    FlowShape shape;
    if (!id.empty() && source.shape && source.shape(id, &shape) && shape.width > 0 && shape.height > 0) {
      double pad = 0;
      if (const std::string* p = LastValue(own, "shape-padding")) FontLength(*p, font.size, font.size, &pad);
      pad = std::clamp(pad, 0.0, std::min(shape.width, shape.height) / 2);
      if (!shape.rectangle && source.warn)
        source.warn("the text is wrapped into the bounding box of the <" + shape.element + "> it flows into");
      art->flowed = true;
      art->flowInRegion = true;
      art->flowX = shape.x + pad, art->flowY = shape.y + pad;
      art->flowWidth = shape.width - 2 * pad, art->flowHeight = shape.height - 2 * pad;
      return true;
    }
    if (source.warn)
      source.warn("shape-inside \"" + std::string(Trim(*inside)) + "\" names no shape; the text is drawn at its positions");
  }
  if (const std::string* size = LastValue(own, "inline-size")) {
    double width = 0;
    if (FontLength(*size, font.size, 0, &width) && width > 0) {
      art->flowed = true;
      art->flowInRegion = false;
      art->flowAnchor = font.anchor;
      FirstNumber(text, "x", &art->flowX);
      FirstNumber(text, "y", &art->flowY);
      art->flowWidth = std::min(width, kMaxTextLength);
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<double> DistancesAlong(const std::vector<Point>& path) {
  std::vector<double> along(path.size(), 0);
  for (size_t i = 1; i < path.size(); ++i)
    along[i] = along[i - 1] + std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
  return along;
}

Declarations FontDeclarations(pugi::xml_node el) {
  Declarations d;
  for (std::string_view p : kFontProperties)
    if (const char* v = el.attribute(std::string(p).c_str()).as_string(nullptr)) d.emplace_back(p, v);
  if (const char* st = el.attribute("style").as_string(nullptr))
    for (auto& decl : ParseDeclarations(st))
      if (std::find(kFontProperties.begin(), kFontProperties.end(), decl.first) != kFontProperties.end())
        d.push_back(std::move(decl));
  return d;
}

bool FontFamilyInstalled(const std::string& family) {
  static const std::set<std::string> kGeneric = {"serif", "sans-serif", "sans", "monospace", "cursive", "fantasy",
                                                 "system-ui"};
  static const std::set<std::string> installed = [] {
    std::set<std::string> names;
    PangoFontFamily** families = nullptr;
    int n = 0;
    pango_font_map_list_families(pango_cairo_font_map_get_default(), &families, &n);
    for (int i = 0; i < n; ++i) names.insert(Lower(pango_font_family_get_name(families[i])));
    g_free(families);
    return names;
  }();
  std::string key = Lower(Trim(family));
  return kGeneric.count(key) || installed.count(key);
}

std::shared_ptr<const TextArt> ReadTextArt(const TextSource& source) {
  pugi::xml_node el = source.element;
  std::string_view name = LocalName(el.name());
  if ((name != "text" && name != "flowRoot") || !source.style) return nullptr;
  auto art = std::make_shared<TextArt>();
  Styled s;
  ApplyFont(source.inherited, &s.font);
  Declarations own = OwnDeclarations(el, source, {Key(el)});
  ApplyFont(own, &s.font);
  s.paint = *source.style;
  if (s.paint.displayNone) return nullptr;
  bool flowed = name == "flowRoot";
  if (flowed && !FlowRegion(el, art.get())) return nullptr;
  if (!flowed) flowed = WrapArea(el, own, s.font, source, art.get());
  art->flowFont = s.font;
  TextReader(source, art.get()).Read(el, s, flowed);
  if (art->chunks.empty()) return nullptr;
  WarnMissingFamilies(*art, source);
  return art;
}

}  // namespace vlhost
