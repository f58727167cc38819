// The host's document model: a page, layers (topmost first), one art tree per
// layer (groups, paths, compound paths, raster art and kept SVG elements that the
// host does not model), path styles, tags, user attributes, the view, the undo
// log and the change flags that the host turns into notifications.
//
// Every change goes through Document, so that it is checked (art on a hidden or
// locked layer cannot be changed: "NESS"), recorded in the undo log while a mark is
// open, and reported in the change flags. Art and layer objects keep their address
// while they exist, so a plug-in may hold them as handles across calls; disposed
// objects stay allocated until the undo mark is committed, and IsLive() tells a
// live handle from a stale one.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geometry.h"
#include "result_codes.h"

namespace vlhost {

// The host's art types; values as the plug-in interface numbers them.
enum class ArtType : int {
  Foreign = 0,       // an SVG element kept as it is (text, and anything else unmodelled)
  Group = 1,
  Path = 2,
  CompoundPath = 3,  // its children are the paths of its subpaths
  Raster = 7,
};

// Where new or moved art goes relative to a prep object (or a layer's group).
enum class PaintOrder : int {
  Above = 1,
  Below = 2,
  InsideOnTop = 3,
  InsideOnBottom = 4,
  AboveAll = 5,  // top of the prep's layer, or of the current layer without prep
  BelowAll = 6,
};

// User attributes of art.
constexpr uint32_t kArtSelected = 1, kArtLocked = 2, kArtHidden = 4;
constexpr uint32_t kArtUserAttrMask = kArtSelected | kArtLocked | kArtHidden;

// Change flags accumulated by Document until the host takes them.
constexpr uint32_t kChangedSelection = 1;
constexpr uint32_t kChangedLayerSet = 2;      // layers inserted, deleted or reordered, current layer
constexpr uint32_t kChangedLayerOptions = 4;  // title, visible, editable, printing
constexpr uint32_t kChangedDocument = 8;      // any art change

// An anchor with its direction points: `in` is the control point before the
// anchor, `out` the one after it.
struct Segment {
  Point p, in, out;
  bool corner = true;
  friend bool operator==(const Segment&, const Segment&) = default;
};

struct Color {
  double r = 0, g = 0, b = 0;  // 0..1
  friend bool operator==(const Color&, const Color&) = default;
};

struct Paint {
  bool on = false;
  Color color;
  double opacity = 1;
  friend bool operator==(const Paint&, const Paint&) = default;
};

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

struct PathStyle {
  Paint fill{true, {}, 1};  // SVG's initial style: black fill, no stroke
  Paint stroke;
  double strokeWidth = 1;
  std::vector<double> dash;  // empty: solid
  double dashOffset = 0;
  LineCap cap = LineCap::Butt;
  LineJoin join = LineJoin::Miter;
  double miterLimit = 4;
  bool evenOdd = false;
  friend bool operator==(const PathStyle&, const PathStyle&) = default;
};

// Pixel bounds (top < bottom, rows run downwards) and channels: 3 RGB, 4 RGBA,
// 8 bits each, rows packed without padding.
struct RasterRecord {
  int left = 0, top = 0, right = 0, bottom = 0;
  int channels = 3;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  friend bool operator==(const RasterRecord&, const RasterRecord&) = default;
};

// A rectangle of pixels, right and bottom exclusive, in the raster's pixel bounds.
struct PixelSlice {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// Caller memory that pixels are copied to or from: pixel (col, row) of the slice is
// at data + row·rowBytes + col·pixelBytes, and raster channel firstChannel + k at
// byte k of it, for k < channelCount.
struct PixelTile {
  uint8_t* data = nullptr;
  int pixelBytes = 0;
  int rowBytes = 0;
  int firstChannel = 0;
  int channelCount = 0;
};

class Layer;
struct TextArt;
struct ArtSource;
struct SvgSource;

class Art {
 public:
  ArtType Type() const { return type_; }
  Art* Parent() const { return parent_; }
  Art* FirstChild() const { return first_; }  // bottom-most child
  Art* LastChild() const { return last_; }    // top-most child
  Art* Above() const { return above_; }       // next sibling up the stacking order
  Art* Below() const { return below_; }
  // The layer whose top-level group this is; null for every other art.
  Layer* OwnerLayer() const { return ownerLayer_; }
  const std::string& Id() const { return id_; }
  // The element's class attribute as read (space-separated), written back on save.
  const std::string& Class() const { return class_; }
  // The name a drawing program gave it (Inkscape's inkscape:label); read only:
  // the file keeps it as it was.
  const std::string& Label() const { return label_; }
  uint32_t UserAttrs() const { return attrs_; }
  bool Dead() const { return dead_; }

