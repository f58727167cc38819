// Opening SVG: units and coordinate conversion, transforms, shapes, styles and
// the cascade, layers and their states, tags, <use>, images, and bad input.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "image_codec.h"
#include "svg_reader.h"
#include "svg_writer.h"
#include "tests/doc/art_lookup.h"

namespace vlhost {
namespace {

std::unique_ptr<Document> Read(const std::string& svg, std::vector<std::string>* warnings = nullptr) {
  OpenResult r = ReadSvg(svg, "test.svg", ".");
  EXPECT_EQ(r.error, "") << svg;
  if (warnings) *warnings = r.warnings;
  return std::move(r.doc);
}

std::string Wrap(const std::string& rootAttrs, const std::string& body) {
  return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:inkscape='http://www.inkscape.org/namespaces/inkscape' "
         "xmlns:sodipodi='http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd' "
         "xmlns:tag='urn:vlhost:tags' xmlns:vlhost='urn:vlhost' " +
         rootAttrs + ">" + body + "</svg>";
}

struct CoordCase {
  const char* name;
  std::string root;
  std::string body;
  double pageW, pageH;
  Point first;  // document point of the element "p"'s first anchor
};

class Coordinates : public ::testing::TestWithParam<CoordCase> {};

TEST_P(Coordinates, PageAndFirstAnchor) {
  const CoordCase& c = GetParam();
  auto d = Read(Wrap(c.root, c.body));
  ASSERT_TRUE(d);
  EXPECT_NEAR(d->PageWidth(), c.pageW, 1e-9);
  EXPECT_NEAR(d->PageHeight(), c.pageH, 1e-9);
  Art* p = ById(*d, "p");
  ASSERT_TRUE(p);
  Art* path = p->Type() == ArtType::CompoundPath ? p->FirstChild() : p;
  ASSERT_FALSE(path->Segments().empty());
  EXPECT_NEAR(path->Segments()[0].p.x, c.first.x, 1e-9) << c.name;
  EXPECT_NEAR(path->Segments()[0].p.y, c.first.y, 1e-9) << c.name;
}

const double kMm = 72 / 25.4;

INSTANTIATE_TEST_SUITE_P(
    Table, Coordinates,
    ::testing::Values(
        CoordCase{"pt", "width='200pt' height='100pt'", "<path id='p' d='M10 20 L0 0'/>", 200, 100, {7.5, 85}},
        CoordCase{"px user units", "width='200' height='100'", "<path id='p' d='M10 20'/>", 150, 75, {7.5, 60}},
        CoordCase{"mm with viewBox", "width='210mm' height='297mm' viewBox='0 0 210 297'",
                  "<path id='p' d='M10 20'/>", 210 * kMm, 297 * kMm, {10 * kMm, 277 * kMm}},
        CoordCase{"in", "width='2in' height='1in' viewBox='0 0 2 1'", "<path id='p' d='M1 0.25'/>", 144, 72,
                  {72, 54}},
        CoordCase{"cm and pc", "width='2.54cm' height='6pc' viewBox='0 0 10 10'", "<path id='p' d='M0 0'/>",
                  72, 72, {0, 72}},
        CoordCase{"viewBox offset", "width='100pt' height='100pt' viewBox='50 50 100 100'",
                  "<path id='p' d='M50 50'/>", 100, 100, {0, 100}},
        CoordCase{"viewBox meet centres", "width='200pt' height='100pt' viewBox='0 0 100 100'",
                  "<path id='p' d='M0 0'/>", 200, 100, {50, 100}},
        CoordCase{"viewBox none stretches", "width='200pt' height='100pt' viewBox='0 0 100 100' "
                  "preserveAspectRatio='none'", "<path id='p' d='M50 50'/>", 200, 100, {100, 50}},
        CoordCase{"viewBox only", "viewBox='0 0 400 200'", "<path id='p' d='M0 0'/>", 300, 150, {0, 150}},
        CoordCase{"nested transforms", "width='100pt' height='100pt' viewBox='0 0 100 100'",
                  "<g transform='translate(10,0)'><g transform='scale(2)'><path id='p' d='M5 5' "
                  "transform='translate(1 1)'/></g></g>",
                  100, 100, {22, 88}},
        CoordCase{"rotate about centre", "width='100pt' height='100pt' viewBox='0 0 100 100'",
                  "<path id='p' d='M60 50' transform='rotate(90 50 50)'/>", 100, 100, {50, 40}},
        CoordCase{"rotate(180) half", "width='100pt' height='100pt' viewBox='0 0 100 100'",
                  "<g transform='translate(50,50)'><path id='p' d='M-30 -10' transform='rotate(180, 0, 0)'/></g>",
                  100, 100, {80, 40}},
        CoordCase{"matrix and skew", "width='100pt' height='100pt' viewBox='0 0 100 100'",
                  "<path id='p' d='M10 10' transform='matrix(1 0 0 1 5 5) skewX(45)'/>", 100, 100, {25, 85}},
        CoordCase{"skewY", "width='100pt' height='100pt' viewBox='0 0 100 100'",
                  "<path id='p' d='M10 0' transform='skewY(45)'/>", 100, 100, {10, 90}},
        CoordCase{"rect shape", "width='100pt' height='100pt' viewBox='0 0 100 100'",
                  "<rect id='p' x='10' y='20' width='30' height='40'/>", 100, 100, {10, 80}},
        CoordCase{"line in mm units", "width='100pt' height='100pt'",
                  "<line id='p' x1='10mm' y1='0' x2='20' y2='0'/>", 100, 100, {10 * kMm, 100}},
        CoordCase{"no size: content extent", "", "<path id='p' d='M0 0 L100 200'/>", 75, 150, {0, 150}}));

TEST(SvgRead, ShapesBecomeClosedOrOpenPaths) {
  auto d = Read(Wrap("width='100pt' height='100pt' viewBox='0 0 100 100'",
                     "<rect id='r' x='0' y='0' width='10' height='10' rx='2'/>"
                     "<circle id='c' cx='50' cy='50' r='10'/>"
                     "<ellipse id='e' cx='50' cy='50' rx='10' ry='5'/>"
                     "<polyline id='pl' points='0,0 10,0 10,10'/>"
                     "<polygon id='pg' points='0 0 10 0 10 10'/>"
                     "<line id='l' x1='0' y1='0' x2='5' y2='5'/>"
                     "<rect id='zero' width='0' height='10'/>"));
  struct {
    const char* id;
    size_t anchors;
    bool closed;
  } want[] = {{"r", 8, true}, {"c", 4, true}, {"e", 4, true}, {"pl", 3, false}, {"pg", 3, true}, {"l", 2, false}};
  for (auto& w : want) {
    Art* a = ById(*d, w.id);
    ASSERT_TRUE(a) << w.id;
    EXPECT_EQ(a->Type(), ArtType::Path);
    EXPECT_EQ(a->Segments().size(), w.anchors) << w.id;
    EXPECT_EQ(a->Closed(), w.closed) << w.id;
  }
  EXPECT_EQ(ById(*d, "zero"), nullptr);
  Rect cb = d->Bounds(ById(*d, "c"), false);
  EXPECT_NEAR(cb.left, 40, 1e-9);
  EXPECT_NEAR(cb.top, 60, 1e-9);
  Rect eb = d->Bounds(ById(*d, "e"), false);
  EXPECT_NEAR(eb.Height(), 10, 1e-9);
  Rect rb = d->Bounds(ById(*d, "r"), false);
  EXPECT_NEAR(rb.Width(), 10, 1e-9);
}

TEST(SvgRead, SeveralSubpathsMakeACompoundPath) {
  auto d = Read(Wrap("width='100pt' height='100pt'", "<path id='p' d='M0 0 L10 0 L10 10 Z M2 2 L4 2 L4 4 Z' "
                                                     "fill-rule='evenodd'/>"));
  Art* p = ById(*d, "p");
  ASSERT_EQ(p->Type(), ArtType::CompoundPath);
  ASSERT_TRUE(p->FirstChild() && p->FirstChild()->Above());
  EXPECT_EQ(p->FirstChild()->Above()->Above(), nullptr);
  EXPECT_TRUE(d->StyleOf(p).evenOdd);
}

TEST(SvgRead, StyleCascadeAndInheritance) {
  auto d = Read(Wrap("width='100pt' height='100pt' viewBox='0 0 100 100'",
                     "<style>path { stroke: blue } .cut { stroke: red; stroke-width: 2 } #special { stroke: lime }"
                     " g.box .cut { stroke-dasharray: 4 2 } .a, .b { fill: yellow }</style>"
                     "<g fill='green' stroke-width='3'>"
                     "  <path id='inherits' d='M0 0 L1 1'/>"
                     "  <path id='typeRule' d='M0 0 L1 1' stroke='black'/>"
                     "  <path id='classRule' class='cut' d='M0 0 L1 1'/>"
                     "  <path id='special' class='cut' d='M0 0 L1 1'/>"
                     "  <path id='inline' class='cut' style='stroke:#0000ff; fill:none' d='M0 0 L1 1'/>"
                     "  <path id='grouped' class='b' d='M0 0 L1 1'/>"
                     "</g>"
                     "<g class='box'><path id='descendant' class='cut' d='M0 0 L1 1'/></g>"
                     "<path id='hidden' style='display:none' d='M0 0 L1 1'/>"
                     "<path id='half' opacity='0.5' fill-opacity='0.5' stroke='black' d='M0 0 L1 1'/>"));
  auto st = [&](const char* id) { return ById(*d, id)->Style(); };
  Color red{1, 0, 0}, blue{0, 0, 1}, green{0, 128 / 255.0, 0}, lime{0, 1, 0}, yellow{1, 1, 0};
  EXPECT_EQ(st("inherits").fill.color, green);
  EXPECT_EQ(st("inherits").stroke.color, blue);  // the type rule
  EXPECT_DOUBLE_EQ(st("inherits").strokeWidth, 3);
  EXPECT_EQ(st("typeRule").stroke.color, blue);  // CSS beats a presentation attribute
  EXPECT_EQ(st("classRule").stroke.color, red);  // class beats type
  EXPECT_DOUBLE_EQ(st("classRule").strokeWidth, 2);
  EXPECT_EQ(st("special").stroke.color, lime);  // id beats class
  EXPECT_EQ(st("inline").stroke.color, blue);   // style attribute beats every rule
  EXPECT_FALSE(st("inline").fill.on);
  EXPECT_EQ(st("grouped").fill.color, yellow);
  ASSERT_EQ(st("descendant").dash.size(), 2u);
  EXPECT_NEAR(st("descendant").dash[0], 4, 1e-9);
  EXPECT_NEAR(st("descendant").dash[1], 2, 1e-9);
  EXPECT_TRUE(st("classRule").dash.empty());
  EXPECT_TRUE(ById(*d, "hidden")->UserAttrs() & kArtHidden);
  EXPECT_DOUBLE_EQ(st("half").fill.opacity, 0.25);
  EXPECT_DOUBLE_EQ(st("half").stroke.opacity, 0.5);
  EXPECT_EQ(st("half").stroke.color, blue);
}

TEST(SvgRead, StrokeWidthScalesWithTransformsAndUnits) {
  auto d = Read(Wrap("width='100mm' height='100mm' viewBox='0 0 100 100'",
                     "<g transform='scale(2)'><path id='p' stroke='black' stroke-width='0.5' d='M0 0 L1 1'/></g>"));
  EXPECT_NEAR(ById(*d, "p")->Style().strokeWidth, 1 * kMm, 1e-9);
}

TEST(SvgRead, LayersOrderTitlesStatesAndTags) {
  auto d = Read(Wrap("width='100pt' height='100pt'",
                     "<g inkscape:groupmode='layer' inkscape:label='Artwork' id='l1'><path id='a' d='M0 0'/></g>"
                     "<g inkscape:groupmode='layer' inkscape:label='Crease' style='display:none' "
                     "sodipodi:insensitive='true'>"
                     "<path id='c' tag:VL3D_Dir='outside' tag:VL3D_Angle='90' d='M0 0 L1 0'/></g>"
                     "<g inkscape:groupmode='layer' inkscape:label='Cut' vlhost:printing='false'>"
                     "<path id='k' sodipodi:insensitive='true' d='M0 0'/></g>"));
  ASSERT_EQ(d->LayerCount(), 3u);
  EXPECT_EQ(d->LayerAt(0)->Title(), "Cut");  // the last layer group is the topmost
  EXPECT_EQ(d->LayerAt(1)->Title(), "Crease");
  EXPECT_EQ(d->LayerAt(2)->Title(), "Artwork");
  EXPECT_EQ(d->LayerAt(2)->Id(), "l1");
  EXPECT_FALSE(d->LayerAt(0)->Printing());
  EXPECT_TRUE(d->LayerAt(0)->Visible());
  EXPECT_FALSE(d->LayerAt(1)->Visible());
  EXPECT_FALSE(d->LayerAt(1)->Editable());
  EXPECT_EQ(d->CurrentLayer(), d->LayerAt(0));
  std::string v;
  EXPECT_EQ(d->GetTag(ById(*d, "c"), "VL3D_Dir", &v), kNoErr);
  EXPECT_EQ(v, "outside");
  EXPECT_EQ(d->GetTag(ById(*d, "c"), "VL3D_Order", &v), kTagNotFoundErr);
  EXPECT_TRUE(ById(*d, "k")->UserAttrs() & kArtLocked);
  EXPECT_FALSE(ById(*d, "c")->UserAttrs() & kArtHidden);  // the layer is hidden, not its art
}

TEST(SvgRead, UnlayeredContentGoesIntoLayer1) {
  auto d = Read(Wrap("width='10pt' height='10pt'", "<path id='a' d='M0 0'/><g><path d='M1 1'/></g>"));
  ASSERT_EQ(d->LayerCount(), 1u);
  EXPECT_EQ(d->LayerAt(0)->Title(), "Layer 1");
  EXPECT_EQ(d->LayerArtSet(d->LayerAt(0)).size(), 3u);
}

TEST(SvgRead, TagPrefixFollowsTheNamespace) {
  auto d = Read("<svg xmlns='http://www.w3.org/2000/svg' xmlns:t='urn:vlhost:tags' width='10pt' height='10pt'>"
                "<path id='a' t:VL3D_Order='3' d='M0 0'/></svg>");
  std::string v;
  EXPECT_EQ(d->GetTag(ById(*d, "a"), "VL3D_Order", &v), kNoErr);
  EXPECT_EQ(v, "3");
}

// A plain SVG save keeps neither inkscape:groupmode nor inkscape:label: the
// layers named after their roles are found by their ids.
TEST(SvgRead, APlainSvgSaveKeepsTheRoleLayers) {
  OpenResult r = OpenSvg(std::string(VL_SOURCE_DIR) + "/tests/doc/fixtures/inkscape-plain-layers.svg");
  ASSERT_TRUE(r.doc) << r.error;
  const Document& d = *r.doc;
  ASSERT_EQ(d.LayerCount(), 4u);  // and one for the Artwork layer, a plain group now
  EXPECT_EQ(d.LayerAt(0)->Title(), "VL3D_Base");
  EXPECT_EQ(d.LayerAt(1)->Title(), "Crease");
  EXPECT_EQ(d.LayerAt(2)->Title(), "Cut");
  EXPECT_FALSE(d.LayerAt(0)->Printing());
  EXPECT_EQ(d.LayerOfArt(ById(d, "outline")), d.FindLayer("Cut"));
  EXPECT_EQ(ById(d, "fold")->Tags().at("VL3D_Angle"), "45.000000");
  const Art* marker = ById(d, "base-marker");
  ASSERT_TRUE(marker);
  EXPECT_EQ(d.LayerOfArt(marker), d.FindLayer("VL3D_Base"));
  EXPECT_EQ(marker->Tags().at("VL3D_BasePoint_h"), "85.0390");
  EXPECT_NE(d.LayerOfArt(ById(d, "print")), nullptr);
}

TEST(SvgRead, TopLevelGroupsNamedAfterARoleAreLayers) {
  struct Case {
    const char* group;
    const char* layer;  // title of the layer it makes, or null
  } cases[] = {
      {"<g id='Crease'>", "Crease"},
      {"<g inkscape:label='CUT' id='g7'>", "CUT"},
      {"<g id='artwork'>", "artwork"},
      {"<g id='VL3D_Base'>", "VL3D_Base"},
      {"<g id='Cuts'>", nullptr},
      {"<g inkscape:label='Crease lines'>", nullptr},
  };
  for (const Case& c : cases) {
    auto d = Read(Wrap("width='100pt' height='100pt'",
                       std::string(c.group) + "<path id='p' d='M0 0 H10'/></g><path id='loose' d='M0 5 H10'/>"));
    ASSERT_TRUE(d);
    const Layer* l = d->LayerOfArt(ById(*d, "p"));
    if (c.layer) {
      EXPECT_EQ(l->Title(), c.layer) << c.group;
      EXPECT_NE(d->LayerOfArt(ById(*d, "loose")), l) << c.group;
    } else {
      EXPECT_EQ(d->LayerCount(), 1u) << c.group;
      EXPECT_EQ(ById(*d, "p")->Parent()->Parent(), l->Group()) << c.group;  // a group in "Layer 1"
    }
  }
}

TEST(SvgRead, UseClonesAreExpanded) {
  auto d = Read(Wrap("width='100pt' height='100pt' viewBox='0 0 100 100' xmlns:xlink='http://www.w3.org/1999/xlink'",
                     "<defs><path id='flap' d='M0 0 L10 0' stroke='red'/></defs>"
                     "<use id='u1' xlink:href='#flap' x='20' y='0'/>"
                     "<use id='u2' href='#flap' transform='translate(0 50)'/>"
                     "<use id='loop' href='#loop'/>"));
  Art* u1 = ById(*d, "u1");
  ASSERT_TRUE(u1);
  EXPECT_EQ(u1->Type(), ArtType::Group);
  Art* clone = u1->FirstChild();
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->Id(), "");
  EXPECT_NEAR(clone->Segments()[0].p.x, 20, 1e-9);
  EXPECT_NEAR(ById(*d, "u2")->FirstChild()->Segments()[0].p.y, 50, 1e-9);
  EXPECT_EQ(ById(*d, "u2")->FirstChild()->Style().stroke.color, (Color{1, 0, 0}));
}

TEST(SvgRead, TextIsKeptUnmodelled) {
  auto d = Read(Wrap("width='100pt' height='100pt'", "<text id='t' x='5' y='5'>Lid <tspan>A</tspan></text>"));
  Art* t = ById(*d, "t");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Type(), ArtType::Foreign);
  EXPECT_NE(t->ForeignXml().find("<tspan>A</tspan>"), std::string::npos);
}

