// SVG styling as the reader needs it: colours, lengths with units, the CSS of
// `<style>` elements (type, class and id selectors, compound and descendant
// selectors, grouped selectors, specificity order) and the computed style of an
// element from its parent's, its presentation attributes, the matching rules and
// its `style` attribute, in that order of precedence.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document.h"

namespace vlhost {

bool ParseColor(std::string_view s, Color* c);

// A length in user units (px); `percentOf` resolves "%". False with a message
// for garbage or an unknown unit.
bool ParseLength(std::string_view s, double percentOf, double* v, std::string* error);

// The number s starts with (after white space); rest gets what follows it,
// trimmed. False when s does not start with a finite number.
bool LeadingNumber(std::string_view s, double* v, std::string_view* rest);

// Points per unit of an absolute unit ("" and "px" included); 0 for unknown units.
double PointsPerUnit(std::string_view unit);

using Declarations = std::vector<std::pair<std::string, std::string>>;

// "a: b; c: d" (comments and !important dropped).
Declarations ParseDeclarations(std::string_view css);

// What a selector can see of an element.
struct ElementKey {
  std::string_view name;  // local name
  std::string_view id;
  std::string_view classes;  // space-separated
};

class StyleSheet {
 public:
  void Add(std::string_view css);  // appends the rules of one <style> element
  bool Empty() const { return rules_.empty(); }
  // The declarations of every rule matching chain.back() (its ancestors before
  // it), lowest precedence first.
  Declarations Match(const std::vector<ElementKey>& chain) const;

 private:
  struct Compound {
    std::string name;  // empty or "*": any
    std::string id;
    std::vector<std::string> classes;
  };
  struct Rule {
    std::vector<Compound> selector;  // descendant combinators between them
    int specificity;
    size_t order;
    Declarations decls;
  };
  static bool MatchCompound(const Compound& c, const ElementKey& e);
  bool MatchRule(const Rule& r, const std::vector<ElementKey>& chain) const;
  std::vector<Rule> rules_;
};

// The style properties the host models, as computed for one element.
struct ComputedStyle {
  // Inherited.
  Paint fill{true, {}, 1};
  Paint stroke;
  double fillOpacity = 1, strokeOpacity = 1;
  double strokeWidth = 1;  // user units of the element
  std::vector<double> dash;
  double dashOffset = 0;
  LineCap cap = LineCap::Butt;
  LineJoin join = LineJoin::Miter;
  double miterLimit = 4;
  bool evenOdd = false;
  Color color;
  bool visible = true;
  double percentBase = 0;  // user units that 100% of a dash length stands for
  // Not inherited; opacity accumulates the groups' opacities.
  double opacity = 1;
  bool displayNone = false;

  // The style of a child before its own declarations.
  ComputedStyle Child() const;
  // Applies declarations in order; unparsable values are ignored as CSS does.
  void Apply(const Declarations& d);
};

// Names of the presentation attributes that Apply understands.
const std::vector<std::string_view>& StyleProperties();

}  // namespace vlhost
