// Text drawn by the host's rasterizer: where the anchor and the baseline put
// it, what the font properties change, tspans with their own style and place,
// stroke and transforms, flowed text inside its region, a missing family's
// one warning, a saved text drawn again, and the shipped tuck-end box's title
// on the page and in a rasterized artwork set; characters placed by position
// lists, Inkscape's kerned and wrapped text, paragraphs in a <flowDiv>, text
// on a path, the font shorthand and stretch, decorations and baseline shifts,
// and the text's extent in the art's bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>

#include "file_io.h"
#include "rasterizer.h"
#include "svg_reader.h"
#include "svg_writer.h"

namespace vlhost {
namespace {

// A page of 200 × 100 points whose user units are points: pixel (x, y) of the
// 72 dpi rendering is user point (x, y).
std::string Page(const std::string& body) {
  return "<svg xmlns='http://www.w3.org/2000/svg' width='200pt' height='100pt' viewBox='0 0 200 100'>" + body +
         "</svg>";
}

using Colour = std::function<bool(const uint8_t*)>;
const Colour kRed = [](const uint8_t* p) { return p[0] > 150 && p[1] < 110 && p[2] < 110; };
const Colour kBlue = [](const uint8_t* p) { return p[2] > 150 && p[0] < 110 && p[1] < 110; };
const Colour kGreen = [](const uint8_t* p) { return p[1] > 120 && p[0] < 110 && p[2] < 110; };
const Colour kMagenta = [](const uint8_t* p) { return p[0] > 150 && p[2] > 150 && p[1] < 110; };

// The box of the pixels of a colour, and how many there are.
struct Ink {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1, count = 0;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  double CentreX() const { return (left + right) / 2.0; }
};

Ink InkOf(const Image& image, const Colour& colour) {
  Ink ink;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (colour(&image.pixels[((size_t)y * image.width + x) * image.channels])) {
        ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
        ink.count++;
      }
  return ink;
}

Image Render(const Document& doc) {
  Image image;
  std::string error;
  EXPECT_TRUE(RenderDocument(doc, Rect::FromEdges(0, 0, doc.PageWidth(), doc.PageHeight()), 72, true, &image, &error))
      << error;
  return image;
}

Image RenderSvg(const std::string& svg, std::vector<std::string>* warnings = nullptr) {
  OpenResult r = ReadSvg(svg, "text.svg", ".");
  EXPECT_TRUE(r.doc) << r.error;
  if (warnings) *warnings = r.warnings;
  return r.doc ? Render(*r.doc) : Image{};
}

Ink RedText(const std::string& attributes, const std::string& text = "HELLO") {
  return InkOf(RenderSvg(Page("<text " + attributes + ">" + text + "</text>")), kRed);
}

TEST(TextArt, TheAnchorAndTheBaselinePlaceTheText) {
  const struct {
    const char* anchor;
    double x;  // where the anchor puts the start, middle or end of the ink
  } cases[] = {{"start", 20}, {"middle", 100}, {"end", 180}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.anchor);
    Ink ink = RedText(std::string("x='") + std::to_string((int)c.x) +
                      "' y='60' style='font-family:DejaVu Sans;font-size:20px;fill:#ff0000;text-anchor:" + c.anchor +
                      "'");
    ASSERT_GT(ink.count, 100);
    double at = std::string(c.anchor) == "start" ? ink.left : std::string(c.anchor) == "end" ? ink.right : ink.CentreX();
    EXPECT_NEAR(at, c.x, 3);
    // Capitals stand on the baseline and rise about three quarters of the size.
    EXPECT_NEAR(ink.bottom, 59, 1.5);
    EXPECT_NEAR(ink.Height(), 15, 2);
    EXPECT_GT(ink.Width(), 50);
  }
}

TEST(TextArt, FontPropertiesChangeTheInk) {
  const std::string base = "x='10' y='60' style='font-family:DejaVu Sans;fill:#ff0000;font-size:20px";
  Ink plain = RedText(base + "'");
  Ink doubled = RedText("x='10' y='60' style='font-family:DejaVu Sans;fill:#ff0000;font-size:40px'");
  Ink bold = RedText(base + ";font-weight:bold'");
  Ink spaced = RedText(base + ";letter-spacing:5px'");
  Ink italic = RedText(base + ";font-style:italic'");
  ASSERT_GT(plain.count, 100);
  EXPECT_NEAR((double)doubled.Width() / plain.Width(), 2.0, 0.15);
  EXPECT_GT(bold.count, plain.count * 6 / 5);
  EXPECT_NEAR(spaced.Width(), plain.Width() + 4 * 5, 3);  // between five letters
  // Slanted capitals lean: the H's stem starts further right at its top
  // than at its foot.
  auto leftmostAt = [](const std::string& style, int row) {
    Image image = RenderSvg(Page("<text x='10' y='60' style='font-family:DejaVu Sans;fill:#ff0000;font-size:20px" +
                                 style + "'>HELLO</text>"));
    for (int x = 0; x < image.width; ++x)
      if (kRed(&image.pixels[((size_t)row * image.width + x) * image.channels])) return x;
    return -1;
  };
  EXPECT_GT(leftmostAt(";font-style:italic", italic.top + 1), leftmostAt(";font-style:italic", italic.bottom - 1) + 1);
  EXPECT_EQ(leftmostAt("", plain.top + 1), leftmostAt("", plain.bottom - 1));
  // Inherited from a group, as from the text itself.
  Ink inherited = InkOf(RenderSvg(Page("<g style='font-size:40px;font-family:DejaVu Sans'><text x='10' y='60' "
                                       "fill='#ff0000'>HELLO</text></g>")),
                        kRed);
  EXPECT_NEAR(inherited.Width(), doubled.Width(), 1);
}

TEST(TextArt, TspansKeepTheirOwnStyleAndPlace) {
  Image image = RenderSvg(Page(
      "<text x='10' y='40' style='font-family:DejaVu Sans;font-size:20px;fill:#ff0000'>AB<tspan "
      "fill='#0000ff'>CD</tspan><tspan x='30' y='85' style='fill:#00a000'>EF</tspan></text>"));
  Ink red = InkOf(image, kRed), blue = InkOf(image, kBlue), green = InkOf(image, kGreen);
  ASSERT_GT(red.count, 50);
  ASSERT_GT(blue.count, 50);
  ASSERT_GT(green.count, 50);
  EXPECT_GT(blue.left, red.right - 1);  // CD follows AB on its line
  EXPECT_NEAR(blue.bottom, red.bottom, 1);
  EXPECT_NEAR(green.left, 31, 2);  // EF starts a line of its own
  EXPECT_NEAR(green.bottom, 84, 1.5);
}

TEST(TextArt, StrokeAndTransformsAreDrawn) {
  Image image = RenderSvg(Page(
      "<g transform='translate(100,20)'><text transform='rotate(90)' style='font-family:DejaVu Sans;"
      "font-size:20px;fill:none;stroke:#0000ff;stroke-width:1'>HELLO</text></g>"));
  Ink blue = InkOf(image, kBlue);
  ASSERT_GT(blue.count, 50);
  EXPECT_EQ(InkOf(image, [](const uint8_t* p) { return p[0] < 60 && p[1] < 60 && p[2] < 60; }).count, 0)
      << "no black fill";
  // Turned a quarter clockwise, the line runs down from (100, 20) and its
  // capitals rise to the right of it.
  EXPECT_GT(blue.Height(), 3 * blue.Width());
  EXPECT_NEAR(blue.top, 21, 2);
  EXPECT_GE(blue.left, 99);
  EXPECT_LE(blue.right, 100 + 17);
}

TEST(TextArt, FlowedTextWrapsInsideItsRegion) {
  Image image = RenderSvg(Page(
      "<flowRoot xml:space='preserve' style='font-family:DejaVu Sans;font-size:10px;fill:#ff0000'>"
      "<flowRegion><rect x='20' y='10' width='60' height='80'/></flowRegion>"
      "<flowPara>one two three four five six seven</flowPara>"
      "<flowPara style='fill:#0000ff'>eight</flowPara></flowRoot>"));
  Ink red = InkOf(image, kRed), blue = InkOf(image, kBlue);
  ASSERT_GT(red.count, 50);
  EXPECT_GE(red.left, 20);
  EXPECT_LE(red.right, 80);
  EXPECT_GT(red.Height(), 25) << "several lines";
  EXPECT_GE(red.top, 10);
  EXPECT_GT(blue.top, red.bottom - 3);  // the next paragraph below
}

TEST(TextArt, AMissingFamilyFallsBackWithOneWarningNamingIt) {
  std::vector<std::string> warnings;
  const std::string text = "<text x='10' y='40' style=\"font-family:'No Such Family Xq';fill:#ff0000\">HELLO</text>";
  Image image = RenderSvg(Page(text + text + "<text x='10' y='80' style='font-family:serif'>OK</text>"), &warnings);
  int naming = 0;
  for (const std::string& w : warnings) naming += w.find("\"No Such Family Xq\" is not installed") != std::string::npos;
  EXPECT_EQ(naming, 1);
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_GT(InkOf(image, kRed).count, 50);  // in the default font
}

// Sizes past what Pango's integer units hold are bounded, not overflowed
// (the sanitizer build would tell).
TEST(TextArt, AbsurdSizesAreBoundedAndTheRestIsDrawn) {
  const char* absurd[] = {
      "<text x='10' y='40' style='font-size:1e9px;letter-spacing:1e12px;fill:#0000ff'>A</text>",
      "<flowRoot style='font-size:1e-9px;fill:#0000ff'><flowRegion><rect x='0' y='0' width='1e9' height='1e9'/>"
      "</flowRegion><flowPara>tiny</flowPara></flowRoot>"};
  for (const char* text : absurd) {
    SCOPED_TRACE(text);
    Image image = RenderSvg(Page(std::string(text) +
                                 "<text x='10' y='90' style='font-family:DejaVu Sans;font-size:20px;fill:#ff0000'>"
                                 "HELLO</text>"));
    EXPECT_GT(InkOf(image, kRed).count, 100);
  }
}

TEST(TextArt, ASavedTextIsKeptAndDrawnAgain) {
  OpenResult first = ReadSvg(Page("<text id='t' x='20' y='60' style='font-family:DejaVu Sans;font-size:20px;"
                                  "fill:#ff0000'>HELLO</text>"),
                             "a.svg", ".");
  ASSERT_TRUE(first.doc);
  std::string saved = WriteSvg(*first.doc);
  EXPECT_NE(saved.find(">HELLO</text>"), std::string::npos);
  OpenResult again = ReadSvg(saved, "b.svg", ".");
  ASSERT_TRUE(again.doc) << again.error;
  Ink before = InkOf(Render(*first.doc), kRed), after = InkOf(Render(*again.doc), kRed);
  ASSERT_GT(before.count, 100);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.bottom, before.bottom);
  EXPECT_EQ(after.count, before.count);
}

