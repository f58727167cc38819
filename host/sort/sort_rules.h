// Rules that tell cut, crease and artwork paths apart by their style, their class
// and their id: the rule text format, its parser and the built-in rules (written
// in the same format and compiled in).
//
// Format, one rule a line:
//
//   TARGET CONDITION... [dir=inside|outside] [angle=DEG]
//
// - TARGET is cut, crease, artwork or ignore (ignore: the path stays where it is
//   and is not reported as unplaced).
// - Every condition must hold; a rule without conditions takes every path.
//     stroke=COLOUR[~TOL]   the stroke paints COLOUR: #rgb, #rrggbb, rgb(R, G, B)
//                           (0..255 or %), or a CSS colour name; each of red, green
//                           and blue may differ by TOL (0..1, default 0.02)
//     stroke=any|none       the path has a stroke / has none
//     fill=...              the same for the fill
//     dash=solid|dashed|dashdot|any
//                           dashed: any dash pattern; dashdot: a pattern with two
//                           or more different dash lengths (dash-dot, dash-dot-dot)
//     width<=W width<W width>=W width>W width=W
//                           stroke width in points; may be given more than once
//     class=NAME            the path or a group around it has class NAME
//     idprefix=TEXT         the id of the path or of a group around it starts
//                           with TEXT
//     name=WORD|WORD...     a name of the path (its layer's title, its own and
//                           its groups' ids, labels and classes) holds one of
//                           the words
//                           (see NameHoldsWord); name!= holds none of them
//     style=outline         its style draws most of the drawing's outline
//     style=solid-beside-dashed, style=dashdot-beside-dashed, style=beside-outline
//                           see DrawingFacts
//     lies=outside          it lies outside the drawing's outline
//     shape=frame           a rectangle around everything else
//   Class names and id prefixes compare without regard to case.
// - dir and angle (crease rules only) write the fold tags onto the path; without
//   them a crease keeps no tags and folds inside by 90 degrees.
// - A line holding only `builtin` puts the built-in rules in its place.
// - '#' at the start of a word begins a comment; blank lines are skipped.
// The first rule that matches a path decides.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/doc/document.h"
#include "host/sort/drawing_survey.h"

namespace vlhost {

enum class SortTarget { Cut, Crease, Artwork, Ignore };

// The layer title of a target ("Cut", "Crease", "Artwork"); "ignore" for Ignore.
const char* SortTargetName(SortTarget t);

struct PaintCondition {
  enum Kind { Any, None, Near } kind = Any;  // Any: painted with any colour
  Color color;                               // Near only
  double tolerance = 0;
};

enum class DashCondition { Any, Solid, Dashed, DashDot };

struct WidthCondition {
  enum Op { Less, LessEqual, Equal, GreaterEqual, Greater } op;
  double value;
};

// What a rule can see of a path.
struct SortSubject {
  PathStyle style;
  std::vector<std::string> classes;  // of the path and every group around it
  std::vector<std::string> ids;      // the same, empty ids left out
  std::vector<std::string> labels;   // the same, as a drawing program named them
  std::string layerTitle;
  DrawingFacts facts;
};

struct NameCondition {
  std::vector<std::string> words;  // as written; a trailing '*' lets the word go on
  bool negate = false;
};

enum class StyleFact { Outline, SolidBesideDashed, DashDotBesideDashed, BesideOutline };

// Whether a name (a layer title, an id, a class) holds the word: it matches
// whole words of the name from the start of one of them, without regard to
// case; the name's words end at anything but a letter or digit, where a
// capital follows a small letter and where letters and digits meet ("CutContour"
// holds "cut" and "cut contour", "Crease_lines" holds "crease", "Dieline" does
// not hold "die"). A word written with a trailing '*' may go on ("fold*" is held
// by "folds" and "Folding"). Letters beyond ASCII compare as written.
bool NameHoldsWord(std::string_view name, std::string_view word);

struct SortRule {
  SortTarget target = SortTarget::Ignore;
  std::optional<PaintCondition> stroke, fill;
  DashCondition dash = DashCondition::Any;
  std::vector<WidthCondition> widths;
  std::string className, idPrefix;  // empty: no condition
  std::vector<NameCondition> names;
  std::optional<StyleFact> styleFact;
  bool liesOutside = false, frame = false;  // lies=outside, shape=frame
  std::optional<bool> outside;      // dir=outside / dir=inside
  std::optional<double> angle;
  // Where the rule came from, for reports: "NAME:LINE" and the rule's text.
  std::string origin, text;

  bool Matches(const SortSubject& s) const;
};

class SortRules {
 public:
  const std::vector<SortRule>& Rules() const { return rules_; }
  // The first rule matching s, or null.
  const SortRule* FirstMatch(const SortSubject& s) const;

 private:
  friend bool ParseSortRules(std::string_view, const std::string&, SortRules*, std::string*);
  std::vector<SortRule> rules_;
};

// Parses rule text; `name` names it in origins and messages. False with
// "NAME:LINE: problem" on the first bad line (`out` is then unchanged).
bool ParseSortRules(std::string_view text, const std::string& name, SortRules* out, std::string* error);

// Reads and parses a rules file; false with "FILE: problem" or "FILE:LINE: problem".
bool LoadSortRules(const std::string& path, SortRules* out, std::string* error);

// The rules used without a rules file, and their text.
const SortRules& BuiltinSortRules();
extern const char* const kBuiltinSortRulesText;

// The format above as text for a user (printed by `vlhost sort --help`).
extern const char* const kSortRulesFormat;

}  // namespace vlhost