  const std::vector<Segment>& Segments() const { return segments_; }
  bool Closed() const { return closed_; }
  const PathStyle& Style() const { return style_; }
  const std::map<std::string, std::string, std::less<>>& Tags() const { return tags_; }

  const RasterRecord& Raster() const { return raster_; }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  // Maps image space to the document: pixel corner (col, row), counted from the
  // raster's top-left, lies at RasterMatrix()·(col, −row).
  const Matrix& RasterMatrix() const { return rasterMatrix_; }

  // A foreign element's XML as read, and the matrix from its user space (outside
  // its own transform attribute) to document coordinates.
  const std::string& ForeignXml() const { return foreignXml_; }
  const Matrix& ForeignMatrix() const { return foreignMatrix_; }
  // The text a kept text element draws (in its user space), or null.
  const TextArt* Text() const { return text_.get(); }

  // The element of the document's file it was read from, with its state as
  // read; null for art made since.
  const ArtSource* Source() const { return source_; }

 private:
  friend class Document;
  explicit Art(ArtType t) : type_(t) {}

  ArtType type_;
  Art* parent_ = nullptr;
  Art* first_ = nullptr;
  Art* last_ = nullptr;
  Art* above_ = nullptr;
  Art* below_ = nullptr;
  Layer* ownerLayer_ = nullptr;
  bool dead_ = false;
  std::string id_;
  std::string class_;
  std::string label_;
  uint32_t attrs_ = 0;
  std::vector<Segment> segments_;
  bool closed_ = false;
  PathStyle style_;
  std::map<std::string, std::string, std::less<>> tags_;
  RasterRecord raster_;
  std::vector<uint8_t> pixels_;
  Matrix rasterMatrix_;
  std::string foreignXml_;
  Matrix foreignMatrix_;
  std::shared_ptr<const TextArt> text_;
  const ArtSource* source_ = nullptr;
};

class Layer {
 public:
  const std::string& Title() const { return title_; }
  bool Visible() const { return visible_; }
  bool Editable() const { return editable_; }
  bool Printing() const { return printing_; }
  Art* Group() const { return group_; }  // the layer's top-level group
  const std::string& Id() const { return id_; }

 private:
  friend class Document;
  std::string title_;
  std::string id_;
  bool visible_ = true, editable_ = true, printing_ = true;
  Art* group_ = nullptr;
};

struct DocumentView {
  double zoom = 1;
  Point centre;
};

class Document {
 public:
  // A new document with one empty layer "Layer 1".
  Document(double pageWidth = 612, double pageHeight = 792);
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  const std::string& FilePath() const { return filePath_; }
  void SetFilePath(std::string path) { filePath_ = std::move(path); }
  double PageWidth() const { return pageWidth_; }
  double PageHeight() const { return pageHeight_; }
  const DocumentView& View() const { return view_; }
  void SetView(const DocumentView& v) { view_ = v; }

