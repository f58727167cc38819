// Sort rules: parsing, matching and the built-in rules; see sort_rules.h.
#include "sort_rules.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "host/doc/file_io.h"
#include "host/doc/svg_style.h"
#include "host/sort/drawing_survey.h"

namespace vlhost {

const char* const kBuiltinSortRulesText = R"(# Names that say what a line is: layer titles, group and path ids, labels and
# classes, as generators and CAD exports write them in many languages.
crease name=perf*|half_cut*|halfcut*|kiss_cut*|kisscut*|partial_cut*|partialcut*
crease name=valley* dir=outside
crease name=mountain*
ignore name=dimension*|dim_line*|bleed*|safe|safety*|safe_area*|annotation*|guide*|info*|registration*|reg_mark*
artwork name=glue*|varnish*
cut name=cut*|thru_cut*|thrucut*|through_cut*|die|dies|diecut*|die_cut*|schnitt*|stanz*|corte*|découpe*|decoupe*|taglio*|troquel*|cutter* name!=die_line*|crease*|creasing|fold*|score*|scoring|rill*|falz*|pliegue*|hendido*|rainage*|pli|plis|cordonatura*
crease name=crease*|creasing|fold*|score*|scoring|rill*|falz*|pliegue*|hendido*|rainage*|pli|plis|cordonatura*|bend*|doblez* name!=cut*|die|diecut*|schnitt*|stanz*|corte*|découpe*|decoupe*|taglio*
# Rectangles that frame the drawing (bleed, safe area) and lines outside its
# outline (dimensions, registration marks) are no part of the dieline.
ignore shape=frame
ignore lies=outside
# Filled shapes without an outline are printed artwork.
artwork stroke=none fill=any
# Paper models: dashed mountain folds beside dash-dot valley folds.
crease style=dashdot-beside-dashed dir=outside
# Dashed lines fold, whatever their colour.
crease stroke=any dash=dashed
# The solid style of the outline cuts, whatever its colour; so does the solid
# style beside the dashed one of a two-style drawing.
cut style=outline
cut style=solid-beside-dashed
# The one other style beside the outline's folds, whatever its colour.
crease style=beside-outline
# Blue and green lines fold.
crease stroke=#0000ff~0.35
crease stroke=#00ff00~0.35
crease stroke=#008000~0.25
# Black and red lines cut.
cut stroke=#000000~0.3
cut stroke=#ff0000~0.35
# Filled shapes with any other outline are artwork.
artwork fill=any
)";

const char* const kSortRulesFormat = R"(Rules, one a line (the first rule that matches a path decides):

  TARGET CONDITION... [dir=inside|outside] [angle=DEG]

  TARGET             cut, crease, artwork, or ignore (the path stays where it is)
  stroke=COLOUR[~TOL]  the stroke paints COLOUR: #rgb, #rrggbb, rgb(R, G, B) or a
                     CSS colour name; red, green and blue may each differ by TOL
                     (0 to 1, default 0.02)
  stroke=any|none    the path has a stroke / has none
  fill=...           the same for the fill
  dash=solid|dashed|dashdot|any
                     dashed: any dash pattern; dashdot: two or more dash lengths
  width<=W, width<W, width>=W, width>W, width=W
                     stroke width in points (may be given more than once)
  class=NAME         the path or a group around it has class NAME
  idprefix=TEXT      the id of the path or of a group around it starts with TEXT
  name=WORD|WORD...  a name of the path (its layer's title, its own and its
                     groups' ids, Inkscape labels and classes) holds one of
                     the words: whole
                     words from the start of one ("CutContour" holds "cut" and
                     "cut contour"; "Dieline" does not hold "die"); WORD* may
                     go on ("fold*" is held by "Folding"); name!= holds none
  style=outline      its style draws most of the drawing's outline
  style=solid-beside-dashed
                     the drawing has one solid and one dashed style; this is
                     the solid one
  style=dashdot-beside-dashed
                     the drawing has a dashed and a dash-dot style; this is the
                     dash-dot one (the valley folds of a paper model)
  style=beside-outline
                     the drawing has the outline's style and one other; this is
                     the other one
  lies=outside       it lies outside the drawing's outline (dimensions,
                     registration marks)
  shape=frame        a rectangle around everything else, touching nothing
                     (a bleed or safe-area frame)
  dir=, angle=       crease rules only: fold tags written onto the path (angle 0
                     to 180); without them a crease folds inside by 90 degrees

  Every condition must hold; a rule without conditions takes every path. Class
  names and id prefixes compare without regard to case. A line holding only
  "builtin" puts the built-in rules in its place. '#' at the start of a word
  begins a comment.
)";

namespace {

constexpr double kDefaultTolerance = 0.02;
constexpr double kWidthSlack = 1e-6;  // widths converted from mm or px are not exact

char Lower(char c) { return char(std::tolower((unsigned char)c)); }

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return Lower(x) == Lower(y);
         });
}

