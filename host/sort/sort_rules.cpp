// Sort rules: parsing, matching and the built-in rules; see sort_rules.h.
#include "sort_rules.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "host/doc/file_io.h"
#include "host/doc/svg_style.h"

namespace vlhost {

const char* const kBuiltinSortRulesText = R"(# Names that say what a line is: classes and ids of generators and CAD exports.
cut class=cut
cut class=cutcontour
crease class=crease
crease class=fold
cut idprefix=cut
crease idprefix=crease
crease idprefix=fold
# Filled shapes without an outline are printed artwork.
artwork stroke=none fill=any
# Dashed lines fold, whatever their colour.
crease stroke=any dash=dashed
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
  if (c == DashCondition::Any) return true;
  bool solid = std::all_of(dash.begin(), dash.end(), [](double d) { return d <= 0; });
  if (c == DashCondition::Solid) return solid;
  if (solid) return false;
  if (c == DashCondition::Dashed) return true;
  // The dashes are the even entries of the pattern repeated to an even length.
  std::vector<double> pattern = dash;
  if (pattern.size() % 2) pattern.insert(pattern.end(), dash.begin(), dash.end());
  double lo = pattern[0], hi = pattern[0];
  for (size_t i = 0; i < pattern.size(); i += 2) {
    lo = std::min(lo, pattern[i]);
    hi = std::max(hi, pattern[i]);
  }
  return hi - lo > 0.01 * hi;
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
