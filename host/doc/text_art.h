// Text in documents: <text> with its <tspan>s and <textPath>s, Inkscape's
// flowed text (<flowRoot> with a <flowRegion> rectangle, <flowDiv>,
// <flowPara> and <flowSpan>) and text wrapped into a shape (shape-inside) or
// to a width (inline-size), read from their XML with the styles they inherit into a text record that the
// rasterizer draws with Pango over Cairo and whose extent the document's
// bounds take in. The element itself stays a kept element, written back as
// it was read.
//
// What is drawn: font family (a list; the first installed family, else
// fontconfig's default with one warning naming the family), size (user
// units, px, pt, mm, %, em), weight, style, stretch, the font shorthand, letter
// spacing, line height, underline, overline and line-through, baseline
// shifts (sub, super, lengths), text-anchor (text-align, else text-anchor,
// in text wrapped in a region), fill and stroke with their opacities and the
// element's transform.
// Characters are placed by the x, y, dx, dy and rotate lists of their
// element and its ancestors, by character index: an absolute x or y starts
// a new anchored chunk, the last rotate value holds for the characters after
// it. Text on a path stands on it character by character from its
// startOffset, the anchor moving the whole. Wrapped text ignores its children's positions and stacks its lines as
// CSS and Inkscape do: each line as high as the highest of its fonts' line
// boxes (line-height, with the font's em in the middle, the baseline at the
// em's ascent). White space collapses as SVG's default does;
// xml:space="preserve" or white-space:pre keep every blank, and wrapped text
// keeps the line breaks then too.
#pragma once
#include <cairo.h>

#include <functional>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "document.h"
#include "svg_style.h"

namespace vlhost {

// Lengths of text (sizes, spacings, widths, offsets) are bounded to this
// many user units: beyond it nothing sensible is drawn.
constexpr double kMaxTextLength = 1e6;

enum class TextAnchor { Start, Middle, End };

struct TextFont {
  std::string family = "sans-serif";  // a comma-separated list, unquoted
  double size = 16;                   // user units
  int weight = 400;
  int stretch = 4;  // ultra-condensed 0 … normal 4 … ultra-expanded 8
  bool italic = false;
  double letterSpacing = 0;  // user units
  TextAnchor anchor = TextAnchor::Start;  // text-anchor
  // text-align, which lines wrapped in a region follow (text-anchor when not given)
  std::optional<TextAnchor> align;
  // Baseline to baseline of wrapped lines: a factor of the size, or with
  // lineHeightAbsolute user units.
  double lineHeight = 1.25;
  bool lineHeightAbsolute = false;
  bool underline = false, overline = false, lineThrough = false;
  bool preserveBlanks = false;  // white-space: pre, pre-wrap, break-spaces

  double LineHeight() const { return lineHeightAbsolute ? lineHeight : lineHeight * size; }
};

// Characters of one style; dx, dy move the pen before them.
struct TextRun {
  std::string text;
  TextFont font;
  PathStyle paint;  // fill and stroke with opacity, stroke width in user units
  bool visible = true;
  double dx = 0, dy = 0;
  double rotate = 0;  // degrees clockwise about the start of the run (of one character) on its baseline
  double shift = 0;   // the baseline raised by this much, in user units
};

// Runs set from one pen position: a line of <text>, anchored at (x, y) on
// its baseline, or a paragraph of wrapped text.
struct TextChunk {
  double x = 0, y = 0;
  bool followsPen = false;  // starts where the previous chunk ended, not at x
  bool followsPath = false;  // and at its height too: it follows text on a path
  TextAnchor anchor = TextAnchor::Start;
  std::vector<TextRun> runs;
  // Text on a path (<textPath>): the path as a polyline in the text's user
  // space and where along it the text starts; each run is one character,
  // set upright on the path at its middle.
  std::vector<Point> path;
  double pathStart = 0;
};

struct TextArt {
  Matrix transform;  // the element's own, from its user space to its parent's
  std::vector<TextChunk> chunks;
  // Wrapped text: paragraphs wrapped to flowWidth. Inside a region, the
  // lines stack from its top-left corner (flowX, flowY) as long as they fit
  // its height; wrapped to a width alone, the first baseline is at flowY and
  // the lines are anchored at flowX.
  bool flowed = false;
  bool flowInRegion = true;
  TextFont flowFont;  // the text element's own, whose line box every line has at least
  TextAnchor flowAnchor = TextAnchor::Start;
  double flowX = 0, flowY = 0, flowWidth = 0, flowHeight = 0;
};

// A shape that text is wrapped into, in the text's user space: its bounding
// box, and whether it is a rectangle (any other shape wraps into its box).
struct FlowShape {
  double x = 0, y = 0, width = 0, height = 0;
  bool rectangle = true;
  std::string element;  // its element's name, for warnings
};

// What the SVG reader knows around a text element.
struct TextSource {
  pugi::xml_node element;                   // <text> or <flowRoot>
  const ComputedStyle* style = nullptr;     // the element's computed paint style
  Declarations inherited;                   // its ancestors' declarations, outermost first
  // The style sheet's declarations for the element's descendants: the keys
  // below the element, its own key first.
  std::function<Declarations(const std::vector<ElementKey>&)> rules;
  // The shape of the document with this id; false when there is none.
  std::function<bool(std::string_view id, FlowShape*)> shape;
  // The polyline of the path a <textPath> refers to; false when there is none.
  std::function<bool(pugi::xml_node textPath, std::vector<Point>*)> path;
  std::function<void(const std::string&)> warn;
  std::set<std::string>* warnedFamilies = nullptr;  // one warning a family a document
};

// The font properties an element gives itself in its attributes and its
// style attribute (what an ancestor of a text passes on to it).
Declarations FontDeclarations(pugi::xml_node el);

// The text record of a <text> or <flowRoot>; null for any other element or
// a text without characters to draw.
std::shared_ptr<const TextArt> ReadTextArt(const TextSource& source);

// Draws the text onto cr, whose user space is the document's; `toDocument`
// maps the text's parent user space to document coordinates.
void DrawTextArt(cairo_t* cr, const TextArt& text, const Matrix& toDocument);

// What the text covers in document coordinates, from the layout it is drawn
// with: each piece's ink and its line box (ascent to descent, advance), with
// `stroked` the stroke around the ink too. Empty when nothing is shown.
Rect TextArtBounds(const TextArt& text, const Matrix& toDocument, bool stroked);

// Whether fontconfig has a family of this name (generic names count).
bool FontFamilyInstalled(const std::string& family);

// The distance along a polyline to each of its points.
std::vector<double> DistancesAlong(const std::vector<Point>& path);

}  // namespace vlhost
