// Healing dielines: each change on the small drawing that shows it (a crease
// 2 mm short of the outline, a 5 pt gap in the outline, a duplicated line, line
// ends a hair apart, a box drawn as closed rectangles sharing edges, a window
// creased on top of its cut), what it leaves alone, and the warnings for lines
// that still end in the open or run along a cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/doc/svg_reader.h"
#include "host/doc/user_coordinates.h"
#include "host/sort/dieline_heal.h"
#include "host/sort/layer_roles.h"

namespace vlhost {
namespace {

// One user unit is one point; y runs down from the top of a 200 pt page.
std::string Svg(const std::string& cut, const std::string& crease) {
  auto layer = [](const char* title, const std::string& body) {
    return body.empty() ? std::string()
                        : "<g inkscape:groupmode='layer' inkscape:label='" + std::string(title) + "'>" + body + "</g>";
  };
  return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:inkscape='http://www.inkscape.org/namespaces/inkscape'"
         " width='200pt' height='200pt' viewBox='0 0 200 200'>" +
         layer("Cut", cut) + layer("Crease", crease) + "</svg>";
}

std::string Path(const std::string& d) { return "<path d='" + d + "' stroke='black' fill='none'/>"; }

std::unique_ptr<Document> Read(const std::string& text) {
  OpenResult r = ReadSvg(text, "t.svg", ".");
  EXPECT_EQ(r.error, "");
  return std::move(r.doc);
}

// A case's name as a test name: letters and digits, the rest underscores.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string n;
  for (const char* ch = info.param.name; *ch; ++ch) n += std::isalnum((unsigned char)*ch) ? *ch : '_';
  return n;
}

const std::string kSquare = Path("M 20,20 H 120 V 120 H 20 Z");
const double kMm = kPointsPerMm;

struct HealCase {
  const char* name;
  std::string cut, crease;
  HealKind kind;       // the one kind of change
  size_t changes;
  double length;       // of each change, points
  Point at;            // of the first change, document points
  size_t openEndsAfter;
};

const HealCase kCases[] = {
    // The crease points at the right edge and stops 2 mm short of it.
    {"crease 2 mm short", kSquare, Path("M 20,70 H " + std::to_string(120 - 2 * kMm)), HealKind::CreaseExtended, 1,
     2 * kMm, {120, 130}, 0},
    // Both ends short: each is extended to the edge it points at.
    {"crease short at both ends", kSquare, Path("M 22,70 H 118"), HealKind::CreaseExtended, 2, 2, {20, 130}, 0},
    // A 5 pt gap in the right edge of the outline.
    {"5 pt gap", Path("M 120,72.5 V 120 H 20 V 20 H 120 V 67.5"), Path("M 20,50 H 120"), HealKind::GapClosed, 1, 5,
     {120, 130}, 0},
    {"duplicated line", kSquare, Path("M 20,70 H 120") + Path("M 120,70 H 20"),
     HealKind::DuplicateRemoved, 1, 0, {120, 130}, 0},
    {"duplicated closed outline from another start", kSquare + Path("M 120,120 H 20 V 20 H 120 Z"),
     Path("M 20,70 H 120"), HealKind::DuplicateRemoved, 1, 0, {120, 80}, 0},
    // The crease stops 0.03 mm short of the right edge, the outline 0.03 mm short of closing.
    {"ends a hair apart", Path("M 20.08,20 H 120 V 120 H 20 V 20"), Path("M 20,70 H 119.92"), HealKind::EndsJoined,
     2, 0.08, {20, 180}, 0},
};

class Heals : public ::testing::TestWithParam<HealCase> {};

TEST_P(Heals, MendsTheFaultAndReportsWhere) {
  const HealCase& c = GetParam();
  auto doc = Read(Svg(c.cut, c.crease));
  HealReport r = HealDocument(*doc);
  ASSERT_EQ(r.changes.size(), c.changes);
  for (const HealChange& change : r.changes) {
    EXPECT_EQ(change.kind, c.kind);
    EXPECT_NEAR(change.length, c.length, 0.01);
  }
  EXPECT_NEAR(r.changes[0].at.x, c.at.x, 0.01);
  EXPECT_NEAR(r.changes[0].at.y, c.at.y, 0.01);
  EXPECT_EQ(r.openEnds.size(), c.openEndsAfter);
  EXPECT_EQ(DielineLines(*doc).OpenEnds().size(), c.openEndsAfter) << "the document itself changed";
  EXPECT_TRUE(HealDocument(*doc).changes.empty()) << "healing twice changes nothing more";
}

INSTANTIATE_TEST_SUITE_P(Faults, Heals, ::testing::ValuesIn(kCases), CaseName<HealCase>);

TEST(Heal, DescribesEachChangeWithItsPlaceInUserUnits) {
  auto doc = Read(Svg(kSquare, Path("M 20,70 H " + std::to_string(120 - 2 * kMm))));
  HealReport r = HealDocument(*doc);
  EXPECT_EQ(DescribeHeal(*doc, r),
            (std::vector<std::string>{"crease extended by 2.00 mm to the line ahead at 120,70 pt",
                                      "healed: 0 shared edges creased, 0 duplicates removed, 0 cuts opened under "
                                      "creases, 0 ends joined, 0 gaps closed, 1 crease extended"}));
  // The crease now ends exactly on the edge and keeps its one segment.
  const Art* crease = RolePaths(*doc, LayerRoleCode::Crease)[0];
  ASSERT_EQ(crease->Segments().size(), 2u);
  EXPECT_NEAR(crease->Segments()[1].p.x, 120, 1e-9);
}

TEST(Heal, LeavesWhatIsBeyondTheGapOrIntended) {
  struct Case {
    const char* name;
    std::string cut, crease;
    size_t openEnds;
  } cases[] = {
      // 4 mm short: more than the 3 mm gap.
      {"crease beyond the gap", kSquare, Path("M 20,70 H " + std::to_string(120 - 4 * kMm)), 1},
      // Points away from every line: a crease that stops in the panel.
      {"crease pointing nowhere", kSquare, Path("M 20,70 H 60 V 60"), 1},
      // A slit into the panel: one free end, nothing to pair with.
      {"slit", kSquare + Path("M 60,20 V 40"), Path("M 20,70 H 120"), 1},
      // A crease along the cut and a cut are of two kinds: no duplicate.
      {"crease on a cut", kSquare + Path("M 20,70 H 120"), Path("M 20,70 H 120"), 0},
  };
  for (const Case& c : cases) {
    auto doc = Read(Svg(c.cut, c.crease));
    HealReport r = HealDocument(*doc);
    EXPECT_TRUE(r.changes.empty()) << c.name;
    EXPECT_EQ(r.openEnds.size(), c.openEnds) << c.name;
  }
}

TEST(Heal, AGapLargerThanAskedStaysOpen) {
  auto doc = Read(Svg(Path("M 120,72.5 V 120 H 20 V 20 H 120 V 67.5"), Path("M 20,50 H 120")));
  HealOptions small;
  small.gap = 4;
  EXPECT_TRUE(HealDocument(*doc, small).changes.empty());
  EXPECT_EQ(HealDocument(*doc).changes.size(), 1u);
}

// A box drawn as Inkscape's Foldable Box draws one: every panel a closed
// rectangle, no crease line. Body: front 0..60, side 60..90 (y 48..138); a lid
// and a dust flap above them (y 18..48), a bottom tab below the front.
TEST(Heal, ClosedOutlinesSharingEdgesBecomeCreasesAndCuts) {
  std::string outlines = Path("M 0,48 H 60 V 138 H 0 Z") +    // front
                         Path("M 60,48 H 90 V 138 H 60 Z") +   // side
                         Path("M 0,18 H 60 V 48 H 0 Z") +      // lid
                         Path("M 60,18 H 90 V 48 H 60 Z") +    // dust flap
                         Path("M 0,138 V 153 H 60 V 138 Z");  // bottom tab
  auto doc = Read(Svg(outlines, ""));
  HealReport r = HealDocument(*doc);
  std::vector<double> creased;
  for (const HealChange& c : r.changes) {
    EXPECT_EQ(c.kind, HealKind::SharedEdgeCreased);
    creased.push_back(std::round(c.length * 1000) / 1000);
  }
  std::sort(creased.begin(), creased.end());
  // front|side 90, front|lid 60, side|flap 30, front|tab 60; lid|flap, between
  // the two smallest panels at the cross, stays cut.
  EXPECT_EQ(creased, (std::vector<double>{30, 60, 60, 90}));
  EXPECT_EQ(RolePaths(*doc, LayerRoleCode::Crease).size(), 4u);
  EXPECT_TRUE(r.openEnds.empty());
  // The cut lines left draw every other edge once: the outer outline (450)
  // and the 30 pt between lid and flap.
  double cutLength = 0;
  for (Art* cut : RolePaths(*doc, LayerRoleCode::Cut)) {
    EXPECT_FALSE(cut->Closed());
    for (size_t i = 0; i + 1 < cut->Segments().size(); ++i)
      cutLength += Distance(cut->Segments()[i].p, cut->Segments()[i + 1].p);
  }
  EXPECT_NEAR(cutLength, 480, 1e-6);
}

// The place a change is reported at, on pages of other units: the text after
// "at " is what --base takes for that point, and it names the unit.
TEST(Heal, PlacesReadBackAsBasePointsOnEveryPage) {
  const struct {
    const char* page;  // the root's size and viewBox, for a drawing 200 user units square
    const char* unit;
  } pages[] = {
      {"width='200mm' height='200mm' viewBox='0 0 200 200'", "mm"},
      {"width='100mm' height='100mm' viewBox='-50 30 200 200'", "user units"},  // half millimetres, shifted
      {"width='200px' height='200px' viewBox='0 0 200 200'", "px"},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.page);
    auto doc = Read("<svg xmlns='http://www.w3.org/2000/svg' xmlns:inkscape='http://www.inkscape.org/namespaces/"
                    "inkscape' " + std::string(page.page) + "><g inkscape:groupmode='layer' inkscape:label='Cut'>" +
                    kSquare + "</g><g inkscape:groupmode='layer' inkscape:label='Crease'>" + Path("M 20,70 H 118") +
                    "</g></svg>");
    HealReport r = HealDocument(*doc);
    ASSERT_EQ(r.changes.size(), 1u);
    std::string line = DescribeHeal(*doc, r)[0];
    size_t at = line.rfind(" at ");
    ASSERT_NE(at, std::string::npos) << line;
    std::string place = line.substr(at + 4);
    std::string suffix = std::string(" ") + page.unit;
    ASSERT_GT(place.size(), suffix.size());
    EXPECT_EQ(place.substr(place.size() - suffix.size()), suffix) << line;
    UserPoint given;
    std::string error;
    ASSERT_TRUE(ReadUserPoint(place.substr(0, place.size() - suffix.size()), &given, &error)) << error;
    Point back = ToDocumentPoint(given, *doc);
    double tolerance = 0.001 * doc->UserToPage().a;  // the place is written to 0.001 user units
    EXPECT_NEAR(back.x, r.changes[0].at.x, tolerance);
    EXPECT_NEAR(back.y, r.changes[0].at.y, tolerance);
  }
}

