// The sort's built-in conventions, a table of drawings and the layer that the
// line under test lands in: names in many languages on layers, groups and
// classes; styles read from the whole drawing (the outline's style cuts, the
// solid one beside a dashed one cuts, paper models' dash-dot valley folds);
// what is no part of the dieline (text, dimensions, registration marks,
// frames); dash lengths with units.
#include <gtest/gtest.h>

#include "host/doc/svg_reader.h"
#include "host/sort/dieline_sort.h"

namespace vlhost {
namespace {

// Wraps a fragment into a whole SVG document held in memory. The size and the viewBox are both
// 200, so one unit of a path is one point. The inkscape prefix is declared here because Layer and
// several rows use it on their attributes, and an undeclared prefix is a namespace error in XML.
std::string Svg(const std::string& body) {
  return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:inkscape='http://www.inkscape.org/namespaces/inkscape'"
         " width='200pt' height='200pt' viewBox='0 0 200 200'>" +
         body + "</svg>";
}

// Title and body are pasted in unescaped. A title with an apostrophe, an ampersand or a less-than
// sign would break the markup. Calls nest: a Layer inside the body of another one makes a
// sublayer, as the "sublayer label Rillung" row does.
std::string Layer(const std::string& title, const std::string& body) {
  return "<g inkscape:groupmode='layer' inkscape:label='" + title + "'>" + body + "</g>";
}

// The line under test, id 'p', in a style that by colour alone would land
// elsewhere: solid red reads as a cut, dashed blue as a crease.
const std::string kRedLine = "<path id='p' d='M 20,50 H 80' stroke='red' fill='none'/>";
// Rows whose name should give a cut use this line, and rows whose name should give a crease use
// the red one, so such a row can pass only if the name outweighs the style. Both strings must stay
// above kConventions, which is built from them at start-up: globals of one source file are
// initialised in the order they are written.
const std::string kDashedBlue = "<path id='p' d='M 20,50 H 80' stroke='blue' stroke-dasharray='3 2' fill='none'/>";

// A 100 x 60 outline with one line across it.
std::string Drawing(const std::string& outlineStyle, const std::string& foldStyle) {
  // The outline runs from 20,20 to 120,80. The fold stands at x = 70, halfway across, and touches
  // both long edges. Each style is appended after "fill:none;", so callers pass bare CSS
  // declarations, separated by semicolons.
  return "<path id='outline' d='M 20,20 H 120 V 80 H 20 Z' style='fill:none;" + outlineStyle + "'/>" +
         "<path id='fold' d='M 70,20 V 80' style='fill:none;" + foldStyle + "'/>";
}

// One drawing and what the sort should make of it. The name also becomes part of the test's name,
// so it has to stay unique once its punctuation is replaced.
struct Convention {
  const char* name;
  // The markup inside the svg element, not a whole document. It may hold several paths.
  std::string body;
  // Must be the id of an element in the body, or the test stops before it checks the layer.
  const char* id;
  const char* layer;      // where it lands; "Layer 1" (or its own layer) when it stays
  const char* dir;        // the fold direction tag written, or null for none
};

// Rows near each other often differ in one thing, which is then what decides. The frame and the
// inner rectangle are both dashed black: the frame spans 5 to 135 by 5 to 95 and so encloses the
// outline (20 to 120 by 20 to 80), and it stays, while the inner one spans 30 to 50 both ways and
// becomes a crease. "Die lines" and "Cut and crease" expect what the line's style alone would
// give. Adding the purple path to the orange pair turns "Cut" into "Layer 1".
const Convention kConventions[] = {
    // Layer titles, group ids, labels and classes that name cut lines.
    {"layer cuts", Layer("Cuts", kDashedBlue), "p", "Cut", nullptr},
    {"layer cutting", Layer("Cutting", kDashedBlue), "p", "Cut", nullptr},
    {"layer die", Layer("Die", kDashedBlue), "p", "Cut", nullptr},
    {"layer diecut", Layer("DIECUT", kDashedBlue), "p", "Cut", nullptr},
    {"layer cut contour", Layer("Cut Contour", kDashedBlue), "p", "Cut", nullptr},
    {"class CutContour", "<g class='CutContour'>" + kDashedBlue + "</g>", "p", "Cut", nullptr},
    {"layer thru-cut", Layer("thru-cut", kDashedBlue), "p", "Cut", nullptr},
    {"layer Schnitt", Layer("Schnittlinien", kDashedBlue), "p", "Cut", nullptr},
    {"group Stanzlinie", "<g id='Stanzlinie'>" + kDashedBlue + "</g>", "p", "Cut", nullptr},
    {"layer corte", Layer("Corte", kDashedBlue), "p", "Cut", nullptr},
    {"layer découpe", Layer("Découpe", kDashedBlue), "p", "Cut", nullptr},
    {"layer taglio", Layer("taglio", kDashedBlue), "p", "Cut", nullptr},
    {"group label Stanzlinie", "<g inkscape:label='Stanzlinie'>" + kDashedBlue + "</g>", "p", "Cut", nullptr},
    // ... that name creases and fold lines.
    {"layer crease", Layer("creases", kRedLine), "p", "Crease", nullptr},
    {"layer fold", Layer("Fold lines", kRedLine), "p", "Crease", nullptr},
    {"layer score", Layer("score", kRedLine), "p", "Crease", nullptr},
    {"layer creasing", Layer("Creasing", kRedLine), "p", "Crease", nullptr},
    {"layer Rill", Layer("Rill", kRedLine), "p", "Crease", nullptr},
    {"layer Rillung", Layer("Rillung", kRedLine), "p", "Crease", nullptr},
    {"layer Falz", Layer("Falz", kRedLine), "p", "Crease", nullptr},
    {"layer pliegue", Layer("pliegue", kRedLine), "p", "Crease", nullptr},
    {"layer hendido", Layer("Hendido", kRedLine), "p", "Crease", nullptr},
    {"layer rainage", Layer("Rainage", kRedLine), "p", "Crease", nullptr},
    {"layer pli", Layer("pli", kRedLine), "p", "Crease", nullptr},
    {"layer cordonatura", Layer("Cordonatura", kRedLine), "p", "Crease", nullptr},
    {"layer perforation", Layer("Perforation", kRedLine), "p", "Crease", nullptr},
    {"id perf", "<g id='perf_1'>" + kRedLine + "</g>", "p", "Crease", nullptr},
    {"layer half cut", Layer("Half cut", kRedLine), "p", "Crease", nullptr},
    {"class kiss-cut", "<g class='kiss-cut'>" + kRedLine + "</g>", "p", "Crease", nullptr},
    {"layer partial cut", Layer("PartialCut", kRedLine), "p", "Crease", nullptr},
    {"sublayer label Rillung", Layer("Layer 1", Layer("Rillung", kRedLine)), "p", "Crease", nullptr},
    {"path label score",
     "<path id='p' inkscape:label='score line' d='M 20,50 H 80' stroke='red' fill='none'/>", "p", "Crease", nullptr},
    // ... that are never cuts or creases.
    {"layer dimension", Layer("Dimension", kRedLine), "p", "Dimension", nullptr},
    {"layer dimensions", Layer("dimensions", kRedLine), "p", "dimensions", nullptr},
    {"layer bleed", Layer("Bleed", kRedLine), "p", "Bleed", nullptr},
    {"layer safe", Layer("Safe", kRedLine), "p", "Safe", nullptr},
    {"layer safety", Layer("Safety", kRedLine), "p", "Safety", nullptr},
    {"layer glue", Layer("Glue", kRedLine), "p", "Artwork", nullptr},
    {"layer varnish", Layer("Varnish", kRedLine), "p", "Artwork", nullptr},
    {"layer annotation", Layer("Annotations", kRedLine), "p", "Annotations", nullptr},
    {"layer guide", Layer("Guides", kRedLine), "p", "Guides", nullptr},
    {"layer info", Layer("Info", kRedLine), "p", "Info", nullptr},
    {"group label dimensions", "<g inkscape:label='Dimensions'>" + kRedLine + "</g>", "p", "Layer 1", nullptr},
    // Names that only look like them.
    {"layer Dieline", Layer("Dieline", kDashedBlue), "p", "Crease", nullptr},
    {"layer Die lines", Layer("Die lines", kRedLine), "p", "Cut", nullptr},
    {"layer Cut and crease", Layer("Cut and crease", kDashedBlue), "p", "Crease", nullptr},

    // Styles by what the whole drawing says.
    {"blue outline cuts", Drawing("stroke:#0000ff", "stroke:#ff0000;stroke-dasharray:4,2"), "outline", "Cut",
     nullptr},
    {"red dashed fold beside it", Drawing("stroke:#0000ff", "stroke:#ff0000;stroke-dasharray:4,2"), "fold",
     "Crease", nullptr},
    {"an outline colour of no table cuts", Drawing("stroke:#ff00ff", "stroke:#00ff00"), "outline", "Cut", nullptr},
    {"a second piece on the sheet cuts too",
     Drawing("stroke:#ff00ff", "stroke:#00ff00") + "<path id='p' d='M 140,20 H 190 V 70 H 140 Z' style='fill:none;stroke:#ff00ff'/>",
     "p", "Cut", nullptr},
    // One style alone: its colour decides, as without a drawing around it.
    {"a blue drawing of one style creases", Drawing("stroke:#0000ff", "stroke:#0000ff"), "outline", "Crease", nullptr},
    {"solid beside dashed cuts",
     "<path id='p' d='M 20,20 H 80' stroke='orange' fill='none'/>"
     "<path d='M 20,40 H 80' stroke='orange' stroke-dasharray='2' fill='none'/>",
     "p", "Cut", nullptr},
    {"solid beside two others stays",
     "<path id='p' d='M 20,20 H 80' stroke='orange' fill='none'/>"
     "<path d='M 20,40 H 80' stroke='orange' stroke-dasharray='2' fill='none'/>"
     "<path d='M 20,60 H 80' stroke='purple' fill='none'/>",
     "p", "Layer 1", nullptr},
    // A paper model: dashed mountain folds, dash-dot valley folds.
    {"paper model mountain", Drawing("stroke:#000000", "stroke:#000000;stroke-dasharray:4,2") +
                                 "<path id='valley' d='M 20,50 H 70' stroke='black' stroke-dasharray='6 2 1 2' fill='none'/>",
     "fold", "Crease", nullptr},
    {"paper model valley", Drawing("stroke:#000000", "stroke:#000000;stroke-dasharray:4,2") +
                               "<path id='valley' d='M 20,50 H 70' stroke='black' stroke-dasharray='6 2 1 2' fill='none'/>",
     "valley", "Crease", "outside"},

    // No part of the dieline.
    {"dimension line outside the outline",
     Drawing("stroke:#ff0000", "stroke:#0000ff") + "<path id='p' d='M 20,95 H 120' stroke='red' fill='none'/>", "p",
     "Layer 1", nullptr},
    {"dimension arrow", Drawing("stroke:#ff0000", "stroke:#0000ff") + "<path id='p' d='M 20,95 L 25,93 V 97 Z' fill='black'/>",
     "p", "Artwork", nullptr},
    {"registration mark", Drawing("stroke:#ff0000", "stroke:#0000ff") +
                              "<path id='p' d='M 150,150 m -5,0 a 5,5 0 1 0 10,0 a 5,5 0 1 0 -10,0' stroke='black' fill='none'/>",
     "p", "Layer 1", nullptr},
    {"dashed frame around everything",
     Drawing("stroke:#ff0000", "stroke:#0000ff") +
         "<rect id='p' x='5' y='5' width='130' height='90' stroke='black' stroke-dasharray='3' fill='none'/>",
     "p", "Layer 1", nullptr},
    {"a dashed rectangle inside is a crease",
     Drawing("stroke:#ff0000", "stroke:#0000ff") +
         "<rect id='p' x='30' y='30' width='20' height='20' stroke='black' stroke-dasharray='3' fill='none'/>",
     "p", "Crease", nullptr},

    // Dash lengths with units.
    {"dash in mm", "<path id='p' d='M 20,20 H 80' stroke='orange' stroke-dasharray='1.0mm,0.6mm' fill='none'/>", "p",
     "Crease", nullptr},
    {"dash in px", "<path id='p' d='M 20,20 H 80' style='stroke:orange;stroke-dasharray:4px 2px;fill:none'/>", "p",
     "Crease", nullptr},
    {"dash in percent", "<path id='p' d='M 20,20 H 80' stroke='orange' stroke-dasharray='1%' fill='none'/>", "p",
     "Crease", nullptr},
};

// Needs no state of its own, because each row reads a fresh document and no row sees the sorting
// of another.
class Conventions : public ::testing::TestWithParam<Convention> {};

// Reads the row's drawing, sorts it by the built-in rules, finds the line again by its id, then
// checks the layer it ended on and its fold direction.
TEST_P(Conventions, PlaceTheLine) {
  const Convention& c = GetParam();
  OpenResult opened = ReadSvg(Svg(c.body), "t.svg", ".");
  // Stops here when reading fails, since the next line dereferences the document. The reader's
  // error is printed with the failure.
  ASSERT_TRUE(opened.doc) << opened.error;
  Document& doc = *opened.doc;
  // The sort changes the document in place, so the line is looked up only afterwards. Looking at
  // its layer earlier would show where it was drawn, not where it was put.
  SortDocument(doc, BuiltinSortRules());
  Art* line = nullptr;
  // Walks the art of every layer, because a wrong result may have put the line on any of them. The
  // loop doesn't stop at a match, so with a repeated id the last one found would be checked.
  for (size_t i = 0; i < doc.LayerCount(); ++i)
    for (Art* a : doc.LayerArtSet(doc.LayerAt(i)))
      if (a->Id() == c.id) line = a;
  // Also fails if the sort has lost the line, and keeps the null pointer from the checks below.
  ASSERT_TRUE(line);
  // Upper and lower case count: the "layer dimensions" row expects its own lowercase title back,
  // not "Dimension".
  EXPECT_EQ(doc.LayerOfArt(line)->Title(), c.layer);
  std::string dir;
  // For a compound path the direction is looked up on its first member path, not on the compound
  // path itself.
  Art* tagged = line->Type() == ArtType::CompoundPath ? line->FirstChild() : line;
  // Any answer other than kNoErr counts as no tag.
  bool hasDir = doc.GetTag(tagged, "VL3D_Dir", &dir) == kNoErr;
  // Works both ways: a row with a null dir fails if a tag is written. So the mountain fold must
  // become a crease without a direction, while the valley fold beside it gets "outside".
  EXPECT_EQ(hasDir, c.dir != nullptr);
  // With a null dir there is no text to compare with, and a missing tag has already been reported
  // above.
  if (c.dir && hasDir) {
    EXPECT_EQ(dir, c.dir);
  }
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must differ
// from each other. "layer thru-cut" becomes "layer_thru_cut".
INSTANTIATE_TEST_SUITE_P(Builtin, Conventions, ::testing::ValuesIn(kConventions), [](const auto& info) {
  std::string n;
  // Goes byte by byte. The cast is needed because isalnum is undefined for negative values, which
  // the bytes of "é" have where char is signed. Both of its UTF-8 bytes turn into underscores, so
  // "layer découpe" gives "layer_d__coupe".
  for (const char* ch = info.param.name; *ch; ++ch) n += std::isalnum((unsigned char)*ch) ? *ch : '_';
  return n;
});

// A word starts at the beginning of the name, after a separator, or where a capital follows a
// small letter: "CutContour" holds "cut", but "unfold" doesn't hold "fold*". It must also end
// there, so "Dieline" has no "die", while the digit in "cut2" ends "cut".
TEST(NameHoldsWord, WholeWordsFromAWordStart) {
  struct Case {
    const char* name;
    // A trailing star lets the word run on, so "fold*" finds "Folding" where "fold" doesn't. A
    // space stands for a word boundary: "cut contour" matches "CutContour". Case is ignored for
    // plain letters but not for accented ones, as the "DÉCOUPE" row shows.
    const char* word;
    bool holds;
  } cases[] = {
      {"CutContour", "cut", true},        {"CutContour", "cut contour", true}, {"cut_lines", "cut", true},
      {"Dieline", "die", false},          {"die-cut", "die", true},            {"cut2", "cut", true},
      {"Folding", "fold", false},         {"Folding", "fold*", true},          {"unfold", "fold*", false},
      {"x_Rillung", "rill*", true},       {"DÉCOUPE", "découpe", false},       {"découpe", "découpe", true},
      {"Crease_x5F_lines", "crease", true}, {"", "cut", false},
  };
  for (const Case& c : cases) EXPECT_EQ(NameHoldsWord(c.name, c.word), c.holds) << c.name << " / " << c.word;
}

}  // namespace
}  // namespace vlhost
