// The DXF reader: units, entity kinds, blocks, layers, styles and bad input,
// on small drawings written here; and the formats chosen by content.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "document_open.h"
#include "dxf_reader.h"
#include "tests/doc/art_lookup.h"

namespace vlhost {
namespace {

const double kMm = 72 / 25.4;

// A DXF file: HEADER variables, TABLES, BLOCKS and ENTITIES given as pair text
// ("0\nLINE\n8\nCUT\n...").
std::string Dxf(const std::string& entities, const std::string& header = "9\n$INSUNITS\n70\n4\n",
                const std::string& tables = "", const std::string& blocks = "") {
  return "0\nSECTION\n2\nHEADER\n" + header + "0\nENDSEC\n0\nSECTION\n2\nTABLES\n" + tables +
         "0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities +
         "0\nENDSEC\n0\nEOF\n";
}

std::string Line(double x1, double y1, double x2, double y2, const std::string& more = "8\nCUT\n") {
  char buf[200];
  std::snprintf(buf, sizeof buf, "0\nLINE\n%s10\n%g\n20\n%g\n11\n%g\n21\n%g\n", more.c_str(), x1, y1, x2, y2);
  return buf;
}

std::vector<const Art*> Paths(const Document& d) {
  std::vector<const Art*> out;
  for (size_t i = 0; i < d.LayerCount(); ++i)
    for (Art* a : d.LayerArtSet(d.LayerAt(i)))
      if (a->Type() == ArtType::Path) out.push_back(a);
  return out;
}

TEST(DxfUnits, HeaderDecidesThePointsOfADrawingUnit) {
  struct Case {
    const char* header;
    double points;  // of one drawing unit
    bool warned;
  } cases[] = {
      {"9\n$INSUNITS\n70\n4\n", kMm, false},
      {"9\n$INSUNITS\n70\n1\n", 72, false},
      {"9\n$INSUNITS\n70\n5\n", 10 * kMm, false},
      {"9\n$INSUNITS\n70\n0\n9\n$MEASUREMENT\n70\n0\n", 72, false},
      {"9\n$MEASUREMENT\n70\n1\n", kMm, false},
      {"", kMm, true},
  };
  for (const Case& c : cases) {
    OpenResult r = ReadDxf(Dxf(Line(0, 0, 10, 0), c.header), "u.dxf");
    ASSERT_TRUE(r.doc) << r.error;
    auto paths = Paths(*r.doc);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_NEAR(Extent(paths[0]).Width(), 10 * c.points, 1e-9) << c.header;
    EXPECT_EQ(!r.warnings.empty(), c.warned) << c.header;
  }
}

TEST(DxfEntities, CurvesAreDrawnWhereTheyLie) {
  // A bulge of 1 is a half circle, counter-clockwise from start to end: from
  // (0, 0) to (10, 0) it dips to y = -5. A reference line marks y = 0.
  std::string lw = "0\nLWPOLYLINE\n8\nCUT\n90\n2\n70\n0\n10\n0\n20\n0\n42\n1\n10\n10\n20\n0\n";
  OpenResult r = ReadDxf(Dxf(lw + Line(-20, 0, -15, 0)), "b.dxf");
  ASSERT_TRUE(r.doc) << r.error;
  auto paths = Paths(*r.doc);
  ASSERT_EQ(paths.size(), 2u);
  Rect arc = Extent(paths[0]), ref = Extent(paths[1]);
  EXPECT_NEAR(arc.Width(), 10 * kMm, 1e-6);
  EXPECT_NEAR(ref.bottom - arc.bottom, 5 * kMm, 1e-6);
  // Every anchor of the arc lies on its circle.
  Point centre{(arc.left + arc.right) / 2, ref.bottom};
  for (const Segment& s : paths[0]->Segments())
    EXPECT_NEAR(std::hypot(s.p.x - centre.x, s.p.y - centre.y), 5 * kMm, 1e-6);

  // A circle whose coordinate system looks down (-z) is mirrored in x.
  std::string circle = "0\nCIRCLE\n8\nCUT\n10\n10\n20\n0\n40\n2\n230\n-1\n";
  r = ReadDxf(Dxf(circle + Line(0, 0, 0, 1)), "m.dxf");
  ASSERT_TRUE(r.doc) << r.error;
  paths = Paths(*r.doc);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_TRUE(paths[0]->Closed());
  EXPECT_NEAR((Extent(paths[0]).left + Extent(paths[0]).right) / 2 - Extent(paths[1]).left, -10 * kMm, 1e-6);

  // An ellipse 8 x 2 turned by its major axis (0, 4).
  std::string ellipse = "0\nELLIPSE\n8\nCUT\n10\n0\n20\n0\n11\n0\n21\n4\n40\n0.25\n41\n0\n42\n6.283185307\n";
  r = ReadDxf(Dxf(ellipse), "e.dxf");
  ASSERT_TRUE(r.doc) << r.error;
  Rect e = Extent(Paths(*r.doc)[0]);
  EXPECT_NEAR(e.Width(), 2 * kMm, 1e-6);
  EXPECT_NEAR(e.Height(), 8 * kMm, 1e-6);
}

TEST(DxfEntities, SplinesBecomeTheirBezierPieces) {
  // A clamped cubic with four control points is one cubic with those points.
  std::string cubic =
      "0\nSPLINE\n8\nCUT\n70\n8\n71\n3\n72\n8\n73\n4\n40\n0\n40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n40\n1\n"
      "10\n0\n20\n0\n10\n1\n20\n2\n10\n3\n20\n2\n10\n4\n20\n0\n";
  OpenResult r = ReadDxf(Dxf(cubic), "s.dxf");
  ASSERT_TRUE(r.doc) << r.error;
  const auto& segs = Paths(*r.doc)[0]->Segments();
  ASSERT_EQ(segs.size(), 2u);
  EXPECT_NEAR(segs[0].out.x - segs[0].p.x, 1 * kMm, 1e-6);
  EXPECT_NEAR(segs[0].out.y - segs[0].p.y, 2 * kMm, 1e-6);
  EXPECT_NEAR(segs[1].in.x - segs[0].p.x, 3 * kMm, 1e-6);
  EXPECT_NEAR(segs[1].p.x - segs[0].p.x, 4 * kMm, 1e-6);

  // A uniform cubic of five points splits at its inner knot into two cubics
  // that meet smoothly, starting and ending at the end points.
  std::string two =
      "0\nSPLINE\n8\nCUT\n71\n3\n40\n0\n40\n0\n40\n0\n40\n0\n40\n1\n40\n2\n40\n2\n40\n2\n40\n2\n"
      "10\n0\n20\n0\n10\n1\n20\n1\n10\n2\n20\n0\n10\n3\n20\n1\n10\n4\n20\n0\n";
  r = ReadDxf(Dxf(two), "s2.dxf");
  ASSERT_TRUE(r.doc) << r.error;
  const auto& s2 = Paths(*r.doc)[0]->Segments();
  ASSERT_EQ(s2.size(), 3u);
  EXPECT_NEAR(s2[2].p.x - s2[0].p.x, 4 * kMm, 1e-6);
  double cross = (s2[1].p.x - s2[1].in.x) * (s2[1].out.y - s2[1].p.y) -
                 (s2[1].p.y - s2[1].in.y) * (s2[1].out.x - s2[1].p.x);
  EXPECT_NEAR(cross, 0, 1e-9);
}

TEST(DxfBlocks, InsertsPlaceTheirBlockWithItsArrayAndTheInsertsLayer) {
  std::string blocks =
      "0\nBLOCK\n8\n0\n2\nSQ\n10\n1\n20\n1\n" + Line(1, 1, 2, 1, "8\n0\n") + Line(1, 1, 1, 2, "8\nCREASE\n") + "0\nENDBLK\n";
  // Three columns 10 apart, two rows 20 apart, turned by 90°, twice as large.
  std::string insert = "0\nINSERT\n8\nCUT\n2\nSQ\n10\n100\n20\n0\n41\n2\n42\n2\n50\n90\n70\n3\n71\n2\n44\n10\n45\n20\n";
  OpenResult r = ReadDxf(Dxf(insert, "9\n$INSUNITS\n70\n1\n", "", blocks), "i.dxf");
  ASSERT_TRUE(r.doc) << r.error;
  ASSERT_EQ(r.doc->LayerCount(), 2u);
  const Layer* cut = r.doc->FindLayer("CUT");
  const Layer* crease = r.doc->FindLayer("CREASE");
  ASSERT_TRUE(cut && crease);
  EXPECT_EQ(r.doc->LayerArtSet(cut).size(), 6u);  // layer "0" takes the insert's layer
  EXPECT_EQ(r.doc->LayerArtSet(crease).size(), 6u);
  // Turned by 90°: the block's x edge (length 1, scaled 2) runs along y; the
  // columns (10 apart) too, the rows (20 apart) along -x.
  Rect all;
  for (Art* a : r.doc->LayerArtSet(cut)) {
    Rect e = Extent(a);
    EXPECT_NEAR(e.Width(), 0, 1e-6);
    EXPECT_NEAR(e.Height(), 2 * 72, 1e-6);
    all.Add(e);
  }
  EXPECT_NEAR(all.Height(), (20 + 2) * 72, 1e-6);
  EXPECT_NEAR(all.Width(), 20 * 72, 1e-6);
}

TEST(DxfStyles, ByBlockMembersTakeTheInsertsResolvedLineTypeAndWeight) {
  std::string tables =
      "0\nTABLE\n2\nLTYPE\n0\nLTYPE\n2\nDASHED\n73\n2\n40\n0.75\n49\n0.5\n49\n-0.25\n0\nENDTAB\n"
      "0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nWIDE\n6\nDASHED\n370\n70\n0\nENDTAB\n";
  std::string blocks = "0\nBLOCK\n8\n0\n2\nB\n10\n0\n20\n0\n" + Line(0, 0, 1, 0, "8\n0\n6\nBYBLOCK\n370\n-2\n") +
                       "0\nENDBLK\n";
  struct Case {
    const char* insert;  // group pairs after the block name
    double widthMm;
    size_t dashes;
  } cases[] = {
      {"8\nWIDE\n", 0.7, 2},                          // BYLAYER: the insert's layer decides
      {"8\nWIDE\n370\n35\n6\nCONTINUOUS\n", 0.35, 0},  // the insert's own
      {"8\nPLAIN\n", 0.25, 0},                        // a layer without a table row
  };
  for (const Case& c : cases) {
    std::string insert = std::string("0\nINSERT\n2\nB\n") + c.insert + "10\n0\n20\n0\n";
    OpenResult r = ReadDxf(Dxf(insert, "9\n$INSUNITS\n70\n1\n", tables, blocks), "b.dxf");
    ASSERT_TRUE(r.doc) << r.error;
    std::vector<const Art*> paths = Paths(*r.doc);
    ASSERT_EQ(paths.size(), 1u) << c.insert;
    EXPECT_NEAR(paths[0]->Style().strokeWidth, c.widthMm * kMm, 1e-9) << c.insert;
    EXPECT_EQ(paths[0]->Style().dash.size(), c.dashes) << c.insert;
  }
}

TEST(DxfStyles, ColoursLineTypesAndLayerStatesFollowTheDrawing) {
  std::string tables =
      "0\nTABLE\n2\nLTYPE\n0\nLTYPE\n2\nDASHED\n73\n2\n40\n0.75\n49\n0.5\n49\n-0.25\n0\nENDTAB\n"
      "0\nTABLE\n2\nLAYER\n"
      "0\nLAYER\n2\nFOLD\n62\n5\n6\nDASHED\n70\n4\n"
      "0\nLAYER\n2\nHIDDEN\n62\n-3\n"
      "0\nLAYER\n2\nFROZEN\n62\n3\n70\n1\n0\nENDTAB\n";
  std::string entities = Line(0, 0, 1, 0, "8\nFOLD\n") + Line(0, 1, 1, 1, "8\nHIDDEN\n62\n1\n") +
                         Line(0, 2, 1, 2, "8\nFROZEN\n420\n1193046\n370\n50\n");
  OpenResult r = ReadDxf(Dxf(entities, "9\n$INSUNITS\n70\n1\n9\n$LTSCALE\n40\n2\n", tables), "t.dxf");
  ASSERT_TRUE(r.doc) << r.error;
  ASSERT_EQ(r.doc->LayerCount(), 3u);
  EXPECT_EQ(r.doc->LayerAt(0)->Title(), "FOLD");  // the table's first layer is topmost
  const Layer* fold = r.doc->FindLayer("FOLD");
  const Layer* hidden = r.doc->FindLayer("HIDDEN");
  const Layer* frozen = r.doc->FindLayer("FROZEN");
  EXPECT_TRUE(fold->Visible());
  EXPECT_FALSE(fold->Editable());
  EXPECT_FALSE(hidden->Visible());
  EXPECT_FALSE(frozen->Visible());
  const PathStyle& dashed = r.doc->LayerArtSet(fold)[0]->Style();
  EXPECT_EQ(dashed.stroke.color, (Color{0, 0, 1}));
  ASSERT_EQ(dashed.dash.size(), 2u);
  EXPECT_NEAR(dashed.dash[0], 0.5 * 2 * 72, 1e-9);  // inches, $LTSCALE 2
  EXPECT_NEAR(dashed.dash[1], 0.25 * 2 * 72, 1e-9);
  const PathStyle& red = r.doc->LayerArtSet(hidden)[0]->Style();
  EXPECT_EQ(red.stroke.color, (Color{1, 0, 0}));
  EXPECT_TRUE(red.dash.empty());
  EXPECT_NEAR(red.strokeWidth, 0.25 * kMm, 1e-9);
  const PathStyle& rgb = r.doc->LayerArtSet(frozen)[0]->Style();
  EXPECT_EQ(rgb.stroke.color, (Color{0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0}));
  EXPECT_NEAR(rgb.strokeWidth, 0.5 * kMm, 1e-9);
  EXPECT_FALSE(rgb.fill.on);
}

TEST(DxfEntities, WhatIsNotReadIsCountedInOneWarning) {
  std::string entities = Line(0, 0, 1, 0) + "0\nTEXT\n8\nCUT\n1\nhello\n0\nTEXT\n8\nCUT\n1\nagain\n0\nHATCH\n8\nCUT\n";
  OpenResult r = ReadDxf(Dxf(entities), "w.dxf");
  ASSERT_TRUE(r.doc) << r.error;
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0], "w.dxf: 3 entities were not read (HATCH 1, TEXT 2)");
}