TEST(Heal, OutlinesSharingAnEdgeAreLeftWhenCreasesAreDrawn) {
  // Two cartons cut on a common line, creases drawn: the common line stays cut.
  auto doc = Read(Svg(Path("M 0,0 H 50 V 50 H 0 Z") + Path("M 50,0 H 100 V 50 H 50 Z"),
                      Path("M 0,25 H 50") + Path("M 50,25 H 100")));
  EXPECT_TRUE(HealDocument(*doc).changes.empty());
}

// A crease on top of a cut. The window is a closed 40 x 30 pt rectangle cut
// into the square, from (60, 40) to (100, 70) as drawn (y down).
const std::string kWindow = Path("M 60,40 H 100 V 70 H 60 Z");

struct CreaseOnCutCase {
  const char* name;
  std::string cut, crease;
  std::vector<double> opened;      // lengths of the cut stretches taken out, points
  Point at;                        // the middle of the first, as drawn
  size_t alongBefore, alongAfter;  // warnings of creases along cuts
};

const CreaseOnCutCase kCreasesOnCuts[] = {
    // A tab: the crease is the rectangle's whole upper edge.
    {"tab creased on its whole edge", kSquare + kWindow, Path("M 60,40 H 100"), {40}, {80, 40}, 1, 0},
    // A window whose flap hangs on the middle of its lower edge.
    {"crease along part of an edge", kSquare + kWindow, Path("M 70,70 H 90"), {20}, {80, 70}, 1, 0},
    // Drawn the other way round, from the edge's far end.
    {"crease drawn backwards", kSquare + kWindow, Path("M 95,70 H 65"), {30}, {80, 70}, 1, 0},
    // The upper edge has an anchor in its middle: both its segments open.
    {"crease over two segments of one edge", kSquare + Path("M 60,40 H 80 H 100 V 70 H 60 Z"),
     Path("M 60,40 H 100"), {20, 20}, {70, 40}, 1, 0},
    // From the square's upper edge across the window's upper edge to its lower.
    {"crease crossing a cut", kSquare + kWindow, Path("M 80,20 V 70"), {}, {}, 0, 0},
    {"crease 1 pt beside a cut", kSquare + kWindow, Path("M 60,41 H 100"), {}, {}, 0, 0},
    // From the square's left edge along the window's upper edge: it runs on
    // past the cut, which may be meant.
    {"crease running on past the cut", kSquare + kWindow, Path("M 20,40 H 100"), {}, {}, 1, 1},
    // A relief cut in a fold line.
    {"cut within a longer crease", kSquare + Path("M 50,70 H 90"), Path("M 20,70 H 120"), {}, {}, 1, 1},
    // One line drawn as both kinds: no way to tell which was meant.
    {"line drawn as cut and crease", kSquare + Path("M 20,70 H 120"), Path("M 20,70 H 120"), {}, {}, 1, 1},
};