// The shipped tuck-end box's white title on its blue front panel, 95 mm
// from the left and 163 mm from the top of a 235 mm page.
TEST(TextArt, TheTuckBoxTitleShowsOnThePageAndInItsRasterizedArtwork) {
  OpenResult r = OpenSvg(std::string(VL_SOURCE_DIR) + "/examples/tuck-end-box.svg");
  ASSERT_TRUE(r.doc) << r.error;
  EXPECT_TRUE(r.warnings.empty());
  const double mm = 72 / 25.4;
  const Rect title = Rect::FromEdges(80 * mm, (235 - 164) * mm, 110 * mm, (235 - 158) * mm);
  const Colour white = [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
  Image page;
  std::string error;
  ASSERT_TRUE(RenderDocument(*r.doc, title, 288, true, &page, &error)) << error;
  Ink onPage = InkOf(page, white);
  EXPECT_GT(onPage.count, page.width * page.height / 20);
  EXPECT_LT(onPage.count, page.width * page.height / 2) << "letters on blue, not a white box";

  Layer* artwork = r.doc->FindLayer("Artwork");
  ASSERT_TRUE(artwork);
  std::vector<Art*> set = r.doc->LayerArtSet(artwork);
  Art* raster = nullptr;
  ASSERT_EQ(Rasterize(*r.doc, set, title, {288, true}, PaintOrder::AboveAll, nullptr, nullptr, &raster), kNoErr);
  Image texture{raster->Raster().Width(), raster->Raster().Height(), 3, raster->Pixels()};
  EXPECT_NEAR(InkOf(texture, white).count, onPage.count, onPage.count / 10);
}

// Both images show a colour's ink in the same box, with about as many pixels.
void ExpectSameInk(const Image& got, const Image& want, const Colour& colour, double tolerance = 1) {
  Ink g = InkOf(got, colour), w = InkOf(want, colour);
  ASSERT_GT(w.count, 20);
  EXPECT_NEAR(g.left, w.left, tolerance);
  EXPECT_NEAR(g.right, w.right, tolerance);
  EXPECT_NEAR(g.top, w.top, tolerance);
  EXPECT_NEAR(g.bottom, w.bottom, tolerance);
  EXPECT_NEAR(g.count, w.count, w.count * 0.04 + 3);
}

const std::string kRedFont = "style='font-family:DejaVu Sans;font-size:20px;fill:#ff0000'";

// Each text places its characters as the one after it does with a single
// position a text or span.
TEST(TextArt, CharactersTakeTheirPlacesFromTheListsByIndex) {
  const std::string h = "<text " + kRedFont;
  const struct {
    const char* what;
    std::string listed, single;
  } cases[] = {
      {"an x a character", h + " x='10 50 90' y='50'>HHH</text>",
       h + " x='10' y='50'>H</text>" + h + " x='50' y='50'>H</text>" + h + " x='90' y='50'>H</text>"},
      {"the text's list reaches into its spans", h + " x='10 50 90' y='50'>H<tspan>H</tspan>H</text>",
       h + " x='10' y='50'>H</text>" + h + " x='50' y='50'>H</text>" + h + " x='90' y='50'>H</text>"},
      {"past a span's own list, its ancestor's", h + " x='10 50 90' y='50'>H<tspan x='130'>HH</tspan></text>",
       h + " x='10' y='50'>H</text>" + h + " x='130' y='50'>H</text>" + h + " x='90' y='50'>H</text>"},
      {"a y a character", h + " x='10' y='30 50 70'>HHH</text>",
       h + " x='10' y='30'>H<tspan y='50'>H</tspan><tspan y='70'>H</tspan></text>"},
      {"dx and dy lists", h + " x='10' y='40' dx='0 20 5' dy='0 10 10'>HHH</text>",
       h + " x='10' y='40'>H<tspan dx='20' dy='10'>H</tspan><tspan dx='5' dy='10'>H</tspan></text>"},
      {"the last rotate value holds on", h + " x='20 60 100' y='50' rotate='0 90'>HHH</text>",
       h + " x='20' y='50'>H</text><text transform='translate(60,50) rotate(90)' " + kRedFont + ">H</text>" +
           "<text transform='translate(100,50) rotate(90)' " + kRedFont + ">H</text>"},
      {"a span's rotate list over its text's", h + " x='20 60 100' y='50' rotate='90'>H<tspan rotate='0'>HH</tspan></text>",
       "<text transform='translate(20,50) rotate(90)' " + kRedFont + ">H</text>" + h + " x='60' y='50'>H</text>" + h +
           " x='100' y='50'>H</text>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectSameInk(RenderSvg(Page(c.listed)), RenderSvg(Page(c.single)), kRed);
  }
}

// Older Inkscape puts the paragraphs of flowed text into a <flowDiv>.
TEST(TextArt, FlowedParagraphsInsideAFlowDivAreDrawn) {
  auto flowed = [](const std::string& paragraphs) {
    return RenderSvg(Page("<flowRoot style='font-family:DejaVu Sans;font-size:10px;fill:#ff0000'><flowRegion><rect "
                          "x='20' y='10' width='60' height='80'/></flowRegion>" + paragraphs + "</flowRoot>"));
  };
  const std::string paragraphs = "<flowPara>one two three four</flowPara><flowPara>five</flowPara>";
  ExpectSameInk(flowed("<flowDiv>" + paragraphs + "</flowDiv>"), flowed(paragraphs), kRed, 0);
}

// Text on a path stands on it as the text placed and turned there would.
TEST(TextArt, TextOnAPathStandsOnIt) {
  const std::string defs =
      "<defs><path id='across' d='M 20 60 L 190 60'/><path id='down' transform='translate(100,0)' d='M 0 10 V 190'/>"
      "</defs>";
  const std::string font = "style='font-family:DejaVu Sans;font-size:20px;fill:#ff0000";
  const struct {
    const char* what;
    std::string onPath, placed;
  } cases[] = {
      {"from its start", "<text " + font + "'><textPath href='#across'>HELLO</textPath></text>",
       "<text x='20' y='60' " + font + "'>HELLO</text>"},
      {"from an offset", "<text " + font + "'><textPath href='#across' startOffset='30'>HELLO</textPath></text>",
       "<text x='50' y='60' " + font + "'>HELLO</text>"},
      {"anchored at half its length",
       "<text " + font + ";text-anchor:middle'><textPath xmlns:xlink='http://www.w3.org/1999/xlink' "
       "xlink:href='#across' startOffset='50%'>HELLO</textPath></text>",
       "<text x='105' y='60' " + font + ";text-anchor:middle'>HELLO</text>"},
      {"down a turned path", "<text " + font + "'><textPath href='#down'>HELLO</textPath></text>",
       "<text transform='translate(100,10) rotate(90)' " + font + "'>HELLO</text>"},
      {"what follows going on from its end", "<text " + font + "'><textPath href='#across'>HE</textPath>LLO</text>",
       "<text x='20' y='60' " + font + "'>HELLO</text>"},
      {"raised by a baseline shift",
       "<text " + font + "'><textPath href='#across'>HE<tspan baseline-shift='10'>LLO</tspan></textPath></text>",
       "<text x='20' y='60' " + font + "'>HE<tspan dy='-10'>LLO</tspan></text>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectSameInk(RenderSvg(Page(defs + c.onPath)), RenderSvg(Page(c.placed)), kRed);
  }
  // Round a circle, every letter stands just outside it.
  Image round = RenderSvg(Page("<defs><path id='c' d='M 60 50 A 40 40 0 1 1 140 50 A 40 40 0 1 1 60 50'/></defs>"
                               "<text style='font-family:DejaVu Sans;font-size:12px;fill:#ff0000'><textPath "
                               "href='#c'>ROUND AND ROUND AND ROUND</textPath></text>"));
  Ink ring = InkOf(round, kRed);
  ASSERT_GT(ring.count, 200);
  for (int y = 0; y < round.height; ++y)
    for (int x = 0; x < round.width; ++x)
      if (kRed(&round.pixels[((size_t)y * round.width + x) * round.channels])) {
        double r = std::hypot(x + 0.5 - 100, y + 0.5 - 50);
        ASSERT_GT(r, 39) << x << "," << y;
        ASSERT_LT(r, 40 + 12) << x << "," << y;
      }
  EXPECT_LT(ring.left, 55);
  EXPECT_GT(ring.right, 145);
  EXPECT_LT(ring.top, 5);
  // A path that is not there draws nothing, and says so.
  std::vector<std::string> warnings;
  Image none = RenderSvg(Page("<text " + font + "'><textPath href='#nowhere'>HELLO</textPath></text>"), &warnings);
  EXPECT_EQ(InkOf(none, kRed).count, 0);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("names no path"), std::string::npos) << warnings[0];
}

std::string Fixture(const std::string& name) {
  std::string data, error;
  EXPECT_TRUE(ReadWholeFile(std::string(VL_SOURCE_DIR) + "/tests/fixtures/text/" + name, 1 << 20, &data, &error))
      << error;
  return data;
}

// Inkscape's reading of a PDF places every character with an x of its own:
// it draws as the letter-spaced and centred lines it was made from.
TEST(TextArt, InkscapesKernedTextDrawsAsItsSource) {
  Image kerned = RenderSvg(Fixture("kerned-inkscape.svg")), source = RenderSvg(Fixture("kerned.svg"));
  {
    SCOPED_TRACE("letter-spaced");
    ExpectSameInk(kerned, source, kRed, 1.5);
  }
  {
    SCOPED_TRACE("centred, its blank dropped");
    ExpectSameInk(kerned, source, kBlue, 1.5);
  }
}

// Wrapped text lands where Inkscape shows it: as the lines that Inkscape's
// save places one by one for readers without wrapping.
TEST(TextArt, WrappedTextBreaksItsLinesAsInkscapeDoes) {
  std::string inkscape = Fixture("wrapped-inkscape.svg");
  std::string placed = std::regex_replace(inkscape, std::regex("shape-inside:url\\(#\\w+\\);|inline-size:50;"), "");
  ASSERT_NE(placed, inkscape);
  Image want = RenderSvg(placed);
  const struct {
    const char* what;
    std::string svg;
  } cases[] = {{"wrapped text alone", Fixture("wrapped.svg")}, {"with Inkscape's placed lines inside", inkscape}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Image got = RenderSvg(c.svg);
    for (const Colour& colour : {kRed, kBlue, kGreen, kMagenta}) ExpectSameInk(got, want, colour);
  }
}

TEST(TextArt, WrappedLinesStayInsideTheirShape) {
  std::vector<std::string> warnings;
  const std::string words =
      "style='font-family:DejaVu Sans;font-size:10px;line-height:1.25;white-space:pre;fill:#ff0000;shape-inside:"
      "url(#s)'>one two three four five six seven eight nine ten</text>";
  // Lines that pass the rectangle's bottom are not drawn.
  Image rect = RenderSvg(Page("<defs><rect id='s' x='20' y='10' width='50' height='30'/></defs><text " + words),
                         &warnings);
  Ink inRect = InkOf(rect, kRed);
  ASSERT_GT(inRect.count, 50);
  EXPECT_TRUE(warnings.empty());
  EXPECT_GE(inRect.left, 20);
  EXPECT_LE(inRect.right, 70);
  EXPECT_GE(inRect.top, 10);
  EXPECT_LE(inRect.bottom, 40);
  EXPECT_GT(inRect.Height(), 15) << "two lines";
  // Another shape wraps into its bounding box, with a warning naming it.
  Image circle = RenderSvg(Page("<defs><circle id='s' cx='100' cy='50' r='40'/></defs><text " + words), &warnings);
  Ink inCircle = InkOf(circle, kRed);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("bounding box of the <circle>"), std::string::npos) << warnings[0];
  EXPECT_GE(inCircle.left, 60);
  EXPECT_LE(inCircle.right, 140);
  EXPECT_GT(inCircle.Height(), 40) << "lines down the box";
  // A shape that is not there leaves the text where its positions put it.
  Image missing = RenderSvg(Page("<text x='10' y='50' " + words), &warnings);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("names no shape"), std::string::npos) << warnings[0];
  Ink line = InkOf(missing, kRed);
  EXPECT_GT(line.right, 190) << "one line on past the page";
  EXPECT_LT(line.Height(), 14);
  EXPECT_NEAR(line.top, 50 - 8, 1.5);
}