TEST(SvgRead, EmbeddedPngBecomesRasterArt) {
  // A 2×1 PNG: red, blue.
  Image img{2, 1, 3, {255, 0, 0, 0, 0, 255}};
  std::vector<uint8_t> bytes;
  std::string err;
  ASSERT_TRUE(EncodePng(img, &bytes, &err)) << err;
  std::string png = Base64Encode(bytes);
  auto d = Read(Wrap("width='100pt' height='100pt' viewBox='0 0 100 100'",
                     std::string("<image id='i' x='10' y='10' width='20' height='10' preserveAspectRatio='none' "
                                 "href='data:image/png;base64,") + png + "'/>"));
  Art* i = ById(*d, "i");
  ASSERT_TRUE(i);
  ASSERT_EQ(i->Type(), ArtType::Raster);
  EXPECT_EQ(i->Raster().Width(), 2);
  EXPECT_EQ(i->Raster().Height(), 1);
  EXPECT_EQ(i->Raster().channels, 3);
  EXPECT_EQ(i->Pixels()[0], 255);
  EXPECT_EQ(i->Pixels()[5], 255);
  Rect b = d->Bounds(i, false);
  EXPECT_NEAR(b.left, 10, 1e-9);
  EXPECT_NEAR(b.right, 30, 1e-9);
  EXPECT_NEAR(b.top, 90, 1e-9);
  EXPECT_NEAR(b.bottom, 80, 1e-9);
}

