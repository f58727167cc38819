// Healing dielines: each change on the small drawing that shows it (a crease
// 2 mm short of the outline, a 5 pt gap in the outline, a duplicated line, line
// ends a hair apart, a box drawn as closed rectangles sharing edges), what it
// leaves alone, and the warnings for lines that still end in the open.
#include <gtest/gtest.h>

#include <cmath>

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

INSTANTIATE_TEST_SUITE_P(Faults, Heals, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n;
  for (const char* ch = info.param.name; *ch; ++ch) n += std::isalnum((unsigned char)*ch) ? *ch : '_';
  return n;
});

TEST(Heal, DescribesEachChangeWithItsPlaceInUserUnits) {
  auto doc = Read(Svg(kSquare, Path("M 20,70 H " + std::to_string(120 - 2 * kMm))));
  HealReport r = HealDocument(*doc);
  EXPECT_EQ(DescribeHeal(*doc, r),
            (std::vector<std::string>{"crease extended by 2.00 mm to the line ahead at 120,70 pt",
                                      "healed: 0 shared edges creased, 0 duplicates removed, 0 ends joined, 0 gaps "
                                      "closed, 1 crease extended"}));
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