  // ---- layers, in host order: index 0 is the topmost
  size_t LayerCount() const { return layers_.size(); }
  Layer* LayerAt(size_t i) const { return i < layers_.size() ? layers_[i].get() : nullptr; }
  Layer* NextLayer(const Layer* l) const;  // the one below l, or null
  int LayerIndex(const Layer* l) const;    // −1 when l is not a live layer
  Layer* FindLayer(std::string_view title) const;
  bool IsLive(const Layer* l) const { return LayerIndex(l) >= 0; }
  Layer* CurrentLayer() const { return current_; }
  VLErr SetCurrentLayer(Layer* l);
  // Above/Below `relative`, or AboveAll/BelowAll (relative ignored). The new layer
  // is visible, editable and printing, titled "Layer N" with the first free N.
  VLErr InsertLayer(Layer* relative, PaintOrder order, Layer** out);
  // Deleting the last layer fails: a document always has one.
  VLErr DeleteLayer(Layer* l);
  // Moves a layer to position `index` of the host order (0: topmost).
  VLErr MoveLayer(Layer* l, size_t index);
  VLErr SetLayerTitle(Layer* l, std::string title);
  VLErr SetLayerVisible(Layer* l, bool on);
  VLErr SetLayerEditable(Layer* l, bool on);
  VLErr SetLayerPrinting(Layer* l, bool on);
  void SetLayerId(Layer* l, std::string id) { l->id_ = std::move(id); }

  // ---- art
  bool IsLive(const Art* a) const;
  // Makes art of `type` placed by `order` relative to `prep` (a layer's group with
  // InsideOnTop/InsideOnBottom puts it into that layer; null prep with AboveAll or
  // BelowAll uses the current layer).
  VLErr NewArt(ArtType type, PaintOrder order, Art* prep, Art** out);
  // Disposes of art and its members. A layer's group cannot be disposed.
  VLErr DisposeArt(Art* a);
  VLErr ReorderArt(Art* a, PaintOrder order, Art* prep);
  Layer* LayerOfArt(const Art* a) const;
  VLErr SetUserAttrs(Art* a, uint32_t mask, uint32_t value);
  void SetArtId(Art* a, std::string id) { a->id_ = std::move(id); }
  void SetArtClass(Art* a, std::string cls) { a->class_ = std::move(cls); }
  void SetArtLabel(Art* a, std::string label) { a->label_ = std::move(label); }
  // Geometric bounds (of a kept text, its line boxes and ink), or with
  // `stroked` the area the stroke paints too. Hidden members count unless
  // `visibleOnly`.
  Rect Bounds(const Art* a, bool stroked, bool visibleOnly = false) const;
  // Transforms art and its members by m (anchors, raster matrices, kept elements).
  VLErr TransformArt(Art* a, const Matrix& m, bool scaleStrokes);

  // ---- paths (also compound paths for styles)
  VLErr SetSegmentCount(Art* path, size_t n);  // new anchors copy the last one
  VLErr SetSegments(Art* path, size_t first, std::span<const Segment> segs);
  VLErr InsertSegments(Art* path, size_t before, std::span<const Segment> segs);
  VLErr DeleteSegments(Art* path, size_t first, size_t count);
  VLErr SetClosed(Art* path, bool closed);
  // The style of a path; of a compound path, its first member's.
  PathStyle StyleOf(const Art* a) const;
  VLErr SetStyle(Art* a, const PathStyle& style);  // a compound path styles every member

  // ---- tags (string values)
  VLErr GetTag(const Art* a, std::string_view key, std::string* value) const;  // "TGNF"
  VLErr SetTag(Art* a, std::string_view key, std::string_view value);  // key must be an XML name
  VLErr RemoveTag(Art* a, std::string_view key);                       // "TGNF" when missing

  // ---- raster art
  // Sets the pixel bounds and channels; the pixels become white (alpha 255).
  VLErr SetRasterRecord(Art* raster, const RasterRecord& rec);
  VLErr SetRasterMatrix(Art* raster, const Matrix& m);
  VLErr ReadRasterPixels(const Art* raster, const PixelSlice& s, const PixelTile& t) const;
  VLErr WriteRasterPixels(Art* raster, const PixelSlice& s, const PixelTile& t);
  // Replaces record and pixels at once (the reader and the rasterizer).
  VLErr SetRasterImage(Art* raster, const RasterRecord& rec, std::vector<uint8_t> pixels);

  // ---- kept elements
  VLErr SetForeign(Art* a, std::string xml, const Matrix& toDocument);
  // The text a kept element draws; its transforms follow the element's.
  VLErr SetForeignText(Art* a, std::shared_ptr<const TextArt> text);

