// Save and reopen: layers, order, titles, states, geometry within 1e-4 pt,
// styles, tags, ids, raster art and unmodelled elements survive; saving to a
// folder that cannot be written fails without leaving a file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include <filesystem>
#include <fstream>

#include <pugixml.hpp>

#include <set>

#include "svg_reader.h"
#include "svg_writer.h"
#include "tests/doc/art_lookup.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xml_differences.h"

namespace vlhost {
namespace {

const char* kLayered = R"svg(<svg xmlns="http://www.w3.org/2000/svg"
  xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape"
  xmlns:sodipodi="http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd"
  xmlns:tag="urn:vlhost:tags" xmlns:vlhost="urn:vlhost" xmlns:foo="urn:example:foo"
  width="210mm" height="148mm" viewBox="0 0 210 148">
  <defs><linearGradient id="grad"><stop offset="0" stop-color="red"/></linearGradient></defs>
  <style>.cut { stroke: #ff0000; fill: none; stroke-width: 0.3 }</style>
  <g inkscape:groupmode="layer" inkscape:label="Artwork" id="art">
    <rect id="panel" x="10" y="10" width="50" height="30" fill="#3366cc" fill-opacity="0.5"/>
    <text id="label" x="20" y="30" transform="rotate(10)" foo:bar="1">Lid <tspan font-weight="bold">A</tspan></text>
    <g id="grp" sodipodi:insensitive="true" tag:VL3D_Note="kept"><circle id="dot" cx="80" cy="20" r="5"/></g>
  </g>
  <g inkscape:groupmode="layer" inkscape:label="Crease" style="display:none" sodipodi:insensitive="true">
    <path id="c1" d="M 10.12345,40 L 60.98765,40" style="stroke:#00ff00;stroke-dasharray:2,1;fill:none"
      tag:VL3D_Dir="outside" tag:VL3D_Angle="-90"/>
  </g>
  <g inkscape:groupmode="layer" inkscape:label="Cut" vlhost:printing="false" transform="translate(1,2)">
    <path id="outline" class="cut" d="M10 10 C 20 0 50 0 60 10 L 60 40 L 10 40 Z"/>
    <path id="holes" class="cut" d="M0 0 h5 v5 z m10 10 h5 v5 z" style="display:none"/>
  </g>
</svg>)svg";

// A document's content as text, geometry rounded to 1e-4 pt.
std::string Describe(const Document& d) {
  char buf[128];
  std::string s;
  std::snprintf(buf, sizeof buf, "page %.4f %.4f\n", d.PageWidth(), d.PageHeight());
  s += buf;
  for (size_t i = 0; i < d.LayerCount(); ++i) {
    const Layer* l = d.LayerAt(i);
    s += "layer '" + l->Title() + "' id=" + l->Id() + " v" + std::to_string(l->Visible()) + " e" +
         std::to_string(l->Editable()) + " p" + std::to_string(l->Printing()) + "\n";
    for (Art* a : d.LayerArtSet(l)) {
      s += "  " + std::to_string(int(a->Type())) + " #" + a->Id() + " attrs" + std::to_string(a->UserAttrs());
      for (auto& [k, v] : a->Tags()) s += " " + k + "=" + v;
      if (a->Type() == ArtType::Path) {
        s += a->Closed() ? " closed" : " open";
        for (const Segment& g : a->Segments()) {
          std::snprintf(buf, sizeof buf, " [%.4f %.4f|%.4f %.4f|%.4f %.4f]", g.p.x, g.p.y, g.in.x, g.in.y,
                        g.out.x, g.out.y);
          s += buf;
        }
      }
      if (a->Type() == ArtType::Path || a->Type() == ArtType::CompoundPath) {
        PathStyle st = d.StyleOf(a);
        std::snprintf(buf, sizeof buf, " fill%d(%.3f %.3f %.3f %.3f) stroke%d(%.3f %.3f %.3f) w%.4f", st.fill.on,
                      st.fill.color.r, st.fill.color.g, st.fill.color.b, st.fill.opacity, st.stroke.on,
                      st.stroke.color.r, st.stroke.color.g, st.stroke.color.b, st.strokeWidth);
        s += buf;
        for (double v : st.dash) s += " dash" + std::to_string(v);
        s += st.evenOdd ? " evenodd" : "";
      }
      if (a->Type() == ArtType::Foreign) {
        Matrix m = a->ForeignMatrix();
        std::snprintf(buf, sizeof buf, " m(%.4f %.4f %.4f %.4f %.4f %.4f)", m.a, m.b, m.c, m.d, m.tx, m.ty);
        s += buf + std::string(" ") + a->ForeignXml();
      }
      s += "\n";
    }
  }
  return s;
}

std::unique_ptr<Document> Reopen(const Document& d) {
  OpenResult r = ReadSvg(WriteSvg(d), "saved.svg", ".");
  EXPECT_EQ(r.error, "");
  EXPECT_TRUE(r.warnings.empty()) << r.warnings[0];
  return std::move(r.doc);
}

TEST(SvgRoundTrip, LayeredDocumentReopensTheSame) {
  OpenResult r = ReadSvg(kLayered, "layered.svg", ".");
  ASSERT_EQ(r.error, "");
  const std::string first = Describe(*r.doc);
  // Sanity: the fixture reads as intended before comparing round trips.
  EXPECT_NE(first.find("layer 'Cut' id= v1 e1 p0"), std::string::npos) << first;
  EXPECT_NE(first.find("layer 'Crease' id= v0 e0 p1"), std::string::npos);
  EXPECT_NE(first.find("VL3D_Angle=-90 VL3D_Dir=outside"), std::string::npos);
  EXPECT_NE(first.find("#label"), std::string::npos);
  auto again = Reopen(*r.doc);
  EXPECT_EQ(Describe(*again), first);
  // And stays the same on a second round.
  EXPECT_EQ(Describe(*Reopen(*again)), first);
  // Kept definitions are written back.
  std::string svg = WriteSvg(*again);
  EXPECT_NE(svg.find("linearGradient"), std::string::npos);
  EXPECT_NE(svg.find("xmlns:foo=\"urn:example:foo\""), std::string::npos);
  EXPECT_NE(svg.find("<tspan font-weight=\"bold\">A</tspan>"), std::string::npos);
}

TEST(SvgRoundTrip, EditedGeometryStylesAndRastersSurvive) {
  Document d(300, 200);
  Layer* l = d.LayerAt(0);
  d.SetLayerTitle(l, "Crease");
  Art* p = nullptr;
  d.NewArt(ArtType::Path, PaintOrder::InsideOnTop, l->Group(), &p);
  std::vector<Segment> segs = {{{10.123456, 20.000049}, {10.123456, 20.000049}, {30.5, 60.25}},
                               {{100.0001, 50.5}, {80, 90}, {100.0001, 50.5}}};
  d.InsertSegments(p, 0, segs);
  PathStyle st;
  st.fill.on = false;
  st.stroke.on = true;
  st.stroke.color = {0, 1, 0};
  st.strokeWidth = 0.75;
  st.dash = {3, 1.5};
  d.SetStyle(p, st);
  d.SetTag(p, "VL3D_Order", "2");
  d.SetArtId(p, "crease7");
  Art* r = nullptr;
  d.NewArt(ArtType::Raster, PaintOrder::AboveAll, nullptr, &r);
  d.SetRasterImage(r, {0, 0, 2, 2, 3}, {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30});
  d.SetRasterMatrix(r, {0.5, 0, 0, 0.5, 40, 150});
  d.SetLayerId(l, "folds");  // else the save names them (tested below)
  d.SetArtId(r, "picture");
  auto again = Reopen(d);
  ASSERT_TRUE(again);
  EXPECT_EQ(Describe(*again), Describe(d));
  Art* r2 = again->LayerAt(0)->Group()->LastChild();
  ASSERT_EQ(r2->Type(), ArtType::Raster);
  EXPECT_EQ(r2->Pixels(), r->Pixels());
  Rect b1 = d.Bounds(r, false), b2 = again->Bounds(r2, false);
  EXPECT_NEAR(b1.left, b2.left, 1e-4);
  EXPECT_NEAR(b1.top, b2.top, 1e-4);
  EXPECT_NEAR(b1.right, b2.right, 1e-4);
  EXPECT_NEAR(b1.bottom, b2.bottom, 1e-4);
}

// Found by fuzzing SVG open: these opened, but the saved text was garbled
// past the 64th character of a number, or gave a page the reader refuses.
TEST(SvgRoundTrip, AHugeDashLengthSavesWhole) {
  OpenResult r = ReadSvg(
      "<svg xmlns='http://www.w3.org/2000/svg' width='100pt' height='100pt'><path id='p' d='M0 0 L10 0' "
      "style='stroke:red;stroke-dasharray:5555555555555555555555555555555555555555555555555555555551'/></svg>",
      "dash.svg", ".");
  ASSERT_TRUE(r.doc) << r.error;
  auto again = Reopen(*r.doc);
  ASSERT_TRUE(again);
  const Art* before = r.doc->LayerAt(0)->Group()->FirstChild();
  const Art* after = again->LayerAt(0)->Group()->FirstChild();
  ASSERT_EQ(after->Style().dash.size(), before->Style().dash.size());
  EXPECT_NEAR(after->Style().dash[0] / before->Style().dash[0], 1, 1e-12);
}

TEST(SvgRoundTrip, APageFromContentPastTheLargestCoordinateReopens) {
  // No page size given: the page is the content's extent, stroke included.
  OpenResult r = ReadSvg(
      "<svg xmlns='http://www.w3.org/2000/svg'><path d='M0 0 L1e7 1e7' style='stroke:red;stroke-width:400'/></svg>",
      "edge.svg", ".");
  ASSERT_TRUE(r.doc) << r.error;
  auto again = Reopen(*r.doc);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->PageWidth(), r.doc->PageWidth());
  EXPECT_EQ(Describe(*again), Describe(*r.doc));
}

// Without a page size the page comes from the content and the document is
// flipped into it: a stroke that reaches far above the geometry, or content
// spread far below zero, must not push the lowest point out of range, or
// the saved file would not open again.
TEST(SvgRoundTrip, APageFromContentKeepsTheLowestPointInRange) {
  const char* documents[] = {
      "<svg><path d='M6-3' style='stroke:#000;stroke-width:66666625'/></svg>",
      "<svg><path d='M0 -9e6 L10 9e6' style='stroke:#000'/></svg>",
  };
  for (const char* text : documents) {
    OpenResult r = ReadSvg(text, "page.svg", ".");
    ASSERT_TRUE(r.doc) << text << ": " << r.error;
    auto again = Reopen(*r.doc);
    ASSERT_TRUE(again) << text;
    EXPECT_EQ(Describe(*again), Describe(*r.doc)) << text;
  }
  // Geometry that spans the whole range below zero cannot be flipped into a page.
  OpenResult r = ReadSvg("<svg><path d='M0 -13333333.333 L10 0' style='stroke:#000'/></svg>", "page.svg", ".");
  EXPECT_FALSE(r.doc);
  EXPECT_NE(r.error.find("coordinate out of range"), std::string::npos) << r.error;
}

// A dieline that Inkscape wrote, changed one way at a time and saved: only
// the elements of what changed differ from the file, and the change reads back.
TEST(SvgRoundTrip, SavingRewritesOnlyWhatChanged) {
  const std::string fixture = std::string(VL_SOURCE_DIR) + "/tests/doc/fixtures/inkscape-dieline.svg";
  const std::string saved = (vltest::TestTempDir("svgsave") / "saved.svg").string();
  const double mm = 72 / 25.4;
  struct Case {
    const char* what;
    std::function<void(Document&)> change;
    std::set<std::string> differing;  // the ids in the lines that differ
  } cases[] = {
      {"nothing", [](Document&) {}, {}},
      {"a rectangle moved",
       [&](Document& d) { d.TransformArt(ById(d, "rect-outline"), Matrix::Translate(mm, 0), false); },
       {"rect-outline"}},
      {"an arc moved", [&](Document& d) { d.TransformArt(ById(d, "path-arc"), Matrix::Translate(0, mm), false); },
       {"path-arc"}},
      // A kept element goes into a wrapper that places it.
      {"a text moved", [&](Document& d) { d.TransformArt(ById(d, "text-lid"), Matrix::Translate(0, mm), false); },
       {"svg5", "layer3"}},
      {"a stroke recoloured",
       [](Document& d) {
         Art* a = ById(d, "crease-right");
         PathStyle st = a->Style();
         st.stroke.color = {1, 0, 1};
         d.SetStyle(a, st);
       },
       {"crease-right"}},
      {"an ellipse deleted", [](Document& d) { d.DisposeArt(ById(d, "path-ellipse")); }, {"layer3"}},
      {"a layer hidden", [](Document& d) { d.SetLayerVisible(d.FindLayer("Crease"), false); }, {"layer2"}},
      {"a tag set", [](Document& d) { d.SetTag(ById(d, "crease-left"), "VL3D_Order", "3"); }, {"svg5", "crease-left"}},
  };
  for (const Case& c : cases) {
    OpenResult r = OpenSvg(fixture);
    ASSERT_TRUE(r.doc) << r.error;
    c.change(*r.doc);
    const std::string expected = Describe(*r.doc);
    std::string error;
    ASSERT_TRUE(SaveSvg(*r.doc, saved, &error)) << error;
    std::set<std::string> differing;
    for (const std::string& line : vltest::XmlDifferences(fixture, saved)) {
      std::string where = line.substr(0, line.find(": "));
      differing.insert(where.substr(where.rfind('#') + 1));
    }
    EXPECT_EQ(differing, c.differing) << c.what;
    OpenResult again = OpenSvg(saved);
    ASSERT_TRUE(again.doc) << c.what << ": " << again.error;
    EXPECT_EQ(Describe(*again.doc), expected) << c.what;
  }
  // What a shape or an arc has become is a path: the shape's own attributes go.
  OpenResult r = OpenSvg(fixture);
  for (const char* id : {"rect-outline", "path-arc"}) r.doc->TransformArt(ById(*r.doc, id), Matrix::Scale(2, 2), true);
  pugi::xml_document xml;
  xml.load_string(WriteSvg(*r.doc).c_str());
  pugi::xml_node rect = xml.select_node("//*[@id='rect-outline']").node();
  EXPECT_STREQ(rect.name(), "path");
  EXPECT_FALSE(rect.attribute("width"));
  pugi::xml_node arc = xml.select_node("//*[@id='path-arc']").node();
  EXPECT_FALSE(arc.attribute("sodipodi:type"));
  EXPECT_FALSE(arc.attribute("sodipodi:cx"));
}

// Every element the writer makes has an id that no other element has.
TEST(SvgRoundTrip, MadeElementsHaveIdsOfTheirOwn) {
  OpenResult r = ReadSvg("<svg xmlns='http://www.w3.org/2000/svg' width='100pt' height='100pt'>"
                         "<path id='path1' d='M0 0 H10'/><g id='g2'/></svg>",
                         "ids.svg", ".");
  ASSERT_TRUE(r.doc) << r.error;
  Document& d = *r.doc;
  Layer* extra = nullptr;
  d.InsertLayer(nullptr, PaintOrder::AboveAll, &extra);
  d.SetLayerTitle(extra, "Cut");
  Art *g = nullptr, *p = nullptr;
  d.NewArt(ArtType::Group, PaintOrder::InsideOnTop, extra->Group(), &g);
  for (int i = 0; i < 3; ++i) d.NewArt(ArtType::Path, PaintOrder::InsideOnTop, g, &p), d.InsertSegments(p, 0, std::vector<Segment>{{}});
  pugi::xml_document xml;
  ASSERT_TRUE(xml.load_string(WriteSvg(d).c_str()));
  std::multiset<std::string> ids;
  for (pugi::xpath_node n : xml.select_nodes("//*[local-name()='g' or local-name()='path']")) {
    const char* id = n.node().attribute("id").as_string(nullptr);
    ASSERT_TRUE(id) << n.node().name();
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 2u + 1u + 1u + 3u + 1u);  // the file's two, Layer 1, Cut, the group, its paths
  for (const std::string& id : ids) EXPECT_EQ(ids.count(id), 1u) << id;
  EXPECT_EQ(ids.count("Cut"), 1u);  // a layer's id is its title where it can be
}

class SaveFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("vlsave-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(SaveFailure, MissingFolder) {
  Document d;
  std::string err, path = (dir_ / "no" / "such" / "out.svg").string();
  EXPECT_FALSE(SaveSvg(d, path, &err));
  EXPECT_EQ(err.rfind(path + ": cannot write in", 0), 0u) << err;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "no"));
}