// The length of every cut line of the document.
double CutLength(const Document& doc) {
  double length = 0;
  for (const Art* cut : RolePaths(doc, LayerRoleCode::Cut)) {
    const std::vector<Segment>& segs = cut->Segments();
    for (size_t i = 0; i + 1 < segs.size(); ++i) length += Distance(segs[i].p, segs[i + 1].p);
    if (cut->Closed()) length += Distance(segs.back().p, segs.front().p);
  }
  return length;
}

void PrintTo(const CreaseOnCutCase& c, std::ostream* os) { *os << c.name; }

class CreasesOnCuts : public ::testing::TestWithParam<CreaseOnCutCase> {};

TEST_P(CreasesOnCuts, OpenTheCutUnderACreaseThatLiesOnIt) {
  const CreaseOnCutCase& c = GetParam();
  auto doc = Read(Svg(c.cut, c.crease));
  std::vector<Point> anchorsBefore;
  for (const Art* cut : RolePaths(*doc, LayerRoleCode::Cut))
    for (const Segment& s : cut->Segments()) anchorsBefore.push_back(s.p);
  for (const Art* crease : RolePaths(*doc, LayerRoleCode::Crease))
    for (const Segment& s : crease->Segments()) anchorsBefore.push_back(s.p);
  double cutBefore = CutLength(*doc);
  EXPECT_EQ(CreaseOnCutWarnings(*doc, DielineLines(*doc).CreasesOnCuts()).size(), c.alongBefore);

  HealReport r = HealDocument(*doc);
  std::vector<double> opened;
  for (const HealChange& change : r.changes) {
    EXPECT_EQ(change.kind, HealKind::CutOpenedUnderCrease);
    opened.push_back(std::round(change.length * 1000) / 1000);
  }
  EXPECT_EQ(opened, c.opened);
  if (!r.changes.empty()) {
    EXPECT_NEAR(r.changes[0].at.x, c.at.x, 1e-9);
    EXPECT_NEAR(r.changes[0].at.y, 200 - c.at.y, 1e-9);
    char mm[32];
    std::snprintf(mm, sizeof mm, "%.2f mm", c.opened[0] / kMm);
    EXPECT_EQ(DescribeHeal(*doc, r)[0], "cut under a crease taken out (" + std::string(mm) +
                                            " long), the crease hinges there at " +
                                            PagePosition(*doc, r.changes[0].at));
  }
  // The cut is shorter by what was taken out; no anchor moved, the only new
  // ones are where the creases lie.
  double taken = 0;
  for (double l : c.opened) taken += l;
  EXPECT_NEAR(CutLength(*doc), cutBefore - taken, 1e-6);
  for (const Art* cut : RolePaths(*doc, LayerRoleCode::Cut))
    for (const Segment& s : cut->Segments()) {
      EXPECT_TRUE(std::any_of(anchorsBefore.begin(), anchorsBefore.end(), [&](Point p) { return p == s.p; }))
          << s.p.x << "," << s.p.y;
      EXPECT_TRUE(s.in == s.p && s.out == s.p);
    }
  EXPECT_TRUE(r.openEnds.empty());
  EXPECT_EQ(CreaseOnCutWarnings(*doc, DielineLines(*doc).CreasesOnCuts()).size(), c.alongAfter);
  EXPECT_TRUE(HealDocument(*doc).changes.empty()) << "healing twice changes nothing more";
}