bool StartsWithText(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

bool ParseNumber(std::string_view s, double* v) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), *v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(*v);
}

// The words of a line; a word keeps the blanks inside parentheses, so that
// rgb(0, 0, 255) is one word, and a word starting with '#' ends the line.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    if (std::isspace((unsigned char)line[i])) {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    size_t start = i;
    int depth = 0;
    for (; i < line.size() && (depth > 0 || !std::isspace((unsigned char)line[i])); ++i) {
      if (line[i] == '(') ++depth;
      if (line[i] == ')' && depth > 0) --depth;
    }
    words.push_back(line.substr(start, i - start));
  }
  return words;
}

bool ParsePaintCondition(std::string_view v, PaintCondition* c, std::string* why) {
  if (SameText(v, "any") || SameText(v, "none")) {
    c->kind = SameText(v, "any") ? PaintCondition::Any : PaintCondition::None;
    return true;
  }
  c->kind = PaintCondition::Near;
  c->tolerance = kDefaultTolerance;
  size_t tilde = v.rfind('~');
  if (tilde != std::string_view::npos) {
    std::string_view tol = v.substr(tilde + 1);
    if (!ParseNumber(tol, &c->tolerance) || c->tolerance < 0 || c->tolerance > 1) {
      *why = "bad tolerance \"" + std::string(tol) + "\" (0 to 1)";
      return false;
    }
    v = v.substr(0, tilde);
  }
  if (!ParseColor(v, &c->color)) {
    *why = "bad colour \"" + std::string(v) + "\"";
    return false;
  }
  return true;
}

// One condition or tag word of a rule.
bool ParseWord(std::string_view word, SortRule* r, std::string* why) {
  size_t at = word.find_first_of("<>=");
  if (at == 0 || at == std::string_view::npos) {
    *why = "expected KEY=VALUE, not \"" + std::string(word) + "\"";
    return false;
  }
  std::string_view key = word.substr(0, at), rest = word.substr(at);
  std::string_view op = rest.substr(0, rest.size() > 1 && rest[1] == '=' ? 2 : 1);
  std::string_view value = rest.substr(op.size());
  if (key == "width") {
    WidthCondition w;
    if (op == "<") w.op = WidthCondition::Less;
    else if (op == "<=") w.op = WidthCondition::LessEqual;
    else if (op == "=") w.op = WidthCondition::Equal;
    else if (op == ">=") w.op = WidthCondition::GreaterEqual;
    else if (op == ">") w.op = WidthCondition::Greater;
    else {
      *why = "bad comparison \"" + std::string(op) + "\"";
      return false;
    }
    if (!ParseNumber(value, &w.value) || w.value < 0) {
      *why = "bad width \"" + std::string(value) + "\"";
      return false;
    }
    r->widths.push_back(w);
    return true;
  }
  if (op != "=") {
    *why = std::string(key) + " takes =, not " + std::string(op);
    return false;
  }
  auto once = [&](bool given) {
    if (given) *why = std::string(key) + " given twice";
    return !given;
  };
  if (key == "stroke" || key == "fill") {
    std::optional<PaintCondition>& slot = key == "stroke" ? r->stroke : r->fill;
    if (!once(slot.has_value())) return false;
    PaintCondition c;
    if (!ParsePaintCondition(value, &c, why)) return false;
    slot = c;
    return true;
  }
  if (key == "dash") {
    if (!once(r->dash != DashCondition::Any)) return false;
    if (value == "solid") r->dash = DashCondition::Solid;
    else if (value == "dashed") r->dash = DashCondition::Dashed;
    else if (value == "dashdot") r->dash = DashCondition::DashDot;
    else if (value != "any") {
      *why = "bad dash \"" + std::string(value) + "\" (solid, dashed, dashdot or any)";
      return false;
    }
    return true;
  }
  if (key == "name" || (key == "name!" && op == "=")) {
    NameCondition c;
    c.negate = key == "name!";
    for (size_t at = 0; at <= value.size();) {
      size_t bar = std::min(value.find('|', at), value.size());
      std::string w(value.substr(at, bar - at));
      for (char& ch : w)
        if (ch == '_') ch = ' ';
      if (w.empty() || w == "*") {
        *why = "name needs words between the bars";
        return false;
      }
      c.words.push_back(w);
      at = bar + 1;
    }
    r->names.push_back(std::move(c));
    return true;
  }
  if (key == "style" || key == "lies" || key == "shape") {
    bool ok = true;
    if (key == "style") {
      if (!once(r->styleFact.has_value())) return false;
      if (value == "outline") r->styleFact = StyleFact::Outline;
      else if (value == "solid-beside-dashed") r->styleFact = StyleFact::SolidBesideDashed;
      else if (value == "dashdot-beside-dashed") r->styleFact = StyleFact::DashDotBesideDashed;
      else if (value == "beside-outline") r->styleFact = StyleFact::BesideOutline;
      else ok = false;
    } else if (key == "lies") {
      ok = value == "outside";
      r->liesOutside = true;
    } else {
      ok = value == "frame";
      r->frame = true;
    }
    if (!ok)
      *why = "bad " + std::string(key) + " \"" + std::string(value) + "\" (" +
             (key == "style" ? "outline, solid-beside-dashed, dashdot-beside-dashed or beside-outline"
              : key == "lies" ? "outside"
                              : "frame") +
             ")";
    return ok;
  }
  if (key == "class" || key == "idprefix") {
    std::string& slot = key == "class" ? r->className : r->idPrefix;
    if (!once(!slot.empty())) return false;
    if (value.empty()) {
      *why = std::string(key) + " needs a value";
      return false;
    }
    slot = value;
    return true;
  }
  if (key == "dir" || key == "angle") {
    if (r->target != SortTarget::Crease) {
      *why = std::string(key) + " is for crease rules only";
      return false;
    }
    if (key == "dir") {
      if (!once(r->outside.has_value())) return false;
      if (value != "inside" && value != "outside") {
        *why = "bad dir \"" + std::string(value) + "\" (inside or outside)";
        return false;
      }
      r->outside = value == "outside";
      return true;
    }
    if (!once(r->angle.has_value())) return false;
    double a;
    if (!ParseNumber(value, &a) || a < 0 || a > 180) {
      *why = "bad angle \"" + std::string(value) + "\" (0 to 180)";
      return false;
    }
    r->angle = a;
    return true;
  }
  *why = "unknown condition \"" + std::string(key) + "\"";
  return false;
}

