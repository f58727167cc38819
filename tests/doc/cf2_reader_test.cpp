// The CF2 reader: units, rules and arcs, calls of sub-blocks, line types and
// bad input, on small die drawings written here.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cf2_reader.h"
#include "tests/doc/art_lookup.h"

namespace vlhost {
namespace {

const double kMm = 72 / 25.4;

std::string Cf2(const std::string& main, const std::string& subs = "", const std::string& units = "UM\n") {
  return "$BOF\nV2\nORDER\nfree text, with commas\nEND\n" + units + "MAIN,TEST\n" + main + "END\n" + subs + "$EOF\n";
}

TEST(Cf2Rules, LineTypesGoToTheirLayers) {
  std::string main =
      "L,2,1,0,0,0,10,0,2,0.5\nL,2,2,0,0,0,0,10,0,0\nL,2,3,0,10,0,10,10,0,0\nL,3,7,0,0,10,10,10,0,0\nT,1,2,hello\n";
  OpenResult r = ReadCf2(Cf2(main), "t.cf2");
  ASSERT_TRUE(r.doc) << r.error;
  ASSERT_EQ(r.doc->LayerCount(), 3u);
  const Layer* cut = r.doc->FindLayer("Cut");
  const Layer* crease = r.doc->FindLayer("Crease");
  const Layer* other = r.doc->FindLayer("Line type 7");
  ASSERT_TRUE(cut && crease && other);
  EXPECT_EQ(r.doc->LayerArtSet(cut).size(), 1u);
  auto creases = r.doc->LayerArtSet(crease);
  ASSERT_EQ(creases.size(), 2u);
  EXPECT_TRUE(creases[0]->Style().dash.empty());
  EXPECT_FALSE(creases[1]->Style().dash.empty());  // the perforation
  EXPECT_EQ(r.doc->LayerArtSet(other)[0]->Style().strokeWidth, 3);  // the pointage
  EXPECT_NEAR(Extent(r.doc->LayerArtSet(cut)[0]).Width(), 10 * kMm, 1e-9);
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0], "t.cf2: 1 records were not read (T 1)");
}

TEST(Cf2Rules, UnitsAndArcDirections) {
  struct Case {
    const char* units;
    const char* arc;
    double unit, depth;  // the arc's lowest point below the chord, in units
    bool warned;
  } cases[] = {
      {"UM\n", "A,2,1,0,0,0,10,0,5,0,1,0,0\n", kMm, 5, false},   // counter-clockwise: below
      {"UI\n", "A,2,1,0,0,0,10,0,5,0,-1,0,0\n", 72, 0, false},   // clockwise: above
      {"", "A,2,1,0,0,0,10,0,5,0,1,0,0\n", 72, 5, true},
  };
  for (const Case& c : cases) {
    OpenResult r = ReadCf2(Cf2(std::string(c.arc) + "L,2,1,0,20,0,30,0\n", "", c.units), "a.cf2");
    ASSERT_TRUE(r.doc) << r.error;
    auto art = r.doc->LayerArtSet(r.doc->FindLayer("Cut"));
    ASSERT_EQ(art.size(), 2u);
    Rect arc = Extent(art[0]), chord = Extent(art[1]);
    EXPECT_NEAR(arc.Width(), 10 * c.unit, 1e-6) << c.arc;
    EXPECT_NEAR(chord.bottom - arc.bottom, c.depth * c.unit, 1e-6) << c.arc;
    EXPECT_NEAR(arc.Height(), 5 * c.unit, 1e-6) << c.arc;
    EXPECT_EQ(!r.warnings.empty(), c.warned) << c.arc;
  }
}

TEST(Cf2Calls, SubBlocksAreScaledTurnedAndMoved) {
  // The sub-block is a rule from (0, 0) to (10, 0): scaled by 2 in x, turned
  // by 90°, moved to (100, 0), it runs from (100, 0) to (100, 20); called again
  // unmoved it marks the origin.
  std::string subs = "SUB,R\nL,2,1,0,0,0,10,0\nEND\n";
  OpenResult r = ReadCf2(Cf2("C,R,100,0,90,2,1\nC,R,0,0,0,1,1\n", subs), "c.cf2");
  ASSERT_TRUE(r.doc) << r.error;
  auto art = r.doc->LayerArtSet(r.doc->FindLayer("Cut"));
  ASSERT_EQ(art.size(), 2u);
  Rect turned = Extent(art[0]), origin = Extent(art[1]);
  EXPECT_NEAR(turned.left - origin.left, 100 * kMm, 1e-6);
  EXPECT_NEAR(turned.Width(), 0, 1e-6);
  EXPECT_NEAR(turned.Height(), 20 * kMm, 1e-6);
  EXPECT_NEAR(turned.bottom - origin.bottom, 0, 1e-6);
}

TEST(Cf2Errors, BadDrawingsAreRefusedWithTheirLine) {
  struct Case {
    std::string text, error;
  } cases[] = {
      {"V2\nMAIN,X\nEND\n", "bad.cf2: line 1: not a CF2 file (no \"$BOF\")"},
      {"$BOF\nV2\nSUB,X\nEND\n$EOF\n", "bad.cf2: no MAIN block"},
      {Cf2("L,2,1,0,0,zero,10,0\n"), "bad.cf2: line 8: \"zero\" is not a number"},
      {Cf2("L,2,1,0,0\n"), "bad.cf2: line 8: L record with too few numbers"},
      {Cf2("L,2,1e30,0,0,0,1,0\n"), "bad.cf2: line 8: the line type is not a whole number"},
      {Cf2("C,NONE,0,0,0,1,1\n"), "bad.cf2: line 8: call of a block that does not exist: \"NONE\""},
      {Cf2("C,S,0,0,0,1,1\n", "SUB,S\nC,S,1,0,0,1,1\nEND\n"),
       "bad.cf2: line 11: calls nested too deeply (a block that calls itself?)"},
      {Cf2("L,2,1,0,0,0,1e7,0\n"), "bad.cf2: line 8: coordinate out of range (beyond ±1e7 pt)"},
      {Cf2("L,2,1,0,-3e6,0,0,0\nL,2,1,0,0,0,3e6,0\n"), "bad.cf2: the drawing is more than 1e7 pt across"},
      {Cf2("C,S,0,0,0,1,1\nC,S,0,0,0,1,1\nEND\nMAIN,Y\n"), "bad.cf2: line 11: a second MAIN block"},
  };
  for (const Case& c : cases) {
    OpenResult r = ReadCf2(c.text, "bad.cf2");
    EXPECT_FALSE(r.doc) << c.text;
    EXPECT_EQ(r.error, c.error);
  }
}

}  // namespace
}  // namespace vlhost