  // ---- queries
  // Every art object of the layer depth-first in paint order (bottom-most first, a
  // group before its members), the layer's own group excluded.
  std::vector<Art*> LayerArtSet(const Layer* l) const;
  // Art of `type` whose user attributes masked by `mask` equal `value`, layer by
  // layer from the topmost, each in LayerArtSet order.
  std::vector<Art*> MatchingArt(ArtType type, uint32_t mask, uint32_t value) const;
  // Calls f for every art of every layer, from the bottom layer up, in paint order.
  void ForEachArtBottomUp(const std::function<void(Art*)>& f) const;

  // ---- undo
  // Starts recording changes (ends any earlier mark first).
  void BeginUndoMark();
  // Reverts every change since the mark; recording goes on.
  void RevertToMark();
  // Ends recording and frees what was disposed since the mark.
  void CommitMark();
  bool MarkOpen() const { return markOpen_; }
  size_t UndoEntryCount() const { return undo_.size(); }

  // ---- change flags
  uint32_t Changes() const { return changes_; }
  uint32_t TakeChanges() {
    uint32_t c = changes_;
    changes_ = 0;
    return c;
  }

  // The file the document was read from, as read, which saving writes back with
  // the changes made since (null for a new document).
  const SvgSource* Source() const { return source_.get(); }
  // Used by the SVG reader.
  void SetSource(std::shared_ptr<const SvgSource> source) { source_ = std::move(source); }
  void SetArtSource(Art* a, const ArtSource* source) { a->source_ = source; }

  // Used by the SVG reader: sets the page size.
  void SetPageSize(double w, double h) {
    pageWidth_ = w;
    pageHeight_ = h;
  }
  // The document's user units (an SVG's viewBox units) as points from the
  // page's top-left corner, y down; a scale and an offset on each axis. A new
  // document's user unit is the point, as the SVG writer writes it.
  const Matrix& UserToPage() const { return userToPage_; }
  void SetUserToPage(const Matrix& m) { userToPage_ = m; }

 private:
  Art* Allocate(ArtType t);
  void Link(Art* a, Art* parent, Art* below);  // put a above `below` (null: bottom) in parent
  void Unlink(Art* a);
  VLErr Place(PaintOrder order, Art* prep, Art** parent, Art** below) const;
  VLErr CheckEditable(const Art* a) const;
  VLErr CheckPath(const Art* a) const;
  VLErr CheckRaster(const Art* a) const;
  // Address of pixel (col, row), both inside the raster's pixel bounds.
  static uint8_t* PixelAt(Art* raster, int col, int row);
  void SetDead(Art* a, bool dead);
  void FreeTree(Art* a);
  void Record(std::function<void()> revert);
  void Changed(uint32_t flags) { changes_ |= flags; }
  std::string FreeLayerTitle() const;
  VLErr SetLayerFlag(Layer* l, bool Layer::*flag, bool on);
  Rect BoundsOf(const Art* a, bool stroked, bool visibleOnly) const;

  std::string filePath_;
  std::shared_ptr<const SvgSource> source_;
  double pageWidth_, pageHeight_;
  Matrix userToPage_;
  DocumentView view_;
  std::vector<std::unique_ptr<Layer>> layers_;
  std::vector<std::unique_ptr<Layer>> deadLayers_;
  Layer* current_ = nullptr;
  std::unordered_map<const Art*, std::unique_ptr<Art>> arts_;
  std::vector<Art*> graveyard_;  // disposed roots kept for undo
  std::vector<std::function<void()>> undo_;
  bool markOpen_ = false;
  bool reverting_ = false;
  uint32_t changes_ = 0;
};

// The art after a in root's tree, depth-first in paint order (a group before its
// members); null after the last. root itself is never returned. The walks of the
// art tree go without recursion, since files may nest groups thousands deep.
Art* NextInTree(const Art* a, const Art* root);
// The same, passing over a's members.
Art* NextAfterMembers(const Art* a, const Art* root);

// True for a name usable as an XML attribute's local name (tag keys).
bool IsXmlName(std::string_view s);

}  // namespace vlhost