TEST(DxfErrors, BadDrawingsAreRefusedWithTheirLine) {
  std::string selfInsert = "0\nBLOCK\n2\nLOOP\n10\n0\n20\n0\n0\nINSERT\n2\nLOOP\n0\nENDBLK\n";
  std::string bigBlock = "0\nBLOCK\n2\nB\n" + Line(0, 0, 1, 0) + "0\nENDBLK\n";
  struct Case {
    std::string text, error;
  } cases[] = {
      {"AutoCAD Binary DXF\r\n\x1a", "bad.dxf: binary DXF cannot be read; save the drawing as ASCII DXF"},
      {"0\nSECTION\n2\nENTITIES\nxx\nLINE\n", "bad.dxf: line 5: group code \"xx\" is not a number"},
      {Dxf("0\nLINE\n8\nCUT\n10\nabc\n"), "bad.dxf: line 31: \"abc\" is not a number"},
      {Dxf("0\nLINE\n8\nCUT\n10\n1e999\n"), "bad.dxf: line 31: number out of range"},
      {Dxf("0\nLINE\n8\nCUT\n62\n1e30\n"), "bad.dxf: line 31: \"1e30\" is not a whole number"},
      {Dxf(Line(0, 0, 1e7, 0)), "bad.dxf: line 27: coordinate out of range (beyond ±1e7 pt)"},
      {Dxf("0\nINSERT\n2\nLOOP\n", "", "", selfInsert),
       "bad.dxf: line 25: blocks nested too deeply (a block that inserts itself?)"},
      {Dxf("0\nINSERT\n2\nB\n70\n2000\n71\n1000\n", "", "", bigBlock),
       "bad.dxf: line 41: the drawing has more than 1000000 lines once its blocks are expanded"},
      {"0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n", "bad.dxf: line 5: a block without ENDBLK"},
  };
  for (const Case& c : cases) {
    OpenResult r = ReadDxf(c.text, "bad.dxf");
    EXPECT_FALSE(r.doc);
    EXPECT_EQ(r.error, c.error);
  }
}

