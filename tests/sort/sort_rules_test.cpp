// Sort rule text: the built-in rules parse, a rule line reads into its conditions,
// bad lines are refused with the file and line, and conditions match as written.
#include <gtest/gtest.h>

#include "host/sort/sort_rules.h"

namespace vlhost {
namespace {

// The source name is fixed, so each rule's origin reads "r.txt:" and its line number. EXPECT is
// used because ASSERT can't return from a function that has a result; on a parse error the caller
// still goes on with whatever r holds.
SortRules Parse(const std::string& text) {
  SortRules r;
  std::string error;
  EXPECT_TRUE(ParseSortRules(text, "r.txt", &r, &error)) << error;
  return r;
}

// A subject with a stroke and no fill, and no classes or ids. An empty dash list means a solid
// line.
SortSubject Stroked(Color c, double width = 1, std::vector<double> dash = {}) {
  SortSubject s;
  s.style.fill.on = false;
  s.style.stroke = {true, c, 1};
  s.style.strokeWidth = width;
  s.style.dash = std::move(dash);
  return s;
}

TEST(SortRules, BuiltinRulesParse) {
  SortRules r;
  std::string error;
  ASSERT_TRUE(ParseSortRules(kBuiltinSortRulesText, "built-in", &r, &error)) << error;
  // Only a lower bound, so the built-in text can gain or lose a rule without a change here.
  EXPECT_GT(r.Rules().size(), 5u);
  EXPECT_EQ(BuiltinSortRules().Rules().size(), r.Rules().size());
}

TEST(SortRules, ALineReadsIntoItsConditions) {
  // The comment and the blank line come first to show that they are counted. The rule itself
  // carries leading blanks, spaces inside rgb(), a trailing comment and a Windows line end.
  SortRules rules = Parse("# comment line\n\n  crease stroke=rgb(255, 0, 0)~0.1 width>=0.2 width<1 dash=dashdot "
                          "class=Fold idprefix=cr dir=outside angle=45 # why\r\n");
  // Has to stop on failure, since the next line takes the first rule.
  ASSERT_EQ(rules.Rules().size(), 1u);
  const SortRule& r = rules.Rules()[0];
  EXPECT_EQ(r.target, SortTarget::Crease);
  EXPECT_EQ(r.origin, "r.txt:3");
  // The kept text has lost the indent, the trailing comment and the line end, but the conditions
  // stand as typed.
  EXPECT_EQ(r.text, "crease stroke=rgb(255, 0, 0)~0.1 width>=0.2 width<1 dash=dashdot class=Fold idprefix=cr "
                    "dir=outside angle=45");
  ASSERT_TRUE(r.stroke);
  EXPECT_EQ(r.stroke->kind, PaintCondition::Near);
  // 255 out of 255 becomes 1. The extra parentheses keep the macro from splitting the braces at
  // their commas.
  EXPECT_EQ(r.stroke->color, (Color{1, 0, 0}));
  EXPECT_DOUBLE_EQ(r.stroke->tolerance, 0.1);
  EXPECT_FALSE(r.fill);
  // Width conditions add up, which makes a range possible, whereas a second stroke is refused.
  ASSERT_EQ(r.widths.size(), 2u);
  EXPECT_EQ(r.dash, DashCondition::DashDot);
  EXPECT_EQ(r.className, "Fold");
  EXPECT_EQ(r.idPrefix, "cr");
  EXPECT_EQ(r.outside, true);
  EXPECT_EQ(r.angle, 45);
}

TEST(SortRules, BuiltinLinePutsTheBuiltinRulesInPlace) {
  SortRules rules = Parse("ignore class=x\nbuiltin\nartwork\n");
  // Taken from the built-in rules, not written as a number, so the test holds when their count
  // changes.
  size_t n = BuiltinSortRules().Rules().size();
  ASSERT_EQ(rules.Rules().size(), n + 2);
  EXPECT_EQ(rules.Rules()[0].target, SortTarget::Ignore);
  // rfind from position 0 finds only a match at the very start, so this tests a prefix.
  EXPECT_EQ(rules.Rules()[1].origin.rfind("built-in:", 0), 0u);
  EXPECT_EQ(rules.Rules()[n + 1].origin, "r.txt:3");
}

TEST(SortRules, BadLinesAreRefusedWithFileAndLine) {
  struct Case {
    const char* line;
    // Without the "r.txt:2: " in front, which the loop adds. For "width=>1" the operator is read
    // as "=", so the message quotes ">1" as the value.
    const char* error;
  } cases[] = {
      {"cutt stroke=red", "unknown target \"cutt\" (cut, crease, artwork, ignore or builtin)"},
      {"cut stroke=reddish", "bad colour \"reddish\""},
      {"cut stroke=red~2", "bad tolerance \"2\" (0 to 1)"},
      {"cut fill=#12345", "bad colour \"#12345\""},
      {"cut dir=outside", "dir is for crease rules only"},
      {"crease angle=200", "bad angle \"200\" (0 to 180)"},
      {"crease angle=ninety", "bad angle \"ninety\" (0 to 180)"},
      {"crease dir=Outside", "bad dir \"Outside\" (inside or outside)"},
      {"cut width<=-1", "bad width \"-1\""},
      {"cut width=>1", "bad width \">1\""},
      {"cut colour=red", "unknown condition \"colour\""},
      {"cut stroke=red stroke=blue", "stroke given twice"},
      {"cut dash=dotted", "bad dash \"dotted\" (solid, dashed, dashdot or any)"},
      {"cut class>x", "class takes =, not >"},
      {"cut class=", "class needs a value"},
      {"cut red", "expected KEY=VALUE, not \"red\""},
      {"builtin cut", "builtin stands on a line of its own"},
  };
  for (const Case& c : cases) {
    // Starts with one rule, so that a failed parse which cleared or extended the rules would show
    // in the count.
    SortRules r = Parse("cut\n");
    std::string error;
    EXPECT_FALSE(ParseSortRules(std::string("# rules\n") + c.line + "\n", "r.txt", &r, &error)) << c.line;
    EXPECT_EQ(error, std::string("r.txt:2: ") + c.error);
    EXPECT_EQ(r.Rules().size(), 1u) << "a failed parse leaves the rules as they were";
  }
}

TEST(SortRules, ConditionsMatchAsWritten) {
  struct Case {
    const char* rule;
    SortSubject subject;
    bool matches;
  } cases[] = {
      {"cut stroke=#ff0000", Stroked({1, 0, 0}), true},
      {"cut stroke=#ff0000", Stroked({0.97, 0, 0}), false},  // default tolerance 0.02
      {"cut stroke=#ff0000~0.1", Stroked({0.95, 0.05, 0.08}), true},
      {"cut stroke=red~0.1", Stroked({0.95, 0.15, 0}), false},
      {"cut stroke=none", Stroked({1, 0, 0}), false},
      {"cut fill=none stroke=any", Stroked({0, 1, 0}), true},
      {"cut dash=solid", Stroked({0, 0, 0}, 1, {}), true},
      {"cut dash=solid", Stroked({0, 0, 0}, 1, {4, 2}), false},
      {"cut dash=dashed", Stroked({0, 0, 0}, 1, {0, 2}), true},  // dots
      {"cut dash=dashdot", Stroked({0, 0, 0}, 1, {4, 2}), false},
      {"cut dash=dashdot", Stroked({0, 0, 0}, 1, {3}), false},
      {"cut dash=dashdot", Stroked({0, 0, 0}, 1, {6, 2, 1, 2}), true},
      {"cut dash=dashdot", Stroked({0, 0, 0}, 1, {6, 2, 1}), true},  // repeats as 6 2 1 6 2 1
      {"cut width<=0.5", Stroked({0, 0, 0}, 0.5), true},
      {"cut width<0.5", Stroked({0, 0, 0}, 0.5), false},
      {"cut width>0.2 width<1", Stroked({0, 0, 0}, 0.7), true},
      {"cut width>0.2 width<1", Stroked({0, 0, 0}, 1), false},
      {"cut width=0.25", Stroked({0, 0, 0}, 0.25 + 1e-9), true},  // widths converted from mm are not exact
      {"cut width=0.25", Stroked({0, 0, 0}, 0.26), false},
      {"cut", Stroked({0.3, 0.3, 0.3}), true},
  };
  for (const Case& c : cases) {
    SortRules r = Parse(c.rule);
    EXPECT_EQ(r.Rules()[0].Matches(c.subject), c.matches) << c.rule;
  }
  SortSubject named = Stroked({0, 0, 0});
  named.classes = {"st0", "CutContour"};
  named.ids = {"path12", "Crease_lines"};
  // Class names match without regard to case.
  EXPECT_TRUE(Parse("cut class=cutcontour").Rules()[0].Matches(named));
  EXPECT_FALSE(Parse("cut class=cut").Rules()[0].Matches(named));  // whole class names only
  // One fitting id is enough: "path12" fails, "Crease_lines" begins with the prefix.
  EXPECT_TRUE(Parse("crease idprefix=crease").Rules()[0].Matches(named));
  // The text is in the second id, but not at its start.
  EXPECT_FALSE(Parse("crease idprefix=lines").Rules()[0].Matches(named));
}

}  // namespace
}  // namespace vlhost