bool ParseTarget(std::string_view w, SortTarget* t) {
  static const std::pair<const char*, SortTarget> kTargets[] = {
      {"cut", SortTarget::Cut}, {"crease", SortTarget::Crease},
      {"artwork", SortTarget::Artwork}, {"ignore", SortTarget::Ignore}};
  for (const auto& [name, target] : kTargets)
    if (w == name) {
      *t = target;
      return true;
    }
  return false;
}

bool PaintMatches(const PaintCondition& c, const Paint& p) {
  switch (c.kind) {
    case PaintCondition::Any: return p.on;
    case PaintCondition::None: return !p.on;
    case PaintCondition::Near: {
      double d = std::max({std::fabs(p.color.r - c.color.r), std::fabs(p.color.g - c.color.g),
                           std::fabs(p.color.b - c.color.b)});
      return p.on && d <= c.tolerance + 1e-9;
    }
  }
  return false;
}

bool DashMatches(DashCondition c, const std::vector<double>& dash) {
  DashKind kind = DashKindOf(dash);
  switch (c) {
    case DashCondition::Any: return true;
    case DashCondition::Solid: return kind == DashKind::Solid;
    case DashCondition::Dashed: return kind != DashKind::Solid;
    case DashCondition::DashDot: return kind == DashKind::DashDot;
  }
  return false;
}

bool IsWordChar(char c) { return std::isalnum((unsigned char)c) || (unsigned char)c >= 0x80; }

// The name's letters and digits in lower case, and where its words start and end.
void SplitName(std::string_view name, std::string* text, std::vector<size_t>* starts, std::vector<bool>* ends) {
  auto kind = [](char c) { return std::isdigit((unsigned char)c) ? 1 : std::isupper((unsigned char)c) ? 2 : 0; };
  bool inWord = false;
  ends->push_back(false);
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (!IsWordChar(c)) {
      if (inWord) (*ends)[text->size()] = true;
      inWord = false;
      continue;
    }
    bool boundary = !inWord;
    if (inWord) {
      int was = kind(name[i - 1]), is = kind(c);
      boundary = (was == 1) != (is == 1) || (was == 0 && is == 2);
    }
    if (boundary) {
      if (inWord) (*ends)[text->size()] = true;
      starts->push_back(text->size());
    }
    text->push_back(Lower(c));
    ends->push_back(false);
    inWord = true;
  }
  ends->back() = true;
}

bool WidthMatches(const WidthCondition& w, double width) {
  switch (w.op) {
    case WidthCondition::Less: return width < w.value - kWidthSlack;
    case WidthCondition::LessEqual: return width <= w.value + kWidthSlack;
    case WidthCondition::Equal: return std::fabs(width - w.value) <= kWidthSlack;
    case WidthCondition::GreaterEqual: return width >= w.value - kWidthSlack;
    case WidthCondition::Greater: return width > w.value + kWidthSlack;
  }
  return false;
}

}  // namespace