INSTANTIATE_TEST_SUITE_P(Drawings, CreasesOnCuts, ::testing::ValuesIn(kCreasesOnCuts), CaseName<CreaseOnCutCase>);

TEST(Heal, WarnsOfCreasesAlongCutsWithTheFirstPlacesAndWhatHealingDoes) {
  // Seven short creases on the square's upper edge, 10 pt apart.
  std::string creases;
  for (int i = 0; i < 7; ++i) creases += Path("M " + std::to_string(20 + 10 * i) + ",20 h 5");
  auto doc = Read(Svg(kSquare, creases));
  std::string places;
  for (int i = 0; i < 5; ++i) places += (i ? ", " : "at ") + PagePosition(*doc, {22.5 + 10 * i, 180});
  EXPECT_EQ(CreaseOnCutWarnings(*doc, DielineLines(*doc).CreasesOnCuts()),
            (std::vector<std::string>{"warning: 7 creases run along cuts; the fold cuts there and does not fold on "
                                      "them: " + places + ", ...; run with --heal to take the cut out under them"}));

  struct Case {
    const char* name;
    std::string cut, crease, advice;
  } cases[] = {
      {"one, mended by healing", kSquare + kWindow, Path("M 60,40 H 100"),
       "; run with --heal to take the cut out under it"},
      {"one that healing leaves", kSquare + Path("M 20,70 H 120"), Path("M 20,70 H 120"),
       "; leave the cut out where the board should fold"},
      {"two, one mended by healing", kSquare + kWindow, Path("M 60,40 H 100") + Path("M 20,70 H 100"),
       "; run with --heal to take the cut out under 1 of them (those that lie on a cut from end to end)"},
  };
  for (const Case& c : cases) {
    auto d = Read(Svg(c.cut, c.crease));
    std::vector<std::string> w = CreaseOnCutWarnings(*d, DielineLines(*d).CreasesOnCuts());
    ASSERT_EQ(w.size(), 1u) << c.name;
    EXPECT_EQ(w[0].substr(w[0].size() - c.advice.size()), c.advice) << c.name;
  }
  EXPECT_TRUE(CreaseOnCutWarnings(*doc, {}).empty());
}

TEST(Heal, WarnsOfDanglingLinesWithTheFirstPlaces) {
  std::string strays;
  for (int i = 0; i < 7; ++i) strays += Path("M 40," + std::to_string(25 + 10 * i) + " H 60");
  auto doc = Read(Svg(kSquare, Path("M 20,70 H 120") + strays));
  DielineLines lines(*doc);
  std::vector<LineEnd> ends = lines.OpenEnds();
  ASSERT_EQ(ends.size(), 14u);
  std::vector<std::string> w = OpenEndWarnings(*doc, lines, ends);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].rfind("warning: 14 line ends (0 cut, 14 crease) touch no other line; the fold leaves out such "
                       "dangling lines: at 40,25 pt, 60,25 pt, ",
                       0),
            0u)
      << w[0];
  EXPECT_EQ(w[0].substr(w[0].size() - 5), ", ...");
  EXPECT_TRUE(OpenEndWarnings(*doc, lines, {}).empty());
}

}  // namespace
}  // namespace vlhost