TEST(SvgRead, GarbageInPathDataWarnsAndKeepsTheValidPart) {
  std::vector<std::string> w;
  auto d = Read(Wrap("width='100pt' height='100pt'", "<path id='p' d='M0 0 L10 0 L10 @ L20 20'/>"), &w);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_NE(w[0].find("test.svg"), std::string::npos);
  EXPECT_NE(w[0].find("\"p\""), std::string::npos);
  EXPECT_EQ(ById(*d, "p")->Segments().size(), 2u);
}

TEST(SvgRead, ManyAnchorsAreKept) {
  std::string dd = "M0 0";
  for (int i = 1; i <= 33000; ++i) dd += " L" + std::to_string(i % 500) + " " + std::to_string(i / 500);
  auto d = Read(Wrap("width='600pt' height='600pt'", "<path id='p' d='" + dd + "'/>"));
  EXPECT_EQ(ById(*d, "p")->Segments().size(), 33001u);
}

// Groups nested n deep around one square, inside a layer or loose.
std::string Nested(size_t n, bool layered) {
  std::string open, close;
  for (size_t i = 0; i < n; ++i) open += "<g>", close += "</g>";
  std::string body = open + "<path id='deep' d='M0 0 H10 V10 Z'/>" + close;
  if (layered) body = "<g inkscape:groupmode='layer' inkscape:label='Cut'>" + body + "</g>";
  return Wrap("width='100pt' height='100pt'", body);
}

