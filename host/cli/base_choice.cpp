// Choosing and judging the base point; see base_choice.h.
#include "host/cli/base_choice.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>

#include "host/doc/user_coordinates.h"
#include "host/sort/dieline_lines.h"
#include "host/sort/layer_roles.h"

namespace vlhost {

bool ParseBaseOption(const std::string& value, BaseOption* option, std::string* error) {
  if (value == "largest") {
    option->largest = true;
    return true;
  }
  if (!ReadUserPoint(value, &option->point, error)) {
    *error = "--base takes \"largest\" or a point X,Y: " + *error;
    return false;
  }
  return true;
}

namespace {

// The drawing's larger side in pixels, the margin around it and the width of
// the lines: fine enough to keep narrow flaps apart, small enough to fill at once.
constexpr double kRasterSide = 1500;
constexpr int kMargin = 2;
constexpr double kLineWidth = 1.5;

std::vector<const Art*> LinePaths(const Document& doc) {
  std::vector<const Art*> paths;
  for (LayerRoleCode role : {LayerRoleCode::Crease, LayerRoleCode::Cut}) {
    for (const Art* a : RolePaths(doc, role))
      if (a->Segments().size() > 1) paths.push_back(a);
  }
  return paths;
}

// Calls `piece` with the start, the two control points and the end of every
// cubic of the path, the closing one included.
template <typename Piece>
void ForEachCubic(const Art* path, Piece piece) {
  const std::vector<Segment>& s = path->Segments();
  size_t n = s.size(), count = path->Closed() ? n : n - 1;
  for (size_t i = 0; i < count; ++i) piece(s[i].p, s[i].out, s[(i + 1) % n].in, s[(i + 1) % n].p);
}

// The lines drawn into pixels; pixel (col, row) covers document points from
// (left + col / scale, top - row / scale) on, after the margin.
struct LineRaster {
  int width = 0, height = 0;
  double scale = 1, left = 0, top = 0;
  std::vector<uint8_t> line;  // 1 on a line
  std::vector<int> label;     // enclosed area of a free pixel, -1 outside or on a line

  Point Centre(int col, int row) const {
    return {left + (col - kMargin + 0.5) / scale, top - (row - kMargin + 0.5) / scale};
  }
  bool PixelOf(Point p, int* col, int* row) const {
    double c = std::floor((p.x - left) * scale) + kMargin, r = std::floor((top - p.y) * scale) + kMargin;
    if (!(c >= 0 && c < width && r >= 0 && r < height)) return false;
    *col = int(c);
    *row = int(r);
    return true;
  }
};

LineRaster DrawLines(const Document& doc) {
  LineRaster r;
  std::vector<const Art*> paths = LinePaths(doc);
  Rect box;
  for (const Art* a : paths)
    ForEachCubic(a, [&](Point p0, Point c0, Point c1, Point p1) {
      for (Point p : {p0, c0, c1, p1}) box.Add(p);
    });
  if (box.Empty()) return r;
  double side = std::max({box.Width(), box.Height(), 1e-3});
  r.scale = kRasterSide / side;
  r.left = box.left;
  r.top = box.top;
  r.width = int(std::ceil(box.Width() * r.scale)) + 2 * kMargin + 1;
  r.height = int(std::ceil(box.Height() * r.scale)) + 2 * kMargin + 1;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, r.width, r.height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, kLineWidth);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  auto device = [&](Point p) {
    return Point{(p.x - r.left) * r.scale + kMargin, (r.top - p.y) * r.scale + kMargin};
  };
  for (const Art* a : paths) {
    cairo_new_path(cr);
    ForEachCubic(a, [&](Point p0, Point c0, Point c1, Point p1) {
      Point d0 = device(p0), e0 = device(c0), e1 = device(c1), d1 = device(p1);
      cairo_move_to(cr, d0.x, d0.y);
      cairo_curve_to(cr, e0.x, e0.y, e1.x, e1.y, d1.x, d1.y);
    });
    cairo_stroke(cr);
  }
  cairo_surface_flush(surface);
  const unsigned char* pixels = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  r.line.assign(size_t(r.width) * r.height, 0);
  for (int row = 0; row < r.height; ++row)
    for (int col = 0; col < r.width; ++col) r.line[size_t(row) * r.width + col] = pixels[row * stride + col] ? 1 : 0;
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return r;
}

// Labels the free pixels by the spaces between the lines (4-neighbours); a
// space that reaches the raster's edge is the outside. Gives each enclosed
// space's pixel count.
std::vector<size_t> LabelSpaces(LineRaster* r) {
  std::vector<size_t> counts;
  r->label.assign(r->line.size(), -1);
  std::vector<bool> seen(r->line.size(), false);
  std::vector<size_t> stack, members;
  for (size_t start = 0; start < r->line.size(); ++start) {
    if (r->line[start] || seen[start]) continue;
    bool outside = false;
    members.clear();
    stack.push_back(start);
    seen[start] = true;
    while (!stack.empty()) {
      size_t at = stack.back();
      stack.pop_back();
      members.push_back(at);
      int col = int(at % r->width), row = int(at / r->width);
      if (col == 0 || row == 0 || col == r->width - 1 || row == r->height - 1) outside = true;
      const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (const auto& s : steps) {
        int c = col + s[0], w = row + s[1];
        if (c < 0 || w < 0 || c >= r->width || w >= r->height) continue;
        size_t next = size_t(w) * r->width + c;
        if (r->line[next] || seen[next]) continue;
        seen[next] = true;
        stack.push_back(next);
      }
    }
    if (outside) continue;
    for (size_t m : members) r->label[m] = int(counts.size());
    counts.push_back(members.size());
  }
  return counts;
}

// Chamfer distance (3-4) of every pixel to the nearest line pixel.
std::vector<int> LineDistance(const LineRaster& r) {
  const int far = std::numeric_limits<int>::max() / 2;
  std::vector<int> d(r.line.size());
  for (size_t i = 0; i < d.size(); ++i) d[i] = r.line[i] ? 0 : far;
  auto at = [&](int col, int row) -> int& { return d[size_t(row) * r.width + col]; };
  for (int row = 0; row < r.height; ++row)
    for (int col = 0; col < r.width; ++col) {
      int& v = at(col, row);
      if (col > 0) v = std::min(v, at(col - 1, row) + 3);
      if (row > 0) v = std::min(v, at(col, row - 1) + 3);
      if (col > 0 && row > 0) v = std::min(v, at(col - 1, row - 1) + 4);
      if (col + 1 < r.width && row > 0) v = std::min(v, at(col + 1, row - 1) + 4);
    }
  for (int row = r.height - 1; row >= 0; --row)
    for (int col = r.width - 1; col >= 0; --col) {
      int& v = at(col, row);
      if (col + 1 < r.width) v = std::min(v, at(col + 1, row) + 3);
      if (row + 1 < r.height) v = std::min(v, at(col, row + 1) + 3);
      if (col + 1 < r.width && row + 1 < r.height) v = std::min(v, at(col + 1, row + 1) + 4);
      if (col > 0 && row + 1 < r.height) v = std::min(v, at(col - 1, row + 1) + 4);
    }
  return d;
}

// Whether the point lies on a crease line as drawn: within the distance at
// which lines touch or its stroke's half width.
bool OnACrease(const Document& doc, Point p) {
  const DielineLines lines(doc);
  for (const DielineLine& line : lines.Lines()) {
    if (line.kind != LayerRoleCode::Crease) continue;
    const double reach = std::max(kTouchDistance, doc.StyleOf(line.path).strokeWidth / 2);
    Point nearest;
    for (size_t i = 0; i + 1 < line.points.size(); ++i)
      if (DistanceToPiece(p, line.points[i], line.points[i + 1], &nearest) <= reach) return true;
  }
  return false;
}

}  // namespace