bool NameHoldsWord(std::string_view name, std::string_view word) {
  bool goesOn = !word.empty() && word.back() == '*';
  if (goesOn) word.remove_suffix(1);
  std::string key;
  for (char c : word)
    if (IsWordChar(c)) key.push_back(Lower(c));
  if (key.empty()) return false;
  std::string text;
  std::vector<size_t> starts;
  std::vector<bool> ends;
  SplitName(name, &text, &starts, &ends);
  for (size_t at : starts)
    if (text.compare(at, key.size(), key) == 0 && (goesOn || ends[at + key.size()])) return true;
  return false;
}

const char* SortTargetName(SortTarget t) {
  switch (t) {
    case SortTarget::Cut: return "Cut";
    case SortTarget::Crease: return "Crease";
    case SortTarget::Artwork: return "Artwork";
    case SortTarget::Ignore: break;
  }
  return "ignore";
}

bool SortRule::Matches(const SortSubject& s) const {
  if (stroke && !PaintMatches(*stroke, s.style.stroke)) return false;
  if (fill && !PaintMatches(*fill, s.style.fill)) return false;
  if (!DashMatches(dash, s.style.dash)) return false;
  for (const WidthCondition& w : widths)
    if (!WidthMatches(w, s.style.strokeWidth)) return false;
  if (!className.empty() &&
      std::none_of(s.classes.begin(), s.classes.end(), [&](const std::string& c) { return SameText(c, className); }))
    return false;
  if (!idPrefix.empty() &&
      std::none_of(s.ids.begin(), s.ids.end(), [&](const std::string& id) { return StartsWithText(id, idPrefix); }))
    return false;
  for (const NameCondition& c : names) {
    auto holds = [&](const std::string& name) {
      return std::any_of(c.words.begin(), c.words.end(), [&](const std::string& w) { return NameHoldsWord(name, w); });
    };
    bool held = holds(s.layerTitle) || std::any_of(s.ids.begin(), s.ids.end(), holds) ||
                std::any_of(s.labels.begin(), s.labels.end(), holds) ||
                std::any_of(s.classes.begin(), s.classes.end(), holds);
    if (held == c.negate) return false;
  }
  if (styleFact) {
    bool fact = *styleFact == StyleFact::Outline               ? s.facts.outlineStyle
                : *styleFact == StyleFact::SolidBesideDashed   ? s.facts.solidBesideDashed
                : *styleFact == StyleFact::DashDotBesideDashed ? s.facts.dashDotBesideDashed
                                                               : s.facts.besideOutline;
    if (!fact) return false;
  }
  if (liesOutside && !s.facts.outside) return false;
  if (frame && !s.facts.frame) return false;
  return true;
}

const SortRule* SortRules::FirstMatch(const SortSubject& s) const {
  for (const SortRule& r : rules_)
    if (r.Matches(s)) return &r;
  return nullptr;
}

bool ParseSortRules(std::string_view text, const std::string& name, SortRules* out, std::string* error) {
  std::vector<SortRule> rules;
  size_t lineNo = 0;
  for (size_t at = 0; at <= text.size();) {
    size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++lineNo;
    std::vector<std::string_view> words = Words(line);
    if (words.empty()) continue;
    std::string where = name + ":" + std::to_string(lineNo);
    auto fail = [&](const std::string& why) {
      *error = where + ": " + why;
      return false;
    };
    if (words[0] == "builtin") {
      if (words.size() > 1) return fail("builtin stands on a line of its own");
      const std::vector<SortRule>& builtin = BuiltinSortRules().Rules();
      rules.insert(rules.end(), builtin.begin(), builtin.end());
      continue;
    }
    SortRule r;
    if (!ParseTarget(words[0], &r.target))
      return fail("unknown target \"" + std::string(words[0]) + "\" (cut, crease, artwork, ignore or builtin)");
    std::string why;
    for (size_t i = 1; i < words.size(); ++i)
      if (!ParseWord(words[i], &r, &why)) return fail(why);
    r.origin = where;
    for (std::string_view w : words) r.text += (r.text.empty() ? "" : " ") + std::string(w);
    rules.push_back(std::move(r));
  }
  out->rules_ = std::move(rules);
  return true;
}

bool LoadSortRules(const std::string& path, SortRules* out, std::string* error) {
  constexpr size_t kMaxRulesBytes = size_t(1) << 20;
  std::string text, err;
  if (!ReadWholeFile(path, kMaxRulesBytes, &text, &err)) {
    *error = path + ": " + err;
    return false;
  }
  return ParseSortRules(text, path, out, error);
}

const SortRules& BuiltinSortRules() {
  // The built-in text is tested to parse; a failure would leave no rules.
  static const SortRules rules = [] {
    SortRules r;
    std::string error;
    ParseSortRules(kBuiltinSortRulesText, "built-in", &r, &error);
    return r;
  }();
  return rules;
}

}  // namespace vlhost