// Nesting up to the documented depth reads without exhausting the call stack,
// saves and opens again; one level more is refused.
TEST(SvgRead, GroupsNestedToTheLimitOpenAndOneMoreIsRefused) {
  for (bool layered : {false, true}) {
    auto d = Read(Nested(kMaxGroupNesting, layered));
    ASSERT_TRUE(d);
    const Art* deep = ById(*d, "deep");
    ASSERT_TRUE(deep);
    size_t depth = 0;
    for (const Art* a = deep->Parent(); !a->OwnerLayer(); a = a->Parent()) ++depth;
    EXPECT_EQ(depth, kMaxGroupNesting);
    OpenResult again = ReadSvg(WriteSvg(*d), "saved.svg", ".");
    ASSERT_TRUE(again.doc) << again.error;
    EXPECT_TRUE(ById(*again.doc, "deep"));

    OpenResult r = ReadSvg(Nested(kMaxGroupNesting + 1, layered), "nest.svg", ".");
    EXPECT_FALSE(r.doc);
    EXPECT_EQ(r.error, "nest.svg: groups nested too deeply");
  }
}

// Clones of clones: `levels` groups of `fanOut` references each to the level
// below, the lowest a path with `padding` blanks in its data.
std::string FanOut(int levels, int fanOut, size_t padding = 0) {
  std::string s = "<defs><path id='l0' d='M0 0" + std::string(padding, ' ') + "L1 1' stroke='red'/>";
  for (int l = 1; l <= levels; ++l) {
    s += "<g id='l" + std::to_string(l) + "'>";
    for (int i = 0; i < fanOut; ++i) s += "<use xlink:href='#l" + std::to_string(l - 1) + "'/>";
    s += "</g>";
  }
  s += "</defs><use xlink:href='#l" + std::to_string(levels) + "'/>";
  return Wrap("xmlns:xlink='http://www.w3.org/1999/xlink' width='100pt' height='100pt'", s);
}