std::vector<EnclosedArea> EnclosedAreas(const Document& doc) {
  LineRaster r = DrawLines(doc);
  if (r.line.empty()) return {};
  std::vector<size_t> counts = LabelSpaces(&r);
  std::vector<int> distance = LineDistance(r);
  std::vector<size_t> deepest(counts.size(), 0);
  std::vector<int> depth(counts.size(), -1);
  for (size_t i = 0; i < r.label.size(); ++i) {
    int l = r.label[i];
    if (l >= 0 && distance[i] > depth[l]) depth[l] = distance[i], deepest[l] = i;
  }
  std::vector<EnclosedArea> areas;
  for (size_t l = 0; l < counts.size(); ++l)
    areas.push_back({r.Centre(int(deepest[l] % r.width), int(deepest[l] / r.width)),
                     double(counts[l]) / (r.scale * r.scale)});
  std::stable_sort(areas.begin(), areas.end(),
                   [](const EnclosedArea& a, const EnclosedArea& b) { return a.area > b.area; });
  return areas;
}

std::vector<std::string> BasePointWarnings(const Document& doc, Point point) {
  std::vector<std::string> warnings;
  const std::string where = "the base point " + FormatUserPoint(point, doc);
  if (OnACrease(doc, point)) {
    warnings.push_back(where + " lies on a crease: either panel beside it may become the base");
    return warnings;
  }
  LineRaster r = DrawLines(doc);
  int col, row;
  bool inside = false;
  if (!r.line.empty() && r.PixelOf(point, &col, &row)) {
    LabelSpaces(&r);
    size_t i = size_t(row) * r.width + col;
    inside = r.line[i] || r.label[i] >= 0;
  }
  if (!inside) warnings.push_back(where + " lies outside every panel that the cut and crease lines enclose");
  return warnings;
}

std::optional<Point> LargestPanelPoint(const Document& doc, const std::string& who, const std::string& why) {
  std::vector<EnclosedArea> areas = EnclosedAreas(doc);
  if (areas.empty()) return std::nullopt;
  std::cerr << who << ": " << why << "; the base is the largest panel (of " << areas.size()
            << " enclosed areas), clicked at " << FormatUserPoint(areas[0].inside, doc) << "\n";
  return areas[0].inside;
}

std::optional<Point> ChooseBasePoint(const Document& doc, const BaseOption& option, const std::string& who,
                                     std::string* error) {
  if (option.largest) {
    std::optional<Point> p = LargestPanelPoint(doc, who, "--base largest");
    if (!p) *error = "--base largest: the cut and crease lines enclose no panel";
    return p;
  }
  Point p = ToDocumentPoint(option.point, doc);
  for (const std::string& w : BasePointWarnings(doc, p)) std::cerr << who << ": warning: " << w << "\n";
  return p;
}

}  // namespace vlhost