// Each style draws as the longhand properties or the face it stands for.
TEST(TextArt, TheFontShorthandAndStretchDrawAsTheirLonghandsAndFaces) {
  const struct {
    const char* shorthand;
    const char* longhands;
  } cases[] = {
      {"font:bold 20px 'DejaVu Sans'", "font-weight:bold;font-size:20px;font-family:DejaVu Sans"},
      {"font:italic 30px/2 serif", "font-style:italic;font-size:30px;font-family:serif"},
      {"font-weight:bold;font:20px DejaVu Sans", "font-size:20px;font-family:DejaVu Sans"},
      {"font:20px DejaVu Sans;font-weight:bold", "font-size:20px;font-family:DejaVu Sans;font-weight:bold"},
      {"font:condensed 20px DejaVu Sans", "font-size:20px;font-family:DejaVu Sans;font-stretch:condensed"},
      // As Inkscape names a condensed face: the family and its stretch.
      {"font-size:20px;font-family:DejaVu Sans;font-stretch:condensed", "font-size:20px;font-family:DejaVu Sans Condensed"},
      {"font-size:20px;font-family:DejaVu Sans;font-stretch:75%", "font-size:20px;font-family:DejaVu Sans Condensed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shorthand);
    auto text = [](const std::string& style) {
      return RenderSvg(Page("<text x='10' y='60' style=\"fill:#ff0000;" + style + "\">HELLO</text>"));
    };
    ExpectSameInk(text(c.shorthand), text(c.longhands), kRed, 0);
  }
}

TEST(TextArt, DecorationsAndBaselineShiftsAreDrawn) {
  // Decorations are thin: any tint of red counts.
  const Colour tinted = [](const uint8_t* p) { return p[0] > 200 && p[1] < 200 && p[2] < 200; };
  const std::string big = "x='10' y='60' style='font-family:DejaVu Sans;font-size:40px;fill:#ff0000";
  auto inkOf = [&](const std::string& attributes) { return InkOf(RenderSvg(Page("<text " + attributes + ">HELLO</text>")), tinted); };
  Ink plain = inkOf(big + "'");
  Ink under = inkOf(big + "' text-decoration='underline'");
  Ink over = inkOf(big + ";text-decoration:overline'");
  ASSERT_GT(plain.count, 100);
  EXPECT_GT(under.bottom, plain.bottom + 1) << "a line under the capitals";
  EXPECT_LT(over.top, plain.top - 2) << "a line over them";
  // Struck through, a row in the middle of the capitals is inked from end to end.
  auto middleRow = [&](const std::string& decoration) {
    Image image = RenderSvg(Page("<text " + big + decoration + "'>HELLO</text>"));
    int best = 0;
    for (int y = 60 - 18; y <= 60 - 8; ++y) {
      int inked = 0;
      for (int x = plain.left; x <= plain.right; ++x) inked += tinted(&image.pixels[((size_t)y * image.width + x) * image.channels]);
      best = std::max(best, inked);
    }
    return (double)best / plain.Width();
  };
  EXPECT_LT(middleRow(""), 0.8);
  EXPECT_GT(middleRow(";text-decoration:line-through"), 0.97);

  const struct {
    const char* shift;
    const char* dy;  // the same rise as a move of the pen
  } shifts[] = {{"super", "-8"}, {"sub", "4"}, {"5px", "-5"}, {"50%", "-10"}};
  for (const auto& c : shifts) {
    SCOPED_TRACE(c.shift);
    auto text = [](const std::string& span) {
      return RenderSvg(Page("<text x='10' y='60' " + kRedFont + ">H<tspan style='fill:#0000ff' " + span +
                            ">2</tspan></text>"));
    };
    ExpectSameInk(text(std::string("baseline-shift='") + c.shift + "'"), text(std::string("dy='") + c.dy + "'"), kBlue, 0);
  }
}

// A document of text alone: what the art's bounds hold is what the text inks,
// within an em of it.
TEST(TextArt, TheArtsBoundsHoldTheTextsInk) {
  const char* texts[] = {
      "<text x='100' y='60' style='font-family:DejaVu Sans;font-size:20px;fill:#ff0000;text-anchor:middle'>Hello "
      "gy</text>",
      "<text x='10 60 120' y='40 70' rotate='0 30' style='font-family:DejaVu Sans;font-size:20px;fill:#ff0000'>"
      "ABC</text>",
      "<g transform='translate(100,10) rotate(60)'><text style='font-family:DejaVu Sans;font-size:16px;fill:none;"
      "stroke:#ff0000;stroke-width:6'>Stroked</text></g>",
      "<text x='20' y='50' style='font-family:DejaVu Sans;font-size:20px;fill:#ff0000'>x<tspan "
      "baseline-shift='super' text-decoration='underline'>2</tspan></text>",
      "<flowRoot style='font-family:DejaVu Sans;font-size:12px;fill:#ff0000'><flowRegion><rect x='40' y='20' "
      "width='60' height='70'/></flowRegion><flowPara>one two three four five</flowPara></flowRoot>",
      "<defs><path id='arc' d='M 40 80 A 60 60 0 0 1 160 80'/></defs><text style='font-family:DejaVu Sans;"
      "font-size:16px;fill:#ff0000'><textPath href='#arc'>OVER THE TOP</textPath></text>",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    OpenResult r = ReadSvg(Page(text), "text.svg", ".");
    ASSERT_TRUE(r.doc) << r.error;
    Ink ink = InkOf(Render(*r.doc), kRed);
    ASSERT_GT(ink.count, 50);
    // Pixel rows run down from the page's top, 100 points up.
    Rect b = VisibleArtBounds(*r.doc);
    ASSERT_FALSE(b.Empty());
    const double em = 20;
    EXPECT_LE(b.left, ink.left + 0.5);
    EXPECT_GE(b.right, ink.right + 0.5);
    EXPECT_GE(b.top, 100 - ink.top - 0.5);
    EXPECT_LE(b.bottom, 100 - ink.bottom - 0.5);
    EXPECT_GT(b.left, ink.left - em);
    EXPECT_LT(b.right, ink.right + em);
    EXPECT_LT(b.top, 100 - ink.top + em);
    EXPECT_GT(b.bottom, 100 - ink.bottom - em);
  }
}

}  // namespace
}  // namespace vlhost