TEST(SvgRead, UseFanOutIsBoundedBeforeAnyArtIsMade) {
  auto d = Read(FanOut(4, 10));  // 10 000 clones of the path
  ASSERT_TRUE(d);
  EXPECT_EQ(d->MatchingArt(ArtType::Path, 0, 0).size(), 10000u);

  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {FanOut(7, 10), "too much art: more than 100000 elements with <use> clones expanded"},
      // 4 MB of path data cloned 16 times.
      {FanOut(2, 4, size_t(4) << 20), "too much art: more than 64 MB of path data with <use> clones expanded"},
  };
  for (const Case& c : cases) {
    OpenResult r = ReadSvg(c.text, "fan.svg", ".");
    EXPECT_FALSE(r.doc);
    EXPECT_EQ(r.error, std::string("fan.svg: ") + c.message);
  }
  // Found by fuzzing: references that close a cycle are skipped only where they
  // close it, so the clones are counted along the paths that reading takes.
  const std::string cycle = std::string(VL_SOURCE_DIR) + "/fuzz/seeds/svg/use-cycle-fan-out.svg";
  OpenResult r = OpenSvg(cycle);
  EXPECT_FALSE(r.doc);
  EXPECT_EQ(r.error, cycle + ": too much art: more than 100000 elements with <use> clones expanded");
}