TEST_F(SaveFailure, AFolderInTheWayLeavesNoTemporaryFile) {
  // The target is a folder: refused before anything is written.
  std::filesystem::create_directory(dir_ / "taken.svg");
  Document d;
  std::string err;
  EXPECT_FALSE(SaveSvg(d, (dir_ / "taken.svg").string(), &err));
  EXPECT_NE(err.find("is a folder"), std::string::npos) << err;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "taken.svg"));
}

TEST_F(SaveFailure, FolderThatIsAFile) {
  std::string file = (dir_ / "plain").string();
  { std::ofstream(file) << "x"; }
  Document d;
  std::string err;
  EXPECT_FALSE(SaveSvg(d, file + "/out.svg", &err));
  EXPECT_NE(err.find("Not a directory"), std::string::npos) << err;
}

// A disk that fills up in the middle of a save, made by a file size limit
// (with the signal that would end the process ignored, as a full disk has
// none): the save fails with the system's reason, the file that was there is
// untouched, and no temporary file stays behind.
TEST_F(SaveFailure, ADiskThatFillsUpKeepsTheOldFile) {
  std::string d = "M0 0";
  for (int i = 1; i < 20000; i++) d += " L" + std::to_string(i % 500) + " " + std::to_string(i % 300);
  OpenResult big = ReadSvg("<svg xmlns='http://www.w3.org/2000/svg' width='600pt' height='400pt'><path d='" + d +
                               "' style='stroke:black;fill:none'/></svg>",
                           "big.svg", ".");
  ASSERT_TRUE(big.doc) << big.error;
  const std::string path = (dir_ / "kept.svg").string();
  { std::ofstream(path) << "the earlier save"; }

  rlimit before;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  small.rlim_cur = 16 * 1024;
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string err;
  bool saved = SaveSvg(*big.doc, path, &err);
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(saved);
  EXPECT_NE(err.find("write failed: File too large"), std::string::npos) << err;
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the earlier save");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

TEST_F(SaveFailure, SuccessLeavesOnlyTheFile) {
  std::string path = (dir_ / "ok.svg").string();
  Document d;
  std::string err;
  ASSERT_TRUE(SaveSvg(d, path, &err)) << err;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
  EXPECT_TRUE(OpenSvg(path).doc);
}

}  // namespace
}  // namespace vlhost