TEST(DrawingFormats, TheContentDecidesTheReader) {
  EXPECT_EQ(SniffFormat(Dxf("")), DrawingFormat::Dxf);
  EXPECT_EQ(SniffFormat("999\nmade by hand\n  0\nSECTION\n"), DrawingFormat::Dxf);
  EXPECT_EQ(SniffFormat("AutoCAD Binary DXF\r\n"), DrawingFormat::Dxf);
  EXPECT_EQ(SniffFormat("\xEF\xBB\xBF  $BOF\r\nV2\r\n"), DrawingFormat::Cf2);
  EXPECT_EQ(SniffFormat("<?xml version=\"1.0\"?><svg/>"), DrawingFormat::Svg);
  EXPECT_EQ(SniffFormat("0\nLINE\n"), DrawingFormat::Svg);
  // A DXF named .svg opens as DXF, and an SVG named .dxf as SVG.
  OpenResult dxf = ReadDrawing(Dxf(Line(0, 0, 1, 0)), "drawing.svg", ".");
  ASSERT_TRUE(dxf.doc) << dxf.error;
  EXPECT_TRUE(dxf.doc->FindLayer("CUT"));
  OpenResult svg = ReadDrawing(
      "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><path d='M0,0 L5,5'/></svg>",
      "drawing.dxf", ".");
  ASSERT_TRUE(svg.doc) << svg.error;
  EXPECT_EQ(Paths(*svg.doc).size(), 1u);
}

}  // namespace
}  // namespace vlhost