// An arc whose radii underflow when squared: the radii grow until the arc
// fits, as for any radii too small, instead of coordinates that are not numbers.
TEST(SvgRead, AnArcWithVanishingRadiiIsDrawn) {
  auto d = Read(Wrap("width='100pt' height='100pt' viewBox='0 0 100 100'",
                     "<path id='arc' d='M0,0 A 1e-200 1e-200 0 0 1 10,10' stroke='red' fill='none'/>"));
  ASSERT_TRUE(d);
  const auto& s = ById(*d, "arc")->Segments();
  ASSERT_EQ(s.size(), 3u);  // a half circle over the chord, in two quarters
  // Around the chord's middle (5, 95 in document points), radius half the chord.
  for (const Segment& g : s) EXPECT_NEAR(std::hypot(g.p.x - 5, g.p.y - 95), std::sqrt(50.0), 1e-9);
}

struct BadCase {
  const char* name;
  std::string text;
  const char* message;  // part of the error
};

class BadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInput, IsRejectedWithAClearMessage) {
  OpenResult r = ReadSvg(GetParam().text, "bad.svg", ".");
  EXPECT_EQ(r.doc, nullptr);
  EXPECT_EQ(r.error.rfind("bad.svg: ", 0), 0u) << r.error;
  EXPECT_NE(r.error.find(GetParam().message), std::string::npos) << r.error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadInput,
    ::testing::Values(
        BadCase{"not xml", "this is not xml at all", "malformed XML"},
        BadCase{"malformed", "<svg xmlns='http://www.w3.org/2000/svg'>\n<g>\n<path d='M0 0'></g></svg>",
                "malformed XML at line 3"},
        BadCase{"not svg", "<html><body/></html>", "not an SVG document (root element <html>)"},
        BadCase{"unknown unit", "<svg xmlns='http://www.w3.org/2000/svg' width='10furlong' height='5mm'/>",
                "unknown unit 'furlong'"},
        BadCase{"bad viewBox", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 -5 10'/>", "bad viewBox"},
        BadCase{"page from a huge viewBox", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 25555535 2'/>",
                "page size out of range"},
        BadCase{"page width beyond the largest coordinate",
                "<svg xmlns='http://www.w3.org/2000/svg' width='10000001pt' height='5pt'/>", "bad page width"},
        BadCase{"infinite number",
                "<svg xmlns='http://www.w3.org/2000/svg' width='10pt' height='10pt'><path d='M0 0 L1e400 0'/></svg>",
                "non-finite"},
        BadCase{"nan in transform",
                "<svg xmlns='http://www.w3.org/2000/svg' width='10pt' height='10pt'>"
                "<path d='M0 0' transform='translate(nan 0)'/></svg>",
                "non-finite"},
        BadCase{"huge coordinate",
                "<svg xmlns='http://www.w3.org/2000/svg' width='10pt' height='10pt'><path d='M0 0 L1e30 0'/></svg>",
                "out of range"},
        BadCase{"huge points",
                "<svg xmlns='http://www.w3.org/2000/svg' width='10pt' height='10pt'>"
                "<polygon points='0,0 1e300,1e300 5,5'/></svg>",
                "out of range"}));

class BadFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("vldoc-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(BadFile, MissingFile) {
  std::string p = (dir_ / "nope.svg").string();
  OpenResult r = OpenSvg(p);
  EXPECT_EQ(r.doc, nullptr);
  EXPECT_EQ(r.error, p + ": No such file or directory");
}

TEST_F(BadFile, HundredMegabyteFileIsRefusedUnread) {
  std::string p = (dir_ / "huge.svg").string();
  { std::ofstream(p) << "<svg/>"; }
  ASSERT_EQ(::truncate(p.c_str(), 100l << 20), 0);  // sparse: no 100 MB written
  OpenResult r = OpenSvg(p);
  EXPECT_EQ(r.doc, nullptr);
  EXPECT_NE(r.error.find("too large (100.0 MB"), std::string::npos) << r.error;
}

TEST_F(BadFile, FolderIsNotAFile) {
  OpenResult r = OpenSvg(dir_.string());
  EXPECT_EQ(r.doc, nullptr);
  EXPECT_NE(r.error.find("folder"), std::string::npos);
}

// Opening a FIFO blocked until something wrote to it; an image reference to
// one hung the reader.
TEST_F(BadFile, AFifoIsRefusedWithoutWaiting) {
  std::string fifo = (dir_ / "pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  OpenResult r = OpenSvg(fifo);
  EXPECT_EQ(r.doc, nullptr);
  EXPECT_NE(r.error.find("not a regular file"), std::string::npos) << r.error;
  r = ReadSvg("<svg xmlns='http://www.w3.org/2000/svg' width='10pt' height='10pt'><image href='pipe' "
              "width='5' height='5'/></svg>",
              "image.svg", dir_.string());
  ASSERT_TRUE(r.doc) << r.error;
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_NE(r.warnings[0].find("not a regular file"), std::string::npos) << r.warnings[0];
}

}  // namespace
}  // namespace vlhost
