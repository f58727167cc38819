// Documents made from drawings of other formats (DXF, CF2, PDF): the readers
// hand over paths (one or several subpaths, a style, a class name such as a
// spot colour's) and raster images, each on a named layer; the drawing
// becomes a document with one layer a name (in the order the names were first
// given, the first topmost), art in the order it was added, and either the
// page of the drawing or one that fits it with a margin.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document.h"
#include "path_data.h"
#include "svg_reader.h"

namespace vlhost {

// Largest coordinate the plug-in's 32-bit floats carry exactly, as for SVG.
constexpr double kMaxLineCoordinate = 1e7;

// Appends to `sp` an arc of the unit circle mapped by `m` (so any ellipse, in
// any position), from angle t0 through `sweep` (radians, positive counter-
// clockwise before the mapping), as cubics of at most 90°. Starts a new anchor
// at the arc's first point unless the subpath already ends there.
void AppendMappedArc(Subpath* sp, const Matrix& m, double t0, double sweep);
// Appends a straight piece to p (a first anchor when the subpath is empty).
void AppendLineTo(Subpath* sp, Point p);
// Appends a cubic from the subpath's last anchor.
void AppendCubicTo(Subpath* sp, Point c1, Point c2, Point p);

class LineDrawing {
 public:
  struct LayerState {
    bool visible = true;
    bool locked = false;
  };

  // The layer of that name, made on first use.
  int Layer(const std::string& name);
  void SetLayerState(int layer, LayerState state);

  // False (and nothing added) when a point is not finite or beyond
  // ±kMaxLineCoordinate; subpaths without a piece are dropped, and paths
  // without a subpath. Several subpaths make a compound path.
  bool AddPath(int layer, std::vector<Subpath> subpaths, const PathStyle& style, std::string cls = {});
  // Raster art whose pixel corner (col, row) lies at m·(col, −row).
  void AddRaster(int layer, const RasterRecord& record, std::vector<uint8_t> pixels, const Matrix& m);

  // The document: page = the drawing's extent plus `margin` on every side,
  // everything shifted so that the extent's lower left corner lies at
  // (margin, margin). Throws a DrawingFailure for a page over
  // kMaxLineCoordinate.
  std::unique_ptr<Document> Finish(const std::string& filePath, double margin) const;
  // The document on a page of the given size, nothing moved.
  std::unique_ptr<Document> FinishOnPage(const std::string& filePath, double width, double height) const;

 private:
  struct Item {
    int layer;
    std::vector<Subpath> subpaths;  // none for a raster
    PathStyle style;
    std::string cls;
    RasterRecord raster;
    std::vector<uint8_t> pixels;
    Matrix rasterMatrix;
  };
  std::unique_ptr<Document> Build(const std::string& filePath, double width, double height,
                                  const Matrix& shift) const;

  std::vector<std::string> names_;
  std::vector<LayerState> states_;
  std::vector<Item> items_;
};

// ---- shared by the readers of line records

// Thrown by a reader with the whole "FILE: ..." message.
struct DrawingFailure {
  std::string message;
};

// The document `read` makes, or the message of the DrawingFailure it throws
// (or of running out of memory) with no document and no warnings.
OpenResult ReadGuarded(const std::string& name,
                       const std::function<std::unique_ptr<Document>(std::vector<std::string>*)>& read);

// One warning "FILE: N WHAT were not read (KIND n, ...)" for what was counted.
void WarnNotRead(const std::string& name, const char* what, const std::map<std::string, size_t>& counts,
                 std::vector<std::string>* warnings);

}  // namespace vlhost
