// Dielines from files: a real one drawn elsewhere (mm, <style> classes,
// rotate(180) halves) and the shipped examples, whose geometry must follow the
// dieline rules (a closed cut contour; straight creases ending on its vertices
// or on other creases).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>

#include "svg_reader.h"
#include "svg_writer.h"

namespace vlhost {
namespace {

const double kMm = 72 / 25.4;

bool HasAnchor(const Document& d, const Layer* l, Point p, Color stroke) {
  for (Art* a : d.LayerArtSet(l)) {
    if (a->Type() != ArtType::Path || !(a->Style().stroke.color == stroke)) continue;
    for (const Segment& s : a->Segments())
      if (std::fabs(s.p.x - p.x) < 1e-4 && std::fabs(s.p.y - p.y) < 1e-4) return true;
  }
  return false;
}

// Document point of an SVG point of the tray file (mm, page 297 mm high).
Point TrayPoint(double x, double y) { return {x * kMm, (297 - y) * kMm}; }

TEST(RealDieline, DiecutTrayLinesAreWhereTheyBelong) {
  const char* file = VL_REAL_DIELINES "/diecut_tray.svg";
  OpenResult r = OpenSvg(file);
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.warnings.empty()) << r.warnings[0];
  const Document& d = *r.doc;
  EXPECT_NEAR(d.PageWidth(), 210 * kMm, 1e-9);
  EXPECT_NEAR(d.PageHeight(), 297 * kMm, 1e-9);
  ASSERT_EQ(d.LayerCount(), 1u);
  const Layer* l = d.LayerAt(0);
  EXPECT_EQ(l->Title(), "Layer 1");
  Color red{1, 0, 0}, green{0, 128 / 255.0, 0}, blue{0, 0, 1};
  int paths = 0, cut = 0, fold = 0, cut2 = 0;
  for (Art* a : d.LayerArtSet(l)) {
    if (a->Type() != ArtType::Path) continue;
    ++paths;
    const PathStyle& st = a->Style();
    EXPECT_FALSE(st.fill.on);
    EXPECT_NEAR(st.strokeWidth, 0.1 * kMm, 1e-9);
    cut += st.stroke.color == red;
    fold += st.stroke.color == green;
    cut2 += st.stroke.color == blue;
  }
  EXPECT_EQ(paths, 74);
  EXPECT_EQ(cut, 52);
  EXPECT_EQ(fold, 21);
  EXPECT_EQ(cut2, 1);
  // Group translate(105, 148.5): the base's corner, a fold, and its rotate(180) twin.
  EXPECT_TRUE(HasAnchor(d, l, TrayPoint(105 - 30, 148.5 - 37.5), green));
  EXPECT_TRUE(HasAnchor(d, l, TrayPoint(105 - 30, 148.5 - 67.5), green));
  EXPECT_TRUE(HasAnchor(d, l, TrayPoint(105 + 30, 148.5 + 67.5), green));
  // The insert, rotate(90): (−29.6, −37.1) → (37.1, −29.6).
  EXPECT_TRUE(HasAnchor(d, l, TrayPoint(105 + 37.1, 148.5 - 29.6), blue));
  // A cut a fraction of a millimetre long keeps both ends.
  EXPECT_TRUE(HasAnchor(d, l, TrayPoint(105 - 30, 148.5 - 67.5), red));
  EXPECT_TRUE(HasAnchor(d, l, TrayPoint(105 - 29.9, 148.5 - 67.7), red));
}

struct Example {
  const char* file;
  size_t creases;
};

class Examples : public ::testing::TestWithParam<Example> {};

TEST_P(Examples, FollowTheDielineRules) {
  std::string path = std::string(VL_SOURCE_DIR "/examples/") + GetParam().file;
  OpenResult r = OpenSvg(path);
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.warnings.empty()) << r.warnings[0];
  const Document& d = *r.doc;
  ASSERT_EQ(d.LayerCount(), 3u);
  EXPECT_EQ(d.LayerAt(0)->Title(), "Cut");
  EXPECT_EQ(d.LayerAt(1)->Title(), "Crease");
  EXPECT_EQ(d.LayerAt(2)->Title(), "Artwork");
  size_t total = 0;
  for (size_t i = 0; i < 3; ++i) total += d.LayerArtSet(d.LayerAt(i)).size();
  EXPECT_LE(total, 60u);

  std::vector<Point> cutVertices;
  int closedCuts = 0;
  for (Art* a : d.LayerArtSet(d.LayerAt(0))) {
    ASSERT_EQ(a->Type(), ArtType::Path);
    closedCuts += a->Closed();
    for (const Segment& s : a->Segments()) cutVertices.push_back(s.p);
  }
  EXPECT_EQ(closedCuts, 1);
  std::vector<Art*> creases = d.LayerArtSet(d.LayerAt(1));
  EXPECT_EQ(creases.size(), GetParam().creases);
  std::vector<Point> creaseEnds;
  for (Art* c : creases) {
    ASSERT_EQ(c->Segments().size(), 2u) << c->Id();
    EXPECT_FALSE(c->Closed());
    for (const Segment& s : c->Segments()) {
      EXPECT_EQ(s.in, s.p) << c->Id();  // straight
      EXPECT_EQ(s.out, s.p) << c->Id();
      creaseEnds.push_back(s.p);
    }
    EXPECT_EQ(c->Id().rfind("crease-", 0), 0u);
  }
  auto same = [](Point a, Point b) { return std::fabs(a.x - b.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6; };
  for (size_t i = 0; i < creaseEnds.size(); ++i) {
    bool onCut = std::any_of(cutVertices.begin(), cutVertices.end(), [&](Point v) { return same(v, creaseEnds[i]); });
    size_t shared = size_t(std::count_if(creaseEnds.begin(), creaseEnds.end(),
                                         [&](Point v) { return same(v, creaseEnds[i]); }));
    EXPECT_TRUE(onCut || shared > 1) << GetParam().file << " crease end " << creaseEnds[i].x << ","
                                     << creaseEnds[i].y;
  }
  // Artwork: coloured panels named by id, inside the cut contour's bounds.
  Rect cutBounds = d.Bounds(d.LayerAt(0)->Group(), false);
  int panels = 0;
  for (Art* a : d.LayerArtSet(d.LayerAt(2))) {
    panels += a->Id().rfind("panel-", 0) == 0;
    Rect b = d.Bounds(a, false);
    if (b.Empty()) continue;
    EXPECT_GE(b.left, cutBounds.left - 1e-6) << a->Id();
    EXPECT_LE(b.right, cutBounds.right + 1e-6) << a->Id();
  }
  EXPECT_GE(panels, 5);
  // Saving and reopening keeps the file's content.
  OpenResult again = ReadSvg(WriteSvg(d), "again.svg", ".");
  ASSERT_TRUE(again.doc);
  EXPECT_EQ(again.doc->LayerArtSet(again.doc->LayerAt(1)).size(), creases.size());
}

INSTANTIATE_TEST_SUITE_P(Files, Examples,
                         ::testing::Values(Example{"tuck-end-box.svg", 12}, Example{"tray.svg", 8},
                                           Example{"cube-net.svg", 12}));

}  // namespace
}  // namespace vlhost
